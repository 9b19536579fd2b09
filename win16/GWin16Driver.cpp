/*
 * Connects the printer driver to Windows: it owns the current device mode, builds settings trees,
 * and names papers and media for callers. loadDeviceMode replaces the device mode, stores base
 * settings when none were loaded, reads the installed options and then imports the caller's bytes.
 * Installed options, driver settings and further settings are stored apart, through a settings
 * manager that comes from the services factory on Windows 95 and otherwise works on a file named
 * in a profile. createDocumentSettings joins those parts with a copy of the device mode's
 * settings. Setting deviceModeState_ to -1 marks document settings made earlier as out of date.
 */
#include "win16/GWin16Driver.h"
#include "win16/GWin16DriverResourceModule.h"

#include "command/GPeripheral.h"
#include "command/GState.h"
#include "config/GWin16DeviceMode.h"
#include "driver/GOSServicesFactory.h"
#include "driver/MassStorageFonts.h"
#include "foundation/GFileSettingsManager.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Profile.h"
#include "platform/win16/TextCase.h"
#include "win16/GWin16DriverIdentifier.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// Passed as the default of string lookups, so that a value that is missing can be told from one
// that is stored but empty.
constexpr const char* kNoBaseName = "<none>";
constexpr const char* kSettingsFileKey = "SettingsFile";
constexpr const char* kSettingsFilePattern = "QXB&&&&&.PSD";
constexpr const char* kDisabledSlotsName = "DisabledMSDs";
constexpr const char* kQuicksetPoolName = "QuicksetPool";
// Longest value read from a profile; the buffer has one more byte for the terminating zero.
constexpr std::size_t kProfileValueLength = 260;
constexpr std::int16_t kWindows95Class = 3;
// Mass-storage slots whose state a stored "DisabledMSDs" bit keeps.
constexpr int kFirstOptionalSlot = 6;
constexpr int kLastSlot = 9;

// May be null, so the callers test it before use.
GOSServicesFactory* factory() {
    return GOSServicesFactory::instance();
}

// Without a services factory the answer is false, and the settings then go through the profile and
// its file.
bool onWindows95() {
    GOSServicesFactory* services = factory();
    OSVersion version;
    return services != nullptr && osPlatformClass(services->osVersion(version)) == kWindows95Class;
}

// The base model name: the model name before the word "series", else "pcl", and the blank in
// front of it; a name that starts with the word gives an empty base name. False when the name
// holds neither word.
bool baseModelName(const std::string& model, std::string& base) {
    // The search runs on a lower-case copy, but the result is cut from the original, so the base
    // name keeps its capitals.
    const std::string lower = platform::lowerAscii(model);
    std::size_t found = lower.find("series");
    if (found == std::string::npos) {
        found = lower.find("pcl");
    }
    if (found == std::string::npos) {
        return false;
    }
    // With "Model 5 Series" the word is found at 8, so the first 7 characters, "Model 5", remain.
    // The test for 0 keeps found - 1 from wrapping round to the largest size, which would return
    // the whole name.
    base = model.substr(0, found == 0 ? 0 : found - 1);
    return true;
}

// A settings file manager on a Windows file name (made when it does not exist, in a directory
// that exists on the system); closed when the name has no host file.
std::unique_ptr<GFileSettingsManager> openSettingsFile(const std::string& windowsName) {
    // The caller gets a manager in every case, never null; isOpen tells whether a file stands
    // behind it.
    auto manager = std::make_unique<GFileSettingsManager>();
    if (const auto host = windowsName.empty() ? std::nullopt : platform::hostPath(windowsName)) {
        // With an error code the call does not throw for a directory that cannot be made; the
        // error is not looked at here, and opening the file is still tried.
        std::error_code error;
        std::filesystem::create_directories(host->parent_path(), error);
        std::string systemName;
        toSystemString(host->string(), systemName);
        manager->open(systemName);
    }
    return manager;
}

