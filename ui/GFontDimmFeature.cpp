/*
 * Keeps a working list of font storage devices and holds removals back until they are applied or
 * undone. loadDevices builds the list from the slots' font data files, addDevice extends it, and
 * removeDevice moves a device to a second list. apply then deletes or keeps the removed files and
 * writes the changed font states, and it records the listed names that revert later compares with.
 * The slot states change at once, not at apply, which is why revert has to set them back.
 */
#include "ui/GFontDimmFeature.h"

#include <algorithm>
#include <span>

#include "driver/GOSServicesFactory.h"
#include "driver/MassStorageFontWriter.h"
#include "driver/MassStorageFonts.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/SettingIds.h"
#include "platform/win16/FileSystem.h"
#include "ui/GGuardian.h"

namespace {

// The printer value the driver rebuilds its storage fonts from when it finds it empty.
constexpr const char* kAddedFontsName = "AddedFonts";

// The device being loaded, for the font walk's callback.
thread_local GFontMassStorageDevice* loadingDevice = nullptr;

std::int16_t addLoadedFont(const char* faceName, const char*, std::span<const std::uint8_t> entry,
                           std::uint32_t) {
    // An entry too short to hold the kind byte counts as switched on.
    const bool off = entry.size() > GMSDFontDataIO::kKindAt &&
                     (entry[GMSDFontDataIO::kKindAt] & GMSDFontDataIO::kSwitchedOffBit) != 0;
    loadingDevice->addFont(faceName, off ? 0 : 1);
    return 1;
}

} // namespace

GFontDimmFeature::~GFontDimmFeature() = default;

GDriver& GFontDimmFeature::driver() const {
    return *owner().hostInterface();
}

// Checking names in one direction is enough: the counts are equal and addFont lists a name once,
// so A, B matches B, A but not A, C. The on or off states are not compared, and two devices
// without fonts match.
bool GFontDimmFeature::listed(const GFontMassStorageDevice& device) const {
    return std::any_of(devices_.begin(), devices_.end(), [&](const auto& other) {
        if (other->deviceName() == device.deviceName()) {
            return true;
        }
        if (other->fontCount() != device.fontCount()) {
            return false;
        }
        std::string name;
        for (std::int16_t i = 0; i < device.fontCount(); ++i) {
            device.fontAt(i, name);
            std::string theirs;
            bool found = false;
            for (std::int16_t j = 0; j < other->fontCount() && !found; ++j) {
                other->fontAt(j, theirs);
                found = theirs == name;
            }
            if (!found) {
                return false;
            }
        }
        return true;
    });
}

void GFontDimmFeature::addDevice(std::unique_ptr<GFontMassStorageDevice> device) {
    if (device == nullptr) {
        return;
    }
    if (listed(*device)) {
        deleteFontDataFile(driver(), device->slot(), device->fileName());
        return;
    }
    devices_.push_back(std::move(device));
}

void GFontDimmFeature::removeDevice(const std::string& deviceName) {
    // Takes the first device of that name only; loadDevices can list two slots whose devices share
    // a name.
    auto found = std::find_if(devices_.begin(), devices_.end(), [&](const auto& device) {
        return device->deviceName() == deviceName;
    });
    if (found == devices_.end()) {
        return;
    }
    // The slot is read before the move, which leaves a null pointer in the list entry until it is
    // erased.
    setMassStorageDeviceState(driver(), (*found)->slot(), 2);
    removed_.push_back(std::move(*found));
    devices_.erase(found);
}

