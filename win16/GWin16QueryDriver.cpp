/*
 * Runs printer setup for the Windows driver: loads, edits and stores the device mode, updates the
 * configuration from the printer and handles installation on a port. extDeviceMode loads a device
 * mode, brings the configuration up to date and then applies the mode bits in a fixed order.
 * Dialogs come from a launcher of PropertySheetSeam and work on a settings tree of their own,
 * which runSheet stores when the answer is 1. The device mode and the document settings are shared
 * by these steps, so a later step works on what an earlier one left.
 */
#include "win16/GWin16QueryDriver.h"

#include "config/GWin16DMC.h"
#include "config/GWin16DeviceMode.h"
#include "config/GWin16Eac.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/GOSServicesFactory.h"
#include "driver/MassStorageFonts.h"
#include "driver/PropertySheetSeam.h"
#include "driver/SheetRequest.h"
#include "driver/UiHostBlock.h"
#include "foundation/GSettingsManager.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PlatformFiles.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin16DriverIdentifier.h"

#include <array>
#include <vector>

namespace {

constexpr std::int16_t kWindows3Class = 2;
constexpr std::int16_t kWindows95Class = 3;
// The settings kinds of the sheet: kind 3, and every kind (3 with 4) off Windows 95 and for
// the extension pages.
constexpr std::uint32_t kSheetKind = 3;
constexpr std::uint32_t kAllSheetKinds = 7;
// What the printer's update status (0x139 of 0xE4) reports.
constexpr std::int16_t kUpdated = 2;
constexpr std::int16_t kUpdateFailed = 1;
// The name copies of the host block of UI_CONFIGTOSETTINGS.
constexpr std::array<std::size_t, 3> kNameOffsets = {
    uihost::kModelNameOffset, uihost::kPrinterNameOffset, uihost::kPortNameOffset};
constexpr std::uint16_t kSmallDevmodeSize = 68;

GOSServicesFactory* factory() {
    return GOSServicesFactory::instance();
}

// Without services the answer is 0, which matches neither class above. Code that goes on after a
// match with a class therefore knows that services exist.
std::int16_t platformClass() {
    GOSServicesFactory* services = factory();
    OSVersion version;
    return services != nullptr
               ? static_cast<std::int16_t>(osPlatformClass(services->osVersion(version)))
               : 0;
}

// A setting that is missing does not count as holding the wanted value, even when 0 is wanted.
bool hasValue(const MPersistent* tree, std::int32_t id, std::int16_t wanted) {
    std::int16_t value = 0;
    return settingValue(tree, id, value) && value == wanted;
}

// Sets the value of the member, inserting one when the tree has none.
void setMember(MPersistent& tree, std::int32_t id, std::int16_t value) {
    // A member that refuses the value is replaced like a missing one: it is taken out of the tree
    // and deleted here before the new one goes in, so the id does not occur twice.
    if (MPersistent* member = tree.findById(id);
        member == nullptr || !setAttributeValue(member, value)) {
        delete tree.removeById(id);
        tree.insert(new GValueAttribute(value, id));
    }
}

// The extension pages take every page offered.
BOOL acceptEveryPage(DWORD, DWORD) {
    return 1;
}

std::string printerKey(const GDriver& driver) {
    return GWin16Eac::kPrintersKey + driver.printerName();
}

} // namespace

GWin16QueryDriver::GWin16QueryDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName) {
    setNames(printerName, modelName, portName);
}

GWin16QueryDriver::~GWin16QueryDriver() = default;

void GWin16QueryDriver::rebind(const GDriverIdentifier* identifier) {
    GQueryDriver::rebind(identifier);
    GWin16Driver::rebind(identifier);
    if (const auto* device = dynamic_cast<const GWin16DriverIdentifier*>(identifier)) {
        setNames(device->printerName(), device->modelName(), device->portName());
    }
}

// A prompt followed by a store, with no device mode passed in or out; the answer is dropped.
void GWin16QueryDriver::deviceMode(HANDLE16 window, HANDLE16 instance) {
    extDeviceMode(window, instance, nullptr, 0, nullptr, 0, {}, kPrompt | kUpdate);
}

