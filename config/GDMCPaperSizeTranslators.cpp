/*
 * Carries paper size, target size, fit to size, scaling, first page and back cover between the
 * library's values and the driver's settings. The rules and row tables leave most of the work to
 * the shared row and numeric translators. Three translators also act as parents: after their own
 * value is handled they read it back from the root and, for one particular value, run the
 * translators of the settings that depend on it. The first page leads to the back cover, which can
 * lead on to its own media type and tray, so one call can walk the whole branch, in the same order
 * for import and export.
 */
#include "config/GDMCPaperSizeTranslators.h"

#include "config/GDMCPaperSourceTranslators.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <iterator>

namespace {

constexpr const char16_t* kPaperSizePath = u"printing/PaperSize";
// The nesting of the paths mirrors the calls below: a setting under another one's path is run by
// that one's translator, as the target size is by fit to size.
constexpr const char16_t* kTargetSizePath = u"printing/FitToOtherSizeChoice/TargetSizeChoice";
constexpr const char16_t* kFitToSizePath = u"printing/FitToOtherSizeChoice";
constexpr const char16_t* kFirstPagePath = u"printing/UseDiffFirstPageChoice";
constexpr const char16_t* kBackCoverPath = u"printing/UseDiffFirstPageChoice/BackCoverChoice";

// Driver paper size ids; "B5" and "B5ISO" are both 56, "JISB6" and "B6_JIS" both 53, and no
// row holds 29.
constexpr DMCRow kPaperSizeRows[] = {
    {0, u"UNDEFINED"},
    {1, u"LETTER"},
    {2, u"LETTER_EXTRA"},
    {3, u"LETTER_EXTRA_TRANSVERSE"},
    {4, u"LETTER_TRANSVERSE"},
    {5, u"LETTER_SMALL"},
    {6, u"LEGAL"},
    {7, u"LEGAL_EXTRA"},
    {8, u"ENV_10"},
    {9, u"ENV_11"},
    {10, u"ENV_12"},
    {11, u"ENV_14"},
    {12, u"ENV_9"},
    {13, u"ENV_C5"},
    {14, u"ENV_B5"},
    {15, u"ENV_DL"},
    {16, u"ENV_MONARCH"},
    {17, u"EXECUTIVE"},
    {18, u"FOLIO"},
    {19, u"LEDGER"},
    {20, u"10X14"},
    {21, u"11X17"},
    {22, u"A3"},
    {23, u"A4"},
    {24, u"A4_EXTRA"},
    {25, u"A4_TRANSVERSE"},
    {26, u"A4_SMALL"},
    {27, u"A5"},
    {28, u"B4"},
    {56, u"B5"},
    {30, u"BSHEET"},
    {31, u"CSHEET"},
    {32, u"DSHEET"},
    {33, u"ESHEET"},
    {34, u"NOTE"},
    {35, u"QUARTO"},
    {36, u"STATEMENT"},
    {37, u"TABLOID"},
    {38, u"TABLOID_EXTRA"},
    {39, u"B4_JIS"},
    {40, u"B5_JIS"},
    {71, u"DBL_JAPANESE_POSTCARD"},
    {42, u"EXECUTIVE_JIS"},
    {43, u"16K"},
    {44, u"8K"},
    {87, u"16K_195_270"},
    {88, u"16K_184_260"},
    {89, u"8K_270_390"},
    {90, u"8K_260_368"},
    {45, u"11X17_MAX"},
    {46, u"A3_OVERSIZE"},
    {47, u"INDEX_CARD_3X5"},
    {48, u"INDEX_CARD_4X6"},
    {49, u"INDEX_CARD_5X8"},
    {50, u"ENV_A2"},
    {51, u"A6_CARD"},
    {52, u"ENV_C6"},
    {53, u"JISB6"},
    {54, u"JIS_POSTCARD"},
    {55, u"POSTCARD"},
    {56, u"B5ISO"},
    {57, u"A6"},
    {58, u"8_5X13"},
    {59, u"JENV_CHOU3"},
    {60, u"JENV_CHOU4"},
    {61, u"HAGAKI_CARD"},
    {62, u"SUPERB"},
    {63, u"425_X_6"},
    {69, u"JAPANESE_POSTCARD"},
    {70, u"DBL_JAPANESE_POSTCARD_ROTATED"},
    {68, u"12X18"},
    {73, u"QX_GREETING_CARD_ENV"},
    {72, u"OfukuHagaki"},
    {76, u"11X17_PLUS_WIDE"},
    {77, u"A5_PLUS_WIDE"},
    {78, u"A4_PLUS_WIDE"},
    {79, u"A3_PLUS_WIDE"},
    {80, u"B4_JIS_PLUS_WIDE"},
    {81, u"B5_JIS_PLUS_WIDE"},
    {83, u"RA3"},
    {53, u"B6_JIS"},
    {85, u"4X6_IN_WT"},
    {66, u"A3_NOBI"},
    {84, u"JENV_KAKU2"},
};
// Stops the build when a row is added or dropped without a change to the count. Ids repeat, so
// this is the number of names and not of distinct sizes.
static_assert(std::size(kPaperSizeRows) == 84);

// Paper size and target size share one row table, so an id means the same size under 260 and 272.
// That is what lets afterImport copy the number across without translating it.
const DMCRowRule kPaperSizeRule{
    kPaperSizePath, kPaperSizePath, kJobOptionsId, kPaperSizeId, 255, DMCRecordKind::copy};
const DMCRowRule kTargetSizeRule{
    kTargetSizePath, kTargetSizePath, kJobOptionsId, kSecondPaperSizeId, 255, DMCRecordKind::copy};

// The id 1 is what the fit-to-size translator tests for before it runs the target size, so it has
// to stay in step with afterImport and exportValue.
constexpr DMCRow kFitToSizeRows[] = {{0, u"PrintActualSize"}, {1, u"FitToOtherSize"}};
const DMCRowRule kFitToSizeRule{
    kFitToSizePath, kFitToSizePath, kJobOptionsId, kFitToSizeId, 255, DMCRecordKind::copy};

// Neither value brings other settings along, so this choice needs no afterImport or exportValue of
// its own.
constexpr DMCRow kScalePageRows[] = {{0, u"FitWithoutScaling"}, {1, u"ScaleToFit"}};
const DMCRowRule kScalePageRule{
    u"printing/ScalePageChoice", u"printing/ScalePageChoice", kJobOptionsId, 271, 128,
    DMCRecordKind::copy};

// The scale is a number and not a named choice, so it has a numeric rule and no rows.
const DMCNumericRule kScaleRule{u"printing/ScaleChoice", u"printing/ScaleChoice", kJobOptionsId,
                                269, 128};

// This setting lives in the print-feature settings (364), while the other rules here name the job
// settings (362). Lookups of 264 must therefore name that composite.
constexpr DMCRow kFirstPageRows[] = {{0, u"SameFirstPage"}, {1, u"DifferentFirstPage"}};
const DMCRowRule kFirstPageRule{kFirstPagePath,     kFirstPagePath, kDocumentSettingsId, 264, 255,
                                DMCRecordKind::copy};

// Ids 0 and 1 bring nothing further; 2 makes the back-cover translator run the media type and tray
// as well.
constexpr DMCRow kBackCoverRows[] = {
    {0, u"NoBackPage"}, {1, u"UseFirstPage"}, {2, u"UseAlternateSource"}};
const DMCRowRule kBackCoverRule{kBackCoverPath,     kBackCoverPath, kJobOptionsId, 920, 255,
                                DMCRecordKind::copy};

// The value of the setting M when the export found a row for it.
bool exportedValue(const MPersistent* root, std::int32_t compositeId, std::int32_t settingId,
                   std::int16_t exported, std::int16_t wanted) {
    // The composite is found first and the setting inside it second, so the same id elsewhere in
    // the root is not picked up. A failed export, a missing composite or a missing setting answers
    // false, and the dependent translators then stay idle.
    const auto* composite = findSettingAs<GAttributeComposite>(root, compositeId);
    const auto* member =
        composite != nullptr ? findSettingAs<GValueAttribute>(composite, settingId) : nullptr;
    return exported != 0 && member != nullptr && member->value() == wanted;
}

} // namespace