// The resolution (0x143, 0x144 of 0xF9) and orientation (0x109) that settings ask for.
struct SettingsGeometry {
    std::int16_t orientation = 0;
    std::uint16_t xResolution = 0;
    std::uint16_t yResolution = 0;
};

// Settings that are missing count as 0, for the angle as well as for the resolutions.
SettingsGeometry geometryOf(const MPersistent* settings) {
    const MPersistent* resolution = findSetting(settings, kResolutionId);
    return {settingValue(settings, kOrientationId).value_or(0),
            static_cast<std::uint16_t>(settingValue(resolution, kXResolutionId).value_or(0)),
            static_cast<std::uint16_t>(settingValue(resolution, kYResolutionId).value_or(0))};
}

} // namespace

// The call names the class because virtual dispatch in a constructor goes no further than this
// class anyway.
GWin16Driver::GWin16Driver() {
    GWin16Driver::refreshAppFlags();
}

GWin16Driver::~GWin16Driver() = default;

void GWin16Driver::refreshAppFlags() {
    setAppFlags(platform::GETAPPFLAGS());
}

// Adds a fresh read of the application flags to the base class's rebinding.
void GWin16Driver::rebind(const GDriverIdentifier* identifier) {
    GDriver::rebind(identifier);
    refreshAppFlags();
}

// Uses the current device mode again where it can. The same bytes change nothing; no bytes while
// defaultsOnly_ is set only build the device mode anew; every other call takes the full path.
// Answers 0 only when the import answers 0.
std::int16_t GWin16Driver::loadDeviceMode(const std::uint8_t* devMode, std::uint32_t size,
                                          const std::string& profile) {
    if (deviceMode_ != nullptr) {
        if (devMode != nullptr) {
            // Compared before anything is changed, so an equal DEVMODE keeps the device mode, its
            // settings and its state.
            if (deviceMode_->equals(devMode, size) != 0) {
                return 1;
            }
            defaultsOnly_ = 0;
        } else if (defaultsOnly_ != 0) {
            // Short path for repeated calls without a DEVMODE: no base settings are stored and no
            // installed options are read.
            replaceDeviceMode(profile);
            return 1;
        } else {
            defaultsOnly_ = 1;
        }
    }
    // Set before the replacement, so document settings made from the old device mode are not taken
    // for current ones.
    deviceModeState_ = -1;
    replaceDeviceMode(profile);
    std::int16_t fresh = 1;
    // Nothing was loaded, so base settings are made, stored through the new device mode and kept
    // as the printer's default. The default is written only when storing succeeded.
    if (deviceMode_->loadedFlag() == 0) {
        fresh = 0;
        std::unique_ptr<MPersistent> base(createBaseSettings());
        if (base != nullptr && storeBaseSettings(*base) != 0) {
            deviceMode_->storeDefault(printerName(), profile, portName());
        }
    }
    // Comes after the base settings, because storeBaseSettings may just have stored the installed
    // options that are read here.
    readInstalledOptions(profile);
    if (devMode == nullptr) {
        // Becomes 1 only when the device mode came up loaded. After a start from base settings it
        // is 0, so the next call without a DEVMODE takes the full path again.
        defaultsOnly_ = fresh;
        return 1;
    }
    defaultsOnly_ = 0;
    // Only a device mode refused whole fails; its fields are taken as far as they go.
    const std::int16_t imported = deviceMode_->importDevmode(devMode, size);
    // The import may have made document settings from the settings it replaced: the next
    // ENABLE makes them again from the imported ones.
    deviceModeState_ = -1;
    return imported != 0 ? 1 : 0;
}

