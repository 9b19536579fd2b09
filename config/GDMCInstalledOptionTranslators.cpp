/*
 * Holds the rules and value tables that tie features of the library's group "physical" to numbered
 * settings. A rule gives the path read on import, the path written on export, the settings group,
 * the setting number, the text buffer's size and the record kind; the rows pair setting values
 * with the library's words. The constructors only hand these constants to the base class, which
 * translates in both directions. The duplexer, binder and hard disk rules use record kind copy,
 * the other row rules none.
 */
#include "config/GDMCInstalledOptionTranslators.h"
#include "foundation/SettingIds.h"

namespace {

constexpr DMCRow kDuplexerRows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
// The two paths differ only in case: import asks for DuplexUnit, export writes duplexunit. Keep
// both spellings when editing.
const DMCRowRule kDuplexerRule{
    u"physical/DuplexUnit", u"physical/duplexunit", kInstalledOptionsId, 308, 255,
    DMCRecordKind::copy};

constexpr DMCRow kBinderRows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
const DMCRowRule kBinderRule{
    u"physical/BinderUnit", u"physical/binderunit", kInstalledOptionsId, 613, 255,
    DMCRecordKind::copy};

constexpr DMCRow kHDiskRows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
const DMCRowRule kHDiskRule{
    u"physical/PrinterHardDisk", u"physical/PrinterHardDisk", kInstalledOptionsId, 239, 255,
    DMCRecordKind::copy};

constexpr DMCRow kScannerChoiceRows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
// The buffer size includes the terminating unit: 128 leaves room for 127 characters, and the
// longest word here, NotInstalled, needs 13 units.
const DMCRowRule kScannerChoiceRule{
    u"physical/ScannerChoice", u"physical/ScannerChoice", kInstalledOptionsId, 918, 128,
    DMCRecordKind::none};

constexpr DMCRow kCollationUnitSettingRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
// Import reads CollationUnit but export writes CollationUnitSetting, so an exported value does not
// come back through the path it was written to.
const DMCRowRule kCollationUnitSettingRule{
    u"physical/CollationUnit", u"physical/CollationUnitSetting", kInstalledOptionsId, 310, 128,
    DMCRecordKind::none};

constexpr DMCRow kDeviceIsQuorixRows[] = {{1, u"Installed"}, {0, u"NotInstalled"}};
// Targets the same setting 310 as the collation unit rule. When both features are imported with a
// known word, the one translated last decides the value.
const DMCRowRule kDeviceIsQuorixRule{
    u"physical/DeviceIsQuorix", u"physical/DeviceIsQuorix", kInstalledOptionsId, 310, 32,
    DMCRecordKind::none};

// A plain number, so there are no rows. This is setting 202, not the 307 that follows the
// installed memory.
const DMCNumericRule kDriverWorkSpaceRule{u"physical/DriverWorkSpaceSetting",
                                          u"physical/DriverWorkSpaceSetting",
                                          kInstalledOptionsId,
                                          202,
                                          255,
                                          true};

constexpr DMCRow kJobRetentionAvailableRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
const DMCRowRule kJobRetentionAvailableRule{u"physical/JobRetentionAvailable",
                                            u"physical/JobRetentionAvailable",
                                            kInstalledOptionsId,
                                            441,
                                            32,
                                            DMCRecordKind::none};

constexpr DMCRow kJobRetentionEnabledRows[] = {{0, u"Disabled"}, {1, u"Enabled"}};
const DMCRowRule kJobRetentionEnabledRule{
    u"physical/JobRetention", u"physical/JobRetention", kInstalledOptionsId, 520, 32,
    DMCRecordKind::none};

constexpr DMCRow kEnvFeederChoiceRows[] = {{0, u"NotInstalled"}, {1, u"Installed"}};
const DMCRowRule kEnvFeederChoiceRule{
    u"physical/EnvFeeder", u"physical/EnvFeeder", kInstalledOptionsId, 275, 128,
    DMCRecordKind::none};

constexpr DMCRow kMonoChromeChoiceRows[] = {{0, u"OFF"}, {1, u"ON"}};
const DMCRowRule kMonoChromeChoiceRule{
    u"physical/MonoChromeChoice", u"physical/MonoChromeChoice", kInstalledOptionsId, 518, 32,
    DMCRecordKind::none};

} // namespace

// The rule and rows have static storage, so they stay valid for the translator whether the base
// class copies them or keeps references.
GDMCDuplexerTranslator::GDMCDuplexerTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kDuplexerRule, kDuplexerRows) {}

GDMCBinderTranslator::GDMCBinderTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kBinderRule, kBinderRows) {}

GDMCHDiskTranslator::GDMCHDiskTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kHDiskRule, kHDiskRows) {}

GDMCScannerChoiceTranslator::GDMCScannerChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kScannerChoiceRule, kScannerChoiceRows) {}

GDMCCollationUnitSettingTranslator::GDMCCollationUnitSettingTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kCollationUnitSettingRule, kCollationUnitSettingRows) {}

GDMCDeviceIsQuorixTranslator::GDMCDeviceIsQuorixTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kDeviceIsQuorixRule, kDeviceIsQuorixRows) {}

GDMCDriverWorkSpaceTranslator::GDMCDriverWorkSpaceTranslator(GDMCLibrary* library)
    : GDMCNumericTranslator(library, kDriverWorkSpaceRule) {}

GDMCJobRetentionAvailableTranslator::GDMCJobRetentionAvailableTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kJobRetentionAvailableRule, kJobRetentionAvailableRows) {}

GDMCJobRetentionEnabledTranslator::GDMCJobRetentionEnabledTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kJobRetentionEnabledRule, kJobRetentionEnabledRows) {}

GDMCEnvFeederChoiceTranslator::GDMCEnvFeederChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kEnvFeederChoiceRule, kEnvFeederChoiceRows) {}

GDMCMonoChromeChoiceTranslator::GDMCMonoChromeChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kMonoChromeChoiceRule, kMonoChromeChoiceRows) {}
