// Builds the extension host's stored registration and data lists from the input (entries of any
// class, any index, any texts), then registers, unregisters and runs a job against a
// well-behaved extension module: nothing may read or write outside its bounds.
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "driver/DriverClasses.h"
#include "driver/ExtensionStoredLists.h"
#include "driver/GExtensionHost.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/Modules.h"
#include "tests/support/ExtensionModuleStandIn.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <memory>
#include <string>

namespace {

using namespace extension;
using fuzz::FuzzInput;

// The first byte picks the source. 0 to 239 fall evenly on the six fixed texts, so 7 gives
// "Owner"; 240 to 255 ask for up to 63 raw bytes instead. The string is built from a range, so
// zero bytes inside it stay.
std::string textOf(FuzzInput& input) {
    static const char* const kTexts[] = {"Ext", "Owner", "ext.job", "..\\ext.job", "C:\\x.dll", ""};
    const std::uint8_t choice = input.byte();
    if (choice < 6 * 40) {
        return kTexts[choice % 6];
    }
    const std::vector<std::uint8_t> bytes = input.bytes(input.byte() % 64);
    return std::string(bytes.begin(), bytes.end());
}

// Of the eight remainders of the first byte, 0 gives a bare number, 1 a bare string, and the other
// six a composite, so a list can mix members of different classes.
MPersistent* entryOf(FuzzInput& input, bool registration) {
    const std::uint8_t kind = input.byte();
    if (kind % 8 == 0) {
        return new GValueAttribute(input.signedWord(), 0);
    }
    if (kind % 8 == 1) {
        return new GStringAttribute(textOf(input), 0);
    }
    auto* entry = new GAttributeComposite(0);
    // Bits 0 to 7 choose the texts in table order, and bits 8 to 10 the flags, a numeric index and
    // a string index. 0x0201 gives an owner and a number as index.
    const std::uint16_t present = input.word();
    const std::int32_t texts[] = {kExtensionOwnerId,  kExtensionNameId,      kExtensionSubtitleId,
                                  kExtensionDetailId, kExtensionJobModuleId, kExtensionSupportId,
                                  kExtensionNoteId,   kExtensionDataEntryId};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // For the data list only the data entry text is taken. A text left out here reads no
        // input, as the test comes before textOf.
        if ((present & (1u << i)) != 0 && (registration || texts[i] == kExtensionDataEntryId)) {
            entry->insert(new GStringAttribute(textOf(input), texts[i]));
        }
    }
    if ((present & 0x100) != 0) {
        entry->insert(new GValueAttribute(input.signedWord(), kExtensionFlagsId));
    }
    if ((present & 0x200) != 0) {
        entry->insert(new GValueAttribute(input.signedWord(), kExtensionIndexId));
    }
    // With bit 9 set too, the entry holds two members under the index id, the number inserted
    // before the string.
    if ((present & 0x400) != 0) {
        entry->insert(new GStringAttribute(textOf(input), kExtensionIndexId)); // of the wrong class
    }
    return entry;
}

MPersistent* listOf(FuzzInput& input, std::int32_t holderId, std::int32_t listId,
                    bool registration) {
    auto* holder = new GAttributeComposite(holderId);
    const std::uint8_t count = input.byte();
    // 0xFF is tested before the remainder is taken, so it never means seven entries; 0xFE gives
    // six, and 8 an empty list.
    if (count == 0xFF) {
        return holder; // the list itself missing
    }
    auto* list = new GAttributeComposite(listId);
    for (std::uint8_t i = 0; i < count % 8; ++i) {
        list->insert(entryOf(input, registration));
    }
    holder->insert(list);
    return holder;
}

// Makes the inherited setter public, so that the target can put its own settings into the driver.
class FuzzDriver : public TestDriver {
public:
    using GDriver::setDocumentSettings;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), driverClassRows()});
    return 0;
}

// The reads follow a fixed order: both lists, the module's data and capability, the order byte,
// then the callback arguments. Moving one changes what a saved input means.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    new TestServicesFactory(); // current until the holder destroys it
    {
        // The module outlives the driver, whose host ends an unfinished job.
        ExtensionModuleStandIn module("ext.dll", "Ext", "ext.job");
        FuzzDriver driver;
        auto* settings = new GAttributeComposite(0);
        settings->insert(listOf(input, kFurtherSettingsId, kExtensionRegistrationsId, true));
        settings->insert(listOf(input, kExtensionDataId, kExtensionDataListId, false));
        driver.setDocumentSettings(settings);

        module.data = input.bytes(input.byte() % 56);
        module.capability = input.dword();
        // The answer's length follows from the code, from one character for 32 to 128 for 4096, so
        // different codes give texts of different lengths.
        for (const DWORD code : {32u, 64u, 128u, 256u, 512u, 1024u, 2048u, 4096u}) {
            module.answers[code] = std::string(code / 32, 'x');
        }
        GExtensionHost& host = *driver.extensionHost();
        // Each low bit switches one step. 0x12 registers, unregisters again, runs the job and
        // leaves it without an end.
        const std::uint8_t order = input.byte();
        if ((order & 1) != 0) {
            host.unregisterExtension("ext.dll");
        }
        host.registerExtension("ext.dll");
        if ((order & 2) != 0) {
            host.unregisterExtension("ext.dll");
        }
        GDocumentStart start;
        host.startJob(start);
        const GCommandPtr page(new GPageStart());
        host.appendExtensionData(page, (order & 4) != 0);
        if (module.query.getValue != nullptr) {
            WORD answer = 0;
            module.query.getValue(input.word(), &answer, module.context);
            std::uint8_t buffer[64];
            // The remainder gives 0 to 64, so the length passed never exceeds the buffer but can
            // fill it exactly.
            module.query.getExtensionData(buffer, input.byte() % 65, "Ext", module.context);
        }
        host.prependExtensionData(GCommandPtr(new GPageEnd()), (order & 8) != 0);
        if ((order & 16) == 0) {
            GDocumentEnd end;
            host.endJob(end);
        }
    }
    // The factory, the module table and the log outlast one input, so they are cleared here for
    // the next. This comes after the block because the driver's destruction may still need them.
    servicesFactoryHolderDestroy();
    platform::resetModules();
    ExtensionModuleStandIn::log().clear();
    return 0;
}