// Applies the stored installed options. When there are none, it restores them together with the
// other stored parts, sets the state of the optional slots and reads once more; if that gives
// nothing either, nothing is applied.
void GWin16Driver::readInstalledOptions(const std::string& profile) {
    std::unique_ptr<GSettingsManager> manager(settingsManager(profile));
    const auto readInstalled = [&manager] {
        return std::unique_ptr<MPersistent>(
            manager != nullptr ? manager->getObject(kInstalledOptionsId) : nullptr);
    };
    std::unique_ptr<MPersistent> installed = readInstalled();
    if (installed == nullptr && restoreSettingsObject(kInstalledOptionsId) == 1) {
        GOSServicesFactory* services = factory();
        std::uint32_t disabled =
            services != nullptr ? services->getPrinterNumber(*this, kDisabledSlotsName, 0xFFFFFFFF)
                                : 0;
        // All bits set is the default for a value that is not stored. Left as it is, it would
        // count as every slot disabled, so it becomes 0.
        if (disabled == 0xFFFFFFFF) {
            disabled = 0;
        }
        // A set bit leaves its slot alone: with 0x40, bit 6, slot 6 is skipped and slots 7, 8 and
        // 9 get state 1.
        for (int slot = kFirstOptionalSlot; slot <= kLastSlot; ++slot) {
            if ((disabled & (1u << slot)) == 0) {
                setMassStorageDeviceState(*this, slot, 1);
            }
        }
        restoreSettingsObject(kDriverSettingsId);
        restoreSettingsObject(kFurtherSettingsId);
        restoreNamedSettingsObject(kQuicksetPoolName);
        // Read again only after the restore and the slot states, so the options applied below are
        // those now in the store.
        installed = readInstalled();
    }
    manager.reset();
    if (installed != nullptr) {
        applyInstalledOptions(installed.get());
    }
}

// Starts from the template settings and selects a named entry in them: the stored "Base" name if
// there is one, else the base name cut from the model name, provided the configuration asks for
// that lookup. The caller owns the result.
MPersistent* GWin16Driver::createBaseSettings() {
    const GConfiguration* configuration = printerConfiguration();
    MPersistent* settings = templateSettings();
    const bool windows95 = onWindows95();
    // Stays at the marker when there is no services factory, which leads to the choice by model
    // name.
    std::string stored = kNoBaseName;
    if (GOSServicesFactory* services = factory()) {
        stored = windows95 ? services->getPrinterString(*this, "Base", kNoBaseName)
                           : services->readMachineString(profileSection(), "Base", kNoBaseName);
    }
    std::string base;
    if (stored != kNoBaseName) {
        selectNamedEntry(stored, *settings);
    } else if (settingValue(configuration, kModelLookupId).value_or(0) != 0 &&
               baseModelName(modelName(), base)) {
        selectNamedEntry(base, *settings);
    }
    // Applied last, so the values kept for the printer override what the selected entry has set.
    if (windows95) {
        applyPrinterData(*settings);
    }
    return settings;
}

