// The watermark model over stored collections of any content: a sheet of the sample model whose
// collection (378), selection keys (382, 383) and edit-state handle values come from the input,
// then one to three watermark features of the sheet editing it by a script: editing, the
// iteration with the page combo's sort, unique names, every setter and reader, commits,
// deletions and the full list. After the last feature no handle value may stay in the UI state.
//
// Input: byte 0 flags (bit 0 no collection, bit 1 the host option 8, bits 2-3 the number of
// features less one), two words of handle values, the print mode word and the selected name,
// the entry count (at most 2100) and the entries, then the script.
// An entry: a byte (a multiple of 16 makes a member that is no composite), the name and text
// bytes, a word whose bits 0-13 add the value members (each with a word of its value), bit 14
// makes the name of the wrong kind and bit 15 marks the entry.
#include "dialogs/GWMNameWrapper.h"
#include "dialogs/GWatermarkFeature.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "platform/win16/Modules.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kModule[] = "PRINTRES.DLL";
constexpr std::size_t kMaxEntries = 2100;
constexpr int kMaxSteps = 96;

constexpr std::int32_t kValueKeys[] = {
    kWatermarkCharSetId, kWatermarkStyleId,    kWatermarkReservedId, kWatermarkSizeId,
    kWatermarkWidthId,   kWatermarkPositionId, kWatermarkAngleId,    kWatermarkOffsetXId,
    kWatermarkOffsetYId, kWatermarkShadingId,  kWatermarkRedId,      kWatermarkGreenId,
    kWatermarkBlueId,    kWatermarkKindId};

// Names that meet each other often: the factory names, the none text, a number suffix, case.
std::string nameFrom(std::uint8_t b) {
    static const char* const kPool[] = {"",
                                        "Szkic",
                                        "Poufne",
                                        "PR\xD3"
                                        "BKA",
                                        " (brak)",
                                        "Draft",
                                        "szkic",
                                        "Szkic #2"};
    std::string name = kPool[b % 8];
    if (b >= 128) {
        name.push_back(static_cast<char>('a' + b % 26));
    }
    if (b == 255) {
        name.assign(300, 'W'); // longer than any control takes
    }
    return name;
}

MPersistent* entryFrom(fuzz::FuzzInput& in) {
    const std::uint8_t kind = in.byte();
    if (kind % 16 == 0) {
        return new GValueAttribute(in.signedWord(), kEntryTemplateId);
    }
    const std::string name = nameFrom(in.byte());
    const std::string text = nameFrom(in.byte());
    const std::uint16_t members = in.word();
    auto* entry = new GAttributeComposite(kEntryTemplateId);
    if ((members & 0x4000) != 0) {
        entry->insert(new GValueAttribute(7, kWatermarkEntryNameId));
    } else {
        entry->insert(new GStringAttribute(name, kWatermarkEntryNameId));
    }
    entry->insert(new GStringAttribute(text, kWatermarkTextId));
    entry->insert(new GStringAttribute(nameFrom(kind), kWatermarkFaceId));
    for (std::size_t i = 0; i < std::size(kValueKeys); ++i) {
        if ((members & (1u << i)) != 0) {
            entry->insert(new GValueAttribute(in.signedWord(), kValueKeys[i]));
        }
    }
    if ((members & 0x8000) != 0) {
        entry->insert(new GValueAttribute(2, kWatermarkMarkId));
    }
    return entry;
}

