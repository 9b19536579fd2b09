/*
 * Translates printer settings between a settings tree and the fields of a 16-bit Windows DEVMODE,
 * and checks such a structure against what the printer can do. settingsToFields writes values and
 * their dmFields bits from the tree; fieldsToSettings goes the other way through the apply
 * helpers, in an order where later steps read what earlier ones stored. validateDevmode reports
 * failing fields as dmFields bits and changes no settings. Both directions and validation share
 * the quality preset search, the driver's id mappings and the printer configuration.
 * resetToDefaults fills the object's own image, which validation also consults for custom paper
 * limits and duplex.
 */
#include "config/GWinDeviceMode.h"

#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace devmode = gdi::devmode;

// The public fields, read and written in place.
std::int16_t field(const std::uint8_t* devmode, std::size_t offset) {
    // The value comes back signed, so quality codes such as -4 survive; callers that need an
    // unsigned version or size cast it back. A dimension above 32767 reads as negative: 40000
    // becomes -25536.
    return static_cast<std::int16_t>(kitDecodeU16(devmode + offset));
}
// Keeps the low 16 bits of the value, so -4 is stored as 0xFFFC and field() reads it back as -4.
// Callers with wider numbers have to limit them first, as tenthsOfMillimetre does.
void setField(std::uint8_t* devmode, std::size_t offset, std::int32_t value) {
    kitEncodeU16(devmode + offset, static_cast<std::uint16_t>(value));
}
std::uint32_t fieldBits(const std::uint8_t* devmode) {
    return kitDecodeU32(devmode + devmode::kDmFields);
}
void setFieldBits(std::uint8_t* devmode, std::uint32_t bits) {
    kitEncodeU32(devmode + devmode::kDmFields, bits);
}
// Changes the bits of the mask and keeps the rest of dmFields. A reader trusts a field by its bit,
// so a value written without its bit does not count for fieldsToSettings.
void setFieldBit(std::uint8_t* devmode, std::uint32_t bit, bool on) {
    const std::uint32_t bits = fieldBits(devmode);
    setFieldBits(devmode, on ? bits | bit : bits & ~bit);
}

// validateDevmode refuses structures with a lower dmSpecVersion before it looks at any field.
constexpr std::uint16_t kOldestSpecVersion = 0x30A;
// Versions whose DEVMODE has dmCollate and dmFormName.
bool hasLaterFields(std::uint16_t specVersion, std::uint16_t size) {
    // Both tests are needed: the size shows that the bytes are there, the version that they have
    // this meaning. A structure with version 0x500 is treated as having neither field, whatever
    // its size.
    return size >= devmode::kPublicSize && (specVersion == 0x400 || specVersion == 0x401);
}

// The smallest and the largest paper of the media pool.
constexpr std::int16_t kSmallestPaper = 17385;
// These are ids to look up in the media pool, not measures: the id of the largest paper is the
// lower number, so the two must not be compared as sizes.
constexpr std::int16_t kLargestPaper = 17384;
// The only valid source while forms are assigned to trays.
constexpr std::int16_t kFormSource = 15;
// A value of the driver's cachedSettingValue, which the colour code here uses as the printer's
// colour class.
constexpr std::int16_t kColorClassGray = 1;
// Application flag: colour requests become monochrome.
constexpr std::uint32_t kMonochromeApplication = 0x80;

// Dots at a resolution in tenths of a millimetre, worked out in 32 bits and kept in 16.
std::int32_t tenthsOfMillimetre(std::int32_t dots, std::int32_t resolution) {
    // 2550 dots at 300 dots per inch give 2550 * 254 / 300 = 2159, which is 215.9 mm; fractions
    // are cut off. A 16-bit dot count times 254 fits in 32 bits. The resolution must not be 0, so
    // callers test for a positive one first.
    return std::clamp<std::int32_t>(dots * 254 / resolution, -0x8000, 0x7FFF);
}

// Colour-matching intent 0..3 as dmICMIntent: saturation, contrast, colorimetric, absolute.
constexpr std::int16_t kIntentCodes[] = {2, 1, 3, 4};
// Application flag: report the dimensions of standard papers.
constexpr std::uint32_t kPaperDimensionsApplication = 0x200;
// Stands in for a resolution that the settings tree does not hold when paperSizeChanged asks
// whether a paper is supported.
constexpr std::int16_t kDefaultResolution = 600;

// The printer name into dmDeviceName: at most 31 characters, zeros behind.
void writeDeviceName(std::uint8_t* devmode, const std::string& name) {
    // The whole field is cleared first because equals compares raw bytes: the tail of a longer
    // earlier name would make two images with the same name differ. It also leaves the closing
    // zero in place when a 40-character name is cut to 31.
    std::memset(devmode + devmode::kDmDeviceName, 0, devmode::kDmDeviceNameSize);
    std::memcpy(devmode + devmode::kDmDeviceName, name.data(),
                std::min(name.size(), devmode::kDmDeviceNameSize - 1));
}

// The setting takes the value when it is a value (or range) setting; others are left.
void setSetting(MPersistent* tree, std::int32_t id, std::int32_t value) {
    setAttributeValue(findSetting(tree, id), static_cast<std::int16_t>(value));
}

// The same, a new value setting at the top of a settings tree that has none.
void setOrAddSetting(MPersistent* tree, std::int32_t id, std::int32_t value) {
    // A tree that lacks the setting and is not a composite stays unchanged, because there is
    // nowhere to insert it.
    if (findSetting(tree, id) == nullptr) {
        if (auto* settings = dynamic_cast<GAttributeComposite*>(tree)) {
            settings->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
    } else {
        setSetting(tree, id, value);
    }
}

// The fit-to-paper target of a paper the printer cannot print, by its size id.
std::int16_t fitTarget(GDriver& driver, std::int16_t sizeId) {
    // Works on size ids and gives a driver paper id to fit to. For 44 the driver is asked for its
    // own id of system paper 43, and 43 itself is used when there is no such mapping; the other
    // cases are fixed.
    switch (sizeId) {
    case 44: { // 8K: the 16K paper
        std::int16_t target = 0;
        return driver.mapSystemToDriverId(43, target) ? target : 43;
    }
    case 31: // C sheet: 11x17
        return 21;
    case 22: // A3 and B4 (JIS): A4
    case 39:
    case 65:
    case 66: // A3 Nobi
        return 23;
    case 64:
        return 22;
    default: // 11x17, Super B, 4.25x6 and the rest: Letter
        return 1;
    }
}

// The text of the association of list 193 whose key holds the media-type id.
const std::string* mediaTypeName(const MPersistent* names, std::int16_t mediaType) {
    // The first association with the id ends the search, even when its value is not text; the
    // result is then null. The pointer refers to the string inside the list, so it may be used
    // just as long as the list keeps that member.
    const std::string* found = nullptr;
    forEachMemberWhile(names, [&](const MPersistent& member) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(&member);
        std::int16_t id = 0;
        if (association != nullptr && attributeValue(association->key(), id) && id == mediaType) {
            const auto* text = dynamic_cast<const GStringAttribute*>(association->value());
            found = text != nullptr ? &text->value() : nullptr;
            return false;
        }
        return true;
    });
    return found;
}

// These three members of a preset are neither conditions nor outputs: the preset searches compare
// or collect them apart from the rest and do not apply them to the tree.
bool isResolutionMember(std::int32_t id) {
    return id == kXResolutionId || id == kYResolutionId || id == kBitsPerPixelId;
}

// 1 when the tree's setting with the member's id holds another value than the member. A
// setting the tree lacks, or one of another kind, does not differ.
bool differs(const MPersistent* tree, const MPersistent& member) {
    // A numeric member is compared as a number and nothing else; text is tried when the member has
    // no number. Because a missing setting does not differ, a preset condition on something this
    // tree lacks does not rule the preset out.
    const MPersistent* held = findSetting(tree, member.objectId());
    std::int16_t want = 0;
    std::int16_t have = 0;
    if (attributeValue(&member, want)) {
        return attributeValue(held, have) && want != have;
    }
    const auto* text = dynamic_cast<const GStringAttribute*>(&member);
    const auto* heldText = dynamic_cast<const GStringAttribute*>(held);
    return text != nullptr && heldText != nullptr && text->value() != heldText->value();
}

