/*
 * Turns print settings into lines of the PJL job header, one writer per header item. A typical
 * writer reads its settings through document() or from the wrapper or printer configuration,
 * decides whether its item is due, maps the value to a PJL word and appends it through setLine(),
 * so the lines stand in the order of the calls. An absent setting is an empty optional and is kept
 * apart from a stored 0, which is a real choice for several items. The manual duplex item also
 * stores a value in the printer configuration, which a later call will read.
 */
#include "job/PJLFeatureLines.h"

#include <array>
#include <cstdio>
#include <memory>

#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "image/MTintwiseEnhancedValues.h"
#include "job/PJLText.h"
#include "media/GMedia.h"

namespace {
// Already hexadecimal digits, so it goes in front of the encoded time as it is; passing it through
// appendAsciiHex() would encode it a second time.
constexpr std::string_view kClockPrefix = "0400040101020D10100115";

// The word at the index, empty outside the table.
template <std::size_t N>
std::string_view wordAt(const std::array<const char*, N>& words, int index) {
    // The sign is tested before the cast, because -1 as std::size_t would be a huge number. With
    // the empty result a caller can still write the keyword and its "=".
    return index >= 0 && static_cast<std::size_t>(index) < N ? words[index] : "";
}

// The text that an association list holds for a value key, or null.
const std::string* associatedText(const MPersistent* tree, std::int32_t listId, std::int16_t key) {
    // Two lookups: the list by its id in the tree, then the entry whose key matches a temporary
    // value attribute. A missing list, a missing entry and an entry of another type all give null,
    // so callers need one test. The text is not copied, so the tree must outlive the pointer.
    const auto* list = dynamic_cast<const MAssociationList*>(findSetting(tree, listId));
    if (list == nullptr) {
        return nullptr;
    }
    const GValueAttribute keyValue(key, 0);
    const auto* text = dynamic_cast<const GSelectionString*>(list->findValue(&keyValue));
    return text != nullptr ? &text->text() : nullptr;
}

const GMedia* mediaOf(const MPersistent& documentSet) {
    return dynamic_cast<const GMedia*>(documentSet.findById(kDefaultMediaId));
}
} // namespace

PJLFeatureLines::PJLFeatureLines(std::string& header, const MPersistent& documentSet,
                                 const MPersistent* wrapperConfiguration,
                                 MPersistent* printerConfiguration, GDriver* driver)
    : header_(header), documentSet_(documentSet), wrapper_(wrapperConfiguration),
      printer_(printerConfiguration), driver_(driver) {}

std::optional<std::int16_t> PJLFeatureLines::document(std::int32_t id) const {
    // A missing setting gives an empty optional, which compares unequal to every number. Tests
    // such as document(id) == 1 therefore need no separate check for presence.
    return plainSettingValue(&documentSet_, id);
}

void PJLFeatureLines::setLine(std::string_view text) {
    appendPJLSetLine(header_, text);
}

void PJLFeatureLines::setLine(std::string_view keyword, std::string_view value) {
    appendPJLSetLine(header_, std::string(keyword) + "=" + std::string(value));
}

std::int16_t PJLFeatureLines::duplexUnit() const {
    return plainSettingValue(printer_, kDuplexUnitId).value_or(0);
}

// The pass setting at 1 suppresses the quantity altogether. Otherwise QTY appears only from 2
// copies up; a missing count, 0 and 1 give no line.
void PJLFeatureLines::writeCopies() {
    if (document(kManualDuplexPassId) == 1) {
        return;
    }
    const auto copies = document(kCopiesId);
    if (copies && *copies > 1) {
        setLine("QTY", std::to_string(*copies));
    }
}

void PJLFeatureLines::writeResolutionEnhancement() {
    static constexpr std::array<const char*, 5> kWords{"OFF", "LIGHT", "MEDIUM", "DARK", "ON"};
    const auto level = document(kEnhancementId);
    if (level && *level >= 0) {
        setLine("RET", wordAt(kWords, *level));
    }
}

