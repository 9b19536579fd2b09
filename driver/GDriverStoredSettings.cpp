// The driver core's stored settings: installed options moved into the printer configuration,
// stored settings objects brought into line with the defaults, the comparison with the stored
// installed data, and the fonts on the printer's mass storage.
#include "driver/GDriver.h"

#include "command/GPeripheral.h"
#include "driver/GOSServicesFactory.h"
#include "driver/MassStorageFonts.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GSettingsManager.h"
#include "foundation/GStreamManager.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"

#include <array>
#include <vector>

namespace {

constexpr std::int16_t kLowerTray = 5;
// This is also the limit given to the output stream in restoreStoredObject, so the buffer and the
// stream must keep the same size.
constexpr std::uint32_t kRestoreBufferSize = 4096;
constexpr short kBinaryStream = 1;
// The highest such slot, not a count: refreshAddedFonts tests with <=, so slots 0 to 5 qualify.
constexpr int kFixedSlots = 5;
constexpr const char* kAddedFontsName = "AddedFonts";

// Copies the value of `from` to `to` when both exist (a range clamps it).
void copyValue(const MPersistent* from, MPersistent* to) {
    std::int16_t value = 0;
    // A source without a value leaves the target as it was; nothing is reset to 0.
    if (to != nullptr && attributeValue(from, value)) {
        setAttributeValue(to, value);
    }
}

MPersistent* peripheralConfiguration(const MPersistent* peripheral) {
    // Null and objects that are not peripherals both end as null, which lets the caller chain
    // lookups without checks.
    const auto* found = dynamic_cast<const GPeripheral*>(peripheral);
    return found != nullptr ? found->configuration() : nullptr;
}

// Replaces the member of the composite by a copy of the loaded object; the loaded object is
// deleted either way.
void replaceMember(MPersistent* composite, std::int32_t id, std::unique_ptr<MPersistent> loaded) {
    if (composite != nullptr && loaded != nullptr) {
        composite->replaceById(id, loaded.get());
    }
}

// The paper-handling devices with the installed options of the settings.
void installDevices(MPersistent* devices, const MPersistent* settings) {
    const GStringAttribute* upper =
        findSettingAs<const GStringAttribute>(settings, kBinDeviceNameId);
    const GStringAttribute* lower =
        findSettingAs<const GStringAttribute>(settings, kTrayDeviceNameId);
    std::int16_t lowerTray = 0;
    // The two "unused" flags make each option serve at most one device: the first match clears the
    // flag, and later devices stay uninstalled.
    bool lowerTrayUnused = settingValue(settings, kEnvelopeFeederId, lowerTray);
    bool lowerUnused = lower != nullptr;
    std::int16_t defaultMember = 0;
    const bool hasDefault = settingValue(settings, kMainDeviceDefaultId, defaultMember);
    std::int16_t lowerDefault = 0;
    const bool hasLowerDefault = settingValue(settings, kOptionalDeviceDefaultId, lowerDefault);
    std::int16_t upperDefault = 0;
    const bool hasUpperDefault = settingValue(settings, kOutputBinOptionId, upperDefault);
    const auto chooseDefault = [](GPaperHandlingDevice& device, std::int16_t member) {
        const auto key = static_cast<std::uint16_t>(member);
        // A default is set only where there is a choice and the device really has that member;
        // otherwise the present default stays.
        if (device.memberCount() > 1 && device.containsMember(key)) {
            device.setDefaultMember(key);
        }
    };
    forEachMember(devices, [&](MPersistent& member) {
        auto* device = dynamic_cast<GPaperHandlingDevice*>(&member);
        if (device == nullptr) {
            return;
        }
        if (device->isOptional() == 0) {
            if (hasDefault) {
                chooseDefault(*device, defaultMember);
            }
        } else if (device->id() == 1) {
            // Without an upper name every optional device with id 1 is marked as not installed.
            const bool installed = upper != nullptr && device->name() == upper->value();
            device->setInstalled(installed ? 1 : 0);
            if (installed && hasUpperDefault) {
                device->setDefaultMember(static_cast<std::uint16_t>(upperDefault));
            }
        } else if (device->id() == 0) {
            // Cleared first, so that a device installed by earlier settings is switched off unless
            // one of the two tests below matches.
            device->setInstalled(0);
            // The flag starts as true only when lower is not null, so it also guards the
            // dereference.
            if (lowerUnused && device->name() == lower->value()) {
                device->setInstalled(1);
                if (hasLowerDefault) {
                    chooseDefault(*device, lowerDefault);
                }
                lowerUnused = false;
            }
            // With the setting at 1 and two devices that both start with tray 5, the first is
            // installed and the second is not, unless its name matched above. The name match and
            // this test are independent, so one device may use up both.
            if (lowerTrayUnused && lowerTray == 1) {
                const auto first = device->createIterator();
                // The iterator stands before the first member until it is advanced, so an empty
                // device gives no tray.
                const auto* tray = first && first->advance()
                                       ? dynamic_cast<const GTray*>(first->current())
                                       : nullptr;
                if (tray != nullptr && tray->id() == kLowerTray) {
                    device->setInstalled(1);
                    lowerTrayUnused = false;
                }
            }
        }
    });
}

// The entry of a tree of the older shape rebuilt from the template entry.
MPersistent* migratedEntry(const MPersistent& old, const MPersistent& entryTemplate) {
    // Starting from a copy of the template means that attributes the old entry lacks keep the
    // template's values. The caller owns the result.
    MPersistent* entry = entryTemplate.deepCopy();
    if (entry == nullptr) {
        return nullptr;
    }
    // The copy still has the template's id, under which the configuration finds the template.
    entry->setObjectId(0);
    // An old entry with the template's own id keeps just these four members, copied whole;
    // everything else comes from the template.
    if (old.objectId() == kTemplateEntryId) {
        for (const std::int32_t id : {376, 379, 328, 260}) {
            if (const MPersistent* kept = old.findById(id)) {
                // The template's member is removed and deleted before the old one goes in, so that
                // the id does not occur twice. Deleting null is harmless when there was none.
                delete entry->removeById(id);
                entry->insert(kept->deepCopy());
            }
        }
        return entry;
    }
    // Here only values move, attribute by attribute, so the structure stays that of the template
    // and old members unknown to it are dropped.
    forEachMember(entry, [&old](MPersistent& attribute) {
        const MPersistent* source = old.findById(attribute.objectId());
        if (auto* text = dynamic_cast<GStringAttribute*>(&attribute)) {
            // Text is copied only between two string attributes; a source of another type leaves
            // the template's text.
            if (const auto* from = dynamic_cast<const GStringAttribute*>(source)) {
                text->setValue(from->value());
            }
        } else {
            copyValue(source, &attribute);
        }
    });
    if (const MPersistent* moved = old.findById(kEntryMovedId)) {
        entry->insert(moved->deepCopy());
    }
    return entry;
}

} // namespace

