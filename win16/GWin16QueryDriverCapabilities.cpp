// DEVICECAPABILITIES of the Windows query driver: one answer per capability index, the three
// cached paper lists, the bins of the installed paper-handling devices and the resolutions.
#include "win16/GWin16QueryDriver.h"

#include "config/GWin16DeviceMode.h"
#include "foundation/GCapabilities.h"
#include "foundation/GDisplayableStringLoader.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/GPaperPathAttribute.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/MulDiv.h"
#include "win16/GWin16DriverResourceModule.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Capability indexes.
enum : std::uint16_t {
    kFields = 1,
    kPapers = 2,
    kPaperSize = 3,
    kMinExtent = 4,
    kMaxExtent = 5,
    kBins = 6,
    kDuplex = 7,
    kSize = 8,
    kExtra = 9,
    kVersion = 10,
    kDriver = 11,
    kBinNames = 12,
    kEnumResolutions = 13,
    kFileDependencies = 14,
    kTrueType = 15,
    kPaperNames = 16,
    kOrientation = 17,
    kCopies = 18,
    // Indexes 19 and 21 have no constant here, so capability answers them from its default case
    // with -1.
    kCaps1Transparency = 20,
    kCollation = 22,
};

constexpr std::size_t kPaperNameSize = 64;
constexpr std::size_t kBinNameSize = 24;
// The text of a tray entry after its leading blank, and of a form entry, without the zero.
constexpr std::size_t kTrayTextLength = kBinNameSize - 2;
// The last paper entry: the custom-size name, its system id.
constexpr std::int32_t kCustomSizeNameId = 10120;
constexpr std::int16_t kCustomSizeSystemId = 256;
// Media of the media list that stand for the smallest and the largest paper.
constexpr std::int16_t kSmallestMediaId = 17385;
constexpr std::int16_t kLargestMediaId = 17384;
// The state bits of the three paper lists.
constexpr std::int32_t kPaperIdsStale = 1 << 1;
constexpr std::int32_t kPaperNamesStale = 1 << 2;
// Bit 0 of the same state word marks the document settings stale (see freshDocumentSettings), so
// the list bits must stay clear of it.
constexpr std::int32_t kPaperSizesStale = 1 << 3;
// Application flags: no capability 20; single resolutions refused.
constexpr std::uint32_t kAppNoCaps1 = 0x20;
constexpr std::uint32_t kAppNoSingleResolution = 0x20000000;
// The selector value that makes resolutions read the document's own list in place of the
// configuration's.
constexpr std::int16_t kDocumentResolutions = 2;

// Copies the entries when the output takes them all: the answer, or -1 with nothing written.
std::int32_t copyOut(std::int32_t answer, const void* entries, std::size_t bytes, BYTE* out,
                     DWORD outSize) {
    // This test has to come before the size test: a pure query arrives with a null buffer and size
    // 0, and would otherwise fail with -1.
    if (out == nullptr) {
        return answer;
    }
    // There is no partial copy. Three bin ids take 6 bytes, so a 5-byte buffer gets -1 and stays
    // untouched.
    if (bytes > outSize) {
        return -1;
    }
    if (bytes != 0) {
        std::memcpy(out, entries, bytes);
    }
    return answer;
}

// Text into a zero-filled entry from the offset, cut to the length.
void putText(BYTE* entry, std::size_t offset, const std::string& text, std::size_t length) {
    // The caller must have zeroed the entry and keep offset plus length within it. Nothing is
    // written after the text, so a text that fills the length ends without a zero of its own.
    std::memcpy(entry + offset, text.data(), std::min(text.size(), length));
}

// An inch is 254 tenths of a millimetre: 5100 dots at 600 dpi give 5100 * 254 / 600 = 2159. A
// resolution of 0 gives 0 instead of a division by zero.
std::uint16_t tenthsOfMillimetre(std::int32_t dots, std::uint16_t resolution) {
    return resolution == 0 ? 0
                           : static_cast<std::uint16_t>(platform::MulDiv(dots, 254, resolution));
}

} // namespace

