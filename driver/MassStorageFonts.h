// The printer's mass-storage fonts as the driver core uses them: the enable setting
// "MassStorageFonts", the 2-bit state of each of the ten storage slots kept in
// "DisabledMSDs" (slot n in bits 2n and 2n + 1), and a reader of one slot's font file. The
// font subsystem gives the reader its real body; until then the slot's font data are the bytes
// of the file that the slot's printer string names, kept whole as a byte block under the
// slot's device id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GDriver;
class MPersistent;

inline constexpr int kStorageSlots = 10;

bool isMassStorageFontsEnabled(GDriver& driver);
void setMassStorageFontsEnabled(bool enabled, GDriver& driver);
std::int16_t massStorageDeviceState(GDriver& driver, int slot);
void setMassStorageDeviceState(GDriver& driver, int slot, std::int16_t state);

// The stamp of a slot's font data: the 32-bit word at byte 8; 0 for data without one.
std::uint32_t fontDataStamp(const MPersistent& data);

class GMSDFontDataReader {
public:
    // Device ids of the slots 0 to 9.
    static constexpr std::int32_t kDeviceIds[kStorageSlots] = {416, 417, 420, 421, 418,
                                                               419, 422, 423, 428, 429};
    // Files of this many bytes or fewer hold no fonts.
    static constexpr std::size_t kEmptyFileSize = 35;
    // Font data beyond this size are not read.
    static constexpr std::size_t kMaxDataSize = 65535;

    GMSDFontDataReader(int slot, GDriver& driver);
    virtual ~GMSDFontDataReader() = default;

    // Puts the slot's device id into the key and opens the slot's font file; true when open.
    virtual bool open(std::int32_t& key);
    // The whole file as a new byte block under the slot's device id (owned by the caller), or
    // null for a file of 35 bytes or fewer or one that is not open.
    virtual MPersistent* read();
    // The 32-bit word at byte 8 of the data read; 0 when nothing was read.
    virtual std::uint32_t stamp() const;

private:
    int slot_;
    GDriver& driver_;
    std::vector<std::uint8_t> bytes_;
    bool open_ = false;
    bool read_ = false;
};