// Answers 0 only when there are no settings at all; a missing printer configuration still gives 1,
// with nothing changed.
std::int16_t GDriver::applyInstalledOptions(MPersistent* settings) {
    if (settings == nullptr) {
        settings = documentSettings();
    }
    if (settings == nullptr) {
        return 0;
    }
    // The caller may pass the installed options themselves or a tree that contains them.
    const MPersistent* options = settings->objectId() == kInstalledOptionsId
                                     ? settings
                                     : settings->findById(kInstalledOptionsId);
    GConfiguration* configuration = printerConfiguration();
    if (configuration == nullptr) {
        return 1;
    }
    const auto option = [options](std::int32_t id) { return findSetting(options, id); };
    MPersistent* feeder = configuration->findById(kFeederConfigurationId);
    const GPeripheral* printer = printerPeripheral();
    MPersistent* input = peripheralConfiguration(findSetting(printer, kLanguageWriterId));
    MPersistent* output = peripheralConfiguration(findSetting(printer, kJobWrapperId));

    MPersistent* capacity = findSetting(input, kWorkSpaceId);
    // When the input side lacks this attribute, the one in the feeder configuration is moved over,
    // so that the value below has a target. With neither present, capacity stays null and
    // copyValue skips it.
    if (capacity == nullptr && input != nullptr && feeder != nullptr) {
        if (MPersistent* taken = feeder->removeById(kWorkSpaceId)) {
            input->insert(taken);
            capacity = input->findById(kWorkSpaceId);
        }
    }
    // In each pair the option is on the left and its place in the configuration on the right. An
    // option that is absent leaves the configured value alone.
    copyValue(option(307), capacity);
    copyValue(option(925), findSetting(feeder, kMemorySizeId));
    copyValue(option(918), findSetting(feeder, kScannerAttachedId));
    copyValue(option(308), findSetting(feeder, kDuplexUnitId));
    copyValue(option(245), configuration->findById(kManualDuplexEnabledId));
    copyValue(option(310), findSetting(feeder, kCollateAvailableId));
    copyValue(option(311), configuration->findById(kStaplerInstalledId));
    std::int16_t duplexUnit = 0;
    // Unlike the copies around it, this always writes: 1 when option 239 is 1, and 0 for any other
    // value or when it is missing. The local's name does not match its use, which is to hold
    // option 239.
    setAttributeValue(findSetting(feeder, kHardDiskCountId),
                      attributeValue(option(239), duplexUnit) && duplexUnit == 1 ? 1 : 0);
    copyValue(option(317), findSetting(input, kDimmMassStorageId));

    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        const auto load = [this, factory](const char* name) {
            return std::unique_ptr<MPersistent>(factory->loadNamedObject(*this, name, 0));
        };
        // A named object that cannot be loaded leaves the present member in place.
        replaceMember(feeder, kPaperHandlingDevicesId, load(GOSServicesFactory::kBinPoolName));
        if (std::unique_ptr<MPersistent> trayMap = load("ZOROSTrayMap")) {
            // The tray map itself is handed over, whereas replaceMember stores a copy and deletes
            // what was loaded.
            setTrayMap(trayMap.release());
        }
        replaceMember(findSetting(input, kConfigurationId), kPdlTrayMapId, load("ZORPDLTrayMap"));
        replaceMember(findSetting(output, kConfigurationId), kPjlBinMapId, load("ZORPJLBinMap"));
    }
    // Must follow the replacement of the devices above, or the installed flags and defaults would
    // be set on objects that are then thrown away.
    installDevices(findSetting(feeder, kPaperHandlingDevicesId), options);
    copyValue(option(441), findSetting(feeder, kJobStorageAvailableId));
    copyValue(option(915), configuration->findById(kScaleFromLargePaperId));
    copyValue(option(976), findSetting(feeder, kBundleOptionId));
    return 1;
}