std::int32_t GWin16QueryDriver::deviceCapabilities(std::uint16_t index, BYTE* out, DWORD outSize,
                                                   const BYTE* devmode, DWORD devmodeSize) {
    // The helpers behind capability dereference deviceMode() without a check, so a failed load or
    // a missing device mode has to end the call here.
    if (loadDeviceMode(devmode, devmode != nullptr ? devmodeSize : 0, {}) == 0 ||
        deviceMode() == nullptr) {
        return -1;
    }
    return capability(index, out, out != nullptr ? outSize : 0);
}

std::int32_t GWin16QueryDriver::capability(std::uint16_t index, BYTE* out, DWORD outSize) {
    const GWin16DeviceMode::PublicRecord record = deviceMode()->publicRecord();
    const GConfiguration* configuration = printerConfiguration();
    // One set bit out of kShortDevmodeFlags is enough. kSize and kExtra must both follow this
    // flag, because applications add the two answers to size their DEVMODE buffer.
    const bool shortDevmode = (appFlags() & GWin16DeviceMode::kShortDevmodeFlags) != 0;
    switch (index) {
    case kFields:
        return static_cast<std::int32_t>(record.dmFields);
    case kPapers:
        return paperList(PaperList::kIds, out, outSize);
    case kPaperSize:
        return paperList(PaperList::kSizes, out, outSize);
    case kPaperNames:
        return paperList(PaperList::kNames, out, outSize);
    case kMinExtent:
        return extent(kSmallestMediaId);
    case kMaxExtent:
        return extent(kLargestMediaId);
    case kBins:
        return bins(false, out, outSize);
    case kBinNames:
        return bins(true, out, outSize);
    case kDuplex: {
        // The range has to admit 1 or 2 for duplex to be reported; a configuration without the
        // range answers 0.
        const auto* range = findSettingAs<GRangeAttribute>(configuration, kDuplexRangeId);
        return range != nullptr && (range->contains(2) || range->contains(1)) ? 1 : 0;
    }
    case kSize:
        return shortDevmode ? GWin16DeviceMode::kShortSize : record.dmSize;
    case kExtra:
        return shortDevmode ? 0 : record.dmDriverExtra;
    case kVersion:
        return record.dmSpecVersion;
    case kDriver:
        return record.dmDriverVersion;
    case kEnumResolutions:
        return resolutions(out, outSize);
    case kFileDependencies: {
        // The list of dependencies is empty: the answer is 0 and the output receives one zero
        // byte, which still needs a buffer of at least one byte.
        const BYTE empty = 0;
        return copyOut(0, &empty, 1, out, outSize);
    }
    case kTrueType:
        return 0;
    case kOrientation: {
        const MPersistent* settings = deviceMode()->settings();
        if (settings == nullptr) {
            return 0;
        }
        // The answer is the rotation that leads from portrait to landscape. A stored 180 or 270
        // gives 270; everything else, including a missing setting, gives 90.
        const std::int16_t orientation = settingValue(settings, kOrientationId).value_or(0);
        return orientation == 270 || orientation == 180 ? 270 : 90;
    }
    case kCopies: {
        const auto* range = findSettingAs<GRangeAttribute>(configuration, kCopyRangeId);
        return range != nullptr ? range->maximum() : 1;
    }
    case kCaps1Transparency: {
        // The lookup is nested: the capabilities group is found in the configuration first, then
        // the entry inside it. Bit 0 of that entry decides, unless the application's flag
        // suppresses the answer.
        const auto* caps =
            findSettingAs<GCapabilities>(findSetting(configuration, kCapabilitiesId), kCaps1CapsId);
        return (appFlags() & kAppNoCaps1) == 0 && caps != nullptr && caps->isSet(0) ? 1 : 0;
    }
    case kCollation:
        return settingValue(configuration, kCollationInstalledId).value_or(0) == 1 ? 1 : 0;
    default:
        return -1;
    }
}

