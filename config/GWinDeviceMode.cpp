#include "config/GWinDeviceMode.h"

#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/media/GFormToTrayDatabase.h"
#include "job/media/GMedia.h"
#include "job/media/GMediaPool.h"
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
    return static_cast<std::int16_t>(kitDecodeU16(devmode + offset));
}
void setField(std::uint8_t* devmode, std::size_t offset, std::int32_t value) {
    kitEncodeU16(devmode + offset, static_cast<std::uint16_t>(value));
}
std::uint32_t fieldBits(const std::uint8_t* devmode) {
    return kitDecodeU32(devmode + devmode::kDmFields);
}
void setFieldBits(std::uint8_t* devmode, std::uint32_t bits) {
    kitEncodeU32(devmode + devmode::kDmFields, bits);
}
void setFieldBit(std::uint8_t* devmode, std::uint32_t bit, bool on) {
    const std::uint32_t bits = fieldBits(devmode);
    setFieldBits(devmode, on ? bits | bit : bits & ~bit);
}

constexpr std::uint16_t kOldestSpecVersion = 0x30A;
// Versions whose DEVMODE has dmCollate and dmFormName.
bool hasLaterFields(std::uint16_t specVersion, std::uint16_t size) {
    return size >= devmode::kPublicSize && (specVersion == 0x400 || specVersion == 0x401);
}

// The smallest and the largest paper of the media pool.
constexpr std::int16_t kSmallestPaper = 17385;
constexpr std::int16_t kLargestPaper = 17384;
// The only valid source while forms are assigned to trays.
constexpr std::int16_t kFormSource = 15;
constexpr std::int16_t kColorClassGray = 1;
// Application flag: colour requests become monochrome.
constexpr std::uint32_t kMonochromeApplication = 0x80;

// Dots at a resolution in tenths of a millimetre, in 32 bits and at most 32767.
std::int32_t tenthsOfMillimetre(std::int32_t dots, std::int32_t resolution) {
    return std::min<std::int32_t>(dots * 254 / resolution, 0x7FFF);
}

// Colour-matching intent 0..3 as dmICMIntent: saturation, contrast, colorimetric, absolute.
constexpr std::int16_t kIntentCodes[] = {2, 1, 3, 4};

bool isResolutionMember(std::int32_t id) {
    return id == kXResolutionId || id == kYResolutionId || id == kBitsPerPixelId;
}

// 1 when the tree's setting with the member's id holds another value than the member. A
// setting the tree lacks, or one of another kind, does not differ.
bool differs(const MPersistent* tree, const MPersistent& member) {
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
    std::vector<const MPersistent*> entries;
    forEachMember(driver.resolutionList(), [&](const MPersistent& member) {
        if (dynamic_cast<const GAttributeComposite*>(&member) != nullptr) {
            entries.push_back(&member);
        }
    });
    return entries;
}

} // namespace

const MPersistent* GWinDeviceMode::qualityPresets() const {
    return findSetting(driver().printerConfiguration(), kQualityPresetsId);
}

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
                attributeValue(&member, id == kXResolutionId   ? x
                                        : id == kYResolutionId ? y
                                                               : variant);
            } else if (id == kQualityNumberId) {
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
        return !found;
    });
    return found ? 1 : 0;
}

std::int16_t GWinDeviceMode::resolutionToQuality(MPersistent* tree, std::int16_t x, std::int16_t y,
                                                 std::int16_t& quality) {
    const MPersistent* presets = qualityPresets();
    if (presets == nullptr) {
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
                    matched = agrees;
                    outputs = true;
                }
            } else if (!isResolutionMember(member.objectId()) && differs(tree, member)) {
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

void GWinDeviceMode::adjustColor() {
    std::uint8_t* dm = image();
    const std::int16_t colorClass = driver().cachedSettingValue();
    if ((driver().appFlags() & kMonochromeApplication) != 0 &&
        field(dm, devmode::kDmColor) == devmode::kColor && (colorClass == 0 || colorClass == 2)) {
        setField(dm, devmode::kDmColor, devmode::kMonochrome);
        setFieldBit(dm, devmode::kColorField, true);
    }
}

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

void GWinDeviceMode::resetToDefaults() {
    std::uint8_t* dm = image();
    const std::string& printer = driver().printerName();
    std::memset(dm + devmode::kDmDeviceName, 0, devmode::kDmDeviceNameSize);
    std::memcpy(dm + devmode::kDmDeviceName, printer.data(),
                std::min(printer.size(), devmode::kDmDeviceNameSize - 1));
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
        const std::int16_t m = settingValue(configuration, kColorMatchingMethodId).value_or(-1);
        if (m >= 0 && m <= 3) {
            method = static_cast<std::uint32_t>(m + 1);
            bits |= devmode::kICMMethodField;
        }
        const std::int16_t i = settingValue(configuration, kColorMatchingIntentId).value_or(-1);
        if (i >= 0 && i <= 3) {
            intent = static_cast<std::uint32_t>(kIntentCodes[i]);
            bits |= devmode::kICMIntentField;
        }
    }

    setField(dm, devmode::kDmScale, 100);
    setField(dm, devmode::kDmYResolution, 0);
    setField(dm, devmode::kDmLogPixels, 0);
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
    adjustColor();
}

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
        return (bits & mask) != 0 && (mode == kCheckAll || errors == 0);
    };
    const MPersistent* configuration = driver().printerConfiguration();
    const std::int16_t orientation = field(dm, devmode::kDmOrientation);
    const std::int16_t quality = field(dm, devmode::kDmPrintQuality);
    std::int16_t x = quality;
    std::int16_t y = field(dm, devmode::kDmYResolution);

    if (runs(devmode::kOrientationField) && orientation != devmode::kPortrait &&
        orientation != devmode::kLandscape) {
        errors |= devmode::kOrientationField;
    }
    if (runs(devmode::kPrintQualityField)) {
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
                errors |= bits & (devmode::kPrintQualityField | devmode::kYResolutionField);
            }
        }
    }
    if (runs(devmode::kPaperLengthField | devmode::kPaperWidthField)) {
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
    const std::int16_t angle = orientation == devmode::kPortrait ? 0 : 90;
    if (runs(devmode::kPaperSizeField)) {
        const std::int16_t paper = field(dm, devmode::kDmPaperSize);
        const auto supports = [&](bool checkLimits) {
            return driver().supportsPaperSize(angle, static_cast<std::uint16_t>(x),
                                              static_cast<std::uint16_t>(y), checkLimits, paper);
        };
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
    if (hasLaterFields(version, length)) {
        const std::int16_t collate = field(dm, devmode::kDmCollate);
        const bool collates = settingValue(configuration, kCollateAvailableId).value_or(0) != 0;
        if (runs(devmode::kCollateField) && collate != 0 && !(collate == 1 && collates)) {
            errors |= devmode::kCollateField;
        }
        GPoint form{};
        const char* name = reinterpret_cast<const char*>(dm + devmode::kDmFormName);
        if (runs(devmode::kFormNameField) &&
            formSize(std::string_view(name, strnlen(name, devmode::kDmDeviceNameSize)), angle, x, y,
                     form) == 0) {
            errors |= devmode::kFormNameField;
        }
    }
    return errors == 0 ? 1 : 0;
}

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
    const std::uint32_t count = std::uint32_t{length} + extra;
    if (count > size || count > kImageSize) {
        return 0;
    }
    return std::memcmp(own, devmode, count) == 0 ? 1 : 0;
}

std::int16_t GWinDeviceMode::formSize(std::string_view, std::int16_t, std::int16_t, std::int16_t,
                                      GPoint&) {
    return 0;
}
