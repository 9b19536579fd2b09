// The paper handling of extensions: their input-tray and output-bin devices in the bin pool,
// the system-to-driver tray mapping, the driver-to-page-language tray association, the
// driver-to-PJL bin association and the installed-option names 315 / 316. The tables are kept
// under their names in the printer values, where applying the installed options finds them.
//
// Numbering: tray t is driver tray t + 32 (up to 51), system id t + 288, name string t + 10550;
// bin b is bin id b + 41 (up to 70) and PJL key b + 30 (up to 59).
#include "command/GPeripheral.h"
#include "driver/GDriver.h"
#include "driver/GExtensionHost.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"

#include <memory>
#include <span>
#include <tuple>
#include <utility>

using namespace extension;

namespace {

// Adds an extension's trays and bins to the driver's paper handling and takes them out again. Both
// operations build a PaperChange, which asks the extension for its devices and finds the bin pool;
// without a pool they only report the status. They then change the pool, look up the maps of each
// kind with findTrayMaps or findBinMap, and change the maps and option names. The map pointers may
// be used only after their find call has answered true. PaperTable decides which copy of a table
// is changed, and its save writes that copy under the table's name.
constexpr const char* kOSTrayMapName = "ZOROSTrayMap";
constexpr const char* kPdlTrayMapName = "ZORPDLTrayMap";
constexpr const char* kPjlBinMapName = "ZORPJLBinMap";

constexpr int kTrayIdBase = 32;
constexpr int kLastTrayId = 51;
constexpr int kSystemTrayBase = 288;
constexpr int kTrayNameBase = 10550;
constexpr int kBinIdBase = 41;
constexpr int kLastBinId = 70;
constexpr int kPjlKeyBase = 30;
constexpr int kLastPjlKey = 59;

// Names from an extension may be null, and a std::string must not be built from a null pointer.
std::string textOf(const char* text) {
    return text != nullptr ? text : "";
}

// A table stored under its name in the printer values (owned), else the one in the settings.
class PaperTable {
public:
    // The stored copy wins over the one in the settings. Only a stored copy is owned and freed
    // here; the settings' table is borrowed, and the result is null when neither exists. The name
    // is kept as a bare pointer, so it must outlive the object, as the constants above do.
    PaperTable(GDriver& driver, const char* name, MPersistent* inSettings) : name_(name) {
        if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
            stored_.reset(factory->loadNamedObject(driver, name, 0));
        }
        table_ = stored_ != nullptr ? stored_.get() : inSettings;
    }
    MPersistent* get() const { return table_; }
    // Null both when there is no table and when the table is of another type, so callers need just
    // one check.
    template <class T> T* as() const { return dynamic_cast<T*>(table_); }
    // A table that came from the settings is also written under its name, so a later PaperTable
    // that can load that copy works on it instead of the settings' one.
    void save(GDriver& driver) const {
        GOSServicesFactory* factory = GOSServicesFactory::instance();
        if (factory != nullptr && table_ != nullptr) {
            factory->saveObject(driver, name_, *table_);
        }
    }

private:
    const char* name_;
    std::unique_ptr<MPersistent> stored_;
    MPersistent* table_ = nullptr;
};

MPersistent* peripheralConfiguration(const GPeripheral* printer, std::int32_t member) {
    const auto* peripheral = dynamic_cast<const GPeripheral*>(findSetting(printer, member));
    return peripheral != nullptr ? peripheral->configuration() : nullptr;
}

// The devices that getTrays or getBins hand out; none when the call fails.
template <class Device, class Getter>
std::pair<WORD, std::span<const Device>> askDevices(Getter getter, bool asked, WORD language) {
    // A kind that was not asked for, or that the extension has no function for, gives kMissing and
    // no devices.
    if (!asked || getter == nullptr) {
        return {kMissing, {}};
    }
    const Device* devices = nullptr;
    WORD count = 0;
    const WORD status = getter(&devices, &count, language);
    // The status is passed on unchanged, so a successful call that hands out a null array gives
    // kOk with an empty span. A span with devices therefore implies kOk.
    if (status != kOk || devices == nullptr) {
        return {status, {}};
    }
    // The span only points at the extension's own array, which must stay valid until the whole
    // change is done.
    return {status, std::span<const Device>(devices, count)};
}