MPersistent* GWin16QueryDriver::freshDocumentSettings() {
    // Bit 0 of the state word asks for new settings. It is cleared once they are replaced, so
    // later calls return the kept object until the bit is set again; a pointer obtained before
    // that may then be out of date.
    if (documentSettingsKept() == nullptr || (deviceModeState() & 1) != 0) {
        setDocumentSettings(createDocumentSettings());
        setDeviceModeState(deviceModeState() & ~1);
    }
    return documentSettingsKept();
}

std::int32_t GWin16QueryDriver::paperList(PaperList list, BYTE* out, DWORD outSize) {
    // Indexed by the PaperList value, so the order must stay ids, names, sizes as in the enum.
    static constexpr std::int32_t kStaleBits[] = {kPaperIdsStale, kPaperNamesStale,
                                                  kPaperSizesStale};
    const std::int32_t stale = kStaleBits[static_cast<int>(list)];
    if ((deviceModeState() & stale) != 0) {
        setDeviceModeState(deviceModeState() & ~stale);
        rebuildPaperList(list);
    }
    std::size_t count = 0;
    std::size_t kept = 0;
    std::size_t entrySize = 0;
    const void* entries = nullptr;
    switch (list) {
    case PaperList::kIds:
        count = paperIds_.size();
        // The masks hold the copied block below 65536 bytes: 32767 ids of 2 bytes are 65534, 1023
        // names of 64 are 65472, and 16383 sizes of 4 are 65532. The answer itself is the unmasked
        // count.
        kept = count & 0x7FFF;
        entrySize = 2;
        entries = paperIds_.data();
        break;
    case PaperList::kNames:
        count = paperNames_.size() / kPaperNameSize;
        kept = count & 0x3FF;
        entrySize = kPaperNameSize;
        entries = paperNames_.data();
        break;
    case PaperList::kSizes:
        count = paperSizes_.size() / 2;
        kept = count & 0x3FFF;
        entrySize = 4;
        entries = paperSizes_.data();
        break;
    }
    // A rebuild that runs to its end always appends the custom-size entry, so it leaves its list
    // empty only when the resource module for the names did not load.
    if (count == 0) {
        return -1;
    }
    std::vector<BYTE> bytes(kept * entrySize);
    if (list == PaperList::kNames) {
        std::memcpy(bytes.data(), entries, bytes.size());
    } else {
        // Ids and sizes go out as little-endian 16-bit words.
        const auto* words = static_cast<const std::uint16_t*>(entries);
        // Viewing the signed ids through an unsigned pointer is allowed by the language and keeps
        // their bit patterns. A size entry counts as two words here.
        for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
            kitEncodeU16(bytes.data() + 2 * i, words[i]);
        }
    }
    return copyOut(static_cast<std::int32_t>(count), bytes.data(), bytes.size(), out, outSize);
}