// Gives way to the edge control item: the mere presence of the switch, even at 0, silences this
// one. Only levels 0 and 4 have words here, so level 2 gives "RET=" with no value.
void PJLFeatureLines::writeSecondResolutionEnhancement() {
    const auto level = document(kSecondEnhancementId);
    if (document(kEdgeControlSwitchId) || !level || *level < 0) {
        return;
    }
    setLine("RET", *level == 0 ? "OFF" : *level == 4 ? "ON" : "");
}

void PJLFeatureLines::writeEdgeControl() {
    static constexpr std::array<const char*, 4> kWords{"OFF", "LIGHT", "NORMAL", "MAXIMUM"};
    if (document(kEdgeControlSwitchId) != 1) {
        return;
    }
    // Both versions of the enhanced values are asked in turn, and a value from the second replaces
    // one from the first. The 0 kept when neither answers lies outside 93 to 96, so no line
    // follows.
    std::uint8_t edge = 0;
    for (std::uint16_t classId :
         {MTintwiseEnhancedValues::kClassId, MTintwiseEnhancedValues::kVersion2ClassId}) {
        const auto* values =
            dynamic_cast<const MTintwiseEnhancedValues*>(documentSet_.findByClassId(classId));
        std::uint8_t value = 0;
        if (values != nullptr &&
            values->getValue(MTintwiseEnhancedValues::kPageKind,
                             MTintwiseEnhancedValues::kEdgeControlItem, value)) {
            edge = value;
        }
    }
    // The range test guards the direct table access: 93 is index 0 (OFF) and 96 is index 3
    // (MAXIMUM).
    if (edge >= 93 && edge <= 96) {
        setLine("EDGECONTROL", kWords[edge - 93]);
    }
}

// The permission works as a one-time block. With any value but 1 this call writes nothing, yet it
// still stores 1, so the next call may write the line. The value has to be tested before it is
// reset.
void PJLFeatureLines::writeManualDuplexItem() {
    GValueAttribute* permission =
        findSettingAs<GValueAttribute>(printer_, kManualDuplexPermissionId);
    if (permission == nullptr) {
        return;
    }
    if (permission->value() == 1) {
        writeManualDuplex();
    }
    permission->setValue(1);
}

void PJLFeatureLines::writeManualDuplex() {
    // A null printer configuration also ends here, because the enabled value then counts as 0. The
    // unguarded use of printer_ further down depends on this return.
    if (plainSettingValue(printer_, kManualDuplexEnabledId).value_or(0) == 0) {
        return;
    }
    const auto duplex = document(kDuplexId);
    bool due = false;
    if (duplex && *duplex != 0) {
        // Two-sided printing is presumed manual until the duplex unit proves able to take the
        // sheet. That needs unit value 1 and a size list; then a listed size, or one from
        // kFirstUserPaperSize up, cancels the line.
        due = true;
        const GMedia* media = mediaOf(documentSet_);
        const std::int16_t sizeId = media != nullptr ? media->sizeId() : 0;
        const MPersistent* sizes = printer_->findById(kDuplexSizesId);
        if (duplexUnit() == 1 && sizes != nullptr) {
            for (auto members = sizes->createIterator(); members->advance();) {
                const auto* size = dynamic_cast<const GValueAttribute*>(members->current());
                if (size != nullptr && size->value() == sizeId) {
                    due = false;
                }
            }
            if (sizeId >= kFirstUserPaperSize) {
                due = false;
            }
        }
    } else if (duplex == 0 && document(kManualDuplexPassId) == 1) {
        // One-sided output still needs the line when the manual duplex pass is 1. A missing duplex
        // setting does not get here, since an empty optional is not equal to 0.
        due = true;
    }
    if (due) {
        setLine("MANUALDUPLEX=ON");
    }
}

// Without a duplex unit the line says OFF whatever the document asks for, so duplex 2 with unit 0
// gives DUPLEX=OFF and no BINDING. With a unit, 1 binds on the short edge and 2 on the long edge;
// other non-zero values write nothing.
void PJLFeatureLines::writeDuplex() {
    const auto duplex = document(kDuplexId);
    if (!duplex) {
        return;
    }
    if (duplexUnit() == 0 || *duplex == 0) {
        setLine("DUPLEX=OFF");
    } else if (*duplex == 1) {
        setLine("DUPLEX=ON");
        setLine("BINDING=SHORTEDGE");
    } else if (*duplex == 2) {
        setLine("DUPLEX=ON");
        setLine("BINDING=LONGEDGE");
    }
}