// The tree's setting with the member's id, when of the same kind, takes the member's value.
void apply(MPersistent* tree, const MPersistent& member) {
    // The kind is checked on both sides, so a text member cannot overwrite a numeric setting, nor
    // a number a text.
    MPersistent* held = findSetting(tree, member.objectId());
    std::int16_t value = 0;
    if (attributeValue(&member, value)) {
        setAttributeValue(held, value);
        return;
    }
    const auto* text = dynamic_cast<const GStringAttribute*>(&member);
    auto* heldText = dynamic_cast<GStringAttribute*>(held);
    if (text != nullptr && heldText != nullptr) {
        heldText->setValue(text->value());
    }
}

// 1 when every 323 and 324 of the preset equals x and y.
bool hasResolution(const MPersistent& preset, std::int16_t x, std::int16_t y) {
    // A preset that names neither resolution agrees with any x and y, and one that names just x is
    // held to x alone.
    bool agrees = true;
    forEachMember(&preset, [&](const MPersistent& member) {
        std::int16_t value = 0;
        if (attributeValue(&member, value)) {
            agrees = agrees && !(member.objectId() == kXResolutionId && value != x) &&
                     !(member.objectId() == kYResolutionId && value != y);
        }
    });
    return agrees;
}

// The composites of the resolution list; its members of other classes are no entries.
std::vector<const MPersistent*> resolutionEntries(const GDriver& driver) {
    // The list order is kept, since qualityToResolution picks entries by position. The pointers
    // are borrowed from the driver's resolution list and must not outlive it.
    std::vector<const MPersistent*> entries;
    forEachMember(driver.resolutionList(), [&](const MPersistent& member) {
        if (dynamic_cast<const GAttributeComposite*>(&member) != nullptr) {
            entries.push_back(&member);
        }
    });
    return entries;
}

} // namespace

// Null when the printer configuration has no presets; both quality conversions then work from the
// driver's resolution list instead.
const MPersistent* GWinDeviceMode::qualityPresets() const {
    return findSetting(driver().printerConfiguration(), kQualityPresetsId);
}

// Finds the preset for a quality code. In a preset, members before the quality number are
// conditions the tree must meet, and members after it are outputs, written to the tree once the
// number matches. The order of members therefore carries meaning. x, y and variant are filled
// while presets are being read, so after an answer of 0 they may hold values of a preset that did
// not match; applyQuality restores the tree's resolution in that case.
std::int16_t GWinDeviceMode::qualityToResolution(MPersistent* tree, std::int16_t quality,
                                                 std::int16_t& x, std::int16_t& y,
                                                 std::int16_t& variant) {
    const MPersistent* presets = qualityPresets();
    if (presets == nullptr) {
        // -4 the first entry, -3 the second, -2 the third, -1 the fourth, or the last one.
        const std::vector<const MPersistent*> entries = resolutionEntries(driver());
        if (quality < -4 || quality > -1 || entries.empty()) {
            return 0;
        }
        // The minimum serves short lists: with two entries, code -2 gives min(2, 1) and so the
        // second entry. Codes outside -4 to -1 have been refused above, so the sum is not
        // negative.
        const MPersistent* entry =
            entries[std::min(static_cast<std::size_t>(quality + 4), entries.size() - 1)];
        settingValue(entry, kXResolutionId, x);
        settingValue(entry, kYResolutionId, y);
        settingValue(entry, kBitsPerPixelId, variant);
        return 1;
    }
    bool found = false;
    forEachMemberWhile(presets, [&](const MPersistent& preset) {
        bool outputs = false;
        forEachMemberWhile(&preset, [&](const MPersistent& member) {
            std::int16_t value = 0;
            const std::int32_t id = member.objectId();
            if (isResolutionMember(id)) {
                // Written straight to the caller's variables, wherever the member stands in the
                // preset, before it is known whether the quality number matches.
                attributeValue(&member, id == kXResolutionId   ? x
                                        : id == kYResolutionId ? y
                                                               : variant);
            } else if (id == kQualityNumberId) {
                // A quality member without a numeric value does not start the outputs: the members
                // behind it still count as conditions.
                if (attributeValue(&member, value)) {
                    found = value == quality;
                    outputs = true;
                }
            } else if (!outputs) {
                if (differs(tree, member)) {
                    return false;
                }
            } else {
                apply(tree, member);
            }
            // A preset whose quality number does not match ends there.
            return found || !outputs;
        });
        // The first matching preset wins; later ones are not looked at, so the order of the
        // presets matters when two share a number and both sets of conditions hold.
        return !found;
    });
    return found ? 1 : 0;
}

// The reverse search: the quality number for a resolution under the tree's present settings. A
// preset that agrees in resolution, conditions and outputs is taken at once. Failing that, the
// last one that differs just in an output is taken and its outputs are written to the tree, so a
// successful call may change settings. quality is overwritten during the search and means
// something only when the answer is 1.
std::int16_t GWinDeviceMode::resolutionToQuality(MPersistent* tree, std::int16_t x, std::int16_t y,
                                                 std::int16_t& quality) {
    const MPersistent* presets = qualityPresets();
    if (presets == nullptr) {
        // Without presets the first list entry that has both resolutions and a quality number
        // decides, and the tree is left as it is.
        for (const MPersistent* entry : resolutionEntries(driver())) {
            std::int16_t code = 0;
            if (settingValue(entry, kXResolutionId) == x &&
                settingValue(entry, kYResolutionId) == y &&
                settingValue(entry, kQualityNumberId, code)) {
                quality = code;
                return 1;
            }
        }
        return 0;
    }
    // The last preset that holds the resolution and the conditions but differs from the tree
    // in an output.
    const MPersistent* candidate = nullptr;
    bool matched = false;
    forEachMemberWhile(presets, [&](const MPersistent& preset) {
        const bool agrees = hasResolution(preset, x, y);
        bool outputs = false;
        matched = false;
        forEachMemberWhile(&preset, [&](const MPersistent& member) {
            std::int16_t value = 0;
            if (member.objectId() == kQualityNumberId) {
                if (attributeValue(&member, value)) {
                    quality = value;
                    // The outputs are read further only when the resolution agrees; otherwise the
                    // walk through this preset ends here. A preset can thus become the candidate
                    // only with the right resolution.
                    matched = agrees;
                    outputs = true;
                }
            } else if (!isResolutionMember(member.objectId()) && differs(tree, member)) {
                // A difference before the quality number is a failed condition and drops the
                // preset. After it, the preset is still usable once its output has been applied,
                // so it is remembered.
                if (!outputs) {
                    return false;
                }
                matched = false;
                candidate = &preset;
            }
            return matched || !outputs;
        });
        return !matched;
    });
    if (matched) {
        return 1;
    }
    if (candidate == nullptr) {
        return 0;
    }
    // The candidate is read again because presets after it may have overwritten quality. If the
    // candidate has -2 and a later preset with -1 fails on its resolution, quality holds -1 until
    // this walk puts -2 back.
    bool outputs = false;
    forEachMember(candidate, [&](const MPersistent& member) {
        std::int16_t value = 0;
        if (member.objectId() == kQualityNumberId) {
            if (attributeValue(&member, value)) {
                quality = value;
                outputs = true;
            }
        } else if (outputs && !isResolutionMember(member.objectId())) {
            apply(tree, member);
        }
    });
    return 1;
}

// Turns a colour request into monochrome for applications that have the flag, on printers of
// colour class 0 or 2. The dmFields bit is set along with the value, because applyColors ignores
// dmColor without it.
void GWinDeviceMode::adjustColor() {
    std::uint8_t* dm = image();
    const std::int16_t colorClass = driver().cachedSettingValue();
    if ((driver().appFlags() & kMonochromeApplication) != 0 &&
        field(dm, devmode::kDmColor) == devmode::kColor && (colorClass == 0 || colorClass == 2)) {
        setField(dm, devmode::kDmColor, devmode::kMonochrome);
        setFieldBit(dm, devmode::kColorField, true);
    }
}

