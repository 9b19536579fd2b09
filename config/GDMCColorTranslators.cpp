/*
 * Moves colour choices between the library's printing features and the print-feature settings,
 * using tables that pair library texts with codes. An import selects a path with setContext, reads
 * its text, turns it into a code, writes that into the settings under root and inserts a copy into
 * changed when one is given. An export looks the stored code up and hands the text to setExport.
 * The manual-mode details and the RGB source translator share some codes under different texts:
 * 102 is "Device" to the first and "None" to the second. The gray translator runs the black-ink
 * translator after its own work.
 */
#include "config/GDMCColorTranslators.h"

#include "config/GDMCLibrary.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

#include <array>
#include <iterator>

namespace {

constexpr const char16_t* kTintwisePath = u"printing/QXTintwise";
constexpr const char16_t* kRgbColorPath = u"printing/RGBColor";
constexpr const char16_t* kColorAsGrayPath = u"printing/PrintColorAsGray";
// The import writes no other mode than this one, and the export reports any other value as
// "Automatic".
constexpr std::int16_t kManualMode = 6;
// The colour buffer: 256 bytes, 127 units and the ending unit.
constexpr std::uint32_t kTintwiseBufferUnits = 128;

// Which attribute classes hold a detail value.
constexpr unsigned kFirstClass = 1;  // 797
constexpr unsigned kSecondClass = 2; // 1201
constexpr unsigned kBothClasses = kFirstClass | kSecondClass;

// One detail of the manual mode: its path, the attribute's kind and item, the classes that
// hold it, whether a path the library lacks keeps the manual mode out, the library texts
// that import as codes (any other text gives importOther) and the codes that export as texts
// (any other code gives exportOther).
struct DetailRow {
    const char16_t* path;
    // As the paths show, kind 0 is text, 1 graphics, 2 photo and 3 the options that are not tied
    // to one object type.
    std::int16_t kind;
    std::int16_t item;
    unsigned classes;
    // The required rows are all held by both classes, so a missing path that concerns a single
    // class never blocks the import.
    bool required;
    // Slots that a row leaves out have a null name, which both lookups test before they use the
    // name.
    std::array<DMCRow, 3> imports;
    std::int16_t importOther;
    std::array<DMCRow, 3> exports;
    const char16_t* exportOther;
};

// Codes are kept in arrays that run parallel to this table, so a row's index is also the index of
// its code. Class 797 holds eight of the eleven rows, with one RGB choice for all objects; class
// 1201 holds ten, with an sRGB choice each for text, graphics and photo.
constexpr DetailRow kDetails[] = {
    {u"printing/QXTintwise/QXTintwise_Text_Halftone",
     0,
     1,
     kBothClasses,
     true,
     {{{42, u"Smooth"}}},
     41,
     {{{41, u"Detail"}}},
     u"Smooth"},
    {u"printing/QXTintwise/QXTintwise_Text_NeutralGrays",
     0,
     0,
     kBothClasses,
     true,
     {{{71, u"4-Color"}}},
     70,
     {{{70, u"BlackOnly"}}},
     u"4-Color"},
    {u"printing/QXTintwise/QXTintwise_Graphics_Halftone",
     1,
     1,
     kBothClasses,
     true,
     {{{52, u"Smooth"}}},
     51,
     {{{51, u"Detail"}}},
     u"Smooth"},
    {u"printing/QXTintwise/QXTintwise_Graphics_NeutralGrays",
     1,
     0,
     kBothClasses,
     true,
     {{{81, u"4-Color"}}},
     80,
     {{{80, u"BlackOnly"}}},
     u"4-Color"},
    {u"printing/QXTintwise/QXTintwise_Photo_Halftone",
     2,
     1,
     kBothClasses,
     true,
     {{{62, u"Smooth"}}},
     61,
     {{{61, u"Detail"}}},
     u"Smooth"},
    // The photo neutral grays run the other way: 90 black only, 91 four colours.
    {u"printing/QXTintwise/QXTintwise_Photo_NeutralGrays",
     2,
     0,
     kBothClasses,
     true,
     {{{90, u"BlackOnly"}}},
     91,
     {{{91, u"4-Color"}}},
     u"BlackOnly"},
    {u"printing/QXTintwise/QXTintwise_ColorOptions_RGBColor",
     3,
     3,
     kFirstClass,
     false,
     {{{99, u"Device"}, {97, u"Vivid"}}},
     98,
     {{{98, u"Default-sRGB"}, {99, u"Device"}}},
     u"Vivid"},
    {u"printing/QXTintwise/QXTintwise_Text_SRGBColor",
     0,
     3,
     kSecondClass,
     false,
     {{{100, u"Default-sRGB"}, {102, u"Device"}}},
     101,
     {{{100, u"Default-sRGB"}, {101, u"Vivid"}}},
     u"Device"},
    {u"printing/QXTintwise/QXTintwise_Graphics_SRGBColor",
     1,
     3,
     kSecondClass,
     false,
     {{{103, u"Default-sRGB"}, {105, u"Device"}}},
     104,
     {{{103, u"Default-sRGB"}, {104, u"Vivid"}}},
     u"Device"},
    {u"printing/QXTintwise/QXTintwise_Photo_SRGBColor",
     2,
     3,
     kSecondClass,
     false,
     {{{106, u"Default-sRGB"}, {108, u"Device"}}},
     107,
     {{{106, u"Default-sRGB"}, {107, u"Vivid"}}},
     u"Device"},
    {u"printing/QXTintwise/QXTintwise_ColorOptions_EdgeControl",
     3,
     2,
     kBothClasses,
     true,
     {{{96, u"Maximum"}, {93, u"Off"}, {94, u"Light"}}},
     95,
     {{{96, u"Maximum"}, {93, u"Off"}, {94, u"Light"}}},
     u"Normal"},
};
// Index 10 with the present eleven rows. The edge-control row has to stay last, or exportDetails
// would take its answer from another detail.
constexpr std::size_t kEdgeControlDetail = std::size(kDetails) - 1;

// For the text halftone, "Smooth" gives 42, while "Detail" and any unknown text give 41. The codes
// in the table all fit the std::uint8_t that the caller narrows them to.
std::int16_t importedCode(const DetailRow& detail, const char16_t* text) {
    for (const DMCRow& row : detail.imports) {
        if (row.name != nullptr && wideEquals(row.name, text)) {
            return row.value;
        }
    }
    return detail.importOther;
}

// The reverse lookup lists a different set of codes than the import does. For the RGB colour of
// class 797, 98 gives "Default-sRGB", 99 gives "Device", and 97 is not listed and so falls to
// "Vivid".
const char16_t* exportedText(const DetailRow& detail, std::uint8_t code) {
    for (const DMCRow& row : detail.exports) {
        if (row.name != nullptr && row.value == code) {
            return row.name;
        }
    }
    return detail.exportOther;
}

// The colour attribute of the print-feature settings, of either class.
class ColorAttribute {
public:
    // The first member of class 797, else the first of class 1201.
    explicit ColorAttribute(const MPersistent* features) {
        // Null features leave both pointers null, which exists() reports.
        if (features == nullptr) {
            return;
        }
        first_ = dynamic_cast<GTintwiseEnhancedAttribute*>(
            features->findByClassId(GTintwiseEnhancedAttribute::kClassId));
        // At most one of the two pointers is ever set, and the other members choose the class by
        // testing first_ alone.
        if (first_ == nullptr) {
            second_ = dynamic_cast<GTintwiseEnhancedAttributeVer2*>(
                features->findByClassId(GTintwiseEnhancedAttributeVer2::kClassId));
        }
    }