// Entry for device mode requests. The answer starts at -1 and is replaced by the steps that do
// something; the upkeep steps run before the mode bits, so a sheet or a copy works with the
// updated configuration.
std::int16_t GWin16QueryDriver::extDeviceMode(HANDLE16 window, HANDLE16, BYTE* out, DWORD outSize,
                                              const BYTE* in, DWORD inSize,
                                              const std::string& profile, std::int16_t mode) {
    // Mode 0 asks for the buffer size, and is answered before anything is loaded or changed.
    if (mode == 0) {
        return (appFlags() & GWin16DeviceMode::kShortDevmodeFlags) != 0 ? kSmallDevmodeSize
                                                                        : kDevmodeSize;
    }
    std::int16_t answer = -1;
    if (!profile.empty()) {
        setProfileName(profile);
    }
    std::int16_t ok = ensureDeviceMode(profile);
    if (ok != 0) {
        MPersistent* document = documentSettings();
        if (MPersistent* part =
                document != nullptr ? document->findById(kDocumentSettingsId) : nullptr) {
            updateLastUpdated();
            runAutomaticConfiguration(*part);
            registerDimmFontFile();
        }
    }
    synchronizeConfiguration(profile, answer);
    recordPendingAttempt();
    switchThaiTrueType(profile, answer);
    applyModeBits(window, out, outSize, in, inSize, profile, mode, ok, answer);
    if (!profile.empty()) {
        clearProfileName();
    }
    return answer;
}

// Answers 1 when a device mode is held or could be loaded, 0 otherwise. With 0 the steps in
// applyModeBits are skipped.
std::int16_t GWin16QueryDriver::ensureDeviceMode(const std::string& profile) {
    // Every later step works on a device mode: without one yet (and with a profile always)
    // the stored default is loaded.
    if (!profile.empty() || GWin16Driver::deviceMode() == nullptr) {
        return loadDeviceMode(nullptr, 0, profile) != 0 ? 1 : 0;
    }
    return 1;
}

void GWin16QueryDriver::updateLastUpdated() {
    GOSServicesFactory* services = factory();
    // A stored date replaces NONE, the default for a missing entry, so a printer that has a date
    // is left alone. The type is written after the date has been stored, so it does not stand
    // alone.
    if (services != nullptr && services->getPrinterString(*this, "LastUpdated", "NONE") == "NONE" &&
        stampLastUpdated()) {
        services->setPrinterString(*this, "LastUpdateType", "Default");
    }
}

bool GWin16QueryDriver::stampLastUpdated() {
    const std::string date = GWin16DMC::localDate();
    return !date.empty() && factory()->setPrinterString(*this, "LastUpdated", date);
}

void GWin16QueryDriver::runAutomaticConfiguration(MPersistent& document) {
    GOSServicesFactory* services = factory();
    // platformClass answers 0 without services, so services can be used unchecked past this line.
    if (!hasValue(&document, kSecondQueryFlagId, 1) || platformClass() != kWindows95Class) {
        return;
    }
    const std::unique_ptr<GWin16Eac> eac(services->createEac(printerName(), *this));
    if (eac == nullptr) {
        return;
    }
    const MPersistent* feeder = findSetting(printerConfiguration(), kFeederConfigurationId);
    if (eac->isActive()) {
        if (!hasValue(&document, kUpdateOnOpenId, 1)) {
            return;
        }
        // Failed until the printer reports: a status left from an earlier update does not make
        // one that never reached the printer a success.
        setAttributeValue(findSetting(feeder, kAgentUpdateStatusId), kUpdateFailed);
        const std::uint16_t status = updateConfigurationFromPrinter(0);
        // Looked up again, because the update may have rebuilt the configuration and left the
        // earlier pointer stale.
        feeder = findSetting(printerConfiguration(), kFeederConfigurationId);
        std::int16_t update = 0;
        if (settingValue(feeder, kAgentUpdateStatusId, update) && update == kUpdated) {
            const std::string date = GWin16DMC::localDate();
            services->setPrinterString(*this, "EACLastUpdate", date.empty() ? "ERROR" : date);
            services->setPrinterString(*this, "LastUpdateType", "Auto");
        } else if (update == kUpdateFailed) {
            services->setPrinterString(*this, "EACLastUpdate", "FAILED");
        }
        if (status == 0 && documentSettings() != nullptr) {
            storeBaseSettings(*documentSettings());
        }
    } else if (services->getPrinterString(*this, "EACLastUpdate", "NONE") == "NONE" &&
               hasValue(feeder, kAgentUpdateStatusId, 0)) {
        // Reached when the agent is inactive, no result is on record and the status is 0. The
        // entry then holds ERROR, so the NONE test fails next time.
        services->setPrinterString(*this, "EACLastUpdate", "ERROR");
    }
}