template <class Entry> std::span<const Entry> entriesOf(const DeviceDescriptor<Entry>& device) {
    // A null entry array counts as empty, whatever entryCount says.
    return device.entries != nullptr ? std::span<const Entry>(device.entries, device.entryCount)
                                     : std::span<const Entry>();
}

// Replaces an installed-option name: string `id` of the options, when it is there.
void setOptionName(MPersistent* options, std::int32_t id, const std::string& text) {
    // Only an existing string is replaced; an option that is missing is not created.
    if (findSettingAs<GStringAttribute>(options, id) != nullptr) {
        const GStringAttribute name(text, id);
        options->replaceById(id, &name);
    }
}

// Each tray entry within the numbering, with its driver tray id.
template <class Visit> void forEachTray(std::span<const TrayDevice> devices, Visit visit) {
    for (const TrayDevice& device : devices) {
        for (const TrayEntry& entry : entriesOf(device)) {
            // Entries beyond the range are left out without an error: tray 19 gives id 51 and is
            // visited, tray 20 gives 52 and is not. Installation and removal both use this loop,
            // so they agree on which trays count.
            if (const int id = entry.tray + kTrayIdBase; id <= kLastTrayId) {
                visit(entry, static_cast<std::int16_t>(id));
            }
        }
    }
}
// Each bin entry within the PJL numbering, with its PJL key.
template <class Visit> void forEachPjlBin(std::span<const BinDevice> devices, Visit visit) {
    for (const BinDevice& device : devices) {
        for (const BinEntry& entry : entriesOf(device)) {
            // Bin 29 gives key 59 and is visited, bin 30 gives 60 and is not. The bin ids stop at
            // the same bin, since 29 + 41 is 70.
            if (const int key = entry.bin + kPjlKeyBase; key <= kLastPjlKey) {
                visit(entry, static_cast<std::int16_t>(key));
            }
        }
    }
}

// Removes every optional device of the bin pool with the id and name.
void removeDevices(MPersistent& pool, std::int16_t id, const std::string& name) {
    // The pool can be either of two composite types, each with its own member vector. For a pool
    // that is neither, the vector is null and the loop does not run.
    auto* attributes = dynamic_cast<GAttributeComposite*>(&pool);
    MPersistentComposite* composite = attributes == nullptr ? pool.asComposite() : nullptr;
    GCountedPtrVector* members = attributes != nullptr  ? &attributes->members()
                                 : composite != nullptr ? &composite->members()
                                                        : nullptr;
    // Counting down keeps the positions still to be visited unchanged when a member is removed:
    // with three members the loop sees 2, 1 and 0.
    for (std::uint16_t i = members != nullptr ? members->entries() : 0; i-- > 0;) {
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(members->at(i));
        // A device that is not optional stays, even when its id and name match. All matching
        // optional devices go, not just the first.
        if (device != nullptr && device->isOptional() != 0 && device->id() == id &&
            device->name() == name) {
            members->removeAt(i);
        }
    }
}