    // Has to be true before the members below are used: with both pointers null, holds() still
    // answers for class 1201 and the others would go through a null second_.
    bool exists() const { return first_ != nullptr || second_ != nullptr; }
    bool holds(const DetailRow& detail) const {
        return (detail.classes & (first_ != nullptr ? kFirstClass : kSecondClass)) != 0;
    }
    bool get(const DetailRow& detail, std::uint8_t& code) const {
        return first_ != nullptr ? first_->getValue(detail.kind, detail.item, code)
                                 : second_->getValue(detail.kind, detail.item, code);
    }
    bool set(const DetailRow& detail, std::uint8_t code) {
        return first_ != nullptr ? first_->setValue(detail.kind, detail.item, code)
                                 : second_->setValue(detail.kind, detail.item, code);
    }
    // Equal only to an attribute of the same class with the same values.
    bool equals(const MPersistent* other) const {
        // The cast also accepts a derived class, so the class ids are compared as well before the
        // values are. A null other fails the cast and counts as different.
        if (first_ != nullptr) {
            const auto* same = dynamic_cast<const GTintwiseEnhancedAttribute*>(other);
            return same != nullptr && same->isA() == first_->isA() && first_->isEqual(*same);
        }
        const auto* same = dynamic_cast<const GTintwiseEnhancedAttributeVer2*>(other);
        return same != nullptr && same->isA() == second_->isA() && second_->isEqual(*same);
    }
    MPersistent* copy() const {
        return first_ != nullptr ? first_->deepCopy() : second_->deepCopy();
    }

