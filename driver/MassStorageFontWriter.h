// The writer of a storage slot's font data file: it reads the file's fonts into entries of its
// own, switches, adds and removes fonts, and writes the file again in the reader's format with
// the stamp one higher. A slot without a usable file gets a new one, named by the slot's
// pattern in the driver module's folder, with a new header ("New Font DIMM").
//
// The new file replaces the old one only once it is whole, so a write that fails leaves the
// device's font list as it was.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/MassStorageFonts.h"

class GDriver;

class GMSDFontDataWriter : public GMSDFontDataReader {
public:
    // The device name and creator text of a new header.
    static constexpr const char* kNewDeviceName = "New Font DIMM";
    static constexpr const char* kCreatorText = "printdrv font storage";
    static constexpr std::uint32_t kVersion = 0x00010000;

    // The slot's file, named by the printer values.
    GMSDFontDataWriter(int slot, GDriver& driver);
    // A file already open (a file in memory, say), of no printer: it is neither renamed nor
    // reopened, and write() has no file to write; encode() gives its bytes.
    GMSDFontDataWriter(int slot, std::unique_ptr<KitBinaryFile> file);
    ~GMSDFontDataWriter() override;

    // A slot not in state 1, or without a file name, takes a new name first; the header
    // block as the reader loads it, or a new one when there is none.
    const std::uint8_t* load(std::int32_t& deviceId) override;
    // Writes the file when anything changed, then closes it; 0.
    std::int16_t flushIfModified();
    // Whether an entry has exactly that face name (with its style suffixes); the file's fonts
    // are read on first use.
    bool hasFont(const std::string& name);
    // Switches the font on (flag 1) or off (any other flag); false for an unknown name.
    bool setFontEnabled(const std::string& name, std::int16_t flag);
    // A font in front of the others, its entry bytes copied; refused (false) for a name the
    // writer knows, except while the file's own fonts are being read.
    bool addFont(const std::string& faceName, const std::string& selectionString,
                 std::span<const std::uint8_t> entry);
    bool removeFont(const std::string& name);
    // Writes the file anew (through a temporary that replaces it) and stores its name for the
    // slot; false when the bytes cannot be made or the file cannot be written (the old file
    // stays).
    bool write();
    // The file's bytes as write() gives them; nothing when a text or the file is too long for
    // its field.
    std::optional<std::vector<std::uint8_t>> encode() const;
    // The face name as the file keeps it: without the style suffixes (" -Bd", " -It") the
    // reader adds.
    static std::string plainFaceName(std::string name);
    // A new unique name in the driver module's folder from the slot's pattern.
    void chooseDefaultFileName();

    void setDeviceName(std::string name);
    void setCreator(std::string text);
    const std::string& deviceName() const { return deviceName_; }
    const std::string& creator() const { return creator_; }
    bool modified() const { return modified_; }
    std::uint16_t entryCount() const { return static_cast<std::uint16_t>(entries_.size()); }

private:
    struct Entry {
        std::string faceName;
        std::string selectionString;
        std::vector<std::uint8_t> bytes;
    };
    void readFonts();
    Entry* find(const std::string& name);

    GDriver* driver_ = nullptr;        // none for a file in memory
    std::vector<std::uint8_t> header_; // the first 36 bytes of the loaded or a new header
    std::string creator_;
    std::string deviceName_;
    bool loaded_ = false;
    bool loading_ = false;
    bool modified_ = false;
    std::list<Entry> entries_;
};