// Builds one tree from a copy of the device mode's settings and the three parts stored apart. A
// missing driver or further part is filled in from base settings; without installed options or
// device mode settings the whole result is base settings. The caller owns the tree.
MPersistent* GWin16Driver::createDocumentSettings() {
    std::unique_ptr<GSettingsManager> manager(settingsManager({}));
    const auto read = [&manager](std::int32_t id) {
        return std::unique_ptr<MPersistent>(manager != nullptr ? manager->getObject(id) : nullptr);
    };
    std::unique_ptr<MPersistent> installed = read(kInstalledOptionsId);
    // Applied before the device mode's settings are copied, and the same object then becomes a
    // member of the new tree.
    if (installed != nullptr) {
        applyInstalledOptions(installed.get());
    }
    const MPersistent* current = deviceMode_ != nullptr ? deviceMode_->settings() : nullptr;
    std::unique_ptr<MPersistent> settings(current != nullptr ? current->deepCopy() : nullptr);
    bool complete = settings != nullptr && installed != nullptr;
    // Noted now because adopt moves the pointer away, and it would then test as null.
    const bool hadInstalled = installed != nullptr;
    // Insertion hands the member over to the tree, hence the release. Without a tree the member is
    // freed when the call ends.
    const auto adopt = [&settings](std::unique_ptr<MPersistent> member) {
        if (settings != nullptr && member != nullptr) {
            settings->insert(member.release());
        }
    };
    adopt(std::move(installed));

    std::unique_ptr<MPersistent> stored = read(kDriverSettingsId);
    const bool hadStored = stored != nullptr;
    if (stored != nullptr && settings != nullptr) {
        // The custom width and height of the document become a size in the list of custom sizes,
        // under the first user paper id. The size goes only into the tree being built; this method
        // does not write it back to the store.
        const MPersistent* width = settings->findById(kCustomWidthId);
        const MPersistent* height = settings->findById(kCustomHeightId);
        if (MPersistent* sizes = stored->findById(kCustomSizesId);
            sizes != nullptr && width != nullptr && height != nullptr) {
            // Tenths of a millimetre to micrometres: 2100 becomes 210000, which is 210 mm. A
            // negative or unreadable value counts as 0.
            const auto micrometres = [](const MPersistent* attribute) {
                std::int16_t tenths = 0;
                attributeValue(attribute, tenths);
                return static_cast<std::uint32_t>(std::max<std::int32_t>(0, tenths)) * 100;
            };
            sizes->insert(new GCustomMediaSize(kFirstUserPaperSize, "",
                                               GCustomMediaSize::kMicrometres, micrometres(width),
                                               micrometres(height), 0));
        }
    }
    complete = complete && hadStored;
    adopt(std::move(stored));

    std::unique_ptr<MPersistent> further = read(kFurtherSettingsId);
    const bool hadFurther = further != nullptr;
    complete = complete && hadFurther;
    adopt(std::move(further));

    if (!complete) {
        if (hadInstalled && settings != nullptr) {
            // A fresh set of base settings serves as the source of the missing parts; whatever is
            // not taken out of it is freed with it.
            std::unique_ptr<MPersistent> base(createBaseSettings());
            for (const auto& [id, had] : {std::pair{kDriverSettingsId, hadStored},
                                          std::pair{kFurtherSettingsId, hadFurther}}) {
                if (had) {
                    continue;
                }
                // Taken out rather than copied, so the member has a single owner on its way into
                // the new tree. If the base settings lack it too, the tree built so far is dropped
                // and the fallback below applies.
                std::unique_ptr<MPersistent> member(base->removeById(id));
                if (member == nullptr) {
                    settings.reset();
                    break;
                }
                // Stored while the pointer still holds the member, since the insertion gives it
                // away; a later call can then read it from the store.
                if (manager != nullptr) {
                    manager->setObject(static_cast<std::uint32_t>(id), member.get());
                }
                settings->insert(member.release());
            }
        } else {
            settings.reset();
        }
    }
    manager.reset();
    MPersistent* result = settings != nullptr ? settings.release() : createBaseSettings();
    // Clears bit 0 only: after loadDeviceMode has set -1, the state becomes -2.
    deviceModeState_ &= ~std::int32_t{1};
    return result;
}

// Splits the settings for storing and joins them again. Three parts go to the settings manager,
// the rest goes to the device mode, and the UI state goes to neither. The caller's tree is whole
// again on return, whatever the answer.
std::int16_t GWin16Driver::storeBaseSettings(MPersistent& settings) {
    std::unique_ptr<GSettingsManager> manager(settingsManager({}));
    // Has to run while the installed options are still a member of the tree.
    applyInstalledOptions(&settings);
    std::unique_ptr<MPersistent> outside(settings.removeById(kUIStateId));
    constexpr std::array<std::int32_t, 3> kStoredApart = {kFurtherSettingsId, kDriverSettingsId,
                                                          kInstalledOptionsId};
    std::array<std::unique_ptr<MPersistent>, 3> taken;
    for (std::size_t i = 0; i < kStoredApart.size(); ++i) {
        taken[i].reset(settings.removeById(kStoredApart[i]));
        // A part that the settings lack is stored as an empty state with its id, and the caller's
        // tree gains it below, so all three parts exist afterwards.
        if (taken[i] == nullptr) {
            taken[i] = std::make_unique<GState>(kStoredApart[i]);
        }
        if (manager != nullptr) {
            manager->setObject(static_cast<std::uint32_t>(kStoredApart[i]), taken[i].get());
        }
    }
    // The parts taken out are not reached by this call, only what remains in the tree.
    settings.clearSerialNumbers();
    // Without a device mode the answer is 0, although the three parts have been stored by then.
    const std::int16_t answer =
        deviceMode_ != nullptr && deviceMode_->storeSettings(&settings) == 1 ? 1 : 0;
    if (outside != nullptr) {
        settings.insert(outside.release());
    }
    for (auto& member : taken) {
        settings.insert(member.release());
    }
    return answer;
}