void GFontDimmFeature::apply() {
    keptNames_.clear();
    if (!removed_.empty()) {
        std::string kept;
        owner().deviceDataAccessor().getStringValue(kFirstDimmFontFileId, kept);
        for (const auto& device : removed_) {
            // An empty text is found in every file name, so without the test for empty no file
            // would be deleted. A device that is spared gets its slot switched back to state 1.
            if (kept.empty() || device->fileName().find(kept) == std::string::npos) {
                deleteFontDataFile(driver(), device->slot(), device->fileName());
            } else {
                setMassStorageDeviceState(driver(), device->slot(), 1);
            }
        }
        removed_.clear();
        if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
            // Overwrites the value with an empty font list. Only removals need this; switched
            // fonts go into the data files below.
            factory->saveObject(driver(), kAddedFontsName, GDeviceFontListComposite());
        }
    }
    for (const auto& device : devices_) {
        // Recorded ahead of the modified test, so that unchanged devices are also known to revert.
        keptNames_.push_back(device->deviceName());
        if (device->modified() != 1) {
            continue;
        }
        GMSDFontDataWriter writer(device->slot(), driver());
        std::string name;
        for (std::int16_t i = 0; i < device->fontCount(); ++i) {
            const std::int16_t state = device->fontAt(i, name);
            writer.setFontEnabled(name, state);
        }
        writer.flushIfModified();
    }
}

void GFontDimmFeature::revert() {
    for (const auto& device : devices_) {
        if (std::find(keptNames_.begin(), keptNames_.end(), device->deviceName()) ==
            keptNames_.end()) {
            setMassStorageDeviceState(driver(), device->slot(), 2);
        }
    }
    devices_.clear();
    for (const auto& device : removed_) {
        // State 1 is what loadDevices looks for, so the next load finds these slots again.
        setMassStorageDeviceState(driver(), device->slot(), 1);
    }
    removed_.clear();
}

// The list keeps ownership: the pointer dies when loadDevices or revert clears the list, or when
// apply drops a device removed before.
GFontMassStorageDevice* GFontDimmFeature::deviceAt(int index) const {
    return index >= 0 && index < deviceCount() ? devices_[static_cast<std::size_t>(index)].get()
                                               : nullptr;
}

void GFontDimmFeature::loadDevices() {
    devices_.clear();
    for (int slot = kFirstDimmSlot; slot <= kLastDimmSlot; ++slot) {
        if (massStorageDeviceState(driver(), slot) != 1) {
            continue;
        }
        GMSDFontDataReader reader(slot, driver());
        std::int32_t id = 0;
        if (reader.open(id) == nullptr || reader.load(id) == nullptr) {
            continue;
        }
        auto device = std::make_unique<GFontMassStorageDevice>(reader.headerDeviceName(),
                                                               fontDataFilePath(driver(), slot),
                                                               static_cast<std::int16_t>(slot));
        // addLoadedFont adds to whatever this points at, so it has to be set before the walk
        // starts and is cleared right after it.
        loadingDevice = device.get();
        reader.forEachFont(addLoadedFont, 0);
        loadingDevice = nullptr;
        // Adding fonts raised the modified flag. Left set, it would make apply write to the file
        // of each device that was merely loaded.
        device->setModified(0);
        // Every device found is listed: taking these through addDevice would delete the file
        // of a second slot whose device has the same name merely by looking at the fonts.
        devices_.push_back(std::move(device));
    }
}

int GFontDimmFeature::firstFreeDimmSlot() {
    return firstFreeSlot(driver(), kFirstDimmSlot, kLastDimmSlot);
}

void GFontDimmFeature::setDimmFilesHidden(std::int16_t flag) {
    for (int slot = kFirstDimmSlot; slot <= kLastDimmSlot; ++slot) {
        if (massStorageDeviceState(driver(), slot) != 1) {
            continue;
        }
        const std::string path = fontDataFilePath(driver(), slot);
        const DWORD attributes = platform::GetFileAttributes(path);
        if (path.empty() || attributes == platform::INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        // Only the hidden bit (2) changes: attributes 0x21 become 0x23 with flag 1, and 0x23 goes
        // back to 0x21 with another flag.
        platform::SetFileAttributes(path, flag == 1
                                              ? attributes | platform::FILE_ATTRIBUTE_HIDDEN
                                              : attributes & ~platform::FILE_ATTRIBUTE_HIDDEN);
    }
}