// One installation or removal: the extension's devices, the bin pool, the installed options
// and the maps, each looked up once, and the statuses of the two kinds.
class PaperChange {
public:
    PaperChange(GDriver& driver, const RegistrationTable& table, DWORD flags, WORD language)
        : driver_(driver), flags_(flags) {
        // Both kinds are asked before any table is looked up. The language word goes along with
        // the question, so the extension knows which page language its tray numbers are for.
        std::tie(trayStatus, trays) =
            askDevices<TrayDevice>(table.getTrays, (flags & kAddsTrays) != 0, language);
        std::tie(binStatus, bins) =
            askDevices<BinDevice>(table.getBins, (flags & kAddsBins) != 0, language);
        printer_ = driver.printerPeripheral();
        GConfiguration* configuration = driver.printerConfiguration();
        MPersistent* feeder =
            configuration != nullptr ? configuration->findById(kFeederConfigurationId) : nullptr;
        // One kind with status kOk is enough to go on. Otherwise, or without a printer or feeder,
        // pool_ and options stay null and the callers stop after reading the status.
        if ((trayStatus == kOk || binStatus == kOk) && printer_ != nullptr && feeder != nullptr) {
            pool_ = std::make_unique<PaperTable>(driver, GOSServicesFactory::kBinPoolName,
                                                 feeder->findById(kPaperHandlingDevicesId));
            options = findSetting(driver.documentSettings(), kInstalledOptionsId);
        }
    }

    // The bin pool; null when there is none to change.
    MPersistent* pool() const { return pool_ != nullptr ? pool_->get() : nullptr; }
    // Both tray maps, or false (tray status 7).
    bool findTrayMaps() {
        // The lookup goes through PaperTable, so maps already stored under their names are
        // extended further rather than started again from the settings.
        osTrays_ = std::make_unique<PaperTable>(driver_, kOSTrayMapName, driver_.osTrayMap());
        pdlTrays_ = std::make_unique<PaperTable>(
            driver_, kPdlTrayMapName,
            findSetting(peripheralConfiguration(printer_, kLanguageWriterId), kPdlTrayMapId));
        // These pointers lead into the tables that osTrays_ and pdlTrays_ hold, so they are good
        // only while those objects are kept.
        osMap = osTrays_->as<GResourceMappingList>();
        pdlMap = pdlTrays_->as<MAssociationList>();
        // The two tray maps are used together or not at all. Dropping both when one is missing
        // keeps save from writing either of them.
        if (osMap == nullptr || pdlMap == nullptr) {
            osTrays_.reset();
            pdlTrays_.reset();
            trayStatus = kNoTrayMap;
            return false;
        }
        return true;
    }
    // The PJL bin map, or false (bin status 8).
    bool findBinMap() {
        pjlBins_ = std::make_unique<PaperTable>(
            driver_, kPjlBinMapName,
            findSetting(peripheralConfiguration(printer_, kJobWrapperId), kPjlBinMapId));
        pjlMap = pjlBins_->as<MAssociationList>();
        if (pjlMap == nullptr) {
            // Without its table here, save passes over the bin map. Changes already made to the
            // pool are not undone.
            pjlBins_.reset();
            binStatus = kNoBinMap;
            return false;
        }
        return true;
    }
    // Stores the bin pool and the maps that were found.
    void save() const {
        for (const PaperTable* table :
             {pool_.get(), osTrays_.get(), pdlTrays_.get(), pjlBins_.get()}) {
            // A table is null here when its find call was not made or did not succeed.
            if (table != nullptr) {
                table->save(driver_);
            }
        }
    }
    // With both kinds asked for, the tray status, or the bin status when that is 0.
    std::uint16_t answer() const {
        const bool withTrays = (flags_ & kAddsTrays) != 0;
        const bool withBins = (flags_ & kAddsBins) != 0;
        if (withTrays && withBins) {
            // A tray failure hides a bin failure: tray status 7 with bin status 8 answers 7, while
            // 0 with 8 answers 8.
            return trayStatus != kOk ? trayStatus : binStatus;
        }
        // The status of a kind that was not asked for is kMissing and is ignored. With neither
        // flag set the answer is kOk.
        return withTrays ? trayStatus : withBins ? binStatus : WORD{kOk};
    }