// Brings dmCollate in line with the printer and answers 1 in each case. A printer that cannot
// collate gets the bit cleared and 0. One that can gets collation switched on when the bit was
// missing, and any other nonzero value, such as 7, becomes 1. An explicit 0 stays. Structures
// without the later fields are left alone, since those bytes do not belong to dmCollate there.
std::int16_t GWinDeviceMode::normalizeCollate() {
    std::uint8_t* dm = image();
    const auto version = static_cast<std::uint16_t>(field(dm, devmode::kDmSpecVersion));
    if (!hasLaterFields(version, static_cast<std::uint16_t>(field(dm, devmode::kDmSize)))) {
        return 1;
    }
    if (settingValue(driver().printerConfiguration(), kCollateAvailableId).value_or(0) == 0) {
        setFieldBit(dm, devmode::kCollateField, false);
        setField(dm, devmode::kDmCollate, 0);
    } else if ((fieldBits(dm) & devmode::kCollateField) == 0) {
        setFieldBit(dm, devmode::kCollateField, true);
        setField(dm, devmode::kDmCollate, 1);
    } else if (field(dm, devmode::kDmCollate) != 0) {
        setField(dm, devmode::kDmCollate, 1);
    }
    return 1;
}

// Rewrites the object's own image from the driver and the printer configuration. The field bits
// are collected in a local and written in one go, so bits from earlier contents are dropped and a
// field counts only if it was added here.
void GWinDeviceMode::resetToDefaults() {
    std::uint8_t* dm = image();
    writeDeviceName(dm, driver().printerName());
    setField(dm, devmode::kDmSpecVersion, specVersion());
    setField(dm, devmode::kDmDriverVersion, driverVersion());
    setField(dm, devmode::kDmSize, kPublicSize);
    setField(dm, devmode::kDmDriverExtra, kDriverExtra);

    std::uint32_t bits = 0;
    setField(dm, devmode::kDmPaperSize, 1);
    setField(dm, devmode::kDmPaperLength, 0);
    setField(dm, devmode::kDmPaperWidth, 0);
    dm[devmode::kDmFormName] = 0;
    setField(dm, devmode::kDmCollate, 0);

    const MPersistent* configuration = driver().printerConfiguration();
    std::uint32_t method = 0;
    std::uint32_t intent = 0;
    if (settingValue(configuration, kCaps1SettingId) == 1) {
        // A missing setting becomes -1 and fails the range test, so neither value nor bit is
        // reported. Setting 0 is written as 1 and 3 as 4.
        const std::int16_t m = settingValue(configuration, kColorMatchingMethodId).value_or(-1);
        if (m >= 0 && m <= 3) {
            method = static_cast<std::uint32_t>(m + 1);
            bits |= devmode::kICMMethodField;
        }
        // The intent goes through a table rather than plus one, because the first two codes are
        // swapped: setting 0 gives 2 and setting 1 gives 1.
        const std::int16_t i = settingValue(configuration, kColorMatchingIntentId).value_or(-1);
        if (i >= 0 && i <= 3) {
            intent = static_cast<std::uint32_t>(kIntentCodes[i]);
            bits |= devmode::kICMIntentField;
        }
    }

    setField(dm, devmode::kDmScale, 100);
    setField(dm, devmode::kDmYResolution, 0);
    setField(dm, devmode::kDmLogPixels, 0);
    // Clears the rest of the public part, in which the two ICM fields lie. Their values must be
    // written after this call or they would be lost.
    std::memset(dm + devmode::kDmBitsPerPel, 0, kPublicSize - devmode::kDmBitsPerPel);
    kitEncodeU32(dm + devmode::kDmICMMethod, method);
    kitEncodeU32(dm + devmode::kDmICMIntent, intent);

    // A printer without a colour choice reports colour.
    if (settingValue(configuration, kColorChoiceId).value_or(0) != 0 &&
        driver().cachedSettingValue() != kColorClassGray) {
        setField(dm, devmode::kDmColor, devmode::kMonochrome);
    } else {
        setField(dm, devmode::kDmColor, devmode::kColor);
        bits |= devmode::kColorField;
    }
    bits |= devmode::kDuplexField;
    setField(dm, devmode::kDmDuplex, devmode::kSimplex);
    // Replaces the whole of dmFields. Anything that sets single bits has to run later.
    setFieldBits(dm, bits);

    setField(dm, kImageSizeOffset, kImageSize);
    setField(dm, kHeaderSizeOffset, kPrivateHeaderSize);
    kitEncodeU32(dm + kReservedLongOffset, 0);
    setField(dm, kReservedWordOffset, 0);
    setModelName(driver().modelName());
    setField(dm, kFormatOffset, kFormatNumber);
    setField(dm, kVersionOffset, kSettingsVersion);
    setField(dm, kCapacityOffset, kDataCapacity);
    dm[kDataOffset] = 0;
    // Has to come last: it reads dmColor and may set the colour bit, which the write of the
    // collected bits would otherwise remove.
    adjustColor();
}

// Narrows the given limits to the smallest and largest paper in the driver's media pool, at this
// image's own resolution. Whatever cannot be worked out, for want of a pool, a paper or a positive
// resolution, keeps the caller's start value, so the caller decides how open the range is. The
// results are in tenths of a millimetre, like the DEVMODE dimensions.
GWinDeviceMode::PaperLimits GWinDeviceMode::customPaperLimits(PaperLimits start) const {
    const auto* pool = dynamic_cast<const GMediaPool*>(driver().mediaPool());
    if (pool == nullptr) {
        return start;
    }
    const std::int16_t x = xResolution();
    const std::int16_t y = yResolution();
    const auto at = [&](std::int16_t sizeId) {
        return pool->findBySizeId(sizeId, 0, static_cast<std::uint16_t>(x),
                                  static_cast<std::uint16_t>(y));
    };
    // The test keeps the division away from 0 and from negative values, which are quality codes
    // rather than resolutions. 1800 dots at 600 give a limit of 762.
    const auto bound = [](std::int32_t& limit, std::int16_t dots, std::int16_t resolution) {
        if (resolution > 0) {
            limit = tenthsOfMillimetre(dots, resolution);
        }
    };
    if (const GMedia* smallest = at(kSmallestPaper)) {
        bound(start.minWidth, smallest->paperSize().x, x);
        bound(start.minLength, smallest->paperSize().y, y);
    }
    if (const GMedia* largest = at(kLargestPaper)) {
        bound(start.maxWidth, largest->paperSize().x, x);
        bound(start.maxLength, largest->paperSize().y, y);
    }
    return start;
}