    // The values of the details the class holds, in detail order; false when a read fails.
    bool read(std::array<std::uint8_t, std::size(kDetails)>& codes) const {
        // Details of the other class are passed over and keep what the caller put in their slots,
        // which is zero for both callers here.
        for (std::size_t i = 0; i < std::size(kDetails); ++i) {
            if (holds(kDetails[i]) && !get(kDetails[i], codes[i])) {
                return false;
            }
        }
        return true;
    }

private:
    GTintwiseEnhancedAttribute* first_ = nullptr;
    GTintwiseEnhancedAttributeVer2* second_ = nullptr;
};

// The sRGB codes (text, graphics, photo) of each colour-matching source; any other source
// takes the last row.
struct SourceRow {
    const char16_t* name;
    std::array<std::uint8_t, 3> codes;
};
// The last row is the fallback in both directions, so "Default-sRGB" has to stay there. The photo
// codes differ in all five rows, which lets the export recognise a source by the photo code alone.
constexpr SourceRow kSources[] = {
    {u"ImagesRGB", {109, 110, 111}},    {u"AdobeRGB", {112, 113, 114}},
    {u"None", {102, 105, 108}},         {u"CustomProfile", {115, 116, 117}},
    {u"Default-sRGB", {100, 103, 106}},
};

// Each value has two spellings, so a name identifies one row but a value does not: 0 stands beside
// both "Disable" and "FALSE".
constexpr DMCRow kColorAsGrayRows[] = {
    {0, u"Disable"}, {1, u"Enable"}, {0, u"FALSE"}, {1, u"TRUE"}};
const DMCRowRule kColorAsGrayRule{kColorAsGrayPath,
                                  kColorAsGrayPath,
                                  kDocumentSettingsId,
                                  kColorSpaceId,
                                  255,
                                  DMCRecordKind::fresh,
                                  DMCMemberScope::composite,
                                  false,
                                  true};

constexpr DMCRow kBlackInkRows[] = {{1, u"BlackOnly"}, {0, u"HighQuality"}};
// The path reaches the option beneath the TRUE value of PrintColorAsGray, which matches the import
// running this rule only while the colour space setting is 1.
const DMCRowRule kBlackInkRule{u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions",
                               u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions",
                               kJobOptionsId,
                               410,
                               255,
                               DMCRecordKind::copy};

} // namespace

GDMCTintwiseTranslator::GDMCTintwiseTranslator(GDMCLibrary* library, GDriver* driver)
    : GDMCTranslator(library), driver_(driver) {}