std::int16_t GDriver::restoreSettingsObject(std::uint32_t key) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    std::unique_ptr<GSettingsManager> manager(
        factory != nullptr ? factory->createSettingsManager(*this) : nullptr);
    // With no name given, restoreStoredObject saves the result under the object's own id.
    return restoreStoredObject(manager != nullptr ? manager->getObject(key) : nullptr, {});
}

std::int16_t GDriver::restoreNamedSettingsObject(const std::string& name) {
    // The object is saved under the name it was loaded from, so it replaces the stored one.
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return restoreStoredObject(
        factory != nullptr ? factory->loadNamedObject(*this, name, 0) : nullptr, name);
}

std::int16_t GDriver::restoreStoredObject(MPersistent* read, const std::string& name) {
    // Takes over the object passed in, so it is deleted on each path, including the early returns.
    std::unique_ptr<MPersistent> object(read);
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (object == nullptr || factory == nullptr) {
        return 0;
    }
    std::vector<char> buffer(kRestoreBufferSize);
    GAttributeTreeCodec codec;
    std::int32_t written = 0;
    {
        // The tree goes through memory: written out here, then read back with this driver passed
        // to the codec. The block ends the output manager before the buffer is read, and
        // position() must be taken while it still exists.
        std::unique_ptr<GStreamManager<KitVOStream>> out(
            factory->openOutputBuffer(buffer.data(), kRestoreBufferSize, kBinaryStream));
        if (out == nullptr || out->stream() == nullptr ||
            codec.write(object.get(), *out->stream(), *out, GAttributeTreeCodec::kFullMode) != 1 ||
            out->stream()->failed()) {
            return 0;
        }
        written = out->position();
    }
    object.reset();
    // Also keeps a negative length from becoming a huge unsigned one in the cast below.
    if (written <= 0) {
        return 0;
    }
    std::unique_ptr<GStreamManager<KitVIStream>> in(factory->openInputBuffer(
        buffer.data(), static_cast<std::uint32_t>(written), kBinaryStream));
    if (in == nullptr || in->stream() == nullptr) {
        return 0;
    }
    object.reset(codec.read(*in->stream(), *in, *this, GAttributeTreeCodec::kFullMode));
    if (object == nullptr) {
        return 0;
    }
    // Only this root has an older shape to convert; any other object is saved just as the codec
    // read it.
    if (object->objectId() == kMigratedRootId) {
        auto migrated = std::make_unique<GAttributeComposite>(kMigratedRootId);
        const MPersistent* entryTemplate = findSetting(printerConfiguration(), kTemplateEntryId);
        forEachMember(object.get(), [&](const MPersistent& old) {
            if (entryTemplate != nullptr) {
                if (MPersistent* entry = migratedEntry(old, *entryTemplate)) {
                    migrated->insert(entry);
                }
            }
        });
        // The old tree is freed by this assignment, which is why it comes after the loop that
        // reads from it.
        object = std::move(migrated);
    }
    // For example, an object with id 376 is saved as "376". This path answers 1 without consulting
    // the save, while the named path reports its result.
    if (name.empty()) {
        factory->saveObject(*this, std::to_string(object->objectId()), *object);
        return 1;
    }
    return factory->saveObject(*this, name, *object) ? 1 : 0;
}