void PJLFeatureLines::writePrintOnBackSide() {
    if (const auto backSide = document(kBackSideId)) {
        setLine("PRINTONBACKSIDE", *backSide != 0 ? "ON" : "OFF");
    }
}

void PJLFeatureLines::writePrintQuality() {
    static constexpr std::array<const char*, 4> kWords{"DRAFT", "FASTNORMAL", "NORMAL", "BEST"};
    if (const auto quality = document(kPrintQualityId)) {
        // Qualities start at -2, so adding 2 makes the table index: -2 is DRAFT, 0 is NORMAL and 1
        // is BEST.
        setLine("PRINTQUALITY", wordAt(kWords, *quality + 2));
    }
}

void PJLFeatureLines::writeCleaning() {
    if (const auto cleaning = document(kCleaningId)) {
        setLine("CLEANING", *cleaning != 0 ? "ON" : "OFF");
    }
}

void PJLFeatureLines::writeEconomode() {
    if (document(kEconomodeId) == 1) {
        setLine("ECONOMODE=ON");
    }
}

void PJLFeatureLines::writeTurboMode() {
    // Values other than 0 and 1 would give a line without keyword: none is written.
    const auto turbo = document(kTurboId);
    if (turbo == 0 || turbo == 1) {
        setLine("TURBOMODE", *turbo == 0 ? "OFF" : "ON");
    }
}

void PJLFeatureLines::writePlanesInUse() {
    if (document(kPlanesSwitchId) == 1 && document(kColorSpaceId) == 1) {
        setLine("PLANESINUSE=1");
    }
}

// Both settings must be present, even for the OFF line, which does not depend on the black
// handling value.
void PJLFeatureLines::writeGrayscale() {
    const auto colorSpace = document(kColorSpaceId);
    const auto black = document(kBlackHandlingId);
    if (!colorSpace || !black) {
        return;
    }
    if (*colorSpace == 1) {
        setLine("GRAYSCALE", *black == 1 ? "BLACKONLY" : "COMPOSITE");
    } else {
        setLine("GRAYSCALE=OFF");
    }
}

void PJLFeatureLines::writePageProtect() {
    static constexpr std::array<const char*, 6> kWords{"ON",     "AUTO",  "OFF",
                                                       "LETTER", "LEGAL", "A4"};
    const auto protect = document(kPageProtectId);
    if (protect && *protect >= 0) {
        // Values above the table fall back to AUTO, so 3 gives LETTER and 9 gives AUTO. Negative
        // values were already turned away and give no line.
        setLine("PAGEPROTECT", *protect > 5 ? "AUTO" : wordAt(kWords, *protect));
    }
}

void PJLFeatureLines::writePaper() {
    const GMedia* media = mediaOf(documentSet_);
    if (media == nullptr) {
        return;
    }
    // User-defined sizes have no name of their own to send, so the driver's default paper stands
    // in for them. A size without an entry in the wrapper's list gives no line.
    std::int16_t sizeId = media->sizeId();
    if (sizeId >= kFirstUserPaperSize && sizeId <= kLastUserPaperSize) {
        // Without a driver there is no default paper to name.
        if (driver_ == nullptr) {
            return;
        }
        sizeId = driver_->defaultPaperSize();
    }
    if (const std::string* name = associatedText(wrapper_, kSupportedSizesId, sizeId)) {
        setLine("PAPER", *name);
    }
}