// Builds one list in three stages: the enumerated media, the document's custom sizes that fit,
// then the custom-size entry. Applications match ids, names and sizes by position, so each stage
// must apply the same filters and order whichever list is asked for.
void GWin16QueryDriver::rebuildPaperList(PaperList list) {
    paperIds_.clear();
    paperNames_.clear();
    paperSizes_.clear();
    std::optional<ResourceModule> module;
    if (list == PaperList::kNames) {
        module.emplace(configurationString());
        if (!module->loaded()) {
            return;
        }
    }
    const GWin16DeviceMode& mode = *deviceMode();
    const auto xResolution = static_cast<std::uint16_t>(mode.xResolution());
    const auto yResolution = static_cast<std::uint16_t>(mode.yResolution());
    // In a DEVMODE 1 means portrait, which becomes 0 degrees; any other value is treated as
    // landscape, 90 degrees.
    const std::int16_t orientation = mode.publicRecord().dmOrientation == 1 ? 0 : 90;
    const MPersistent* document = freshDocumentSettings();
    // Size limits apply only while the scaling setting is 0 or absent. The same flag steers the
    // media enumeration and the custom-size test below, so both stages agree.
    const bool limits = settingValue(document, kScaleFromLargePaperId).value_or(0) == 0;

    const auto addName = [this](const std::string& name, std::size_t length) {
        const std::size_t at = paperNames_.size();
        // The new bytes are zeroed, which is what terminates a name shorter than the entry.
        paperNames_.resize(at + kPaperNameSize, 0);
        putText(paperNames_.data() + at, 0, name, length);
    };
    std::int32_t visited = 0;
    enumerateMedia(
        [&](const GMedia& media, std::int16_t systemId) {
            switch (list) {
            case PaperList::kIds:
                paperIds_.push_back(systemId);
                break;
            case PaperList::kNames: {
                std::string name;
                mediaName(*module, media, name);
                // An entry is added even when the name came back empty; skipping it would shift
                // all later names against the ids.
                addName(name, kPaperNameSize);
                break;
            }
            case PaperList::kSizes: {
                // Each axis is converted with the medium's own resolution before the swap. A
                // medium of 6600 by 5100 dots at 600 dpi, turned by 90, becomes 2794 by 2159 and
                // is listed as 2159 by 2794.
                std::uint16_t width = tenthsOfMillimetre(media.paperSize().x, media.xResolution());
                std::uint16_t length = tenthsOfMillimetre(media.paperSize().y, media.yResolution());
                if (media.orientation() == 90 || media.orientation() == 270) {
                    std::swap(width, length);
                }
                paperSizes_.push_back(width);
                paperSizes_.push_back(length);
                break;
            }
            }
            // False asks for the next medium; extent returns true from its visitor once it has its
            // match.
            return false;
        },
        orientation, xResolution, yResolution, true, limits, visited);

    // Custom sizes are listed only when the enumeration visited at least one medium.
    if (visited > 0) {
        GPoint smallest{0, 0};
        // Without limits the bounds span 0 to 32767 on both axes, and customSizeFits still runs
        // with them.
        GPoint largest{0x7FFF, 0x7FFF};
        if (limits) {
            paperSizeLimits(orientation, xResolution, yResolution, smallest, largest);
        }
        forEachMember(findSetting(document, kCustomSizesId), [&](const MPersistent& member) {
            const auto* size = dynamic_cast<const GCustomMediaSize*>(&member);
            if (size == nullptr ||
                !customSizeFits(*size, xResolution, yResolution, smallest, largest)) {
                return;
            }
            switch (list) {
            case PaperList::kIds: {
                // Starts as the size's own id, which goes out if the mapping call leaves it
                // unchanged.
                std::int16_t systemId = size->sizeId();
                mapDriverToSystemId(size->sizeId(), systemId);
                paperIds_.push_back(systemId);
                break;
            }
            case PaperList::kNames: {
                std::string name;
                toSystemString(size->name(), name);
                // One byte less than for media names, so the last byte of a custom size's entry is
                // always zero.
                addName(name, kPaperNameSize - 1);
                break;
            }
            case PaperList::kSizes: {
                const GMediaDimensions micrometres =
                    size->dimensionsIn(GCustomMediaSize::kMicrometres);
                // A tenth of a millimetre is 100 micrometres: 215900 becomes 2159, and a remainder
                // is dropped.
                paperSizes_.push_back(static_cast<std::uint16_t>(micrometres.width / 100));
                paperSizes_.push_back(static_cast<std::uint16_t>(micrometres.height / 100));
                break;
            }
            }
        });
    }

    // This entry is added even when no medium was visited, and it must stay last in each list.
    switch (list) {
    case PaperList::kIds:
        paperIds_.push_back(kCustomSizeSystemId);
        break;
    case PaperList::kNames: {
        std::string name;
        module->name(kCustomSizeNameId, name);
        addName(name, kPaperNameSize);
        break;
    }
    case PaperList::kSizes: {
        const auto width = settingValue(document, kCustomWidthId);
        const auto length = settingValue(document, kCustomHeightId);
        // Width and length count only as a pair: if either is missing, both go out as 0. Present
        // values are written as stored, without conversion.
        const bool both = width.has_value() && length.has_value();
        paperSizes_.push_back(both ? static_cast<std::uint16_t>(*width) : 0);
        paperSizes_.push_back(both ? static_cast<std::uint16_t>(*length) : 0);
        break;
    }
    }
}

