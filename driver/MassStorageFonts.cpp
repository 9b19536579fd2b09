/*
 * Keeps the storage slots' settings as printer values behind the services factory: one enabling
 * number, one number with the packed slot states, and a file name per slot. Nothing is cached, so
 * each call reads the values afresh. Without a factory the getters answer their empty defaults and
 * the setters do nothing. File names pass through fontDataFilePath and setFontDataFilePath, which
 * must stay each other's inverse, and updateMassStorageFontsFlag derives the enabling number from
 * names and states.
 */
#include "driver/MassStorageFonts.h"

#include <algorithm>
#include <cctype>

#include "driver/GOSServicesFactory.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PlatformFiles.h"

namespace {

constexpr const char* kEnabledName = "MassStorageFonts";
constexpr const char* kStatesName = "DisabledMSDs";
// Read as no state at all.
constexpr std::uint32_t kStatesUnset = 0xFFFFFFFF;
// The printer strings that name the slots' font files.
constexpr const char* kSlotFileNames[kStorageSlots] = {
    "ROMAddOnFonts1", "ROMAddOnFonts2", "DiskFonts1", "DiskFonts2", "FlashFonts1",
    "FlashFonts2",    "DIMMFonts1",     "DIMMFonts2", "DIMMFonts3", "DIMMFonts4"};
// Slots 0 to 5 are ROM, disk and flash; 6 to 9 the DIMMs.
constexpr int kFirstDimmSlot = 6;
// The state bit of a slot that the user switched off.
constexpr std::uint32_t kSwitchedOffState = 2;

// Guards both the name table and the shifts by twice the slot number.
bool validSlot(int slot) {
    return slot >= 0 && slot < kStorageSlots;
}

std::uint32_t states(GDriver& driver) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    // A missing value reads as 0, which gives all slots state 0.
    const std::uint32_t value =
        factory != nullptr ? factory->getPrinterNumber(driver, kStatesName, 0) : 0;
    return value == kStatesUnset ? 0 : value;
}

bool hasSeparator(const std::string& name) {
    return name.find_first_of("\\/") != std::string::npos;
}

} // namespace

// Any number other than 1 counts as off.
bool isMassStorageFontsEnabled(GDriver& driver) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return factory != nullptr && factory->getPrinterNumber(driver, kEnabledName, 0) == 1;
}

void setMassStorageFontsEnabled(bool enabled, GDriver& driver) {
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        factory->setPrinterNumber(driver, kEnabledName, enabled ? 1 : 0);
    }
}

std::int16_t massStorageDeviceState(GDriver& driver, int slot) {
    // Two bits per slot: with 0x80 stored, slot 3 is read as (0x80 >> 6) & 3 = 2.
    return validSlot(slot) ? static_cast<std::int16_t>((states(driver) >> (2 * slot)) & 3) : 0;
}

void setMassStorageDeviceState(GDriver& driver, int slot, std::int16_t state) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || !validSlot(slot)) {
        return;
    }
    const std::uint32_t mask = 3u << (2 * slot);
    // The other slots keep their bits: setting slot 2 to state 3 in 0x01 clears mask 0x30 and
    // gives 0x31. Going through states() keeps the unset value from turning up as state 3
    // everywhere.
    const std::uint32_t value =
        (states(driver) & ~mask) | ((static_cast<std::uint32_t>(state) & 3u) << (2 * slot));
    factory->setPrinterNumber(driver, kStatesName, value);
}

std::string fontDataFilePath(GDriver& driver, int slot) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || !validSlot(slot)) {
        return {};
    }
    std::string name = factory->getPrinterString(driver, kSlotFileNames[slot], "");
    // A plain name belongs to the module directory; one with a separator is used as it stands. An
    // empty name must stay empty, since callers take that as a slot without a file.
    if (name.empty() || hasSeparator(name)) {
        return name;
    }
    return factory->moduleDirectory() + "\\" + name;
}