// Overwrites installed options with values kept for the printer. The configuration supplies a list
// that pairs an option id with the name of its value; the type of the option found under the id
// decides whether a string or a number is read. Does nothing outside Windows 95.
void GWin16Driver::applyPrinterData(MPersistent& settings) {
    GOSServicesFactory* services = factory();
    if (services == nullptr || !onWindows95()) {
        return;
    }
    MPersistent* installed = settings.findById(kInstalledOptionsId);
    const auto* names = dynamic_cast<const MAssociationList*>(
        findSetting(printerConfiguration(), kOptionValueNamesId));
    if (installed == nullptr || names == nullptr) {
        return;
    }
    for (auto it = names->createIterator(); it->advance();) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(it->current());
        const MPersistent* key = association != nullptr ? association->key() : nullptr;
        const auto* name = association != nullptr
                               ? dynamic_cast<const GStringAttribute*>(association->value())
                               : nullptr;
        // A pair whose key gives no number or whose value is not a string is passed over, and the
        // walk goes on.
        std::int16_t id = 0;
        if (name == nullptr || !attributeValue(key, id)) {
            continue;
        }
        std::string valueName;
        toSystemString(name->value(), valueName);
        MPersistent* target = installed->findById(id);
        if (auto* text = dynamic_cast<GStringAttribute*>(target)) {
            const std::string stored = services->getPrinterString(*this, valueName, kNoBaseName);
            // A string that is not stored leaves the option as it was; an empty stored one does
            // replace it.
            if (stored != kNoBaseName) {
                std::string converted;
                fromSystemString(stored, converted);
                text->setValue(converted);
            }
            continue;
        }
        const std::uint32_t number = services->getPrinterNumber(*this, valueName, 0xFFFFFFFF);
        // The default handed to the lookup comes back when no number is stored, and the option
        // keeps its value.
        if (number == 0xFFFFFFFF) {
            continue;
        }
        const auto value = static_cast<std::int16_t>(number);
        if (auto* plain = dynamic_cast<GValueAttribute*>(target)) {
            plain->setValue(value);
        } else if (auto* range = dynamic_cast<GRangeAttribute*>(target);
                   range != nullptr && range->contains(value)) {
            range->setValue(value);
        }
    }
}

// Makes a new object on each call and passes it to the caller.
GDriverIdentifier* GWin16Driver::makeIdentifier() {
    return new GWin16DriverIdentifier(printerName(), modelName(), portName());
}

// The base class's mapping comes first. A code it does not know is taken as a custom paper if it
// is high enough, and its driver id is the code plus kCustomIdOffset.
bool GWin16Driver::mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId) {
    if (GDriver::mapSystemToDriverId(systemId, driverId)) {
        return true;
    }
    // Read as unsigned, because a code from 0x8000 up is negative as a 16-bit number and would
    // otherwise fail the lower bound. The sum is kept in 32 bits so that a result above 0xFFFF can
    // be refused.
    const std::uint32_t system = static_cast<std::uint16_t>(systemId);
    const std::uint32_t custom = system + kCustomIdOffset;
    if (system < kFirstCustomSystemId || custom > 0xFFFF) {
        return false;
    }
    driverId = static_cast<std::int16_t>(custom);
    return true;
}

// Takes off the offset that mapSystemToDriverId adds. User sizes are settled by range alone,
// before the base class is asked.
bool GWin16Driver::mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId) {
    if (driverId >= kFirstUserPaperSize && driverId <= kLastUserPaperSize) {
        systemId = static_cast<std::int16_t>(driverId - kCustomIdOffset);
        return true;
    }
    return GDriver::mapDriverToSystemId(driverId, systemId);
}