    WORD trayStatus = kMissing;
    WORD binStatus = kMissing;
    std::span<const TrayDevice> trays;
    std::span<const BinDevice> bins;
    MPersistent* options = nullptr;
    GResourceMappingList* osMap = nullptr;
    MAssociationList* pdlMap = nullptr;
    MAssociationList* pjlMap = nullptr;

private:
    GDriver& driver_;
    DWORD flags_;
    const GPeripheral* printer_ = nullptr;
    std::unique_ptr<PaperTable> pool_;
    std::unique_ptr<PaperTable> osTrays_;
    std::unique_ptr<PaperTable> pdlTrays_;
    std::unique_ptr<PaperTable> pjlBins_;
};

const GStringAttribute* optionName(const PaperChange& change, std::int32_t id) {
    return findSettingAs<GStringAttribute>(change.options, id);
}

} // namespace

// Builds one pool device for each device the extension describes, then enters the single trays and
// bins in the maps. The pool comes first and does not depend on the maps: when a map is missing,
// the devices are in the pool all the same and the answer carries the map's status.
std::uint16_t GExtensionHost::installPaperHandling(const RegistrationTable& table,
                                                   std::uint32_t flags) {
    PaperChange change(driver_, table, flags, languageWord());
    MPersistent* pool = change.pool();
    if (pool == nullptr) {
        return change.answer();
    }
    if (!change.trays.empty()) {
        for (const TrayDevice& device : change.trays) {
            auto* added = new GPaperHandlingDevice(
                textOf(device.name), GPaperHandlingDevice::kInputDevice, 1, 1, 0, 0, 0);
            // A span of just this device lets the shared loop apply the numbering limit, so the
            // pool gets exactly the trays that the maps get below.
            forEachTray(std::span<const TrayDevice>(&device, 1),
                        [added](const TrayEntry& entry, std::int16_t id) {
                            const std::string name = textOf(entry.name);
                            // The driver tray id serves both as the member's key in the device and
                            // as the tray's own id.
                            added->insertMember(static_cast<std::uint16_t>(id),
                                                GCountedSmrtPtr<MPersistent>(new GTray(
                                                    0, name, id, 0, 0, -1, -1, nullptr,
                                                    name.c_str(), nullptr, kTrayAttributeId)));
                        });
            // The device goes into the pool only when it has all its trays. Nothing here frees it
            // afterwards.
            pool->insert(added);
        }
        change.trayStatus = kOk;
        if (change.findTrayMaps()) {
            forEachTray(change.trays, [&change](const TrayEntry& entry, std::int16_t id) {
                // Tray 2, for example, becomes name string 10552, system id 290 and driver tray
                // 34.
                auto mapping = std::make_unique<GResourceMapping>(
                    entry.tray + kTrayNameBase,
                    static_cast<std::int16_t>(entry.tray + kSystemTrayBase), id, 0);
                // The list takes the mapping over only when add answers true; otherwise the
                // unique_ptr still owns it and frees it.
                if (change.osMap->add(mapping.get())) {
                    mapping.release();
                }
                // The key is the driver tray id and the value the tray number in the page
                // language, as the extension gave it. Removal finds the association by the same
                // key.
                change.pdlMap->insertAssociation(new MPersistentAssociation(
                    new GValueAttribute(id, 0),
                    new GValueAttribute(static_cast<std::int16_t>(entry.languageTray), 0)));
            });
            const GStringAttribute* name = optionName(change, kTrayDeviceNameId);
            // A name that is already set stays, so a further extension does not overwrite it. Of
            // several devices, only the first gives its name.
            if (name != nullptr && name->value().empty()) {
                setOptionName(change.options, kTrayDeviceNameId, textOf(change.trays.front().name));
            }
        }
    }
    if (!change.bins.empty()) {
        for (const BinDevice& device : change.bins) {
            auto* added = new GPaperHandlingDevice(
                textOf(device.name), GPaperHandlingDevice::kOutputDevice, 1, 1, 0, 0, 0);
            // The pool numbers bins by bin id and not by PJL key, so this loop applies its own
            // limit instead of using forEachPjlBin. Bin 3 has id 44 here and key 33 in the PJL
            // map.
            for (const BinEntry& entry : entriesOf(device)) {
                if (const int id = entry.bin + kBinIdBase; id <= kLastBinId) {
                    const std::string name = textOf(entry.name);
                    added->insertMember(static_cast<std::uint16_t>(id),
                                        GCountedSmrtPtr<MPersistent>(new GBin(
                                            0, name, static_cast<std::int16_t>(id), 0, 0, -1, -1, 0,
                                            0, name.c_str(), nullptr, kBinAttributeId)));
                }
            }
            pool->insert(added);
        }
        change.binStatus = kOk;
        if (change.findBinMap()) {
            forEachPjlBin(change.bins, [&change](const BinEntry& entry, std::int16_t key) {
                // The PJL key is used twice: as the key of the association and within the
                // selection string that carries the bin's PJL name.
                change.pjlMap->insertAssociation(new MPersistentAssociation(
                    new GValueAttribute(key, 0),
                    new GSelectionString(textOf(entry.pjlName).c_str(), key, 0)));
            });
            const GStringAttribute* name = optionName(change, kBinDeviceNameId);
            if (name != nullptr && name->value().empty()) {
                setOptionName(change.options, kBinDeviceNameId, textOf(change.bins.front().name));
            }
        }
    }
    // Saving comes last, so that each table is written once, with all its changes.
    change.save();
    return change.answer();
}

