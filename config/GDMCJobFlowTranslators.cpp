/*
 * Ties five job features of the library's group "printing" to numbered settings, four through rows
 * of words and one through a number table. Most of the work is left to the base classes, which
 * receive the constants below. Two translators add logic: the straight paper path is imported only
 * when another setting allows it, and the dry time converts between the library's adjustment and a
 * step.
 */
#include "config/GDMCJobFlowTranslators.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"

namespace {

// Shared by the collation and straight paper path translators; a changed word or value affects
// both.
constexpr DMCRow kOffOnRows[] = {{0, u"OFF"}, {1, u"ON"}};

// 63 units and the terminating one.
const DMCRowRule kIgnoreCollationRule{u"printing/IgnoreCollationChoice",
                                      u"printing/IgnoreCollationChoice",
                                      kDocumentSettingsId,
                                      451,
                                      64,
                                      DMCRecordKind::none};

constexpr DMCRow kPageOrderRows[] = {{0, u"FrontToBack"}, {1, u"BackToFront"}};
const DMCRowRule kPageOrderRule{
    u"printing/PageOrder", u"printing/PageOrder",     kJobOptionsId, 710, 255,
    DMCRecordKind::fresh,  DMCMemberScope::composite, false,         true};

const DMCRowRule kStPaperPathRule{
    u"printing/StraightPaperPath", u"printing/StraightPaperPath", kJobOptionsId, 905, 255,
    DMCRecordKind::copy,           DMCMemberScope::composite,     false,         true};

const DMCNumericRule kDryTimeRule{u"printing/DryTime", u"printing/DryTime", kJobOptionsId, 1133,
                                  255};
// The library's number of each step 1 to 10.
constexpr std::int32_t kDryTimeNumbers[] = {-15, -10, -5, 0, 5, 10, 15, 20, 25, 30};

// The setting values are neither sorted nor contiguous (LEGAL is 6, A4 is 23), so they cannot be
// derived from a row's position.
constexpr DMCRow kBookletTargetSizeRows[] = {{1, u"LETTER"}, {21, u"11X17"}, {6, u"LEGAL"},
                                             {23, u"A4"},    {22, u"A3"},    {39, u"B4_JIS"},
                                             {40, u"B5_JIS"}};
const DMCRowRule kBookletTargetSizeRule{u"printing/BookletTargetSize",
                                        u"printing/BookletTargetSize",
                                        kJobOptionsId,
                                        280,
                                        255,
                                        DMCRecordKind::copy};

} // namespace

GDMCIgnoreCollationChoiceTranslator::GDMCIgnoreCollationChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kIgnoreCollationRule, kOffOnRows) {}

GDMCOrderedPrintingTranslator::GDMCOrderedPrintingTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kPageOrderRule, kPageOrderRows) {}

GDMCStPaperPathTranslator::GDMCStPaperPathTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kStPaperPathRule, kOffOnRows) {}

std::int16_t GDMCStPaperPathTranslator::importValue(MPersistent* root, MPersistent* changed) {
    // Reads 245 as it stands in the root at this moment, so a change to it must be in place before
    // this call. A missing setting counts as off; export has no such condition.
    const GValueAttribute* manual = findValue(root, kInstalledOptionsId, 245);
    if (manual == nullptr || manual->value() == 0) {
        return 0;
    }
    return GDMCRowTranslator::importValue(root, changed);
}

GDMCDryTimeTranslator::GDMCDryTimeTranslator(GDMCLibrary* library)
    : GDMCNumericTranslator(library, kDryTimeRule) {}

bool GDMCDryTimeTranslator::settingForNumber(std::int32_t number, std::int16_t& value) const {
    for (std::int16_t step = 1; step <= 10; ++step) {
        // A 0 is refused although the table holds it at step 4, so import never yields step 4 from
        // here. For example, 10 matches index 5 and gives step 6, while 7 matches nothing and
        // leaves value untouched.
        if (number != 0 && kDryTimeNumbers[step - 1] == number) {
            value = step;
            return true;
        }
    }
    return false;
}

std::int32_t GDMCDryTimeTranslator::numberForSetting(std::int16_t value) const {
    // The range check keeps the index within the table: step 1 gives -15, step 10 gives 30. Step 4
    // and any step out of range both give 0.
    return value >= 1 && value <= 10 ? kDryTimeNumbers[value - 1] : 0;
}

GDMCBookletTargetSizeTranslator::GDMCBookletTargetSizeTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kBookletTargetSizeRule, kBookletTargetSizeRows) {}