// Reports the printer's media first and then the custom sizes of the settings, numbered from 1 in
// one sequence. A callback answer of 0 ends the listing. The result is the number of callbacks
// made, including the one that stopped it.
std::int32_t GWin16Driver::enumeratePaperNames(PaperNameCallback callback, void* data,
                                               std::int16_t limits, const MPersistent* settings) {
    const ResourceModule module(configurationString());
    if (!module.loaded() || callback == nullptr) {
        return 0;
    }
    const SettingsGeometry at = geometryOf(settings);
    std::uint32_t number = 0;
    bool stopped = false;
    std::int32_t count = 0;
    enumerateMedia(
        [&](const GMedia& media, std::int16_t) {
            std::string name;
            // A medium without a name is passed over before the number goes up, so the numbers
            // have no gaps.
            if (!mediaName(module, media, name)) {
                return false;
            }
            stopped = callback(++number, media.sizeId(), name, data) == 0;
            return stopped;
        },
        at.orientation, at.xResolution, at.yResolution, true, limits != 0, count);
    // A stop during the media also leaves out the custom sizes.
    if (stopped) {
        return static_cast<std::int32_t>(number);
    }
    // Without limits the bounds span 0 to 32767 in both directions; the printer's own limits
    // replace them only on request.
    GPoint smallest{0, 0};
    GPoint largest{0x7FFF, 0x7FFF};
    if (limits != 0) {
        paperSizeLimits(at.orientation, at.xResolution, at.yResolution, smallest, largest);
    }
    const MPersistent* sizes = findSetting(settings, kCustomSizesId);
    // Settings without a list of custom sizes give a null iterator, and the loop ends at once.
    for (auto it = sizes != nullptr ? sizes->createIterator() : nullptr; it && it->advance();) {
        const auto* size = dynamic_cast<const GCustomMediaSize*>(it->current());
        if (size == nullptr ||
            !customSizeFits(*size, at.xResolution, at.yResolution, smallest, largest)) {
            continue;
        }
        std::string name;
        toSystemString(size->name(), name);
        if (callback(++number, size->sizeId(), name, data) == 0) {
            break;
        }
    }
    return static_cast<std::int32_t>(number);
}

// Goes from the driver's paper id to a string number and from there to the text in the resource
// module. False when there is no mapping table, no entry for the id or no such string.
bool GWin16Driver::mediaName(const ResourceModule& module, const GMedia& media,
                             std::string& name) const {
    const GResourceMapping* mapping =
        idMappings() != nullptr ? idMappings()->findByDriverId(media.sizeId()) : nullptr;
    return mapping != nullptr && module.name(mapping->nameStringId(), name);
}

// The caller owns the manager. Outside Windows 95 it is never null, but it is closed when no
// settings file could be named.
GSettingsManager* GWin16Driver::settingsManager(const std::string& profile) {
    GOSServicesFactory* services = factory();
    if (services != nullptr && onWindows95()) {
        return services->createSettingsManager(*this);
    }
    return openSettingsFile(settingsFile(profile)).release();
}