// Lets the converter synchronize the document settings. The document must have the first-query
// flag set, and a Stale entry of TRUE stops the call. The result is the converter's, or 0 when it
// did not run; answer changes when the new settings were stored.
std::int16_t GWin16QueryDriver::synchronizeConfiguration(const std::string& profile,
                                                         std::int16_t& answer) {
    GOSServicesFactory* services = factory();
    MPersistent* document = documentSettings();
    if (services == nullptr || document == nullptr || !hasValue(document, kFirstQueryFlagId, 1)) {
        return 0;
    }
    const std::string key = printerKey(*this);
    if (services->readMachineString(key + GWin16Eac::kDriverDataKey, "Stale", "FALSE") == "TRUE") {
        return 0;
    }
    // A port with a backslash is a network port.
    const bool network =
        services->readMachineString(key, "Port", "File").find('\\') != std::string::npos;
    std::int16_t synchronized = 0;
    {
        GWin16DMC converter(document, this);
        synchronized = converter.synchronize(printerName(), network ? 1 : 0);
        // The default device mode follows after the base settings are stored, and posts the change
        // instead of broadcasting it. A pending attempt is recorded here already, so the call in
        // extDeviceMode finds the flag cleared.
        if (synchronized == 1 && storeBaseSettings(*document) != 0) {
            recordPendingAttempt();
            answer = storeDefaultDevmode(profile, true);
        }
    }
    services->setPrinterString(*this, "Stale", "TRUE");
    return synchronized;
}

// The flag lives in the shared chain and serves one attempt: it is cleared whether or not
// recordConfigAttempt could write.
void GWin16QueryDriver::recordPendingAttempt() {
    GTaskMutexChain& chain = GTaskMutexChain::instance();
    if (chain.configAttemptFlag()) {
        recordConfigAttempt(1);
        chain.setConfigAttemptFlag(false);
    }
}

std::int16_t GWin16QueryDriver::switchThaiTrueType(const std::string& profile,
                                                   std::int16_t& answer) {
    GOSServicesFactory* services = factory();
    // On a Thai system this runs once for a printer: the entry is set to 1 before the setting is
    // changed, and later calls stop here.
    if (services == nullptr || !services->isThaiLocale() ||
        services->getPrinterNumber(*this, "Thai9xTTasBM", 0) != 0) {
        return 0;
    }
    services->setPrinterNumber(*this, "Thai9xTTasBM", 1);
    MPersistent* document = documentSettings();
    const GValueAttribute bitmaps(1, kTrueTypeAsBitmapId);
    if (document != nullptr && document->replaceById(kTrueTypeAsBitmapId, &bitmaps) &&
        storeBaseSettings(*document) != 0) {
        answer = storeDefaultDevmode(profile, false);
    }
    return 1;
}

// Works through import, sheet, copy and store in that order. A failing step sets ok to 0 and so
// stops the ones after it; import comes first so that the sheet edits the caller's device mode,
// and copy follows the sheet so that out holds the edited one.
std::int16_t GWin16QueryDriver::applyModeBits(HANDLE16 window, BYTE* out, DWORD outSize,
                                              const BYTE* in, DWORD inSize,
                                              const std::string& profile, std::int16_t mode,
                                              std::int16_t ok, std::int16_t& answer) {
    GWin16DeviceMode* held = GWin16Driver::deviceMode();
    if (ok == 1 && (mode & kModify) != 0 && in != nullptr) {
        ok = held != nullptr && held->importDevmode(in, inSize) != 0 ? 1 : 0;
        // The document settings follow the imported device mode.
        setDeviceModeState(-1);
        answer = ok == 1 ? 1 : -1;
    }
    if (ok == 1 && (mode & kPrompt) != 0) {
        OSVersion record;
        const bool windows95 =
            factory() != nullptr && factory()->osVersion(record).type == OSVersion::kWindows95;
        answer = runSheet(window, windows95 ? kSheetKind : kAllSheetKinds, 0);
        if (answer == -1) {
            ok = 0;
        }
    }
    if (ok == 1 && (mode & kCopy) != 0 && out != nullptr) {
        ok = held != nullptr && held->copyTo(out, outSize) != 0 ? 1 : 0;
        answer = ok == 1 ? 1 : -1;
    }
    if (ok == 1 && (mode & kUpdate) != 0) {
        answer = storeDefaultDevmode(profile, false);
        ok = answer == 1 ? 1 : 0;
    }
    if (ok == 1 && mode == kPrivateBlockMode && out != nullptr) {
        answer = writePrivateBlock(out, outSize, in, inSize, mode) == 1 ? 1 : -1;
    }
    return ok;
}

