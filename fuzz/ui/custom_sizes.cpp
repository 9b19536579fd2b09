// The custom paper size feature over a custom size list of any content: a sheet of the sample
// model with the paper size tests' papers, whose list 276, current paper, unit setting 285 and
// [intl] iMeasure come from the input; then the working size loaded, the unit taken and
// switched both ways, a unique name made, the size saved and deleted, and the size text.
// Checked here: a size the host adds carries an id from 16385 to 17383 that no other listed
// size has.
// Input: iMeasure (byte), 285 (word), current paper (word), member count (byte, at most 40),
// then per member: kind (byte; odd: not a custom size), size id, unit (words), width, height
// (double words), name length (byte, at most 32) and name; then the working size's width and
// height (double words) and the name to make unique (length byte and bytes).
#include "foundation/FoundationClasses.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/GCustomMediaSize.h"
#include "media/MediaClasses.h"
#include "platform/win16/Profile.h"
#include "tests/support/PaperSizeSheet.h"
#include "ui/GCustomFeature.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::string nameFrom(fuzz::FuzzInput& input) {
    const std::size_t length = input.byte() % 33;
    const std::vector<std::uint8_t> bytes = input.bytes(length);
    return std::string(bytes.begin(), bytes.end());
}

// A size the host added: its id in the custom range and no other listed size with it.
void checkAdded(MPersistent& list, std::int16_t id) {
    check(id > kFirstUserPaperSize && id <= kLastUserPaperSize);
    int holders = 0;
    forEachMember(&list, [&](const MPersistent& member) {
        if (member.isA() == GCustomMediaSize::kClassId &&
            static_cast<const GCustomMediaSize&>(member).sizeId() == id) {
            ++holders;
        }
    });
    check(holders == 1);
}

SampleModelDriver* sampleDriver = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), mediaClassRows()});
    fuzz::useScratchDataDirectory();
    sampleDriver = new SampleModelDriver(0);
    papersheet::addPapers(*sampleDriver->printerConfiguration());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    fuzz::FuzzInput input(data, size);
    platform::WriteProfileString("intl", "iMeasure", (input.byte() & 1) != 0 ? "1" : "0");
    const std::unique_ptr<MPersistent> settings(sampleDriver->createBaseSettings());
    if (settings == nullptr) {
        return 0;
    }
    papersheet::addPaperSettings(*settings);
    papersheet::setValue(*settings, kSizeUnitId, input.signedWord());
    papersheet::setValue(*settings, kPaperSizeId, input.signedWord());
    MPersistent* list = findSetting(settings.get(), kCustomSizesId);
    if (list == nullptr) {
        return 0;
    }
    const int members = input.byte() % 41;
    for (int i = 0; i < members; ++i) {
        const bool custom = (input.byte() & 1) == 0;
        const std::int16_t id = input.signedWord();
        const std::uint16_t unit = input.word();
        const std::uint32_t width = input.dword();
        const std::uint32_t height = input.dword();
        const std::string name = nameFrom(input);
        list->insert(custom ? static_cast<MPersistent*>(new GCustomMediaSize(
                                  id, name, unit, width, height, kCustomSizeTemplateId))
                            : new GValueAttribute(id, 0));
    }
    const std::uint32_t width = input.dword();
    const std::uint32_t height = input.dword();
    std::string unique = nameFrom(input);

    SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree());
    GGuardian guardian(host.block());
    guardian.beginChanges(1);
    GCustomFeature custom(guardian);
    std::int32_t paper = 0;
    guardian.settingsAccessor().getInt(kPaperSizeId, paper);
    custom.loadWorkingSize(static_cast<std::int16_t>(paper));
    const std::uint16_t unit = custom.currentUnit();
    custom.setUnit(unit == GCustomMediaSize::kHundredthsOfInch
                       ? GCustomMediaSize::kMicrometres
                       : GCustomMediaSize::kHundredthsOfInch);
    custom.setUnit(unit);
    custom.makeUniqueName(unique);
    check(custom.findByName(unique) == nullptr);
    custom.loadWorkingSize(1);
    custom.setWorkingName(unique);
    custom.setWorkingWidth(width);
    custom.setWorkingHeight(height);
    if (custom.saveWorkingSize() != 0) {
        checkAdded(*list, custom.workingSizeId());
        check(custom.isWorkingSizeSaved());
    }
    GPaperSizeFeature(guardian).sizeText(true);
    custom.deleteWorkingSize();
    check(custom.findByName(unique) == nullptr);
    GPaperSizeFeature(guardian).sizeText(false);
    guardian.revertChanges();
    guardian.endChanges();
    return 0;
}