// Checks the fields whose bits are set and collects the bits of those that fail. An answer of 0
// with errors still 0 means the structure was malformed or too old and no field was examined. The
// quality check has to precede the paper and form checks, because it may replace x and y with the
// resolution those checks use.
std::int16_t GWinDeviceMode::validateDevmode(const std::uint8_t* devmode, std::uint32_t size,
                                             std::int16_t mode, std::uint32_t& errors) {
    errors = 0;
    if (!isWellFormed(devmode, size)) {
        return 0;
    }
    const PublicPart given = publicFields(devmode);
    const std::uint8_t* dm = given.data();
    const auto version = static_cast<std::uint16_t>(field(dm, devmode::kDmSpecVersion));
    const auto length = static_cast<std::uint16_t>(field(dm, devmode::kDmSize));
    if (version < kOldestSpecVersion) {
        return 0;
    }
    const std::uint32_t bits = fieldBits(dm);
    // A check runs when its field is set and, unless every field is checked, nothing failed.
    const auto runs = [&](std::uint32_t mask) {
        // A mask of two bits runs its check when either is set. In a mode other than kCheckAll the
        // first failing check silences the rest, so errors then describes just that one.
        return (bits & mask) != 0 && (mode == kCheckAll || errors == 0);
    };
    const MPersistent* configuration = driver().printerConfiguration();
    const std::int16_t orientation = field(dm, devmode::kDmOrientation);
    const std::int16_t quality = field(dm, devmode::kDmPrintQuality);
    // For a real resolution dmPrintQuality is the horizontal value; for a negative code the preset
    // search below puts the resolution here.
    std::int16_t x = quality;
    std::int16_t y = field(dm, devmode::kDmYResolution);

    if (runs(devmode::kOrientationField) && orientation != devmode::kPortrait &&
        orientation != devmode::kLandscape) {
        errors |= devmode::kOrientationField;
    }
    if (runs(devmode::kPrintQualityField)) {
        // A positive quality with dmYResolution set is a pair the driver must know. Anything else
        // is looked up as a preset code.
        if (quality > 0 && (bits & devmode::kYResolutionField) != 0) {
            if (!driver().findResolutionPair(x, y)) {
                errors |= devmode::kPrintQualityField | devmode::kYResolutionField;
            }
        } else {
            // A preset's outputs go to a scratch copy: validating changes no settings.
            const std::unique_ptr<MPersistent> scratch(
                settings() != nullptr ? settings()->deepCopy() : nullptr);
            std::int16_t variant = 0;
            if (qualityToResolution(scratch.get(), quality, x, y, variant) == 0) {
                // The mask with bits keeps the report to fields the caller had set: without the y
                // bit, just the quality bit is returned.
                errors |= bits & (devmode::kPrintQualityField | devmode::kYResolutionField);
            }
        }
    }
    if (runs(devmode::kPaperLengthField | devmode::kPaperWidthField)) {
        // With 0 as the starting minimum, a dimension above 32767 is refused even if no paper
        // gives a limit, because it reads as negative.
        const PaperLimits limits = customPaperLimits({0, 0, 0x7FFF, 0x7FFF});
        const std::int16_t width = field(dm, devmode::kDmPaperWidth);
        const std::int16_t paperLength = field(dm, devmode::kDmPaperLength);
        if (width < limits.minWidth || width > limits.maxWidth) {
            errors |= devmode::kPaperWidthField;
        }
        if (paperLength < limits.minLength || paperLength > limits.maxLength) {
            errors |= devmode::kPaperLengthField;
        }
    }
    // Anything but portrait counts as 90 here, including an orientation that has already failed
    // its own check in kCheckAll mode.
    const std::int16_t angle = orientation == devmode::kPortrait ? 0 : 90;
    if (runs(devmode::kPaperSizeField)) {
        const std::int16_t paper = field(dm, devmode::kDmPaperSize);
        const auto supports = [&](bool checkLimits) {
            return driver().supportsPaperSize(angle, static_cast<std::uint16_t>(x),
                                              static_cast<std::uint16_t>(y), checkLimits, paper);
        };
        // A paper that fails with the limits gets a second try without them when the printer may
        // scale from large paper. Without that setting the second question is not asked.
        if (!supports(true) &&
            (settingValue(configuration, kScaleFromLargePaperId).value_or(0) == 0 ||
             !supports(false))) {
            errors |= devmode::kPaperSizeField;
        }
    }
    if (runs(devmode::kDefaultSourceField)) {
        const std::int16_t source = field(dm, devmode::kDmDefaultSource);
        const auto* forms =
            findSettingAs<GFormToTrayDatabase>(configuration, kFormToTrayDatabaseId);
        const bool valid = forms != nullptr && forms->hasAssignments() != 0
                               ? source == kFormSource
                               : source != kFormSource && (driver().supportsSource(source) ||
                                                           driver().isMediaTypeSource(source));
        if (!valid) {
            errors |= devmode::kDefaultSourceField;
        }
    }
    // A configuration without the range accepts no value, so a set copies or duplex field then
    // fails.
    const auto inRange = [configuration](std::int32_t id, std::int16_t value) {
        const auto* range = findSettingAs<GRangeAttribute>(configuration, id);
        return range != nullptr && range->contains(value);
    };
    if (runs(devmode::kCopiesField) && !inRange(kCopyRangeId, field(dm, devmode::kDmCopies))) {
        errors |= devmode::kCopiesField;
    }
    const std::int16_t color = field(dm, devmode::kDmColor);
    if (runs(devmode::kColorField) && color != devmode::kMonochrome && color != devmode::kColor) {
        errors |= devmode::kColorField;
    }
    if (runs(devmode::kDuplexField)) {
        // The needed duplex value depends on this image's orientation, not the one given.
        const std::int16_t own = field(image(), devmode::kDmOrientation);
        const std::int16_t duplex = field(dm, devmode::kDmDuplex);
        // The value the tree would hold: with this image in portrait, a vertical duplex needs 2
        // and a horizontal one 1; in landscape the two change places. An unknown dmDuplex stays at
        // -1 and fails without a range lookup.
        std::int16_t needed = -1;
        if (duplex == devmode::kSimplex) {
            needed = 0;
        } else if (duplex == devmode::kDuplexVertical) {
            needed = own == devmode::kPortrait ? 2 : 1;
        } else if (duplex == devmode::kDuplexHorizontal) {
            needed = own == devmode::kLandscape ? 2 : 1;
        }
        if (needed < 0 || !inRange(kDuplexRangeId, needed)) {
            errors |= devmode::kDuplexField;
        }
    }
    // The version and size are tested before these two fields are read, since older structures end
    // earlier or use the bytes differently.
    if (hasLaterFields(version, length)) {
        const std::int16_t collate = field(dm, devmode::kDmCollate);
        const bool collates = settingValue(configuration, kCollateAvailableId).value_or(0) != 0;
        if (runs(devmode::kCollateField) && collate != 0 && !(collate == 1 && collates)) {
            errors |= devmode::kCollateField;
        }
        GPoint form{};
        const char* name = reinterpret_cast<const char*>(dm + devmode::kDmFormName);
        // The length is bounded by the field size because a name that fills the field has no
        // closing zero.
        if (runs(devmode::kFormNameField) &&
            formSize(std::string_view(name, strnlen(name, devmode::kDmDeviceNameSize)), angle, x, y,
                     form) == 0) {
            errors |= devmode::kFormNameField;
        }
    }
    return errors == 0 ? 1 : 0;
}

// Compares the public and private parts byte by byte, so leftover bytes behind a text count as a
// difference too. The caller's buffer must reach past the size fields before they are read, and
// both lengths must agree with this image's.
std::int16_t GWinDeviceMode::equals(const std::uint8_t* devmode, std::uint32_t size) const {
    if (devmode == nullptr || size < devmode::kSizeFieldsEnd) {
        return 0;
    }
    const std::uint8_t* own = image();
    const std::uint16_t length = kitDecodeU16(own + devmode::kDmSize);
    const std::uint16_t extra = kitDecodeU16(own + devmode::kDmDriverExtra);
    if (kitDecodeU16(devmode + devmode::kDmSize) != length ||
        kitDecodeU16(devmode + devmode::kDmDriverExtra) != extra) {
        return 0;
    }
    // The sum is checked against the caller's buffer and against the image, so the comparison
    // stays within both.
    const std::uint32_t count = std::uint32_t{length} + extra;
    if (count > size || count > kImageSize) {
        return 0;
    }
    return std::memcmp(own, devmode, count) == 0 ? 1 : 0;
}

// The answer 0 means that the name is no known form; validateDevmode then marks kFormNameField.
// The size argument is left untouched.
std::int16_t GWinDeviceMode::formSize(std::string_view, std::int16_t, std::int16_t, std::int16_t,
                                      GPoint&) {
    return 0;
}

// The name is written only after the base class has accepted the driver. A printer name longer
// than 31 characters does not equal its shortened copy, so it is written again on each call, with
// the same bytes as the result.
std::int16_t GWinDeviceMode::setDriver(GDriver& driver) {
    const std::int16_t result = GDeviceMode::setDriver(driver);
    if (result == 1 && deviceName() != driver.printerName()) {
        writeDeviceName(image(), driver.printerName());
    }
    return result;
}

void GWinDeviceMode::setDeviceName(const std::string& name) {
    writeDeviceName(image(), name);
}

// Stops at the first zero or at the end of the field, so a text that fills its field completely is
// still read within bounds.
std::string GWinDeviceMode::textField(const std::uint8_t* devmode, std::size_t offset,
                                      std::size_t size) {
    const char* text = reinterpret_cast<const char*>(devmode + offset);
    return std::string(text, strnlen(text, size));
}