// Asks the extension for its devices again and undoes the installation from that answer. Pool
// devices are found by kind and name, map entries by the computed numbers, so the extension must
// describe itself as it did when it was installed.
std::uint16_t GExtensionHost::removePaperHandling(const RegistrationTable& table,
                                                  std::uint32_t flags) {
    PaperChange change(driver_, table, flags, languageWord());
    MPersistent* pool = change.pool();
    if (pool == nullptr) {
        return change.answer();
    }
    if (!change.trays.empty()) {
        for (const TrayDevice& device : change.trays) {
            removeDevices(*pool, GPaperHandlingDevice::kInputDevice, textOf(device.name));
        }
        change.trayStatus = kOk;
        if (change.findTrayMaps()) {
            forEachTray(change.trays, [&change](const TrayEntry&, std::int16_t id) {
                // The removed entry is handed back and deleted here; when none was found, deleting
                // null does nothing.
                delete change.osMap->removeByDriverId(id);
                // A temporary key on the stack is enough, as it serves only to find the
                // association.
                const GValueAttribute key(id, 0);
                delete change.pdlMap->removeKey(&key);
            });
            const GStringAttribute* name = optionName(change, kTrayDeviceNameId);
            // The option is cleared only while it still shows this extension's first device, so a
            // name set by another one stays. Once empty, it can be filled by the next
            // installation.
            if (name != nullptr && name->value() == textOf(change.trays.front().name)) {
                setOptionName(change.options, kTrayDeviceNameId, {});
            }
        }
    }
    if (!change.bins.empty()) {
        for (const BinDevice& device : change.bins) {
            removeDevices(*pool, GPaperHandlingDevice::kOutputDevice, textOf(device.name));
        }
        change.binStatus = kOk;
        if (change.findBinMap()) {
            // The keys are worked out by the same loop as at installation, so bins beyond the PJL
            // range, which never got an association, are not looked for.
            forEachPjlBin(change.bins, [&change](const BinEntry&, std::int16_t key) {
                const GValueAttribute found(key, 0);
                delete change.pjlMap->removeKey(&found);
            });
            const GStringAttribute* name = optionName(change, kBinDeviceNameId);
            // As with the trays, a name that is not this extension's first bin device is left
            // alone.
            if (name != nullptr && name->value() == textOf(change.bins.front().name)) {
                setOptionName(change.options, kBinDeviceNameId, {});
            }
        }
    }
    if (change.options != nullptr) {
        change.save();
    }
    return change.answer();
}