std::int16_t GDriver::matchesInstalledData(const MPersistent* settings) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    std::unique_ptr<MPersistent> stored(
        factory != nullptr ? factory->loadNamedObject(*this, "PhySetting", 0) : nullptr);
    // With nothing to compare, the answer is a match. Past this point factory cannot be null,
    // since stored came from it.
    if (stored == nullptr || settings == nullptr) {
        return 1;
    }
    std::int16_t answer = 1;
    // The fallback text equals neither of the two tested below, so a missing entry never triggers
    // this check.
    const std::string updateType = factory->getPrinterString(*this, "LastUpdateType", "FAILED");
    std::int16_t kind = 0;
    if ((updateType == "Admin" || updateType == "Auto") &&
        attributeValue(settings->findById(kModelBundleId), kind) && kind != 14113 &&
        kind != 14119) {
        // The answer is settled from here on, since the comparisons below can only return 0 or
        // leave it unchanged.
        answer = 0;
    }
    for (const std::int32_t id :
         {307, 925, 451, 918, 308, 245, 310, 311, 239, 275, 520, 915, 197, 1205, 1203}) {
        std::int16_t mine = 0;
        std::int16_t theirs = 0;
        // A value missing on either side does not count as a difference: 8 against 16 gives 0, but
        // 8 against nothing passes.
        if (attributeValue(settings->findById(id), mine) &&
            attributeValue(stored->findById(id), theirs) && mine != theirs) {
            return 0;
        }
    }
    for (const std::int32_t id : {316, 315}) {
        const GStringAttribute* mine = findSettingAs<const GStringAttribute>(settings, id);
        const GStringAttribute* theirs = findSettingAs<const GStringAttribute>(stored.get(), id);
        // The same rule for the two texts: only a difference between two existing strings counts.
        if (mine != nullptr && theirs != nullptr && mine->value() != theirs->value()) {
            return 0;
        }
    }
    return answer;
}

