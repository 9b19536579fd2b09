/*
 * Translates pages per sheet, their order and borders, and booklet printing, and keeps booklet and
 * N-up from being active together. The translators meet in the root's settings 266 and 279: N-up
 * import is refused while a booklet is set, and the booklet's afterImport puts 266 back to 1.
 * Because both sides check, the outcome is one page per sheet whichever of the two is imported
 * first. Page order and borders follow the N-up choice in both directions.
 */
#include "config/GDMCPageLayoutTranslators.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

// The value is the page count itself, so 1 means plain printing; the export and the booklet rule
// below both test for that 1.
constexpr DMCRow kNUpRows[] = {{1, u"OneUp"}, {2, u"TwoUp"},  {4, u"FourUp"},
                               {6, u"SixUp"}, {9, u"NineUp"}, {16, u"SixteenUp"}};
const DMCRowRule kNUpRule{u"printing/NUpChoice", u"printing/NUpChoice", kJobOptionsId, 266, 128,
                          DMCRecordKind::copy};

constexpr DMCRow kNUpPageOrderRows[] = {
    {0, u"RightThenDown"}, {1, u"DownThenRight"}, {2, u"LeftThenDown"}, {3, u"DownThenLeft"}};
const DMCRowRule kNUpPageOrderRule{u"printing/NUpChoice/NUpPageOrderChoice",
                                   u"printing/NUpChoice/NUpPageOrderChoice",
                                   kJobOptionsId,
                                   268,
                                   255,
                                   DMCRecordKind::copy};

constexpr DMCRow kNupBordersRows[] = {{0, u"NoBorders"}, {1, u"PrintBorders"}};
const DMCRowRule kNupBordersRule{u"printing/NUpChoice/NUpBordersChoice",
                                 u"printing/NUpChoice/NUpBordersChoice",
                                 kJobOptionsId,
                                 267,
                                 128,
                                 DMCRecordKind::copy};

constexpr DMCRow kBookletRows[] = {{0, u"OFF"}, {1, u"LeftEdge"}, {2, u"RightEdge"}};
const DMCRowRule kBookletRule{u"printing/BookletPrintingChoice",
                              u"printing/BookletPrintingChoice",
                              kJobOptionsId,
                              279,
                              255,
                              DMCRecordKind::copy};

} // namespace

GDMCNUpChoiceTranslator::GDMCNUpChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kNUpRule, kNUpRows) {}

std::int16_t GDMCNUpChoiceTranslator::importValue(MPersistent* root, MPersistent* changed) {
    const GValueAttribute* booklet = findValue(root, kJobOptionsId, 279);
    // Both booklet edges, 1 and 2, block the import and leave 266 as it is. A missing 279 counts
    // as no booklet.
    if (booklet != nullptr && booklet->value() != 0) {
        return 0;
    }
    return GDMCRowTranslator::importValue(root, changed);
}

std::int16_t GDMCNUpChoiceTranslator::afterImport(MPersistent* root, MPersistent* changed,
                                                  std::int16_t result) {
    // The results of the two dependent imports are dropped, so the caller gets the answer for the
    // N-up choice alone.
    GDMCNUpPageOrderChoiceTranslator(library()).importValue(root, changed);
    GDMCNupBordersChoiceTranslator(library()).importValue(root, changed);
    return result;
}

std::int16_t GDMCNUpChoiceTranslator::exportValue(MPersistent* root) {
    // Fetched before the base export because its value is needed again afterwards to decide about
    // the dependent settings.
    const GValueAttribute* member = findValue(root, kJobOptionsId, 266);
    if (member == nullptr) {
        return 0;
    }
    const std::int16_t result = GDMCRowTranslator::exportValue(root);
    // With one page per sheet there is no order or border to write. A value of 4 exports "FourUp"
    // and then both dependent settings; a value of 1 stops after "OneUp".
    if (member->value() != 1) {
        GDMCNUpPageOrderChoiceTranslator(library()).exportValue(root);
        GDMCNupBordersChoiceTranslator(library()).exportValue(root);
    }
    return result;
}

GDMCNUpPageOrderChoiceTranslator::GDMCNUpPageOrderChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kNUpPageOrderRule, kNUpPageOrderRows) {}

GDMCNupBordersChoiceTranslator::GDMCNupBordersChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kNupBordersRule, kNupBordersRows) {}

GDMCBookletPrintingChoiceTranslator::GDMCBookletPrintingChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kBookletRule, kBookletRows) {}

std::int16_t GDMCBookletPrintingChoiceTranslator::afterImport(MPersistent* root,
                                                              MPersistent* changed,
                                                              std::int16_t result) {
    const GValueAttribute* booklet = findValue(root, kJobOptionsId, 279);
    GValueAttribute* pages = findValue(root, kJobOptionsId, 266);
    // Nothing to correct without a booklet or when 266 is already 1, so the import's result passes
    // through unchanged.
    if (booklet == nullptr || booklet->value() == 0 || pages == nullptr || pages->value() == 1) {
        return result;
    }
    pages->setValue(1);
    // The record of changes may already hold an N-up value imported earlier, say 4, and has to be
    // corrected along with the root or the two would disagree. An entry that isn't there is not
    // added, and a null changed skips the step.
    if (auto* recorded = changed != nullptr
                             ? dynamic_cast<GValueAttribute*>(changed->findById(kPagesPerSheetId))
                             : nullptr) {
        recorded->setValue(1);
    }
    return result;
}
