/*
 * Maps the rendering features of the library's group "printing" to settings below the job
 * settings. Seven of the eight translators are plain data: a row table pairs setting values with
 * library names, a rule gives the paths, ids, buffer size and record kind, and the inherited
 * import and export do the work. The resolution differs because one library text governs three
 * settings, so it overrides both directions and borrows just the row lookups. Its two methods go
 * through findMembers first, which keeps an incomplete settings tree from reaching the library.
 */
#include "config/GDMCPrintRenderingTranslators.h"

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

// The values are settings values, not positions, and the rows need no order by value: the text
// "Supported" stores 2, and a stored 0 exports "OFF".
constexpr DMCRow kEdgeToEdgeChoiceRows[] = {
    {-1, u"NotSupported"}, {2, u"Supported"}, {0, u"OFF"}, {1, u"ON"}};
// With the record kind copy, a successful import also adds a copy of setting 442, already holding
// its new value, to the changed list if the caller passed one.
const DMCRowRule kEdgeToEdgeChoiceRule{
    u"printing/EdgeToEdge", u"printing/EdgeToEdge", kJobOptionsId, 442, 255, DMCRecordKind::copy};

constexpr DMCRow kEconomodeChoiceRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
const DMCRowRule kEconomodeChoiceRule{
    u"printing/EconoMode", u"printing/EconoMode", kJobOptionsId, 252, 255, DMCRecordKind::copy};

constexpr DMCRow kRasterizationChoiceRows[] = {{0, u"RasterizationAuto"},
                                               {1, u"RasterizationVector"},
                                               {2, u"RasterizationGRaster"},
                                               {3, u"RasterizationRaster"}};
// The record kind none means the import updates setting 255 but adds nothing to the changed list,
// even when the caller passes one.
const DMCRowRule kRasterizationChoiceRule{u"printing/RasterizationChoice",
                                          u"printing/RasterizationChoice",
                                          kJobOptionsId,
                                          255,
                                          128,
                                          DMCRecordKind::none};

// Row order matters here because -1 and 5 occur twice and export takes the first row with the
// value. Importing "MaxValue" stores 5, which then exports as "PageProtA4"; likewise "MinValue"
// comes back as "NotSupported". Moving the two limit rows up would change the exported names.
constexpr DMCRow kMetChoiceRows[] = {{-1, u"NotSupported"},
                                     {1, u"ON"},
                                     {0, u"OFF"},
                                     {2, u"PageProtOff"},
                                     {3, u"PageProtLetter"},
                                     {4, u"PageProtLegal"},
                                     {5, u"PageProtA4"},
                                     {-1, u"MinValue"},
                                     {5, u"MaxValue"}};
const DMCRowRule kMetChoiceRule{
    u"printing/MetChoice", u"printing/MetChoice", kJobOptionsId, 251, 128, DMCRecordKind::none};

// As with the table above, the limit names are accepted on import but lose to earlier rows on
// export: 4 goes out as "ON" and -1 as "NotSupported".
constexpr DMCRow kRetChoiceRows[] = {{-1, u"NotSupported"}, {0, u"OFF"},     {1, u"Light"},
                                     {2, u"Medium"},        {3, u"Dark"},    {4, u"ON"},
                                     {-1, u"MinValue"},     {4, u"MaxValue"}};
const DMCRowRule kRetChoiceRule{
    u"printing/RetChoice", u"printing/RetChoice", kJobOptionsId, 250, 128, DMCRecordKind::none};

constexpr DMCRow kPatternScalingChoiceRows[] = {{0, u"NeverScalePatterns"},
                                                {1, u"AlwaysScalePatterns"}};
const DMCRowRule kPatternScalingChoiceRule{u"printing/PatternScalingChoice",
                                           u"printing/PatternScalingChoice",
                                           kJobOptionsId,
                                           277,
                                           128,
                                           DMCRecordKind::none};

constexpr DMCRow kPrintTextAsBlackRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
// The scope root makes the lookup search the whole tree for the setting, though the job settings
// must still exist. The record kind fresh puts a newly built attribute with the row's value and
// this id into the changed list instead of a copy of the setting.
const DMCRowRule kPrintTextAsBlackRule{
    u"printing/TextAsBlack", u"printing/TextAsBlack", kJobOptionsId, kTextAsBlackId, 255,
    DMCRecordKind::fresh,    DMCMemberScope::root};

// The row of "SWIFTEL_1200" and the mode it selects; every other row selects mode 1.
constexpr std::int16_t kSwiftelRow = 0;
constexpr std::int16_t kSwiftelMode = 2;