std::string GWinDeviceMode::deviceName() const {
    return textField(image(), devmode::kDmDeviceName, devmode::kDmDeviceNameSize);
}

std::string GWinDeviceMode::modelName() const {
    return textField(image(), kModelNameOffset, kModelNameSize);
}

// Looks up the medium for a paper after the driver has turned it into the size id that applies
// under this tree. Null when the media list is not a pool or has no match; callers then leave the
// dimensions as they are.
const GMedia* GWinDeviceMode::symmetricMedia(const MPersistent* tree, std::int16_t paper,
                                             std::int16_t orientation, std::int16_t x,
                                             std::int16_t y) {
    const auto* pool = dynamic_cast<const GMediaPool*>(driver().mediaList());
    return pool != nullptr
               ? pool->findBySizeId(driver().paperSizeForSettings(tree, paper), orientation,
                                    static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))
               : nullptr;
}

// Writes the tree into the image one field group at a time: a setting that is present gives a
// value and its bit, and a missing one generally clears the bit but leaves the old value.
// Orientation comes first because the duplex value further down is chosen by dmOrientation.
std::int16_t GWinDeviceMode::settingsToFields(MPersistent* tree, Image image) {
    std::uint8_t* dm = image.data();
    const MPersistent* configuration = driver().printerConfiguration();
    std::int16_t value = 0;

    // Without an orientation only its bit goes: dmOrientation stays for the duplex below.
    const bool oriented = settingValue(tree, kOrientationId, value);
    if (oriented && (value == 0 || value == 180)) {
        setField(dm, devmode::kDmOrientation, devmode::kPortrait);
    } else if (oriented && (value == 90 || value == 270)) {
        setField(dm, devmode::kDmOrientation, devmode::kLandscape);
    }
    setFieldBit(dm, devmode::kOrientationField, oriented);

    std::int16_t paper = 0;
    if (settingValue(tree, kPaperSizeId, paper)) {
        std::int16_t system = 0;
        // A paper without a system id leaves dmPaperSize as it was and clears its bit, so a reader
        // does not take the old number for the current paper.
        const bool mapped = driver().mapDriverToSystemId(paper, system);
        if (mapped) {
            setField(dm, devmode::kDmPaperSize, system);
        }
        setFieldBit(dm, devmode::kPaperSizeField, mapped);
        const std::int16_t x = settingValue(tree, kXResolutionId).value_or(0);
        const std::int16_t y = settingValue(tree, kYResolutionId).value_or(0);
        // The custom paper keeps its width and height in tenths of a millimetre already, the unit
        // of the DEVMODE fields, so they are copied without conversion.
        if (paper == kFirstUserPaperSize) {
            if (settingValue(tree, kCustomWidthId, value)) {
                setField(dm, devmode::kDmPaperWidth, value);
                setFieldBit(dm, devmode::kPaperWidthField, true);
            }
            if (settingValue(tree, kCustomHeightId, value)) {
                setField(dm, devmode::kDmPaperLength, value);
                setFieldBit(dm, devmode::kPaperLengthField, true);
            }
        } else if ((driver().appFlags() & kPaperDimensionsApplication) != 0) {
            // The medium is measured in dots, hence the conversion: 4961 dots at 600 are 4961 *
            // 254 / 600 = 2100, or 210 mm. Each direction needs its own positive resolution.
            if (const GMedia* media = symmetricMedia(tree, paper, 0, x, y)) {
                if (x > 0) {
                    setField(dm, devmode::kDmPaperWidth,
                             tenthsOfMillimetre(media->paperSize().x, x));
                    setFieldBit(dm, devmode::kPaperWidthField, true);
                }
                if (y > 0) {
                    setField(dm, devmode::kDmPaperLength,
                             tenthsOfMillimetre(media->paperSize().y, y));
                    setFieldBit(dm, devmode::kPaperLengthField, true);
                }
            }
        }
    } else {
        setFieldBit(dm, devmode::kPaperSizeField, false);
    }

    const bool copies = settingValue(tree, kCopyCountId, value);
    if (copies) {
        setField(dm, devmode::kDmCopies, value);
    }
    setFieldBit(dm, devmode::kCopiesField, copies);

    // A tray the tray map lacks leaves dmDefaultSource as it was; a media type overrides.
    bool sourced = false;
    if (settingValue(tree, kPaperSourceId, value)) {
        const auto* trays = dynamic_cast<const GResourceMappingList*>(driver().osTrayMap());
        if (const GResourceMapping* tray =
                trays != nullptr ? trays->findByDriverId(value) : nullptr) {
            setField(dm, devmode::kDmDefaultSource, tray->systemId());
            sourced = true;
        }
    }
    setFieldBit(dm, devmode::kDefaultSourceField, sourced);
    std::int16_t source = 0;
    // Comes after the tray so that the media type prevails. The lookup fills a local variable, so
    // a failed one leaves the tray's value and bit in place.
    if (const std::string* name = settingText(tree, kMediaTypeNameId);
        name != nullptr && sourceForMediaName(configuration, *name, source) == 1) {
        setField(dm, devmode::kDmDefaultSource, source);
        setFieldBit(dm, devmode::kDefaultSourceField, true);
    }

    std::int16_t x = 0;
    std::int16_t y = 0;
    if (settingValue(tree, kXResolutionId, x) && settingValue(tree, kYResolutionId, y)) {
        std::int16_t chosen = 0;
        std::int16_t code = 0;
        // A quality number of 0 or less selects a preset code; a positive or missing one reports
        // the plain resolution pair with both bits set.
        if (settingValue(tree, kQualityNumberId, chosen) && chosen <= 0) {
            // This call may write a preset's outputs to the tree, and the colour, duplex and
            // collation steps below then read the changed settings.
            if (resolutionToQuality(tree, x, y, code) == 1) {
                setField(dm, devmode::kDmPrintQuality, code);
                setField(dm, devmode::kDmYResolution, y);
                // The y bit is cleared although the value is written: a negative quality stands
                // for itself, and applyQuality looks it up as a preset without needing that bit.
                setFieldBit(dm, devmode::kYResolutionField, false);
                setFieldBit(dm, devmode::kPrintQualityField, true);
            }
        } else {
            setField(dm, devmode::kDmPrintQuality, x);
            setField(dm, devmode::kDmYResolution, y);
            setFieldBits(dm,
                         fieldBits(dm) | devmode::kPrintQualityField | devmode::kYResolutionField);
        }
    } else {
        setFieldBits(dm,
                     fieldBits(dm) & ~(devmode::kPrintQualityField | devmode::kYResolutionField));
    }

    if (settingValue(tree, kColorChoiceId).value_or(0) == 0) {
        setField(dm, devmode::kDmColor, devmode::kColor);
        setFieldBit(dm, devmode::kColorField, true);
    } else if (settingValue(tree, kColorSpaceId, value)) {
        setField(dm, devmode::kDmColor,
                 value == 1 || value == 3 ? devmode::kMonochrome : devmode::kColor);
        // The value is written in any case, but for colour classes other than 0 and 1 the bit is
        // cleared, so dmColor does not count as a request.
        const std::int16_t colorClass = driver().cachedSettingValue();
        setFieldBit(dm, devmode::kColorField, colorClass == 0 || colorClass == 1);
    } else {
        setFieldBit(dm, devmode::kColorField, false);
    }

    std::int16_t matching = 0;
    if (!settingValue(tree, kCaps1SettingId, matching)) {
        setFieldBit(dm, devmode::kICMMethodField, false);
    } else if (matching == 1) {
        const std::int16_t method = settingValue(tree, kColorMatchingMethodId).value_or(0);
        if (method == 0) {
            kitEncodeU32(dm + devmode::kDmICMMethod, 1);
        } else if (method >= 1 && method <= 3) {
            // The intent 2 written here is provisional: a valid intent setting replaces it below,
            // and the intent bit is set only for such a setting.
            kitEncodeU32(dm + devmode::kDmICMMethod, 2);
            kitEncodeU32(dm + devmode::kDmICMIntent, 2);
        }
        setFieldBit(dm, devmode::kICMMethodField, method >= 0 && method <= 3);
        const bool intent =
            settingValue(tree, kColorMatchingIntentId, value) && value >= 0 && value <= 3;
        if (intent) {
            kitEncodeU32(dm + devmode::kDmICMIntent,
                         static_cast<std::uint32_t>(kIntentCodes[value]));
        }
        setFieldBit(dm, devmode::kICMIntentField, intent);
    } else {
        kitEncodeU32(dm + devmode::kDmICMMethod, 1);
        setFieldBit(dm, devmode::kICMMethodField, true);
    }

    const bool duplex = settingValue(tree, kDuplexId, value);
    if (duplex) {
        // Uses the orientation written above or, when the tree has none, the one already in the
        // image. Setting 2 gives vertical in portrait and horizontal in landscape; setting 1 gives
        // the opposite. applyDuplexAndCollation and validateDevmode use the same pairing, so a
        // change here has to be made there as well.
        const std::int16_t orientation = field(dm, devmode::kDmOrientation);
        std::int16_t written = devmode::kSimplex;
        if (value == 1) {
            written = orientation == devmode::kPortrait ? devmode::kDuplexHorizontal
                                                        : devmode::kDuplexVertical;
        } else if (value == 2) {
            written = orientation == devmode::kLandscape ? devmode::kDuplexHorizontal
                                                         : devmode::kDuplexVertical;
        }
        setField(dm, devmode::kDmDuplex, written);
    }
    setFieldBit(dm, devmode::kDuplexField, duplex);

    // Both the printer's ability and the tree's setting are required; without either, dmCollate
    // becomes 0 and its bit is cleared.
    const bool collates = settingValue(configuration, kCollateAvailableId).value_or(0) != 0 &&
                          settingValue(tree, kCollateId).has_value();
    setField(dm, devmode::kDmCollate, collates && settingValue(tree, kCollateId) == 1 ? 1 : 0);
    setFieldBit(dm, devmode::kCollateField, collates);
    return 1;
}