// Writes the same media type text once for each keyword listed for the source tray. Without a text
// for the media type there is nothing to say, so no tray line is written at all.
void PJLFeatureLines::writeTrayMediaTypes() {
    const auto mediaType = document(kMediaTypeId);
    const std::string* typeText =
        mediaType ? associatedText(wrapper_, kMediaTypeTextsId, *mediaType) : nullptr;
    if (typeText == nullptr) {
        return;
    }
    // A missing source tray counts as a tray without an entry.
    const auto tray = document(kSourceTrayId);
    const std::string* keywords = tray ? associatedText(wrapper_, kTrayKeywordsId, *tray) : nullptr;
    if (keywords == nullptr) {
        setLine("TRAY1TEMP", *typeText);
        return;
    }
    // From the end: the last keyword first. Empty parts would give a line without keyword.
    std::string_view rest(*keywords);
    // Cuts the text at its last comma on each turn: "A,B,C" gives lines for C, B and A. When no
    // comma is left, the remaining part is the first keyword and the loop ends after it.
    while (true) {
        const std::size_t comma = rest.rfind(',');
        const std::string_view part =
            comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        if (!part.empty()) {
            setLine(part, *typeText);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(0, comma);
    }
}

// RESOLUTION is written on every call, with 600 standing in for a missing value. BITSPERPIXEL
// follows only when the resolution list or the bit depth mask calls for it.
void PJLFeatureLines::writeResolution() {
    std::int16_t resolution = 600;
    std::int16_t bitDepth = 1;
    if (const MPersistent* chosen = documentSet_.findById(kResolutionId)) {
        resolution = plainSettingValue(chosen, kXResolutionId).value_or(resolution);
        bitDepth = plainSettingValue(chosen, kBitsPerPixelId).value_or(bitDepth);
    }
    bool due = false;
    // The selector decides which of the wrapper's lists is searched. One member with 2 or 8 bits
    // is enough to make the depth line due, and the search stops there; the depth written is still
    // the chosen one, not the member's.
    const std::int32_t listId =
        document(kResolutionListSelectorId) == 2 ? kDocumentResolutionListId : kResolutionListId;
    if (const MPersistent* list = findSetting(wrapper_, listId)) {
        for (auto members = list->createIterator(); !due && members->advance();) {
            const auto bits = plainSettingValue(members->current(), kBitsPerPixelId);
            due = bits == 2 || bits == 8;
        }
    }
    setLine("RESOLUTION", std::to_string(resolution));
    const auto mask = document(kBitDepthMaskId);
    if (mask && bitDepth == 1) {
        // The mask matters only at a depth of 1: bit 0 stands for 300 and bit 1 for 600. Mask 2 at
        // resolution 600 thus gives BITSPERPIXEL=1, while mask 2 at 300 adds nothing.
        due = due || ((*mask & 1) != 0 && resolution == 300) ||
              ((*mask & 2) != 0 && resolution == 600);
    }
    if (due) {
        setLine("BITSPERPIXEL", std::to_string(bitDepth));
    }
}

void PJLFeatureLines::writeEdgeToEdge() {
    const auto edgeToEdge = document(kEdgeToEdgeId);
    if (edgeToEdge && *edgeToEdge >= 0) {
        setLine("EDGETOEDGE", *edgeToEdge == 0 ? "NO" : "YES");
    }
}

// Bytes below 16 give a single digit, so the result can be split back into bytes only if the input
// has none of them. The decimal digits passed by writeClockInfo() all give two: "07" becomes
// "3037".
void PJLFeatureLines::appendAsciiHex(std::string& out, std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char c : text) {
        const unsigned byte = static_cast<unsigned char>(c) & 0x7Fu;
        if (byte >= 0x10) {
            out += kDigits[byte >> 4];
        }
        out += kDigits[byte & 0xF];
    }
}

void PJLFeatureLines::writeClockInfo() {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    DateTimeRecord local;
    DateTimeRecord universal;
    std::int16_t bias = 0;
    // The order of the tests matters: the clock is read only when the item is switched on, and the
    // factory is tested for null before it is used. A failed reading drops the whole line.
    if (document(kClockId) != 1 || services == nullptr ||
        !services->currentTimes(local, universal, bias)) {
        return;
    }
    char digits[32];
    // The precisions pad each field with zeros, giving 14 digits in the order year to second for a
    // four-digit year. Only the universal time is sent; the local time and the bias are fetched
    // because the call returns all three.
    std::snprintf(digits, sizeof digits, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", universal.year,
                  universal.month, universal.day, universal.hour, universal.minute,
                  universal.second);
    header_.append("@PJL DMINFO ASCIIHEX=\"").append(kClockPrefix);
    appendAsciiHex(header_, digits);
    header_.append("\"\r\n");
}

