// The printer's mass-storage fonts as the driver core uses them: the enable setting
// "MassStorageFonts", the 2-bit state of each of the ten storage slots kept in
// "DisabledMSDs" (slot n in bits 2n and 2n + 1; absent and -1 read as 0), the printer string
// of each slot that names its font data file, and a reader of one slot's file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fonts/GDeviceFontList.h"
#include "fonts/GMSDFontDataIO.h"

class GDriver;
class MPersistent;

inline constexpr int kStorageSlots = GMSDFontDataIO::kSlots;

bool isMassStorageFontsEnabled(GDriver& driver);
void setMassStorageFontsEnabled(bool enabled, GDriver& driver);
// 0 for a slot outside 0 to 9.
std::int16_t massStorageDeviceState(GDriver& driver, int slot);
// Nothing is written for a slot outside 0 to 9.
void setMassStorageDeviceState(GDriver& driver, int slot, std::int16_t state);

// The slot's file name; a name without a path separator lies in the driver module's
// directory. Empty when the slot has none.
std::string fontDataFilePath(GDriver& driver, int slot);
// Stores the path as the slot's file name, relative to the module directory when it lies
// there itself (not in a folder below it); false when it could not be written (or the slot is
// outside 0 to 9).
bool setFontDataFilePath(GDriver& driver, int slot, const std::string& path);
// Clears the slot's file name when, with the module directory and a backslash in front, it
// names the path; then deletes the file at the path (a name without the module directory
// taken inside it). Only a file inside the module directory is deleted: a path elsewhere, or
// one with a ".." component, is left alone.
void deleteFontDataFile(GDriver& driver, int slot, const std::string& path);
// The first slot from first to last without a file name; else the first of them in state 0 or
// 2; else 10.
int firstFreeSlot(GDriver& driver, int first, int last);
// Brings "MassStorageFonts" in line with the slots: fonts are present when a ROM, disk or
// flash slot names a file, or a DIMM slot names one and is not switched off. 1 when the value
// was changed, else 0.
std::int16_t updateMassStorageFontsFlag(GDriver& driver);

// The stamp of a slot's font list; 0 for anything else.
std::uint32_t fontDataStamp(const MPersistent& data);

// The reader of the file that the slot's printer string names.
class GMSDFontDataReader : public GMSDFontDataIO {
public:
    GMSDFontDataReader(int slot, GDriver& driver);
    // Over a file already open (a file in memory, say).
    GMSDFontDataReader(int slot, std::unique_ptr<KitBinaryFile> file);

    // The slot's fonts as a new list under its device id (owned by the caller), or null for
    // a file that is not open or holds no fonts.
    GDeviceFontList* read() { return buildFontList(); }
};