// The rule chosen here also decides which setting afterImport reads through rule(): 272 for mode
// 1, otherwise 260.
GDMCTargetSizeChoiceTranslator::GDMCTargetSizeChoiceTranslator(GDMCLibrary* library, GDriver*,
                                                               std::int16_t mode)
    : GDMCRowTranslator(library, mode == 1 ? kTargetSizeRule : kPaperSizeRule, kPaperSizeRows) {}

std::int16_t GDMCTargetSizeChoiceTranslator::afterImport(MPersistent* root, MPersistent* changed,
                                                         std::int16_t result) {
    if (result == 0) {
        return 0;
    }
    // The flag goes in for both modes, so an imported target size raises it just as a paper size
    // does.
    if (changed != nullptr) {
        changed->insert(new GValueAttribute(0, kPaperSizeChangedId));
    }
    // With 270 = 0 and 260 = 23 (A4), the target 272 becomes 23. When fit to size runs the target
    // import, 270 is 1 and the copy is skipped, so the target just imported stays.
    const GValueAttribute* member = findValue(root, kJobOptionsId, rule().settingId);
    const GValueAttribute* fitToSize = findValue(root, kJobOptionsId, kFitToSizeId);
    GValueAttribute* target = findValue(root, kJobOptionsId, kSecondPaperSizeId);
    if (member != nullptr && fitToSize != nullptr && fitToSize->value() == 0 && target != nullptr) {
        target->setValue(member->value());
    }
    return 1;
}

GDMCFitToOtherSizeChoiceTranslator::GDMCFitToOtherSizeChoiceTranslator(GDMCLibrary* library,
                                                                       GDriver* driver)
    : GDMCRowTranslator(library, kFitToSizeRule, kFitToSizeRows), driver_(driver) {}