GDeviceFontListComposite* GDriver::refreshAddedFonts() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MPersistent> loaded(factory->loadNamedObject(*this, kAddedFontsName, 0));
    // For a moment both pointers own the object, so loaded must be released at once. If the cast
    // fails, loaded keeps the object and deletes it.
    std::unique_ptr<GDeviceFontListComposite> list(
        dynamic_cast<GDeviceFontListComposite*>(loaded.get()));
    if (list != nullptr) {
        loaded.release();
    }
    updateMassStorageFontsFlag(*this);
    // Skips reading the devices when the feature is off and there are no stored fonts to clean up.
    // The caller owns the returned list, which may be null.
    if (!isMassStorageFontsEnabled(*this) && (list == nullptr || list->count() == 0)) {
        return list.release();
    }
    bool changed = false;
    for (int slot = 0; slot < kStorageSlots; ++slot) {
        GMSDFontDataReader reader(slot, *this);
        std::int32_t key = 0;
        const bool opened = reader.open(key) != nullptr;
        const std::int16_t state = massStorageDeviceState(*this, slot);
        // A slot is used when it opens and its state is 1, or is 0 for a slot up to 5. So slot 5
        // with state 0 is read, slot 6 with state 0 is not, and slot 6 with state 1 is.
        if (!opened || !(state == 1 || (state == 0 && slot <= kFixedSlots))) {
            // Only a slot that did not open is set to 0; one that opened but was turned down keeps
            // its state.
            if (!opened) {
                setMassStorageDeviceState(*this, slot, 0);
            }
            // The fonts of a slot that is not used leave the list, found by the key that open
            // received.
            if (MPersistent* entry = list != nullptr ? list->removeById(key) : nullptr) {
                delete entry;
                changed = true;
            }
            continue;
        }
        setMassStorageDeviceState(*this, slot, 1);
        if (list == nullptr) {
            list = std::make_unique<GDeviceFontListComposite>();
        }
        std::unique_ptr<GDeviceFontList> fonts(reader.read());
        // If the fonts cannot be read, the entry already stored for this device is kept.
        if (fonts == nullptr) {
            continue;
        }
        const MPersistent* stored = list->findById(key);
        // Replaced only by a larger stamp: stored 3 against read 5 is exchanged, 5 against 5 is
        // kept and causes no save.
        if (stored == nullptr || fontDataStamp(*stored) < fonts->stamp()) {
            delete list->removeById(key);
            list->insert(fonts.release());
            changed = true;
        }
    }
    // changed is set only where a list exists, so the dereference holds. If the last entry was
    // removed, the flag goes off and the empty list is saved.
    if (changed) {
        setMassStorageFontsEnabled(list->count() > 0, *this);
        factory->saveObject(*this, kAddedFontsName, *list);
    }
    return list.release();
}

void GDriver::pruneAddedFonts(const GDeviceFontListComposite* added) {
    auto* fonts = dynamic_cast<GDeviceFontListComposite*>(
        findSetting(printerConfiguration(), kDeviceFontListId));
    if (fonts == nullptr) {
        return;
    }
    // A null list counts as empty, in which case the fonts of all the listed devices are removed.
    const bool empty = added == nullptr || added->count() == 0;
    for (const std::int32_t id : GMSDFontDataReader::kDeviceIds) {
        // Testing empty first keeps added from being dereferenced when it is null. Entries under
        // ids outside kDeviceIds are never removed here.
        if (fonts->findById(id) != nullptr && (empty || added->findById(id) == nullptr)) {
            delete fonts->removeById(id);
        }
    }
    // Merging comes after the pruning, so that entries gone from the added list do not linger
    // beside the new ones.
    if (!empty) {
        fonts->mergeFrom(*added);
    }
}