// Lists the trays first and then, if formsAsBins answers 1, the forms. Ids take 2 bytes and names
// 24, in the same order, so that applications can pair them by position.
std::int32_t GWin16QueryDriver::bins(bool names, BYTE* out, DWORD outSize) {
    std::optional<ResourceModule> module;
    if (names) {
        module.emplace(configurationString());
        if (!module->loaded()) {
            return -1;
        }
    }
    applyInstalledOptions(freshDocumentSettings());
    const auto* trays = dynamic_cast<const GResourceMappingList*>(osTrayMap());
    std::vector<BYTE> entries;
    const auto addId = [&entries](std::int16_t systemId) {
        entries.resize(entries.size() + 2);
        kitEncodeU16(entries.data() + entries.size() - 2, static_cast<std::uint16_t>(systemId));
    };
    // A zero-filled name entry.
    const auto addEntry = [&entries] {
        // The result is an offset and not a pointer, because the next resize may move the bytes.
        entries.resize(entries.size() + kBinNameSize, 0);
        return entries.size() - kBinNameSize;
    };
    std::int32_t count = 0;
    enumerateBins(
        [&](const MPersistent& member) {
            // The unchecked cast relies on enumerateBins passing nothing but paper path attributes
            // to this visitor.
            const auto& tray = static_cast<const GPaperPathAttribute&>(member);
            const GResourceMapping* mapping =
                trays != nullptr ? trays->findByDriverId(tray.id()) : nullptr;
            if (!names) {
                // A tray without a mapping still takes its place, with id 0.
                addId(mapping != nullptr ? mapping->systemId() : 0);
                return false;
            }
            // The entry is made before a name is known. A tray that turns out to have none keeps
            // 24 zero bytes, and the later names still line up with the ids.
            const std::size_t at = addEntry();
            std::string text =
                GDisplayableStringLoader(module->handle(), &tray.displayString()).text();
            // The tray's own display string wins; the mapping's resource string is fetched only
            // when that is empty.
            if (text.empty() &&
                (mapping == nullptr || !module->name(mapping->nameStringId(), text))) {
                return false;
            }
            entries[at] = ' ';
            // The blank takes byte 0 and the text at most bytes 1 to 22, so byte 23 remains the
            // terminating zero.
            putText(entries.data() + at, 1, text, kTrayTextLength);
            return false;
        },
        count);
    if (formsAsBins() == 1) {
        std::int32_t forms = 0;
        enumerateForms(
            [&](const MPersistent& form, const GResourceMapping& mapping) {
                if (!names) {
                    addId(mapping.systemId());
                    return false;
                }
                const std::size_t at = addEntry();
                std::string text;
                // A mapping with a string id names the form from the resources; otherwise the
                // form's own text is used if it is a string attribute. Failing both, the entry
                // stays zero.
                if (mapping.nameStringId() != 0) {
                    module->name(mapping.nameStringId(), text);
                } else if (const auto* name = dynamic_cast<const GStringAttribute*>(&form)) {
                    toSystemString(name->value(), text);
                }
                putText(entries.data() + at, 0, text, kBinNameSize - 1);
                return false;
            },
            forms);
        // The answer comes from the enumeration counts and not from the size of entries, so both
        // visitors must add exactly one entry per call.
        count += forms;
    }
    if (count == 0) {
        return -1;
    }
    return copyOut(count, entries.data(), entries.size(), out, outSize);
}