// The value is read back from the root, so the row import must have stored it before this runs.
// The target size's own result is dropped: a target that fails to import does not turn a good
// fit-to-size import into a failure.
std::int16_t GDMCFitToOtherSizeChoiceTranslator::afterImport(MPersistent* root,
                                                             MPersistent* changed,
                                                             std::int16_t result) {
    const GValueAttribute* member = findValue(root, kJobOptionsId, kFitToSizeId);
    if (result != 0 && member != nullptr && member->value() == 1) {
        GDMCTargetSizeChoiceTranslator(library(), driver_, 1).importValue(root, changed);
    }
    return result;
}

std::int16_t GDMCFitToOtherSizeChoiceTranslator::exportValue(MPersistent* root) {
    const std::int16_t result = GDMCRowTranslator::exportValue(root);
    // The target size is exported only after fit to size itself went out with the value 1. With 0
    // (PrintActualSize) nothing is written here for the target path.
    if (exportedValue(root, kJobOptionsId, kFitToSizeId, result, 1)) {
        GDMCTargetSizeChoiceTranslator(library(), driver_, 1).exportValue(root);
    }
    return result;
}

GDMCScalePageChoiceTranslator::GDMCScalePageChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kScalePageRule, kScalePageRows) {}

GDMCScaleChoiceTranslator::GDMCScaleChoiceTranslator(GDMCLibrary* library)
    : GDMCNumericTranslator(library, kScaleRule) {}

// The driver is held as a plain pointer and handed on to the tray translators, so it must outlive
// this object.
GDMCUseDiffFirstPageChoiceTranslator::GDMCUseDiffFirstPageChoiceTranslator(GDMCLibrary* library,
                                                                           GDriver* driver)
    : GDMCRowTranslator(library, kFirstPageRule, kFirstPageRows), driver_(driver) {}

std::int16_t GDMCUseDiffFirstPageChoiceTranslator::afterImport(MPersistent* root,
                                                               MPersistent* changed,
                                                               std::int16_t result) {
    const GValueAttribute* member = findValue(root, kDocumentSettingsId, 264);
    // With 264 = 1 the other pages have a media type and tray of their own, so these are imported
    // separately. With 264 = 0 the job's translators copy the job's choice to them instead.
    if (result != 0 && member != nullptr && member->value() == 1) {
        GDMCMediaTypeSettingTranslator(library(), DMCSourceKind::otherPages)
            .importValue(root, changed);
        GDMCSrcTrayChoiceTranslator(library(), driver_, DMCSourceKind::otherPages)
            .importValue(root, changed);
        GDMCBackCoverChoiceTranslator(library(), driver_).importValue(root, changed);
    }
    return result;
}

std::int16_t GDMCUseDiffFirstPageChoiceTranslator::exportValue(MPersistent* root) {
    // With 264 = 1 and 920 = 2 the settings go out in the order 264, 262, 263, 920, 973, 921. With
    // 264 = 0 the export ends after 264.
    const std::int16_t result = GDMCRowTranslator::exportValue(root);
    if (exportedValue(root, kDocumentSettingsId, 264, result, 1)) {
        // The other pages' settings are looked up inside the print-feature settings, while the
        // back cover gets the root because its rule starts from the job settings. exportedValue
        // has just found this composite, so features is set here.
        MPersistent* features = findSetting(root, kDocumentSettingsId);
        GDMCMediaTypeSettingTranslator(library(), DMCSourceKind::otherPages).exportValue(features);
        GDMCSrcTrayChoiceTranslator(library(), driver_, DMCSourceKind::otherPages)
            .exportValue(features);
        GDMCBackCoverChoiceTranslator(library(), driver_).exportValue(root);
    }
    return result;
}

GDMCBackCoverChoiceTranslator::GDMCBackCoverChoiceTranslator(GDMCLibrary* library, GDriver* driver)
    : GDMCRowTranslator(library, kBackCoverRule, kBackCoverRows), driver_(driver) {}

std::int16_t GDMCBackCoverChoiceTranslator::afterImport(MPersistent* root, MPersistent* changed,
                                                        std::int16_t result) {
    // The back cover's media type and tray are needed just for an alternate source (2). Their
    // results are dropped, as with the other parents.
    const GValueAttribute* member = findValue(root, kJobOptionsId, 920);
    if (result != 0 && member != nullptr && member->value() == 2) {
        GDMCMediaTypeSettingTranslator(library(), DMCSourceKind::backCover)
            .importValue(root, changed);
        GDMCSrcTrayChoiceTranslator(library(), driver_, DMCSourceKind::backCover)
            .importValue(root, changed);
    }
    return result;
}

std::int16_t GDMCBackCoverChoiceTranslator::exportValue(MPersistent* root) {
    const std::int16_t result = GDMCRowTranslator::exportValue(root);
    if (exportedValue(root, kJobOptionsId, 920, result, 2)) {
        // The media type is searched for inside the job settings and the tray from the root; both
        // are found by id, 973 and 921.
        GDMCMediaTypeSettingTranslator(library(), DMCSourceKind::backCover)
            .exportValue(findSetting(root, kJobOptionsId));
        GDMCSrcTrayChoiceTranslator(library(), driver_, DMCSourceKind::backCover).exportValue(root);
    }
    return result;
}