// Answers 1 or 2 as the launcher gives them and -1 for anything else. The launcher is declared
// after the request and therefore destroyed before it, so the request outlives the launcher that
// showed it.
std::int16_t GWin16QueryDriver::runSheet(HANDLE16 window, std::uint32_t kindBits,
                                         std::uint32_t callerWord) {
    std::unique_ptr<SheetRequest> request = makeSheetRequest(window);
    std::unique_ptr<PropertySheetLauncher> launcher =
        request != nullptr ? PropertySheetSeam::installed().makeLauncher() : nullptr;
    if (launcher == nullptr) {
        return -1;
    }
    request->setKindBits(kindBits);
    request->setCallerWord(callerWord);
    std::int16_t answer = launcher->show(*request, 0);
    if (answer == 1 || answer == 2) {
        if (answer == 1) {
            if (storeBaseSettings(*request->settings()) == 0) {
                answer = -1;
            }
            storeShowJobName(*request->settings());
        }
    } else {
        answer = -1;
    }
    launcher->releasePages();
    return answer;
}

void GWin16QueryDriver::storeShowJobName(const MPersistent& settings) {
    std::int16_t show = 0;
    // The entry has the opposite sense: a show value of 1 writes 0, and 0 writes 1. A missing
    // setting leaves the entry as it is.
    if (settingValue(&settings, kShowJobNameId, show)) {
        factory()->setPrinterNumber(*this, "DontShowJobName", show != 0 ? 0 : 1);
    }
}

// Stores the held device mode as the default and announces it afterwards, so listeners that reload
// find the new one. Without a stored default nothing is announced and the answer is -1.
std::int16_t GWin16QueryDriver::storeDefaultDevmode(const std::string& profile, bool post) {
    GWin16DeviceMode* held = GWin16Driver::deviceMode();
    if (held == nullptr || held->storeDefault(printerName(), profile, portName()) != 1) {
        return -1;
    }
    if (post) {
        held->postChange();
    } else {
        held->broadcastChange();
    }
    return 1;
}

std::int16_t GWin16QueryDriver::advancedSetupDialog(HANDLE16 window, HANDLE16, const BYTE* in,
                                                    DWORD inSize, BYTE* out, DWORD outSize) {
    GWin16DeviceMode::PublicRecord record;
    if (in == nullptr || out == nullptr ||
        !GWin16DeviceMode::readPublicRecord(in, inSize, record) || record.dmSpecVersion < 0x300) {
        return -1;
    }
    if (loadDeviceMode(in, inSize, {}) == 0) {
        return -1;
    }
    // The word at 26 tells the sheet that it serves the advanced setup.
    std::int16_t answer = runSheet(window, kSheetKind, 2);
    // Fetched after the sheet, because loading and the sheet may change what the driver holds. A
    // failed copy overrides the sheet's answer with -1.
    GWin16DeviceMode* held = GWin16Driver::deviceMode();
    if (held == nullptr || held->copyTo(out, outSize) == 0) {
        answer = -1;
    }
    return answer;
}

