// Builds a settings tree from the input holding the UI module list (63), the extension records
// (368/987) and their private values (367/997) of any shape, then runs the UI extension
// manager over it: the module list loaded, the pages counted and built with a test UI module
// and a test job extension (whose page function also asks the bridge's host functions), the
// configuration run and the pages destroyed. Nothing may read or write outside its bounds,
// leak or free twice.
#include "driver/DriverClasses.h"
#include "driver/ExtensionInterface.h"
#include "driver/GDriverServer.h"
#include "driver/GOSServicesFactory.h"
#include "driver/SheetRequest.h"
#include "driver/UiHostBlock.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"
#include "tests/support/PageExtensionStandIn.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/UiModuleStandIn.h"
#include "ui/GExtensionUIManager.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz::FuzzInput;

std::string textOf(FuzzInput& input) {
    static const char* const kTexts[] = {"UIMOD.DLL", "GExtensionUIManager", "PAGES.DLL", "Ext",
                                         "..\\x.dll", "gextensionuimanager", "C:\\x.dll", ""};
    const std::uint8_t choice = input.byte();
    if (choice < 8 * 28) {
        return kTexts[choice % 8];
    }
    const std::vector<std::uint8_t> bytes = input.bytes(input.byte() % 80);
    return std::string(bytes.begin(), bytes.end());
}

// A member of a list: a value, a text, or a composite holding any of the record's members,
// each of its kind or of the other one.
MPersistent* memberOf(FuzzInput& input) {
    const std::uint8_t kind = input.byte();
    if (kind % 8 == 0) {
        return new GValueAttribute(input.signedWord(), 0);
    }
    if (kind % 8 == 1) {
        return new GStringAttribute(textOf(input), 0);
    }
    auto* entry = new GAttributeComposite(0);
    const std::uint16_t present = input.word();
    const std::uint16_t asValue = input.word();
    const std::int32_t ids[] = {kExtensionOwnerId,    kExtensionNameId,      kExtensionSubtitleId,
                                kExtensionDetailId,   kExtensionJobModuleId, kExtensionSupportId,
                                kExtensionNoteId,     kExtensionIndexId,     kExtensionFlagsId,
                                kExtensionDataEntryId};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        if ((present & (1u << i)) == 0) {
            continue;
        }
        if ((asValue & (1u << i)) != 0) {
            // Slots mostly within 0 to 3, so that records meet.
            const std::int16_t number = input.signedWord();
            entry->insert(new GValueAttribute(
                (asValue & 0x8000) != 0 ? number : static_cast<std::int16_t>(number & 7), ids[i]));
        } else {
            entry->insert(new GStringAttribute(textOf(input), ids[i]));
        }
    }
    return entry;
}

// The list `listId` under `holderId` (or the list alone, or nothing).
MPersistent* listOf(FuzzInput& input, std::int32_t holderId, std::int32_t listId) {
    const std::uint8_t count = input.byte();
    if (count == 0xFF) {
        return nullptr;
    }
    auto* list = new GAttributeComposite(listId);
    for (std::uint8_t i = 0; i < count % 8; ++i) {
        list->insert(memberOf(input));
    }
    if (holderId == 0) {
        return list;
    }
    auto* holder = new GAttributeComposite(holderId);
    holder->insert(list);
    return holder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), driverClassRows()});
    fuzz::useScratchDataDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    new TestServicesFactory(); // current until the holder destroys it
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    {
        const INT16 counting = input.signedWord();
        UiModuleStandIn module("UIMOD.DLL", counting,
                               (input.byte() & 1) != 0 ? counting : input.signedWord());
        PageExtensionStandIn pages("PAGES.DLL");
        pages.pageCount = input.word();
        pages.countAnswer = input.byte() % 2;
        pages.fillAnswer = input.byte() % 2;
        pages.hasRelease = (input.byte() & 1) != 0;
        const std::string name = textOf(input);
        const std::string value = textOf(input);
        const WORD bufferSize = input.byte();
        const WORD length = input.byte();
        pages.duringFill = [&](PageExtensionStandIn& m) {
            extension::PageHostTable host{};
            if (m.host == nullptr || m.host(extension::kPageHostInterface, &host) != 0) {
                return;
            }
            std::array<char, 256> buffer{};
            host.getPrivateValue(buffer.data(), bufferSize, name.c_str(), m.context);
            const std::string text = value + std::string(256, 'v');
            host.setPrivateValue(text.data(), length, name.c_str(), m.context);
            WORD answer = 0;
            host.queryValue(length, &answer, m.context);
        };

        auto settings = std::make_unique<GAttributeComposite>(0);
        for (MPersistent* list : {listOf(input, 0, kDefaultsOnlyId),
                                  listOf(input, kFurtherSettingsId, kExtensionRegistrationsId),
                                  listOf(input, kExtensionDataId, kExtensionDataListId)}) {
            if (list != nullptr) {
                settings->insert(list);
            }
        }
        TestDriver driver;
        SheetRequest request(driver, OSVersion{}, nullptr, 0, 0);
        std::array<std::uint8_t, uihost::kSize> bytes{};
        uihost::UiHostBlock block(bytes.data(), bytes.size());
        block.setField16(uihost::kSizeOffset, uihost::kSize);
        const std::array<FARREF, 2> made = {
            table.add(settings.get(), uihost::kSettingsKind),
            table.add(static_cast<GDriver*>(&driver), GDriverServer::kDriverReferenceKind)};
        block.setField32(uihost::kSettingsOffset, made[0]);
        block.setField32(uihost::kDriverOffset, made[1]);
        block.setField32(uihost::kPageSetFlagsOffset, input.dword());
        block.setField32(uihost::kRequestOffset, request.reference());
        const FARREF host = table.add(bytes.data(), uihost::kBlockKind, bytes.size());

        GExtensionUIManager manager;
        const std::uint8_t order = input.byte();
        manager.loadModules(host);
        if ((order & 1) != 0) {
            manager.buildSinglePage(host, 0x789A);
        } else {
            manager.buildPages(host);
        }
        if ((order & 2) != 0) {
            manager.configToSettings(host);
        }
        manager.destroyPages(host);
        if ((order & 4) != 0) {
            manager.destroyPages(host); // loads the list again and only unloads it
        }
        table.remove(host);
        for (const FARREF reference : made) {
            table.remove(reference);
        }
    }
    servicesFactoryHolderDestroy();
    platform::resetModules();
    UiModuleStandIn::log().clear();
    PageExtensionStandIn::log().clear();
    return 0;
}