// Takes the fields whose bits are set into the tree. The size is not looked at here, so the
// structure must already hold the whole public part. The order matters: the paper step reads the
// resolution and orientation from the tree, and the duplex step reads the orientation. A null tree
// is accepted and answers 1.
std::int16_t GWinDeviceMode::fieldsToSettings(const std::uint8_t* devmode, std::uint32_t,
                                              MPersistent* tree) {
    if (tree == nullptr) {
        return 1;
    }
    const std::uint32_t bits = fieldBits(devmode);
    if ((bits & devmode::kOrientationField) != 0) {
        applyOrientation(devmode, tree);
    }
    if ((bits & devmode::kDefaultSourceField) != 0) {
        applySource(devmode, tree);
    }
    if ((bits & devmode::kPrintQualityField) != 0) {
        applyQuality(devmode, tree);
    }
    if ((bits & devmode::kPaperSizeField) != 0) {
        applyPaper(devmode, tree);
    }
    if ((bits & devmode::kCopiesField) != 0) {
        // Within the printer's range of copies (what DC_COPIES answers), as validation asks.
        std::int16_t copies = field(devmode, devmode::kDmCopies);
        // Zero and negative counts, which is also how a count above 32767 reads, become 1 even
        // when the printer gives no range. With a range of 1 to 99, a request for 500 then ends as
        // 99.
        copies = copies > 0 ? copies : 1;
        const auto* range =
            findSettingAs<GRangeAttribute>(driver().printerConfiguration(), kCopyRangeId);
        setSetting(tree, kCopyCountId,
                   range != nullptr ? std::clamp(copies, range->minimum(), range->maximum())
                                    : copies);
    }
    // Called without a test of the bits because the last two steps check their own, and a missing
    // collate bit has an effect too: it switches collation off.
    applyColors(devmode, tree);
    applyDuplexAndCollation(devmode, tree);
    return 1;
}

// Chooses among four angles although DEVMODE knows two. A tree at 180 or 270 stays turned: at 180,
// a request for landscape prefers 270. With kRotatedOrientationId set, a change of orientation
// also turns the page, so 0 becomes 270 for landscape and 90 becomes 180 for portrait.
void GWinDeviceMode::applyOrientation(const std::uint8_t* devmode, MPersistent* tree) {
    const std::int16_t asked = field(devmode, devmode::kDmOrientation);
    std::int16_t current = 0;
    if (!settingValue(tree, kOrientationId, current) ||
        (asked != devmode::kPortrait && asked != devmode::kLandscape)) {
        return;
    }
    const MPersistent* configuration = driver().printerConfiguration();
    const bool portrait = asked == devmode::kPortrait;
    bool rotated = current == 180 || current == 270;
    if (settingValue(configuration, kRotatedOrientationId).value_or(0) != 0) {
        rotated = rotated || (portrait && current == 90) || (!portrait && current == 0);
    }
    const std::int16_t preferred = portrait ? (rotated ? 180 : 0) : (rotated ? 270 : 90);
    const std::int16_t fallback = portrait ? 0 : 90;
    bool hasPreferred = false;
    bool hasFallback = false;
    // The whole list is read before choosing, so the preferred angle wins wherever it stands. If
    // the printer offers neither angle, the tree keeps its own.
    forEachMember(findSetting(configuration, kOrientationListId), [&](const MPersistent& entry) {
        std::int16_t angle = 0;
        if (attributeValue(&entry, angle)) {
            hasPreferred = hasPreferred || angle == preferred;
            hasFallback = hasFallback || angle == fallback;
        }
    });
    if (hasPreferred || hasFallback) {
        setSetting(tree, kOrientationId, hasPreferred ? preferred : fallback);
    }
}

// A source is first taken as a tray; one the tray map lacks is tried as a media type and sets the
// media type name instead of the tray. A source that is neither changes nothing. A tree without a
// paper source setting is skipped altogether.
void GWinDeviceMode::applySource(const std::uint8_t* devmode, MPersistent* tree) {
    if (!settingValue(tree, kPaperSourceId).has_value()) {
        return;
    }
    const std::int16_t source = field(devmode, devmode::kDmDefaultSource);
    const auto* trays = dynamic_cast<const GResourceMappingList*>(driver().osTrayMap());
    if (const GResourceMapping* tray = trays != nullptr ? trays->findBySystemId(source) : nullptr) {
        setSetting(tree, kPaperSourceId, tray->driverId());
        return;
    }
    std::string name;
    auto* mediaType = findSettingAs<GStringAttribute>(tree, kMediaTypeNameId);
    if (mediaType != nullptr &&
        mediaNameForSource(driver().printerConfiguration(), source, name) == 1) {
        mediaType->setValue(name);
    }
}