// Off Windows 3 the base settings are rebuilt from the default device mode. On it the profile
// sections are handled: a section is named by printer and port, and moves to the new port or goes
// away with the old one. With no old port the stored default is loaded.
std::int16_t GWin16QueryDriver::devInstall(HANDLE16, const std::string&, const std::string& oldPort,
                                           const std::string& newPort) {
    const std::int16_t system = platformClass();
    if (system != kWindows3Class) {
        if (loadDeviceMode(nullptr, 0, {}) == 1) {
            setDocumentSettings(createDocumentSettings());
            if (MPersistent* document = documentSettings()) {
                storeBaseSettings(*document);
            }
        }
    } else if (!oldPort.empty()) {
        const std::string file = settingsFile({});
        const std::string oldSection = profileSection();
        if (!newPort.empty()) {
            std::string port = newPort;
            // Sections are named without the colon: LPT2: as the new port gives the printer's
            // name, a comma and LPT2.
            if (port.back() == ':') {
                port.pop_back();
            }
            const std::string section = printerName() + "," + port;
            platform::WriteProfileString(section.c_str(), "SettingsFile", file.c_str());
            platform::WriteProfileString(section.c_str(), "DataFile",
                                         factory()->dataFileName(*this).c_str());
        } else if (const auto host = platform::hostPath(file); host && !file.empty()) {
            platform::deleteFile(host->string());
        }
        // A null key makes WriteProfileString delete the whole section.
        platform::WriteProfileString(oldSection.c_str(), nullptr, nullptr);
    } else {
        std::unique_ptr<GSettingsManager>(settingsManager({}));
        loadDeviceMode(nullptr, 0, {});
    }
    if (!newPort.empty()) {
        registerDimmFontFile();
    }
    return 1;
}

// Reads the installed options afresh, lets the printer update them if the document asks for it,
// and writes the result back. The order matters: written earlier, the stored options would miss
// what the printer reported.
std::int16_t GWin16QueryDriver::refreshConfiguration() {
    if (documentSettingsKept() == nullptr) {
        setDocumentSettings(createBaseSettings());
    }
    MPersistent* document = documentSettingsKept();
    GOSServicesFactory* services = factory();
    if (document == nullptr || services == nullptr || platformClass() != kWindows95Class) {
        return 0;
    }
    const std::unique_ptr<GSettingsManager> manager(services->createSettingsManager(*this));
    MPersistent* read = manager != nullptr ? manager->getObject(kInstalledOptionsId) : nullptr;
    // The old options are taken out before the new ones go in, so the id is there once; with
    // nothing read, the tree is left without them.
    delete document->removeById(kInstalledOptionsId);
    if (read != nullptr) {
        document->insert(read);
    }
    const MPersistent* part = document->findById(kDocumentSettingsId);
    if (part == nullptr) {
        return 0;
    }
    if (hasValue(part, kUpdateOnOpenId, 1)) {
        updateConfigurationFromPrinter(0);
    }
    if (manager != nullptr) {
        manager->setObject(static_cast<std::uint32_t>(kInstalledOptionsId),
                           document->findById(kInstalledOptionsId));
    }
    registerDimmFontFile();
    return 1;
}

// A status other than 0 from the base class, or a flag other than 0, ends the call there.
// Otherwise a host block describing this driver goes to the installed PropertySheetSeam, and its
// answer is returned.
std::uint16_t GWin16QueryDriver::updateConfigurationFromPrinter(std::int16_t flag) {
    const std::uint16_t status = GDriver::updateConfigurationFromPrinter(flag);
    if (status != 0 || flag != 0) {
        return status;
    }
    if (documentSettingsKept() == nullptr) {
        setDocumentSettings(createBaseSettings());
    }
    // The host block: size, the driver, its document settings and device tree, the module
    // instance, 26 zero bytes, then copies of the model, printer and port names.
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    std::array<BYTE, uihost::kSize> block{};
    std::vector<FARREF> made;
    // Turns an object into a far reference and notes it for removal below; a null object gives 0
    // and is not noted.
    const auto file = [&](void* object, std::uint16_t kind, std::size_t size) {
        const FARREF reference = object != nullptr ? table.add(object, kind, size) : 0;
        if (reference != 0) {
            made.push_back(reference);
        }
        return reference;
    };
    uihost::UiHostBlock host(block.data(), block.size());
    host.setField16(uihost::kSizeOffset, uihost::kSize);
    host.setField32(uihost::kDriverOffset,
                    file(static_cast<GDriver*>(this), GDriverServer::kDriverReferenceKind, 0));
    host.setField32(uihost::kSettingsOffset,
                    file(documentSettingsKept(), uihost::kSettingsKind, 0));
    host.setField32(uihost::kDeviceTreeOffset, file(deviceTree(), uihost::kSettingsKind, 0));
    host.setField32(uihost::kInstanceOffset,
                    factory() != nullptr ? factory()->instanceHandle() : 0);
    // These strings have to stay alive until the references are removed, since the table is given
    // pointers into them. The order must match kNameOffsets: model, printer, port. The sizes count
    // the closing zero, so LPT1: takes 6 bytes.
    std::array<std::string, 3> names = {modelName(), printerName(), portName()};
    for (std::size_t i = 0; i < names.size(); ++i) {
        host.setField32(kNameOffsets[i],
                        file(names[i].data(), uihost::kNameKind, names[i].size() + 1));
    }
    const std::int16_t answer =
        PropertySheetSeam::installed().configToSettings(block.data(), block.size());
    // The references lead to locals and to this driver, so none may remain in the table after the
    // call.
    for (const FARREF reference : made) {
        table.remove(reference);
    }
    return static_cast<std::uint16_t>(answer);
}