void PJLFeatureLines::writeDryTime() {
    static constexpr std::array<const char*, 10> kTexts{"-15", "-10", "-5", "0",  "5",
                                                        "10",  "15",  "20", "25", "30"};
    if (const auto index = document(kDryTimeId)) {
        // The setting is an index, not the time itself: 0 means -15 and 3 means 0. An index
        // outside the table gives an empty word, which the next line turns into "0".
        const std::string_view text = wordAt(kTexts, *index);
        setLine("ZEPEXTRADRYTIME", text.empty() ? "0" : text);
    }
}

// Compares the media's width with a threshold, and writes the line only when both mode and
// threshold are set. Once they are, a width that cannot be judged still gives a line, with OFF.
void PJLFeatureLines::writeMediaWidthSensor() {
    const auto mode = document(kWidthSensorModeId);
    const auto threshold = document(kWidthThresholdId);
    if (!mode || !threshold) {
        return;
    }
    // Without the media, or at an orientation of no quarter turn, the width is unknown: OFF.
    bool on = false;
    const GMedia* media = mediaOf(documentSet_);
    if (*mode == 1 && media != nullptr) {
        const std::int16_t orientation = media->orientation();
        if (orientation == 0 || orientation == 180) {
            // The threshold is in tenths, and the resolution scales it to the units of the paper
            // size: 85 at 600 gives 8.5 * 600 = 5100, and the paper must be wider than that.
            // Dividing by 10.0 keeps the fraction, which integer division would lose.
            on = media->paperSize().x > (*threshold / 10.0) * media->xResolution();
        } else if (orientation == 90 || orientation == 270) {
            // At a quarter turn the sides change places, so the height and the vertical resolution
            // give the width.
            on = media->paperSize().y > (*threshold / 10.0) * media->yResolution();
        }
    }
    setLine("MEDIAWIDTHSENSOR", on ? "ON" : "OFF");
}

void PJLFeatureLines::writeSmoothing() {
    if (const auto smoothing = document(kSmoothingId)) {
        setLine("SMOOTHING", *smoothing == 0 ? "OFF" : "ON");
    }
}

// Mode 0 or a missing mode writes nothing, mode 1 derives the word from the page orientation and
// mode 2 takes the user's index directly. Any other mode leaves index 0 and so gives NOTSPECIFIED.
void PJLFeatureLines::writeContentOrientation() {
    static constexpr std::array<const char*, 5> kWords{"NOTSPECIFIED", "PORTRAIT", "LANDSCAPE",
                                                       "PORTRAIT", "LANDSCAPE"};
    const std::int16_t mode = document(kOrientationModeId).value_or(0);
    if (mode == 0) {
        return;
    }
    // Missing or out-of-table settings give index 0; a missing 266 counts as 1, 279 as 0.
    int index = 0;
    if (mode == 2) {
        index = document(kOrientationChoiceId).value_or(0);
        if (index < 0 || index > 4) {
            index = 0;
        }
    } else if (mode == 1) {
        auto orientation = document(kOrientationId);
        // Several pages per sheet or a booklet can turn the sheet against its pages, so the
        // orientation after that step wins when it is set. With 2 pages per sheet, page
        // orientation 0 and 90 afterwards, the word is LANDSCAPE.
        if (document(kPagesPerSheetId).value_or(1) != 1 || document(kBookletId).value_or(0) != 0) {
            if (const auto afterNup = document(kNupOrientationId)) {
                orientation = afterNup;
            }
        }
        if (orientation == 0 || orientation == 180) {
            index = 1;
        } else if (orientation == 90 || orientation == 270) {
            index = 2;
        }
    }
    setLine("CONTENTORIENTATION", wordAt(kWords, index));
}