// Finds the name of the settings file in the printer's profile section, or makes a file and
// records it there. An empty profile falls back on the name from setProfileName, and if that is
// empty too, on the system-wide profile. An empty result means there is no file.
std::string GWin16Driver::settingsFile(const std::string& profile) {
    const std::string section = profileSection();
    const std::string file = profile.empty() ? profileName_ : profile;
    char buffer[kProfileValueLength + 1] = {};
    if (file.empty()) {
        platform::GetProfileString(section.c_str(), kSettingsFileKey, "", buffer, sizeof buffer);
    } else {
        platform::GetPrivateProfileString(section.c_str(), kSettingsFileKey, "", buffer,
                                          sizeof buffer, file.c_str());
    }
    std::string name = buffer;
    GOSServicesFactory* services = factory();
    // A recorded name is returned as it stands, without opening the file; without a services
    // factory no new name can be made.
    if (!name.empty() || services == nullptr) {
        return name;
    }
    name = services->tempName(platform::GetWindowsDirectory(), kSettingsFilePattern, false);
    // Opening creates the file, and the temporary manager is gone when the condition has been
    // evaluated. A name that cannot be opened is not recorded.
    if (name.empty() || !openSettingsFile(name)->isOpen()) {
        return {};
    }
    // Written to the same profile that was searched above, so the next call finds this name
    // instead of making another file.
    if (file.empty()) {
        platform::WriteProfileString(section.c_str(), kSettingsFileKey, name.c_str());
    } else {
        platform::WritePrivateProfileString(section.c_str(), kSettingsFileKey, name.c_str(),
                                            file.c_str());
    }
    return name;
}

// An empty name is stored too, which has the effect of clearProfileName, but the answer is then 0.
std::int16_t GWin16Driver::setProfileName(const std::string& name) {
    profileName_ = name;
    return name.empty() ? 0 : 1;
}

std::int16_t GWin16Driver::clearProfileName() {
    profileName_.clear();
    return 1;
}

// Passes on the names of media only, without the custom sizes of the settings. The listing runs
// until the callback answers 0. The result is the callback's last answer, or 1 when it was never
// called.
std::int16_t GWin16Driver::enumerateMediaNames(MediaNameCallback callback, void* data, std::int16_t,
                                               const MPersistent* settings) {
    const ResourceModule module(configurationString());
    if (!module.loaded() || callback == nullptr) {
        return 1;
    }
    const SettingsGeometry at = geometryOf(settings);
    std::int16_t answer = 1;
    std::int32_t count = 0;
    enumerateMedia(
        [&](const GMedia& media, std::int16_t) {
            std::string name;
            if (!mediaName(module, media, name)) {
                return false;
            }
            answer = callback(name, data);
            return answer == 0;
        },
        at.orientation, at.xResolution, at.yResolution, false, false, count);
    return answer;
}

std::uint16_t GWin16Driver::dataSegment() {
    GOSServicesFactory* services = factory();
    return services != nullptr ? services->dataSegment() : 0;
}

// The pointer is borrowed: it belongs to the device mode and is no longer valid once that is
// replaced.
MPersistent* GWin16Driver::platformOperation34() {
    return deviceMode_ != nullptr ? deviceMode_->settings() : nullptr;
}

// After the swap each device mode still refers to the driver it came from, so both are given their
// new one. The two calls are separate statements, so the second runs even if the first fails; a
// driver without a device mode counts as success. The swap is not undone on failure.
std::int16_t GWin16Driver::exchangeDeviceMode(GWin16Driver& other) {
    deviceMode_.swap(other.deviceMode_);
    const bool mine = deviceMode_ == nullptr || deviceMode_->setDriver(*this) != 0;
    const bool theirs = other.deviceMode_ == nullptr || other.deviceMode_->setDriver(other) != 0;
    return mine && theirs ? 1 : 0;
}

// The caller receives the former device mode, which may be null, and the state marks settings made
// from it as out of date.
void GWin16Driver::swapDeviceMode(std::unique_ptr<GWin16DeviceMode>& other) {
    deviceMode_.swap(other);
    deviceModeState_ = -1;
}

// Printer name and port without its final colon: "Printer" on "LPT1:" gives "Printer,LPT1". The
// comma stays even when the port is empty.
std::string GWin16Driver::profileSection() const {
    std::string port = portName();
    if (!port.empty() && port.back() == ':') {
        port.pop_back();
    }
    return printerName() + "," + port;
}

// The old device mode is destroyed before the new one is built, so there is none while the
// constructor runs, and the two never exist side by side.
void GWin16Driver::replaceDeviceMode(const std::string& profile) {
    deviceMode_.reset();
    deviceMode_ = std::make_unique<GWin16DeviceMode>(*this, profile, portName());
}