std::int16_t GWin16QueryDriver::recordConfigAttempt(std::uint32_t value) {
    GOSServicesFactory* services = factory();
    return services != nullptr && services->setPrinterNumber(*this, "ConfigAttempt", value) ? 1 : 0;
}

std::int16_t GWin16QueryDriver::runExtensionPages(std::unique_ptr<GWin16DeviceMode>& mode) {
    // The caller's device mode stands in for the driver's own while the pages are shown; the same
    // swap at the end puts both back.
    swapDeviceMode(mode);
    {
        std::unique_ptr<SheetRequest> request = makeSheetRequest(platform::GetFocus());
        std::unique_ptr<PropertySheetLauncher> launcher =
            request != nullptr ? PropertySheetSeam::installed().makeLauncher() : nullptr;
        if (launcher != nullptr) {
            request->setKindBits(kAllSheetKinds);
            request->setAddPageCallback(&acceptEveryPage);
            launcher->show(*request, PropertySheetLauncher::kSinglePageCode);
            request->setKindBits(kSheetKind);
            request->setCallerWord(0);
            launcher->releasePages();
        }
    }
    swapDeviceMode(mode);
    return 1;
}

// Null without services or settings; runSheet then answers -1 and runExtensionPages shows nothing.
// The request owns its own settings tree, so edits stay out of the base settings until runSheet
// stores them.
std::unique_ptr<SheetRequest> GWin16QueryDriver::makeSheetRequest(HANDLE16 parent) {
    GOSServicesFactory* services = factory();
    std::unique_ptr<MPersistent> settings(createDocumentSettings());
    if (services == nullptr || settings == nullptr) {
        return nullptr;
    }
    const bool statusChannels =
        GCommProviderRegistry::instance().countSupporting(GDriver::kStatusChannelMask) > 0;
    setMember(*settings, kAgentUpdateStatusId, statusChannels ? 1 : 0);
    OSVersion record;
    services->osVersion(record);
    return std::make_unique<SheetRequest>(*this, record, std::move(settings),
                                          services->instanceHandle(), parent);
}

std::int16_t GWin16QueryDriver::writePrivateBlock(BYTE*, DWORD, const BYTE*, DWORD, std::int16_t) {
    return 0;
}

// Answers 0 in one case: the installed options hold the setting with value 0. Missing settings,
// missing options and other values give 1.
std::int16_t GWin16QueryDriver::formsAsBins() {
    const MPersistent* document = documentSettings();
    const MPersistent* installed =
        document != nullptr ? document->findById(kInstalledOptionsId) : nullptr;
    return installed != nullptr && hasValue(installed, kFormsAsBinsId, 0) ? 0 : 1;
}

void GWin16QueryDriver::registerDimmFontFile() {
    const GConfiguration* configuration = printerConfiguration();
    const std::string* file = settingText(configuration, kFirstDimmFontFileId);
    if (file == nullptr || file->empty()) {
        return;
    }
    std::int16_t massStorage = 0;
    if (settingValue(configuration, kDimmMassStorageId, massStorage) && massStorage != 0) {
        // Mass storage fonts are enabled before the path is filed; a value of 0 or a missing
        // setting leaves them as they are.
        setMassStorageFontsEnabled(true, *this);
    }
    // Slot 6 is the first DIMM's.
    setFontDataFilePath(*this, 6, *file);
}