bool setFontDataFilePath(GDriver& driver, int slot, const std::string& path) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || !validSlot(slot)) {
        return false;
    }
    // Only a leading directory part is taken off: the module directory and its separator, and
    // only when what is left is a plain name, as fontDataFilePath reads one back.
    const std::string directory = factory->moduleDirectory();
    // With directory C:\drv, C:\drv\a.qxd is stored as a.qxd. C:\drv2\a.qxd stays whole because no
    // separator follows the directory, and C:\drv\sub\a.qxd because sub\a.qxd would be read back
    // without the directory.
    const bool inDirectory = !directory.empty() && path.size() > directory.size() &&
                             path.compare(0, directory.size(), directory) == 0 &&
                             hasSeparator(path.substr(directory.size(), 1)) &&
                             !hasSeparator(path.substr(directory.size() + 1));
    return factory->setPrinterString(driver, kSlotFileNames[slot],
                                     inDirectory ? path.substr(directory.size() + 1) : path);
}

namespace {

// Case-blind, as Windows names compare.
bool startsWithIgnoringCase(const std::string& text, const std::string& start) {
    // The size test comes first, as std::equal would otherwise read past the end of the shorter
    // text.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               // tolower takes no negative values, hence the casts for characters above 127.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool hasParentComponent(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
        // Only a whole component counts: a\..\b is found, a..b is not.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

void deleteFontDataFile(GDriver& driver, int slot, const std::string& path) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || !validSlot(slot)) {
        return;
    }
    const std::string directory = factory->moduleDirectory();
    const std::string stored = factory->getPrinterString(driver, kSlotFileNames[slot], "");
    // The slot's name is cleared ahead of the folder tests below, so it goes even when no file is
    // deleted.
    if (!stored.empty() && directory + "\\" + stored == path) {
        factory->setPrinterString(driver, kSlotFileNames[slot], "");
    }
    // An empty directory would leave a lone backslash as the prefix to test, and any path starting
    // with one would pass.
    if (directory.empty()) {
        return;
    }
    const std::string full =
        path.find(directory) == std::string::npos ? directory + "\\" + path : path;
    // A stored name is outside data: it may lead anywhere, and only the driver's own folder
    // holds font data files.
    if (!startsWithIgnoringCase(full, directory + "\\") || hasParentComponent(full)) {
        return;
    }
    if (const auto host = platform::hostPath(full)) {
        platform::deleteFile(host->string());
    }
}

// Both ends are included. Slots without a file name come first, then those whose state is 0 or 2;
// kStorageSlots means none was found.
int firstFreeSlot(GDriver& driver, int first, int last) {
    for (int slot = first; slot <= last; ++slot) {
        if (validSlot(slot) && fontDataFilePath(driver, slot).empty()) {
            return slot;
        }
    }
    for (int slot = first; slot <= last; ++slot) {
        const std::int16_t state = massStorageDeviceState(driver, slot);
        // The range test is needed here because an invalid slot also reads as state 0.
        if (validSlot(slot) && (state == 0 || state == 2)) {
            return slot;
        }
    }
    return kStorageSlots;
}

// Answers 1 only when the stored flag had to change.
std::int16_t updateMassStorageFontsFlag(GDriver& driver) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return 0;
    }
    bool present = false;
    for (int slot = 0; slot < kFirstDimmSlot && !present; ++slot) {
        // For ROM, disk and flash a file name is enough; their state is not looked at.
        present = !fontDataFilePath(driver, slot).empty();
    }
    const std::uint32_t slotStates = states(driver);
    for (int slot = kFirstDimmSlot; slot < kStorageSlots && !present; ++slot) {
        // A DIMM counts in states 0 and 1; states 2 and 3 both have the switched-off bit.
        present = !fontDataFilePath(driver, slot).empty() &&
                  ((slotStates >> (2 * slot)) & kSwitchedOffState) == 0;
    }
    const std::uint32_t flag = present ? 1 : 0;
    if (factory->getPrinterNumber(driver, kEnabledName, 0) == flag) {
        return 0;
    }
    factory->setPrinterNumber(driver, kEnabledName, flag);
    return 1;
}

std::uint32_t fontDataStamp(const MPersistent& data) {
    const auto* list = dynamic_cast<const GDeviceFontList*>(&data);
    // Data of another type has no stamp and answers 0.
    return list != nullptr ? list->stamp() : 0;
}

// The path is looked up as the reader is made; it is empty for a slot without a stored name.
GMSDFontDataReader::GMSDFontDataReader(int slot, GDriver& driver)
    : GMSDFontDataIO(slot, fontDataFilePath(driver, slot)) {}

GMSDFontDataReader::GMSDFontDataReader(int slot, std::unique_ptr<KitBinaryFile> file)
    : GMSDFontDataIO(slot, std::move(file)) {}
