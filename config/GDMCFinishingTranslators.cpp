/*
 * Supplies the row tables and rules by which the base class translates the finishing choices of a
 * job. Each rule names a library path and a job setting, and each table pairs the stored codes
 * with the library's texts. Folding alone adds a step of its own, a hook after the import that
 * updates the installed options.
 */
#include "config/GDMCFinishingTranslators.h"

#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"

namespace {

// The codes are not consecutive: 0 to 6 and 10 to 14 are in use. "FoldAndStitch" also appears in
// the fold table, again with code 6, but the two tables write different settings.
constexpr DMCRow kNewStaplerRows[] = {{0, u"None"},      {10, u"1left"},    {11, u"2left"},
                                      {12, u"1right"},   {13, u"2right"},   {14, u"2top"},
                                      {1, u"1parallel"}, {2, u"1diagonal"}, {3, u"2parallel"},
                                      {4, u"3parallel"}, {5, u"6parallel"}, {6, u"FoldAndStitch"}};
const DMCRowRule kNewStaplerRule{
    u"printing/Stapling", u"printing/Stapling", kJobOptionsId, 1200, 255, DMCRecordKind::copy};

// The text for no punching is lower case here, while the stapling and folding tables have "None".
// These are the library's texts, so the spelling belongs to the table.
constexpr DMCRow kPunchRows[] = {{0, u"none"}, {1, u"Left"}, {2, u"Right"}, {3, u"Top"}};
const DMCRowRule kPunchRule{u"printing/Punching", u"printing/Punching", kJobOptionsId, 1201, 255,
                            DMCRecordKind::fresh};

// The library's name of the outward tri-fold ends in a blank.
constexpr DMCRow kFoldRows[] = {
    {0, u"None"},           {1, u"TriFoldInward"},   {2, u"TriFoldOutward "},
    {4, u"HalfFoldInward"}, {5, u"HalfFoldOutward"}, {3, u"ZFold"},
    {6, u"FoldAndStitch"}};
const DMCRowRule kFoldRule{u"printing/Folding", u"printing/Folding", kJobOptionsId, 1209, 255,
                           DMCRecordKind::copy};

constexpr DMCRow kImageShiftRows[] = {{1, u"Installed"}, {0, u"NotInstalled"}};
const DMCRowRule kImageShiftRule{
    u"printing/QXImageShift", u"printing/QXImageShift", kJobOptionsId, 1202, 255,
    DMCRecordKind::fresh};

constexpr DMCRow kTransparencyInterleaveRows[] = {{0, u"OFF"}, {1, u"BLANK"}, {2, u"PRINTED"}};
const DMCRowRule kTransparencyInterleaveRule{u"printing/TransparencyInterleave",
                                             u"printing/TransparencyInterleave",
                                             kJobOptionsId,
                                             1204,
                                             255,
                                             DMCRecordKind::fresh};

} // namespace

GDMCNewStaplerChoiceTranslator::GDMCNewStaplerChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kNewStaplerRule, kNewStaplerRows) {}

GDMCPunchChoiceTranslator::GDMCPunchChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kPunchRule, kPunchRows) {}

GDMCFoldChoiceTranslator::GDMCFoldChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kFoldRule, kFoldRows) {}

std::int16_t GDMCFoldChoiceTranslator::afterImport(MPersistent* root, MPersistent*,
                                                   std::int16_t result) {
    // Setting 1004 belongs to the installed options, not to the job settings the fold is stored
    // in. The condition looks at the result of the import and not at which fold was chosen. The
    // result passes through unchanged, also when 1004 is absent.
    GValueAttribute* folder = findValue(root, kInstalledOptionsId, 1004);
    if (result != 0 && folder != nullptr) {
        folder->setValue(3);
    }
    return result;
}

GDMCImageShiftChoiceTranslator::GDMCImageShiftChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kImageShiftRule, kImageShiftRows) {}

GDMCTransparencyInterleaveTranslator::GDMCTransparencyInterleaveTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kTransparencyInterleaveRule, kTransparencyInterleaveRows) {}
