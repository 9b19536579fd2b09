#include "driver/MassStorageFonts.h"

#include "driver/GOSServicesFactory.h"
#include "foundation/GBinaryData.h"
#include "platform/win16/FileSystem.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kEnabledName = "MassStorageFonts";
constexpr const char* kStatesName = "DisabledMSDs";
// The printer strings that name the slots' font files.
constexpr const char* kSlotFileNames[kStorageSlots] = {
    "ROMAddOnFonts1", "ROMAddOnFonts2", "DiskFonts1", "DiskFonts2", "FlashFonts1",
    "FlashFonts2",    "DIMMFonts1",     "DIMMFonts2", "DIMMFonts3", "DIMMFonts4"};

bool validSlot(int slot) {
    return slot >= 0 && slot < kStorageSlots;
}

std::uint32_t states(GDriver& driver) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return factory != nullptr ? factory->getPrinterNumber(driver, kStatesName, 0) : 0;
}

} // namespace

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
    return validSlot(slot) ? static_cast<std::int16_t>((states(driver) >> (2 * slot)) & 3) : 0;
}

void setMassStorageDeviceState(GDriver& driver, int slot, std::int16_t state) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || !validSlot(slot)) {
        return;
    }
    const std::uint32_t mask = 3u << (2 * slot);
    const std::uint32_t value =
        (states(driver) & ~mask) | ((static_cast<std::uint32_t>(state) & 3u) << (2 * slot));
    factory->setPrinterNumber(driver, kStatesName, value);
}

GMSDFontDataReader::GMSDFontDataReader(int slot, GDriver& driver) : slot_(slot), driver_(driver) {}

bool GMSDFontDataReader::open(std::int32_t& key) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (!validSlot(slot_) || factory == nullptr) {
        return false;
    }
    key = kDeviceIds[slot_];
    const std::string name = factory->getPrinterString(driver_, kSlotFileNames[slot_], "");
    const auto host = name.empty() ? std::nullopt : platform::hostPath(name);
    if (!host) {
        return false;
    }
    std::ifstream file(*host, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes_.clear();
    char chunk[4096];
    while (bytes_.size() < kMaxDataSize + 1 && file.read(chunk, sizeof chunk).gcount() > 0) {
        bytes_.insert(bytes_.end(), chunk, chunk + file.gcount());
    }
    open_ = true;
    return true;
}

MPersistent* GMSDFontDataReader::read() {
    read_ = open_ && bytes_.size() > kEmptyFileSize && bytes_.size() <= kMaxDataSize;
    if (!read_) {
        return nullptr;
    }
    auto* data = new std::uint8_t[bytes_.size()];
    std::copy(bytes_.begin(), bytes_.end(), data);
    return new GBinaryData(data, static_cast<std::uint32_t>(bytes_.size()), true,
                           kDeviceIds[slot_]);
}

namespace {

constexpr std::size_t kStampOffset = 8;

std::uint32_t stampAt(const std::uint8_t* bytes, std::size_t length) {
    if (bytes == nullptr || length < kStampOffset + 4) {
        return 0;
    }
    const std::uint8_t* at = bytes + kStampOffset;
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace

std::uint32_t fontDataStamp(const MPersistent& data) {
    const auto* block = dynamic_cast<const GBinaryData*>(&data);
    return block != nullptr ? stampAt(block->data(), block->length()) : 0;
}

std::uint32_t GMSDFontDataReader::stamp() const {
    return read_ ? stampAt(bytes_.data(), bytes_.size()) : 0;
}