// The first column is the value stored in both resolutions, not the row's position: "SWIFTEL_1200"
// stands third but has the value 0, which is what kSwiftelRow is compared with.
constexpr DMCRow kResolutionChoiceRows[] = {{2, u"600dpi"},           {3, u"300dpi"},
                                            {0, u"SWIFTEL_1200"},     {1, u"CRISPEL_1200"},
                                            {4, u"CRISPEL_1200_141"}, {5, u"CRISPEL_1200_180"},
                                            {6, u"CRISPEL_1200_212"}};
// The overriding import and export take the paths and the buffer size from this rule; the settings
// themselves are located by findMembers.
const DMCRowRule kResolutionChoiceRule{
    u"printing/Resolution", u"printing/Resolution", kJobOptionsId, kXResolutionId, 128,
    DMCRecordKind::none};

} // namespace

// The base class keeps a reference to the rule and a span over the rows, copying neither, so both
// must outlive the translator. The constants above last for the whole program; a local or
// temporary rule would dangle.
GDMCEdgeToEdgeChoiceTranslator::GDMCEdgeToEdgeChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kEdgeToEdgeChoiceRule, kEdgeToEdgeChoiceRows) {}

GDMCEconomodeChoiceTranslator::GDMCEconomodeChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kEconomodeChoiceRule, kEconomodeChoiceRows) {}

GDMCRasterizationChoiceTranslator::GDMCRasterizationChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kRasterizationChoiceRule, kRasterizationChoiceRows) {}

GDMCMetChoiceTranslator::GDMCMetChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kMetChoiceRule, kMetChoiceRows) {}

GDMCRetChoiceTranslator::GDMCRetChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kRetChoiceRule, kRetChoiceRows) {}

GDMCPatternScalingChoiceTranslator::GDMCPatternScalingChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kPatternScalingChoiceRule, kPatternScalingChoiceRows) {}

GDMCPrintTextAsBlackTranslator::GDMCPrintTextAsBlackTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kPrintTextAsBlackRule, kPrintTextAsBlackRows) {}

GDMCResolutionChoiceTranslator::GDMCResolutionChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kResolutionChoiceRule, kResolutionChoiceRows) {}

bool GDMCResolutionChoiceTranslator::findMembers(const MPersistent* root, Members& members) {
    const auto* settings = findSettingAs<GAttributeComposite>(root, kJobOptionsId);
    const auto* resolution =
        settings != nullptr ? findSettingAs<GAttributeComposite>(settings, kResolutionId) : nullptr;
    if (resolution == nullptr) {
        return false;
    }
    // The assignment happens before the check, so on a false result the struct may hold a mix of
    // found and null pointers. Callers must not use it then.
    members = {findSettingAs<GValueAttribute>(resolution, kBitsPerPixelId),
               findSettingAs<GValueAttribute>(resolution, kXResolutionId),
               findSettingAs<GValueAttribute>(resolution, kYResolutionId)};
    return members.mode != nullptr && members.first != nullptr && members.second != nullptr;
}

// The settings are located before the library is asked, and the text is matched before anything is
// written. A missing member, a refused context or an unknown text therefore returns 0 with all
// three settings untouched.
std::int16_t GDMCResolutionChoiceTranslator::importValue(MPersistent* root, MPersistent*) {
    Members members{};
    if (!findMembers(root, members)) {
        return 0;
    }
    DMCValueBuffer buffer(rule().bufferUnits);
    if (library()->setContext(rule().importPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    const DMCRow* row = rowNamed(buffer.data());
    if (row == nullptr) {
        return 0;
    }
    // "SWIFTEL_1200" has the row value 0, giving mode 2 and both resolutions 0; "600dpi" has the
    // row value 2, giving mode 1 and both resolutions 2.
    members.mode->setValue(row->value == kSwiftelRow ? kSwiftelMode : 1);
    members.first->setValue(row->value);
    members.second->setValue(row->value);
    return 1;
}

std::int16_t GDMCResolutionChoiceTranslator::exportValue(MPersistent* root) {
    Members members{};
    // The conditional keeps members.first from being dereferenced when the lookup failed, and
    // folds that case and a value without a row into the same null. A stored 3, for example,
    // yields the row "300dpi".
    const DMCRow* row = findMembers(root, members) ? rowValued(members.first->value()) : nullptr;
    if (row == nullptr) {
        return 0;
    }
    // The library's answer is not consulted: 1 says that a name was handed over, not that it was
    // accepted.
    library()->setExport(rule().exportPath, row->name);
    return 1;
}