// Sets the resolution group from a preset code or a resolution pair, and keeps the quality number,
// resolution, variant and companion value consistent with each other. What cannot be matched falls
// back to the tree's present resolution.
void GWinDeviceMode::applyQuality(const std::uint8_t* devmode, MPersistent* tree) {
    const std::int16_t quality = field(devmode, devmode::kDmPrintQuality);
    const std::int16_t yResolution = field(devmode, devmode::kDmYResolution);
    MPersistent* group = findSettingAs<GAttributeComposite>(tree, kResolutionId);
    // A quality of 0 or more needs dmYResolution to form a pair and is ignored without it; a
    // negative code stands alone.
    if (group == nullptr ||
        ((fieldBits(devmode) & devmode::kYResolutionField) == 0 && quality >= 0)) {
        return;
    }
    const std::int16_t currentX = settingValue(group, kXResolutionId).value_or(0);
    const std::int16_t currentY = settingValue(group, kYResolutionId).value_or(0);
    std::int16_t x = currentX;
    std::int16_t y = currentY;
    if (quality < 0) {
        std::int16_t variant = 0;
        // On a match the preset's outputs are already in the tree. On failure x and y may hold
        // values of another preset, so they are put back.
        if (qualityToResolution(tree, quality, x, y, variant) == 0) {
            x = currentX;
            y = currentY;
        }
    } else {
        if (driver().findResolutionPair(quality, yResolution)) {
            x = quality;
            y = yResolution;
        }
        std::int16_t code = 0;
        if (settingValue(group, kQualityNumberId).has_value()) {
            // When no quality number belongs to the new resolution, the old resolution is tried
            // again, and x and y stay at it either way. Otherwise the tree would pair the new
            // resolution with the number of the old one.
            bool found = resolutionToQuality(tree, x, y, code) == 1;
            if (!found) {
                x = currentX;
                y = currentY;
                found = resolutionToQuality(tree, x, y, code) == 1;
            }
            if (found) {
                setSetting(group, kQualityNumberId, code);
            }
        }
    }
    setSetting(group, kXResolutionId, x);
    setSetting(group, kYResolutionId, y);

    // The variant and companion value of the list's last entry of that resolution, unless one
    // of its entries has the tree's already.
    const std::optional<std::int16_t> heldVariant = settingValue(group, kBitsPerPixelId);
    const std::optional<std::int16_t> heldCompanion = settingValue(group, kDitherMatrixId);
    // 1 is used when no entry of this resolution names a variant. If the entries have variants 1
    // and 2, a tree at 1 keeps it, while a tree at 4 takes 2, the last one read.
    std::int16_t variant = 1;
    std::optional<std::int16_t> companion;
    bool variantHeld = false;
    bool companionHeld = false;
    forEachMember(driver().resolutionList(), [&](const MPersistent& entry) {
        if (dynamic_cast<const GAttributeComposite*>(&entry) == nullptr ||
            settingValue(&entry, kXResolutionId) != x ||
            settingValue(&entry, kYResolutionId) != y) {
            return;
        }
        if (const auto entryVariant = settingValue(&entry, kBitsPerPixelId)) {
            variant = *entryVariant;
            variantHeld = variantHeld || heldVariant == entryVariant;
        }
        if (const auto entryCompanion = settingValue(&entry, kDitherMatrixId)) {
            companion = entryCompanion;
            companionHeld = companionHeld || heldCompanion == entryCompanion;
        }
    });
    if (!variantHeld) {
        setSetting(group, kBitsPerPixelId, variant);
    }
    // The companion is written only when both the list and the tree have one, so a tree without it
    // gains nothing.
    if (companion && heldCompanion && !companionHeld) {
        setSetting(group, kDitherMatrixId, *companion);
    }
}

// Tells whether a custom paper id has a size behind it. Ids outside the custom range pass without
// a lookup, and so does kFirstUserPaperSize, whose dimensions are separate settings. Custom sizes
// are searched in this tree and in the driver's document settings, so either may define them.
bool GWinDeviceMode::hasPaper(std::int16_t paper, const MPersistent* tree) {
    if (paper <= kFirstUserPaperSize || paper > kLastUserPaperSize) {
        return true;
    }
    bool found = false;
    for (const MPersistent* settings :
         {tree, static_cast<const MPersistent*>(driver().documentSettings())}) {
        forEachMember(findSetting(settings, kCustomSizesId), [&](const MPersistent& member) {
            const auto* size = dynamic_cast<const GCustomMediaSize*>(&member);
            found = found || (size != nullptr && size->sizeId() == paper);
        });
    }
    return found;
}

// Sets the paper and, for kFirstUserPaperSize, its width and height. It relies on the resolution
// and orientation already taken into the tree.
void GWinDeviceMode::applyPaper(const std::uint8_t* devmode, MPersistent* tree) {
    std::int16_t current = 0;
    if (!settingValue(tree, kPaperSizeId, current)) {
        return;
    }
    std::int16_t paper = 0;
    std::int16_t back = 0;
    // A paper that names no medium takes the default, as an id that does not map: its pages
    // would go out without a size. The custom fallback maps system ids past the custom range
    // to driver ids that do not map back, and custom ids without a custom size of that id name
    // none. (A standard paper the printer lacks stays: the job may fit it to one it has.)
    if (!driver().mapSystemToDriverId(field(devmode, devmode::kDmPaperSize), paper) ||
        !driver().mapDriverToSystemId(paper, back) || !hasPaper(paper, tree)) {
        setSetting(tree, kPaperSizeId, driver().defaultPaperSize());
        return;
    }
    // Runs only when the paper really changes, because paperSizeChanged may reset scale, booklet
    // and pages per sheet; applying the same paper again must keep them.
    if (settingValue(driver().documentSettings(), kScaleFromLargePaperId) == 1 &&
        findSetting(tree, kFitToSizeId) != nullptr && current != paper) {
        paperSizeChanged(tree, paper);
    }
    setSetting(tree, kPaperSizeId, paper);
    if (paper != kFirstUserPaperSize) {
        return;
    }
    constexpr std::uint32_t kBothDimensions =
        devmode::kPaperWidthField | devmode::kPaperLengthField;
    // One dimension alone does not describe a paper, so with either bit missing the size of the
    // default paper is used below.
    if ((fieldBits(devmode) & kBothDimensions) == kBothDimensions) {
        // Clamped between the smallest and the largest paper; a bound that cannot be worked
        // out keeps custom sizes from 1 to 32767.
        const PaperLimits limits = customPaperLimits({1, 1, 0x7FFF, 0x7FFF});
        const auto clamp = [](std::int32_t value, std::int32_t low, std::int32_t high) {
            // Unlike std::clamp this is defined even when the low bound exceeds the high one, and
            // then gives the high one. With limits 762 to 2159, a width of 3000 becomes 2159 and
            // 500 becomes 762.
            return std::min(std::max(value, low), high);
        };
        setOrAddSetting(
            tree, kCustomWidthId,
            clamp(field(devmode, devmode::kDmPaperWidth), limits.minWidth, limits.maxWidth));
        setOrAddSetting(
            tree, kCustomHeightId,
            clamp(field(devmode, devmode::kDmPaperLength), limits.minLength, limits.maxLength));
        return;
    }
    const std::int16_t x = settingValue(tree, kXResolutionId).value_or(0);
    const std::int16_t y = settingValue(tree, kYResolutionId).value_or(0);
    // The default paper is looked up in the tree's orientation and converted from dots. A
    // direction without a positive resolution keeps whatever custom size the tree had.
    if (const GMedia* media =
            symmetricMedia(tree, driver().defaultPaperSize(),
                           settingValue(tree, kOrientationId).value_or(0), x, y)) {
        if (x > 0) {
            setOrAddSetting(tree, kCustomWidthId, tenthsOfMillimetre(media->paperSize().x, x));
        }
        if (y > 0) {
            setOrAddSetting(tree, kCustomHeightId, tenthsOfMillimetre(media->paperSize().y, y));
        }
    }
}

// Takes over colour and colour matching. dmColor counts only where the tree offers a colour choice
// and has a colour space; the matching fields count only where kCaps1SettingId is 1.
void GWinDeviceMode::applyColors(const std::uint8_t* devmode, MPersistent* tree) {
    const std::uint32_t bits = fieldBits(devmode);
    if ((bits & devmode::kColorField) != 0 && settingValue(tree, kColorChoiceId) == 1 &&
        settingValue(tree, kColorSpaceId).has_value()) {
        const std::int16_t color = field(devmode, devmode::kDmColor);
        const std::int16_t colorClass = driver().cachedSettingValue();
        if (color == devmode::kMonochrome) {
            // Both results, 3 for colour class 2 and 1 for the others, are values that
            // settingsToFields reports as monochrome.
            setSetting(tree, kColorSpaceId, colorClass == 2 ? 3 : 1);
        } else if (color == devmode::kColor) {
            setSetting(tree, kColorSpaceId, colorClass == 1 ? 0 : colorClass == 0 ? 1 : 3);
        }
    }
    if (settingValue(tree, kCaps1SettingId) != 1) {
        return;
    }
    if ((bits & devmode::kICMMethodField) != 0) {
        const std::uint32_t method = kitDecodeU32(devmode + devmode::kDmICMMethod);
        // The way back is coarser than the way out: settingsToFields writes the settings 1, 2 and
        // 3 all as method 2, which returns as 1.
        setSetting(tree, kColorMatchingMethodId, method >= 2 && method <= 4 ? 1 : 0);
    }
    if ((bits & devmode::kICMIntentField) != 0) {
        // dmICMIntent 1 to 4 as intents 1, 0, 2, 3; anything else 0.
        const std::uint32_t intent = kitDecodeU32(devmode + devmode::kDmICMIntent);
        constexpr std::int16_t kIntents[] = {0, 1, 0, 2, 3};
        // The inverse of kIntentCodes: setting 0 is written as 2 and index 2 gives 0 again; 3 is
        // written as 4 and returns as 3. The intent is unsigned, so one comparison keeps the index
        // inside the table.
        setSetting(tree, kColorMatchingIntentId, intent <= 4 ? kIntents[intent] : 0);
    }
}