std::int32_t GWin16QueryDriver::resolutions(BYTE* out, DWORD outSize) {
    const MPersistent* configuration = printerConfiguration();
    if (configuration == nullptr) {
        return -1;
    }
    const MPersistent* document = freshDocumentSettings();
    const std::int32_t listId =
        plainSettingValue(document, kResolutionListSelectorId).value_or(0) == kDocumentResolutions
            ? kDocumentResolutionListId
            : kResolutionListId;
    // The document list lives in the document settings, the other in the printer configuration;
    // looking in the wrong object would miss it.
    const MPersistent* list = listId == kDocumentResolutionListId
                                  ? findSetting(document, listId)
                                  : findSetting(configuration, listId);
    if (list == nullptr) {
        return -1;
    }
    std::vector<BYTE> entries;
    std::int32_t count = 0;
    // Only neighbours are compared: 600x600, 600x600, 1200x600 gives two entries, while 600, 1200,
    // 600 keeps all three. The 0,0 start also drops leading entries that carry no resolution.
    std::pair<std::int32_t, std::int32_t> previous{0, 0};
    bool refused = false;
    forEachMember(list, [&](const MPersistent& entry) {
        std::pair<std::int32_t, std::int32_t> pair{
            settingValue(&entry, kXResolutionId).value_or(0),
            settingValue(&entry, kYResolutionId).value_or(0)};
        // A lone quality number stands for both axes, so 600 becomes 600x600, but only when the
        // entry has no x resolution.
        if (const auto single = plainSettingValue(&entry, kQualityNumberId);
            single.has_value() && findSetting(&entry, kXResolutionId) == nullptr) {
            // The refusal is only noted here, since this visitor returns nothing that could end
            // the walk; after it, one such entry turns the whole answer into -1.
            refused = refused || (appFlags() & kAppNoSingleResolution) != 0;
            pair = {*single, *single};
        }
        if (pair == previous) {
            return;
        }
        previous = pair;
        entries.resize(entries.size() + 8);
        kitEncodeU32(entries.data() + entries.size() - 8, static_cast<std::uint32_t>(pair.first));
        kitEncodeU32(entries.data() + entries.size() - 4, static_cast<std::uint32_t>(pair.second));
        ++count;
    });
    if (refused) {
        return -1;
    }
    return copyOut(count, entries.data(), entries.size(), out, outSize);
}

std::int32_t GWin16QueryDriver::extent(std::int16_t sizeId) {
    const GWin16DeviceMode& mode = *deviceMode();
    const std::int32_t xResolution = mode.xResolution();
    const std::int32_t yResolution = mode.yResolution();
    // Both resolutions divide below and are narrowed to unsigned 16 bits for the enumeration, so
    // zero or negative values end here with 0.
    if (xResolution <= 0 || yResolution <= 0) {
        return 0;
    }
    std::optional<GPoint> found;
    std::int32_t visited = 0;
    enumerateMedia(
        [&](const GMedia& media, std::int16_t) {
            if (media.sizeId() == sizeId) {
                found = media.paperSize();
            }
            return found.has_value();
        },
        0, static_cast<std::uint16_t>(xResolution), static_cast<std::uint16_t>(yResolution), false,
        false, visited);
    if (!found) {
        return 0;
    }
    // The conversion uses the device mode's resolution, unlike the sizes list, which uses each
    // medium's own.
    const auto width = static_cast<std::uint16_t>(platform::MulDiv(found->x, 254, xResolution));
    const auto length = static_cast<std::uint16_t>(platform::MulDiv(found->y, 254, yResolution));
    // Width goes in the low word and length in the high word: 2159 by 2794 gives 2794 * 65536 +
    // 2159 = 183109743. Widening to 32 unsigned bits first keeps a length above 32767 from
    // overflowing a signed shift.
    return static_cast<std::int32_t>(width | (std::uint32_t{length} << 16));
}
