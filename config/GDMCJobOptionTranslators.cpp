/*
 * Ties job retention mode, copies and orientation to numbered settings by handing constant rules
 * to the base translators, which do the import and export. Retention and orientation go through
 * rows of words, while copies pass as a number and live in a different settings group.
 */
#include "config/GDMCJobOptionTranslators.h"
#include "foundation/SettingIds.h"

namespace {

// Not supported (-1) and switched off (0) are separate values, so code that tests the setting for
// nonzero would take -1 as a retention mode.
constexpr DMCRow kJobRetentionModeChoiceRows[] = {{-1, u"NotSupported"}, {0, u"OFF"},
                                                  {1, u"QuickCopy"},     {2, u"ProofNHold"},
                                                  {3, u"StoreJob"},      {4, u"PrivatePrint"}};
const DMCRowRule kJobRetentionModeChoiceRule{u"printing/JobRetentionModeChoice",
                                             u"printing/JobRetentionModeChoice",
                                             kJobOptionsId,
                                             287,
                                             255,
                                             DMCRecordKind::copy};

const DMCNumericRule kCopiesChoiceRule{u"printing/Copies", u"printing/Copies", kDocumentSettingsId,
                                       291, 255};

// The setting holds the angle in degrees, not an index: RotatedLandscape is stored as 270. The row
// order carries no numeric meaning.
constexpr DMCRow kOrientationChoiceRows[] = {
    {0, u"Portrait"}, {90, u"Landscape"}, {270, u"RotatedLandscape"}, {180, u"RotatedPortrait"}};
const DMCRowRule kOrientationChoiceRule{
    u"printing/Orientation", u"printing/Orientation", kJobOptionsId, 265, 255, DMCRecordKind::copy};

} // namespace

GDMCJobRetentionModeChoiceTranslator::GDMCJobRetentionModeChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kJobRetentionModeChoiceRule, kJobRetentionModeChoiceRows) {}

GDMCCopiesChoiceTranslator::GDMCCopiesChoiceTranslator(GDMCLibrary* library)
    : GDMCNumericTranslator(library, kCopiesChoiceRule) {}

GDMCOrientationChoiceTranslator::GDMCOrientationChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kOrientationChoiceRule, kOrientationChoiceRows) {}