void runStep(GWatermarkFeature& watermarks, fuzz::FuzzInput& in) {
    std::string text;
    std::int16_t flag = 0;
    switch (in.byte() % 24) {
    case 0:
        watermarks.beginEditing();
        break;
    case 1:
        watermarks.commitWorkingCopy();
        break;
    case 2:
        watermarks.deleteSelected();
        break;
    case 3:
        watermarks.setEditState(in.signedWord());
        break;
    case 4:
        watermarks.isListFull();
        break;
    case 5: {
        // The iteration, and the page combo's sort of what it lists.
        std::vector<std::string> names;
        watermarks.restartIteration();
        while (watermarks.nextWatermark(text, flag) != 0) {
            names.push_back(text);
        }
        GWMNameWrapper::sortNames(names);
        break;
    }
    case 6:
        watermarks.setWorkingText(nameFrom(in.byte()));
        break;
    case 7:
        watermarks.setWorkingName();
        break;
    case 8:
        watermarks.markWorkingCopy();
        break;
    case 9:
        watermarks.setFontName(nameFrom(in.byte()));
        break;
    case 10:
        watermarks.setCharSet(in.signedWord());
        break;
    case 11:
        watermarks.setStyleById(in.word());
        break;
    case 12:
        watermarks.setSize(in.signedWord());
        break;
    case 13:
        watermarks.setOrientationMode(in.signedWord());
        break;
    case 14:
        watermarks.setAngle(in.signedWord());
        break;
    case 15:
        watermarks.setShadeById(static_cast<std::uint16_t>(11087 + in.byte() % 12));
        break;
    case 16:
        watermarks.setColorById(static_cast<std::uint16_t>(11065 + in.byte() % 25));
        break;
    case 17:
        text = nameFrom(in.byte());
        watermarks.selectWatermark(text);
        watermarks.updatePrintMode(text);
        break;
    case 18:
        watermarks.uniqueNameForText();
        break;
    case 19:
        watermarks.setDialogRefreshFlag(in.signedWord());
        break;
    default:
        watermarks.workingName(text);
        watermarks.workingText(text);
        watermarks.fontName(text);
        watermarks.charSet();
        watermarks.orientationMode();
        watermarks.angle();
        watermarks.size();
        watermarks.styleStringId();
        watermarks.shadeStringId();
        watermarks.colorStringId();
        watermarks.isWorkingLocked();
        watermarks.anyWatermarkKeyChanged();
        watermarks.canEditDetails();
        watermarks.dialogRestriction();
        watermarks.colorSupported();
        watermarks.sizeMinimum();
        watermarks.sizeMaximum();
        break;
    }
}

SampleModelDriver* sampleDriver = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), mediaClassRows()});
    sampleDriver = new SampleModelDriver(0);
    platform::registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const std::int16_t low = in.signedWord();
    const std::int16_t high = in.signedWord();
    std::unique_ptr<MPersistent> settings(sampleDriver->createBaseSettings());
    MPersistent* group = findSetting(settings.get(), kWatermarkId);
    MPersistent* stored = findSetting(settings.get(), kDriverSettingsId);
    if (settings == nullptr || group == nullptr || stored == nullptr) {
        return 0;
    }
    delete group->removeById(kWatermarkNoneId);
    delete group->removeById(kWatermarkNameId);
    group->insert(new GValueAttribute(in.signedWord(), kWatermarkNoneId));
    group->insert(new GStringAttribute(nameFrom(in.byte()), kWatermarkNameId));
    group->insert(new GValueAttribute(1, kWatermarkFlagId));
    delete stored->removeById(kWatermarkListId);
    const std::size_t count = in.word() % (kMaxEntries + 1);
    if ((flags & 1) == 0) {
        auto* list = new GAttributeComposite(kWatermarkListId);
        for (std::size_t i = 0; i < count; ++i) {
            list->insert(entryFrom(in));
        }
        stored->insert(list);
    }
    {
        SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree(),
                            (flags & 2) != 0 ? 8 : 0);
        GGuardian guardian(host.block());
        guardian.uiStateAccessor().setInt(kWatermarkEditHandleLowId, low);
        guardian.uiStateAccessor().setInt(kWatermarkEditHandleHighId, high);
        std::vector<std::unique_ptr<GWatermarkFeature>> features;
        for (int i = 0; i <= (flags >> 2) % 3; ++i) {
            features.push_back(std::make_unique<GWatermarkFeature>(guardian));
        }
        for (int step = 0; step < kMaxSteps && !in.done(); ++step) {
            runStep(*features[in.byte() % features.size()], in);
        }
        features.clear();
        if (guardian.findUIStateEntry(kWatermarkEditHandleLowId) != nullptr ||
            guardian.findUIStateEntry(kWatermarkEditHandleHighId) != nullptr ||
            guardian.sharedRecords().size() != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