// Translates dmDuplex with the tree's orientation, which fieldsToSettings has updated by then, and
// takes over collation.
void GWinDeviceMode::applyDuplexAndCollation(const std::uint8_t* devmode, MPersistent* tree) {
    const std::uint32_t bits = fieldBits(devmode);
    std::int16_t orientation = 0;
    if ((bits & devmode::kDuplexField) != 0 && settingValue(tree, kOrientationId, orientation) &&
        settingValue(tree, kDuplexId).has_value()) {
        // The turned angle 180 counts as portrait, so a vertical duplex gives 2 at 0 and at 180,
        // and 1 at 90 and at 270.
        const bool portrait = orientation == 0 || orientation == 180;
        const std::int16_t asked = field(devmode, devmode::kDmDuplex);
        std::int16_t duplex = 0;
        if (asked == devmode::kDuplexVertical) {
            duplex = portrait ? 2 : 1;
        } else if (asked == devmode::kDuplexHorizontal) {
            duplex = portrait ? 1 : 2;
        }
        setSetting(tree, kDuplexId, duplex);
        // The centring setting follows the duplex scaling setting, but only while duplex is on;
        // for simplex it is left as it was.
        if (const auto scaling = settingValue(tree, kDuplexScalingId); duplex != 0 && scaling) {
            setSetting(tree, kCentredMediaId, *scaling == 1 ? 1 : 0);
        }
    }
    // A missing bit means no collation, which matches settingsToFields: it clears the bit when
    // collation is not available.
    if ((bits & devmode::kCollateField) == 0) {
        setSetting(tree, kCollateId, 0);
        return;
    }
    const std::int16_t collate = field(devmode, devmode::kDmCollate);
    // Values other than 0 and 1 leave the setting alone. A request for 1 on a printer that cannot
    // collate is stored as 0.
    if (collate == 0 || collate == 1) {
        const bool collates =
            settingValue(driver().printerConfiguration(), kCollateAvailableId).value_or(0) != 0;
        setSetting(tree, kCollateId, collate == 1 && collates ? 1 : 0);
    }
}

// Prepares fit-to-paper for a paper the printer cannot take at the tree's orientation and
// resolution. A paper that is supported, or has no system id, leaves the tree untouched. Otherwise
// the target from fitTarget, for example 23 for size id 22, is stored and fitting is switched on.
void GWinDeviceMode::paperSizeChanged(MPersistent* tree, std::int16_t paperId) {
    const MPersistent* group = findSetting(tree, kResolutionId);
    const std::int16_t x = settingValue(group, kXResolutionId).value_or(kDefaultResolution);
    const std::int16_t y = settingValue(group, kYResolutionId).value_or(kDefaultResolution);
    const std::int16_t orientation = settingValue(tree, kOrientationId).value_or(0);
    std::int16_t system = 0;
    if (!driver().mapDriverToSystemId(paperId, system) ||
        driver().supportsPaperSize(orientation, static_cast<std::uint16_t>(x),
                                   static_cast<std::uint16_t>(y), true, system)) {
        return;
    }
    setSetting(tree, kSecondPaperSizeId,
               fitTarget(driver(), driver().paperSizeForSettings(tree, paperId)));
    setSetting(tree, kFitCompanionId, 1);
    setSetting(tree, kFitToSizeId, 1);
    // Fitting starts from a plain layout, so earlier scaling, booklet and pages-per-sheet choices
    // are dropped.
    resetLayoutForPaper(tree);
}

// Returns the layout to one page per sheet at 100 percent without a booklet. Settings the tree
// does not have are not added.
void GWinDeviceMode::resetLayoutForPaper(MPersistent* tree) {
    setSetting(tree, kPagesPerSheetId, 1);
    setSetting(tree, kScaleId, 100);
    setSetting(tree, kBookletId, 0);
    const auto* capabilities = findSettingAs<GCapabilities>(
        findSetting(driver().printerConfiguration(), kCapabilitiesId), kPaperChangeCapabilitiesId);
    // The setting survives only if the printer has the capability entry and its bit 0 is set; a
    // missing entry counts as not set.
    if (capabilities == nullptr || !capabilities->isSet(0)) {
        setSetting(tree, kTrueTypeAsBitmapId, 0);
    }
}

// Finds the media type name for a DEVMODE source. If the driver's existing mappings know the
// source, their answer is final, even when no name belongs to it. Otherwise a temporary mapping is
// built. name is changed only when the answer is 1.
std::int16_t GWinDeviceMode::mediaNameForSource(const MPersistent* configuration,
                                                std::int16_t source, std::string& name) {
    const MPersistent* names = findSetting(configuration, kMediaTypeNamesId);
    if (const GResourceMappingList* mappings = driver().userFormMappings()) {
        if (const GResourceMapping* form = mappings->findBySystemId(source)) {
            const std::string* found = mediaTypeName(names, form->driverId());
            if (found != nullptr) {
                name = *found;
            }
            return found != nullptr ? 1 : 0;
        }
    }
    // A fresh mapping: the media type at the position of the source's mapping.
    GResourceMappingList fresh(kUserFormMappingsId);
    // The search below relies on the mappings in fresh standing in the same order as the media
    // types returned here.
    const MPersistent* mediaTypes = driver().mapUserForms(fresh);
    std::size_t position = 0;
    bool mapped = false;
    forEachMemberWhile(&fresh, [&](const MPersistent& member) {
        const auto* form = dynamic_cast<const GResourceMapping*>(&member);
        mapped = form != nullptr && form->systemId() == source;
        // Counts the members before the match: a source in the third mapping gives position 2 and
        // so the third media type.
        position += mapped ? 0 : 1;
        return !mapped;
    });
    const std::string* found = nullptr;
    std::size_t index = 0;
    forEachMemberWhile(mediaTypes, [&](const MPersistent& member) {
        if (index++ == position) {
            const auto* text = dynamic_cast<const GStringAttribute*>(&member);
            found = text != nullptr ? &text->value() : nullptr;
            return false;
        }
        return true;
    });
    // Without a match, position equals the number of mappings and could still point at a media
    // type, so the name found there must not be used.
    if (!mapped || found == nullptr) {
        return 0;
    }
    name = *found;
    return 1;
}

// The reverse of mediaNameForSource: from the name to the media type id, and from there to the
// source through the driver's user forms. Names must be identical, including upper and lower case.
std::int16_t GWinDeviceMode::sourceForMediaName(const MPersistent* configuration,
                                                const std::string& name, std::int16_t& source) {
    std::optional<std::int16_t> mediaType;
    forEachMemberWhile(findSetting(configuration, kMediaTypeNamesId), [&](const MPersistent& m) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(&m);
        const auto* text = association != nullptr
                               ? dynamic_cast<const GStringAttribute*>(association->value())
                               : nullptr;
        std::int16_t id = 0;
        // An association with the right name but a key that is not a number is passed over, and
        // the search goes on.
        if (text != nullptr && text->value() == name && attributeValue(association->key(), id)) {
            mediaType = id;
            return false;
        }
        return true;
    });
    std::int16_t driverId = 0;
    // An unknown name ends here without asking the driver. The lookup goes by the media type's
    // driver id; the driver id that comes back is not needed.
    if (!mediaType || !driver().findUserForm(
                          [&mediaType](const GResourceMappingList& list) {
                              return list.findByDriverId(*mediaType);
                          },
                          source, driverId)) {
        return 0;
    }
    return 1;
}
