// The font data file of one of the printer's ten storage devices (two ROM add-ons, two disks,
// two flash memories, four font DIMMs): a header block, then one entry per font, all numbers
// little-endian.
//
// Header block (its length is the block size): at 0 a word kept for rewriting, 4 the block
// size, 8 the stamp (raised on each rewrite), 12 the 16-bit device-name length, 14 its offset,
// 18 the 16-bit creator length, 20 its offset, 24 the format version, 28 the font count (low
// 16 bits used), 32 the offset table, one 32-bit file offset per font. Both texts end in a 0
// counted in their length.
// Font entry: at 0 the record length (26 + 2 per symbol-set code), 4 the 16-bit face-name
// length, 6 its offset from the entry (low 16 bits used), 10 the 16-bit selection-string
// length, 12 its offset, 16 weight, 18 italic, 20 attributes (bit 0 attribute flag, bit 2
// DIMM flag, high nibble style), 21 kind (bits 0 to 6; bit 7: switched off), 22 height, 24 the
// code count, 26 the codes. The file ends in "QXD".
//
// A file whose header does not fit (block size below 36 or past the end of the file, an offset
// table or a text outside the block) holds no fonts. An entry that lies outside the file, whose
// record length does not match its codes, that has no code, or whose texts do not end in a 0
// at their stated end is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fonts/TextEncoding.h"
#include "platform/kit/KitBinaryFile.h"

class GDeviceFontList;

class GMSDFontDataIO {
public:
    static constexpr int kSlots = 10;
    // Device ids of the slots 0 to 9: the object ids of their font lists.
    static constexpr std::int32_t kDeviceIds[kSlots] = {416, 417, 420, 421, 418,
                                                        419, 422, 423, 428, 429};
    // Files of this many bytes or fewer hold no fonts.
    static constexpr std::size_t kEmptyFileSize = 35;
    // A font entry's kind byte, and its bit of a font switched off.
    static constexpr std::size_t kKindAt = 21;
    static constexpr std::uint8_t kSwitchedOffBit = 0x80;

    // Called for each font with its face name (" -Bd" and " -It" appended for bold and
    // italic), its selection string, its entry (record length bytes, as in the file) and the
    // user data; the answers are summed.
    using FontCallback = std::int16_t (*)(const char* faceName, const char* selectionString,
                                          std::span<const std::uint8_t> entry,
                                          std::uint32_t userData);

    // The storage type of the slot's fonts: 1 ROM, 2 disk, 3 flash, 4 DIMM or 7 for a DIMM
    // font with the DIMM flag; 0 for a slot outside 0 to 9.
    static std::uint16_t storageType(int slot, bool dimmFlag);
    // The encoding of a symbol-set code, kUnknownEncoding for a code without one.
    static ETextEncoding encodingOfCode(std::uint16_t code);

    // The file is a Windows name, opened by open.
    GMSDFontDataIO(int slot, std::string fileName);
    // A file already open (a file in memory, say).
    GMSDFontDataIO(int slot, std::unique_ptr<KitBinaryFile> file);
    virtual ~GMSDFontDataIO();
    GMSDFontDataIO(const GMSDFontDataIO&) = delete;
    GMSDFontDataIO& operator=(const GMSDFontDataIO&) = delete;

    // Puts the slot's device id into deviceId and opens the file for reading: the file, or
    // null for an empty name or a file that cannot be opened.
    virtual KitBinaryFile* open(std::int32_t& deviceId);
    // Reads the header block: the block, or null (deviceId 0) for a file of 35 bytes or fewer,
    // a header that does not fit or a read error. deviceId is the slot's on success.
    virtual const std::uint8_t* load(std::int32_t& deviceId);
    virtual void close();
    // The header's stamp; 0 without a header block.
    virtual std::uint32_t stamp() const;

    // The fonts of the file as a list under the slot's device id (the caller's), switched-off
    // fonts left out; null without a file or a header.
    virtual GDeviceFontList* buildFontList();
    // Calls the callback for every font, switched-off ones included; the sum of its answers,
    // 0 without a file or a header.
    virtual std::int32_t forEachFont(FontCallback callback, std::uint32_t userData);

    const std::string& fileName() const { return fileName_; }
    // The device name and creator text of the loaded header block; empty without one.
    std::string headerDeviceName() const;
    std::string headerCreator() const;

protected:
    void setFileName(std::string name) { fileName_ = std::move(name); }
    bool isOpen() const { return file_ != nullptr; }
    int slot() const { return slot_; }
    // The loaded header block; empty when none is loaded.
    std::span<const std::uint8_t> headerBlock() const { return header_; }

private:
    struct Entry;
    enum class Read { Taken, Skipped, Failed };
    std::string headerText(std::size_t lengthAt, std::size_t offsetAt) const;
    // Loads the header when none is loaded; true when one is.
    bool ensureHeader();
    // Reads the fonts in table order into the list, or through the callback without one; a
    // read error ends the walk. False when the fonts cannot be reached at all.
    bool readFonts(GDeviceFontList* list, FontCallback callback, std::uint32_t userData,
                   std::int32_t& count);
    // The entry at the offset; a switched-off font is skipped for a list.
    Read readEntry(std::uint32_t offset, std::int64_t fileSize, bool forList, Entry& entry);
    std::int32_t deviceId() const;

    std::string fileName_;
    std::unique_ptr<KitBinaryFile> file_;
    std::vector<std::uint8_t> header_; // empty: none loaded
    int slot_;
};