// Answers 1 only when the mode has become manual. For any other library text, such as "Automatic",
// the answer is 0 and the stored mode stays as it was.
std::int16_t GDMCTintwiseTranslator::importValue(MPersistent* root, MPersistent* changed) {
    GValueAttribute* mode = findValue(root, kDocumentSettingsId, kColourControlChoiceId);
    if (mode == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(kTintwiseBufferUnits);
    if (library()->setContext(kTintwisePath) == 0) {
        return 0;
    }
    // No path is passed here, so the setContext call for the wanted feature has to come directly
    // before the read. importDetails moves the context on to the detail paths.
    library()->get(nullptr, buffer.data(), buffer.capacity());
    if (!wideEquals(buffer.data(), u"Manual") || importDetails(root, changed) == 0) {
        return 0;
    }
    // Written last, after the details have been accepted, so a refused import leaves the mode
    // alone.
    mode->setValue(kManualMode);
    if (changed != nullptr) {
        changed->insert(mode->deepCopy());
    }
    return 1;
}

// Works in three passes: read the present codes, replace them by what the library says, then write
// them back and compare with the printer's default. An answer of 0 tells importValue not to switch
// to the manual mode.
std::int16_t GDMCTintwiseTranslator::importDetails(MPersistent* root, MPersistent* changed) {
    ColorAttribute attribute(findSettingAs<GAttributeComposite>(root, kDocumentSettingsId));
    std::array<std::uint8_t, std::size(kDetails)> codes{};
    // Without an attribute, or with one whose values cannot be read, there are no details to
    // import. The answer 1 then lets the mode become manual by itself.
    if (!attribute.exists() || !attribute.read(codes)) {
        return 1;
    }
    std::int16_t answer = 1;
    DMCValueBuffer buffer(kTintwiseBufferUnits);
    for (std::size_t i = 0; i < std::size(kDetails); ++i) {
        buffer.refill();
        // A path the library lacks keeps the code read from the attribute, which matters for the
        // optional colour rows. If the library has no "QXTintwise_Text_SRGBColor" and the
        // attribute holds 101, 101 is written back.
        if (library()->setContext(kDetails[i].path) != 0) {
            library()->get(nullptr, buffer.data(), buffer.capacity());
            codes[i] = std::uint8_t(importedCode(kDetails[i], buffer.data()));
        } else if (kDetails[i].required) {
            answer = 0;
        }
    }
    // Tested before the first write, so a missing required path leaves the attribute untouched.
    if (answer == 0) {
        return 0;
    }
    for (std::size_t i = 0; i < std::size(kDetails); ++i) {
        // The loop above also asks the library for rows of the other class; this test keeps those
        // codes out of the attribute.
        if (attribute.holds(kDetails[i])) {
            attribute.set(kDetails[i], codes[i]);
        }
    }
    const GConfiguration* configuration =
        driver_ != nullptr ? driver_->printerConfiguration() : nullptr;
    // The comparison needs the attribute with its new values, so it follows the writes. Details
    // that equal the default give 0, and the mode is not made manual for them; without a default
    // to compare with, equals() answers false and the import goes on.
    if (attribute.equals(findSetting(configuration, kColourControlDefaultId))) {
        return 0;
    }
    if (changed != nullptr) {
        changed->insert(attribute.copy());
    }
    return 1;
}

// Answers 1 as soon as the mode setting exists. The result of exportDetails is not passed on, so
// "Manual" stands even when the attribute has no details to give.
std::int16_t GDMCTintwiseTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* mode = findValue(root, kDocumentSettingsId, kColourControlChoiceId);
    if (mode == nullptr) {
        return 0;
    }
    if (mode->value() != kManualMode) {
        library()->setExport(kTintwisePath, u"Automatic");
        return 1;
    }
    library()->setExport(kTintwisePath, u"Manual");
    exportDetails(root);
    return 1;
}

// The codes are all read before the first one is exported, so a failed read sends no detail to the
// library.
std::int16_t GDMCTintwiseTranslator::exportDetails(MPersistent* root) {
    const ColorAttribute attribute(findSettingAs<GAttributeComposite>(root, kDocumentSettingsId));
    std::array<std::uint8_t, std::size(kDetails)> codes{};
    if (!attribute.exists() || !attribute.read(codes)) {
        return 0;
    }
    std::int32_t edgeControl = 0;
    for (std::size_t i = 0; i < std::size(kDetails); ++i) {
        if (!attribute.holds(kDetails[i])) {
            continue;
        }
        const std::int32_t accepted =
            library()->setExport(kDetails[i].path, exportedText(kDetails[i], codes[i]));
        // Only the library's answer for edge control decides the result; refusals of other details
        // do not count.
        if (i == kEdgeControlDetail) {
            edgeControl = accepted;
        }
    }
    return edgeControl != 0 ? 1 : 0;
}

GDMCRGBColorTranslator::GDMCRGBColorTranslator(GDMCLibrary* library) : GDMCTranslator(library) {}

