/*
 * Moves settings between the driver's settings tree and the configuration library, with one
 * short-lived translator per feature the library lists. Imports and exports first have the library
 * fill listBuffer_, then forEachFeature takes the names out of it one at a time and hands each
 * translator to the caller's function. Imports gather copies of changed settings in changed_ and
 * raise one of two flags; the printing flag leads to follow-up adjustments and, at destruction, to
 * storing the list with the printer. setPrinterName must run before isStale, which looks up the
 * registry by the names derived there.
 */
#include "config/GDMC.h"

#include "config/GDMCInstallableOptionTranslators.h"
#include "config/GDMCLibrary.h"
#include "config/GDMCTranslatorFactory.h"
#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/maker/entries/DMCEntries.h"
#include "platform/win16/Modules.h"

#include <array>

namespace {

constexpr const char* kPrintersKey = "System\\CurrentControlSet\\Control\\Print\\Printers";
constexpr const char* kDriverDataKey = "\\PrinterDriverData";
// Looked up among the user's registry keys, while the printers key above is looked up among the
// machine's.
constexpr const char* kConnectionsKey = "Printers\\Connections";

constexpr std::int16_t kQuicksetReportedByPrinter = 2;

// The two ids belong to different composites: source is looked up in the job or document settings,
// target in the device settings. With {250, 218}, the value of job setting 250 goes into device
// setting 218.
struct SettingPair {
    std::int32_t source;
    std::int32_t target;
};
// Job settings (362) and print-feature settings (364) onto the device settings (328).
constexpr std::array<SettingPair, 11> kJobToDevice{{{250, 218},
                                                    {277, 221},
                                                    {442, 443},
                                                    {251, 219},
                                                    {245, 402},
                                                    {405, 409},
                                                    {703, 705},
                                                    {323, 223},
                                                    {324, 224},
                                                    {325, 225},
                                                    {911, 912}}};
constexpr std::array<SettingPair, 8> kFeaturesToDevice{{{255, 242},
                                                        {293, 220},
                                                        {585, 589},
                                                        {582, 586},
                                                        {583, 587},
                                                        {584, 588},
                                                        {900, 404},
                                                        {910, 913}}};

// Compared exactly, case included, with the media type name.
constexpr std::array<const char*, 5> kPhotoMedia{"PhotoGloss", "PremPhotoGloss", "PPLPhotGlos",
                                                 "PPLPhotMatte", "ClrFastPhotoGloss"};

// A text without the separator comes back whole, so a plain local printer name passes through
// unchanged.
std::string afterLast(const std::string& text, char separator) {
    const std::size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// Both settings exist with values, and the values differ.
bool valuesDiffer(const MPersistent* a, const MPersistent* b) {
    std::int16_t first = 0;
    std::int16_t second = 0;
    return attributeValue(a, first) && attributeValue(b, second) && first != second;
}

} // namespace

// The changed list is made even when the library is unusable or there is no driver, so
// recordChange and changedList need no null check.
GDMC::GDMC(MPersistent* settingsRoot, GDriver* driver)
    : settingsRoot_(settingsRoot), library_(std::make_unique<GDMCLibrary>()), driver_(driver),
      changed_(std::make_unique<GAttributeComposite>(kOpenSettingsId)) {
    if (library_->usable() == 0 || driver_ == nullptr) {
        return;
    }
    const HANDLE16 module = platform::LoadLibrary(driver_->hookModuleName());
    // LoadLibrary reports a failure as a value below HINSTANCE_ERROR, not just as zero.
    // hookModule_ then stays 0 and the destructor has nothing to free.
    if (module < platform::HINSTANCE_ERROR) {
        return;
    }
    hookModule_ = module;
    const platform::ModuleExport* entry = platform::GetProcAddress(module, dmc::kHookEntryName);
    // A module without the export stays loaded, and the library is handed a null hook.
    library_->installHook(entry != nullptr ? reinterpret_cast<dmc::Hook>(entry->entry) : nullptr,
                          this);
}

GDMC::~GDMC() {
    // This must come before changed_ is released. Being called from a destructor, writeQuickset
    // runs in this class's version even if a derived class overrides it. Changes from
    // importConfiguration alone do not cause the list to be stored.
    if (printingChanged_ != 0) {
        writeQuickset(changed_.get());
    }
    if (hookModule_ != 0) {
        platform::FreeLibrary(hookModule_);
    }
    library_.reset();
    changed_.reset();
}

void GDMC::setPrinterName(const std::string& name) {
    currentName_ = name;
    // Cuts from the last comma on, so a port given after the name is dropped. This has to precede
    // the step below that puts commas in place of backslashes.
    if (const std::size_t comma = currentName_.rfind(','); comma != std::string::npos) {
        currentName_.erase(comma);
    }
    // Given \\srv\laser, the short name becomes laser, the full name keeps \\srv\laser, and the
    // connection and current names become ,,srv,laser because a backslash would split a registry
    // key. For a name without backslashes all of them stay equal.
    shortNameCopy_ = fullName_ = shortName_ = connectionName_ = currentName_;
    shortNameCopy_ = shortName_ = afterLast(shortNameCopy_, '\\');
    if (connectionName_.find('\\') != std::string::npos) {
        for (char& unit : connectionName_) {
            unit = unit == '\\' ? ',' : unit;
        }
        currentName_ = connectionName_;
    }
}

std::int16_t GDMC::isStale() {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    // Kinds above 2 are answered without a registry lookup, and currentName_ stays as
    // setPrinterName left it.
    if (printerKind_ > 2) {
        return 0;
    }
    if (services == nullptr) {
        return 1;
    }
    // Kind 2 is looked up by the comma form of the name. Once the key is found, the run goes back
    // to the full name with its backslashes.
    if (printerKind_ == 2) {
        const std::string key = std::string(kConnectionsKey) + "\\" + connectionName_;
        if (!services->userKeyExists(key)) {
            return 1;
        }
        currentName_ = fullName_;
        return services->readUserString(key, "Stale", "FALSE") == "TRUE" ? 1 : 0;
    }
    // The short name is tried first, then the comma form; the first key that exists decides both
    // the answer and the run's name. A missing "Stale" value reads as "FALSE", so a known printer
    // without the mark counts as up to date.
    for (const auto& [name, runName] :
         {std::pair{&shortName_, &shortNameCopy_}, std::pair{&connectionName_, &fullName_}}) {
        const std::string key = std::string(kPrintersKey) + "\\" + *name;
        if (services->machineKeyExists(key)) {
            currentName_ = *runName;
            return services->readMachineString(key + kDriverDataKey, "Stale", "FALSE") == "TRUE"
                       ? 1
                       : 0;
        }
    }
    return 1;
}

std::int16_t GDMC::isQuicksetMode() {
    const auto* options = driver_ != nullptr
                              ? findSettingAs<GAttributeComposite>(driver_->printerConfiguration(),
                                                                   kFeederConfigurationId)
                              : nullptr;
    return settingValue(options, kAgentUpdateStatusId) == kQuicksetReportedByPrinter ? 1 : 0;
}

std::int16_t GDMC::writeQuickset(const MPersistent* object) {
    if (object == nullptr) {
        return 1;
    }
    GOSServicesFactory* services = GOSServicesFactory::instance();
    return services != nullptr && driver_ != nullptr &&
                   services->saveObject(*driver_, "DMCQuickset", *object)
               ? 1
               : 0;
}

void GDMC::setPrinterString(const char* name, const std::string& text) {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (services != nullptr && driver_ != nullptr) {
        services->setPrinterString(*driver_, name, text);
    }
}

void GDMC::forEachFeature(const std::function<void(GDMCTranslator&)>& run) {
    // The caller must have filled listBuffer_ through enumFeatures first. A name for which the
    // factory makes no translator is skipped, though it still counts towards the limit.
    const DMCTranslatorContext context{library_.get(), driver_, settingsRoot_};
    nameBuffer_.refill();
    for (int count = 0;
         count < kMaxFeatures && library_->enumListToken(nameBuffer_.data(), listBuffer_.data(),
                                                         nameBuffer_.capacity()) != 0;
         ++count) {
        std::unique_ptr<GDMCTranslator> translator(createTranslator(context, nameBuffer_.data()));
        if (translator != nullptr) {
            run(*translator);
        }
        nameBuffer_.refill();
    }
}

std::int16_t GDMC::importConfiguration() {
    if (library_->usable() == 0) {
        return 0;
    }
    listBuffer_.refill();
    if (library_->enumFeatures(u"physical", listBuffer_.data(), listBuffer_.capacity()) != 1) {
        return 0;
    }
    // The bundle has its own translator and is imported ahead of the listed features; a change in
    // it counts like a change in a feature.
    if (GDMCBundleTranslator(library_.get(), driver_).importValue(settingsRoot_, changed_.get()) !=
        0) {
        configurationChanged_ = 1;
    }
    forEachFeature([this](GDMCTranslator& translator) {
        if (translator.importValue(settingsRoot_, changed_.get()) != 0) {
            configurationChanged_ = 1;
        }
    });
    // Installed options are applied once, after every feature has been read, so the driver sees
    // the finished tree. The flag is not lowered again, so a later import on the same object
    // applies them even if it changes nothing itself.
    if (configurationChanged_ != 0) {
        if (driver_ != nullptr) {
            driver_->applyInstalledOptions(settingsRoot_);
        }
        setPrinterString("LastUpdateType", "Admin");
    }
    return 1;
}

std::int16_t GDMC::importPrinting() {
    listBuffer_.refill();
    if (library_->enumFeatures(u"printing", listBuffer_.data(), listBuffer_.capacity()) == 0) {
        return 0;
    }
    forEachFeature([this](GDMCTranslator& translator) {
        if (translator.importValue(settingsRoot_, changed_.get()) != 0) {
            printingChanged_ = 1;
        }
    });
    // Runs after the loop because the adjustment weighs several settings against each other. What
    // it records is stored too, since the flag is already raised for the destructor.
    if (printingChanged_ != 0) {
        adjustPrintingAfterImport();
    }
    return 1;
}

std::int16_t GDMC::exportFeatures(const char16_t* groupPath) {
    if (library_->usable() == 0) {
        return 0;
    }
    listBuffer_.refill();
    if (library_->enumFeatures(groupPath, listBuffer_.data(), listBuffer_.capacity()) != 1) {
        return 0;
    }
    // Only this group takes the bundle along. The translators' own results are not looked at, so 1
    // means that the list was read, not that each feature was exported.
    if (wideEquals(groupPath, u"factory/physical") != 0) {
        GDMCBundleTranslator(library_.get(), driver_).exportValue(settingsRoot_);
    }
    forEachFeature([this](GDMCTranslator& translator) { translator.exportValue(settingsRoot_); });
    return 1;
}

void GDMC::recordChange(const MPersistent& setting) {
    // The copy freezes the value at this moment, so callers set the new value before recording it.
    changed_->insert(setting.deepCopy());
}

void GDMC::adjustPrintingAfterImport() {
    const MPersistent* job = findSettingAs<GAttributeComposite>(settingsRoot_, kJobOptionsId);
    MPersistent* mode = findSetting(job, kPrintQualityId);
    MPersistent* resolution = findSetting(job, kResolutionId);
    const MPersistent* features =
        findSettingAs<GAttributeComposite>(settingsRoot_, kDocumentSettingsId);
    // Without a print quality setting there is no resolution to work out. Instead, a difference in
    // either of two text settings makes the device settings follow in full, not just in the
    // setting that differs. A setting missing on one side does not count as a difference.
    if (mode == nullptr) {
        MPersistent* device = findSettingAs<GAttributeComposite>(settingsRoot_, kDeviceSettingsId);
        if (device != nullptr && features != nullptr &&
            (valuesDiffer(findSetting(features, kTrueTypeAsBitmapId),
                          findSetting(device, kDeviceTrueTypeAsBitmapId)) ||
             valuesDiffer(findSetting(features, kTextAsBlackId),
                          findSetting(device, kDeviceTextAsBlackId)))) {
            copyPrintingToDevice(device);
        }
        return;
    }
    const auto* media = findSettingAs<GStringAttribute>(features, kMediaTypeNameId);
    if (media == nullptr || resolution == nullptr) {
        return;
    }
    MPersistent* x = findSetting(resolution, kXResolutionId);
    MPersistent* y = findSetting(resolution, kYResolutionId);
    if (x == nullptr || y == nullptr) {
        return;
    }
    // Quality 1 gives 600 and -1 gives 300 whatever the media. Any other quality, such as the
    // initial 0, leaves it to the media: "Plain" gives 300, another name 600.
    std::int16_t quality = 0;
    attributeValue(mode, quality);
    std::int16_t dpi = quality == 1                ? 600
                       : quality == -1             ? 300
                       : media->value() == "Plain" ? 300
                                                   : 600;
    // Overrides the choice above: quality -1 with a different first page ends at 600, not 300.
    if (settingValue(features, kDifferentFirstPageId) == 1) {
        dpi = 600;
    }
    // A photo media name switches the photo setting on and leaves the resolution alone; another
    // name does not switch it off here.
    for (const char* photo : kPhotoMedia) {
        if (media->value() == photo) {
            if (MPersistent* photoMedia = findSetting(job, kPhotoMediaId)) {
                setAttributeValue(photoMedia, 1);
                recordChange(*photoMedia);
            }
            break;
        }
    }
    // Both axes get the same value and are recorded even if they held it already.
    for (MPersistent* value : {x, y}) {
        setAttributeValue(value, dpi);
        recordChange(*value);
    }
}

void GDMC::copyPrintingToDevice(MPersistent* target) {
    const MPersistent* job = findSettingAs<GAttributeComposite>(settingsRoot_, kJobOptionsId);
    const MPersistent* features =
        findSettingAs<GAttributeComposite>(settingsRoot_, kDocumentSettingsId);
    // All three composites are required before anything is copied, so the device settings never
    // receive just the job half.
    if (target == nullptr || job == nullptr || features == nullptr) {
        return;
    }
    auto copyPairs = [&](const MPersistent* from, const auto& pairs) {
        for (const SettingPair& pair : pairs) {
            std::int16_t value = 0;
            MPersistent* to = findSetting(target, pair.target);
            // A pair is skipped when the target is absent or the source has no value, leaving the
            // device setting as it was. Copied settings are recorded even when the value is the
            // same.
            if (to != nullptr && attributeValue(findSetting(from, pair.source), value)) {
                setAttributeValue(to, value);
                recordChange(*to);
            }
        }
    };
    copyPairs(job, kJobToDevice);
    copyPairs(features, kFeaturesToDevice);
}