// Sets the three sRGB codes of a class 1201 attribute together. With class 797 alone there is no
// such attribute and the answer is 0. "AdobeRGB" stores 112 for text, 113 for graphics and 114 for
// photo.
std::int16_t GDMCRGBColorTranslator::importValue(MPersistent* root, MPersistent* changed) {
    const MPersistent* features = findSettingAs<GAttributeComposite>(root, kDocumentSettingsId);
    if (features == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    if (library()->setContext(kRgbColorPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    // Starting at the last row makes an unknown text count as "Default-sRGB", that is 100, 103 and
    // 106.
    const SourceRow* source = &kSources[std::size(kSources) - 1];
    for (const SourceRow& row : kSources) {
        if (wideEquals(row.name, buffer.data())) {
            source = &row;
            break;
        }
    }
    // The composite is reached through a const pointer, but the attribute found in it is the live
    // one and is changed in place.
    auto* attribute = dynamic_cast<GTintwiseEnhancedAttributeVer2*>(
        features->findByClassId(GTintwiseEnhancedAttributeVer2::kClassId));
    if (attribute == nullptr) {
        return 0;
    }
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        // kind runs in the column order of SourceRow::codes: text, graphics, photo. The copy goes
        // into changed only after all three values were accepted.
        if (!attribute->setValue(kind, GTintwiseEnhancedAttributeVer2::kSrgbColorItem,
                                 source->codes[std::size_t(kind)])) {
            return 0;
        }
    }
    if (changed != nullptr) {
        changed->insert(attribute->deepCopy());
    }
    return 1;
}

// Reads the photo code alone, since the import writes the codes of one row together. 114 gives
// "AdobeRGB"; 107, the photo code for "Vivid" in the manual details, has no row here and gives
// "Default-sRGB".
std::int16_t GDMCRGBColorTranslator::exportValue(MPersistent* root) {
    const MPersistent* features = findSettingAs<GAttributeComposite>(root, kDocumentSettingsId);
    const auto* attribute =
        features != nullptr ? dynamic_cast<const GTintwiseEnhancedAttributeVer2*>(
                                  features->findByClassId(GTintwiseEnhancedAttributeVer2::kClassId))
                            : nullptr;
    std::uint8_t photo = 0;
    if (attribute == nullptr ||
        !attribute->getValue(2, GTintwiseEnhancedAttributeVer2::kSrgbColorItem, photo)) {
        return 0;
    }
    const char16_t* name = kSources[std::size(kSources) - 1].name;
    for (const SourceRow& row : kSources) {
        if (row.codes[2] == photo) {
            name = row.name;
            break;
        }
    }
    library()->setExport(kRgbColorPath, name);
    return 1;
}

GDMCOutputColorSpaceTranslator::GDMCOutputColorSpaceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kColorAsGrayRule, kColorAsGrayRows) {}

// The black-ink import can raise the result to 1 but never lowers it. The lock is recorded
// whatever the result and the colour space value are.
std::int16_t GDMCOutputColorSpaceTranslator::afterImport(MPersistent* root, MPersistent* changed,
                                                         std::int16_t result) {
    const GValueAttribute* gray = findValue(root, kDocumentSettingsId, kColorSpaceId);
    if (gray != nullptr && gray->value() == 1 &&
        GDMCBlackInkTranslator(library()).importValue(root, changed) != 0) {
        result = 1;
    }
    // A separate buffer, sized by this translator's own rule, is used for the lock.
    DMCValueBuffer buffer(rule().bufferUnits);
    recordLock(root, kColorAsGrayPath, std::int16_t(kColorSpaceId), buffer, true);
    return result;
}

// Unlike the import, this runs the black-ink export for any colour space value, not just for 1.
// Either of the two exports is enough for the answer 1, provided the colour space setting exists.
std::int16_t GDMCOutputColorSpaceTranslator::exportValue(MPersistent* root) {
    std::int16_t result = GDMCRowTranslator::exportValue(root);
    if (findValue(root, kDocumentSettingsId, kColorSpaceId) == nullptr) {
        return 0;
    }
    if (GDMCBlackInkTranslator(library()).exportValue(root) != 0) {
        result = 1;
    }
    return result;
}

GDMCBlackInkTranslator::GDMCBlackInkTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kBlackInkRule, kBlackInkRows) {}
