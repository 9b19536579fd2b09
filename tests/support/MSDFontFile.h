// Font data files of the printer's storage devices, built for tests: the header block (table,
// device name, creator), the entries one after another, and the closing "QXD"; and writing one
// where a Windows name puts it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win16/FileSystem.h"

// Builds a font data file as a byte vector and writes it to disk. A test fills records,
// msdFontFile lays out the header and has entry() turn each record into bytes, and
// writeMSDFontFile stores the result. Offsets in the header count from the start of the file,
// those inside an entry from the start of that entry, so an entry's bytes do not depend on its
// place.
struct MSDFontRecord {
    std::string faceName;
    std::string selectionString;
    std::uint16_t weight = 400;
    std::uint16_t italic = 0;
    std::uint8_t attributes = 0;
    std::uint8_t kind = 2;
    std::uint16_t height = 0;
    std::vector<std::uint16_t> codes{101};
};

namespace msd_file {

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped, and the vector must already reach
// at + 2 bytes, as nothing here grows it.
inline void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value & 0xFFFF);
    put16(out, at + 2, value >> 16);
}
// The closing zero byte is why the stored text lengths are size() + 1.
inline void append(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// One entry: the fixed part, the codes, then both texts.
inline std::vector<std::uint8_t> entry(const MSDFontRecord& font) {
    // One code gives 28, which is both the length of this part and the offset of the face name.
    const auto record = static_cast<std::uint32_t>(26 + 2 * font.codes.size());
    std::vector<std::uint8_t> out(record);
    put32(out, 0, record);
    put16(out, 4, static_cast<std::uint32_t>(font.faceName.size() + 1));
    put32(out, 6, record);
    put16(out, 10, static_cast<std::uint32_t>(font.selectionString.size() + 1));
    // With one code and the face name "Arial" this is 28 + 5 + 1 = 34.
    put32(out, 12, static_cast<std::uint32_t>(record + font.faceName.size() + 1));
    put16(out, 16, font.weight);
    put16(out, 18, font.italic);
    out[20] = font.attributes;
    out[21] = font.kind;
    put16(out, 22, font.height);
    put16(out, 24, static_cast<std::uint32_t>(font.codes.size()));
    for (std::size_t i = 0; i < font.codes.size(); ++i) {
        put16(out, 26 + 2 * i, font.codes[i]);
    }
    append(out, font.faceName);
    append(out, font.selectionString);
    return out;
}

} // namespace msd_file

inline std::vector<std::uint8_t> msdFontFile(std::uint32_t stamp,
                                             const std::vector<MSDFontRecord>& fonts,
                                             const std::string& device = "DIMM A",
                                             const std::string& creator = "QX") {
    using namespace msd_file;
    // The table keeps one slot even without fonts, which then stays zero; two fonts give 40.
    const std::size_t table = fonts.size() <= 1 ? 36 : 32 + 4 * fonts.size();
    std::vector<std::uint8_t> out(table);
    // Where the first entry starts: 36 + 7 + 3 = 46 for one font and the default texts.
    put32(out, 4, static_cast<std::uint32_t>(table + device.size() + 1 + creator.size() + 1));
    put32(out, 8, stamp);
    put16(out, 12, static_cast<std::uint32_t>(device.size() + 1));
    put32(out, 14, static_cast<std::uint32_t>(table));
    put16(out, 18, static_cast<std::uint32_t>(creator.size() + 1));
    put32(out, 20, static_cast<std::uint32_t>(table + device.size() + 1));
    put32(out, 24, 0x00010000);
    put32(out, 28, static_cast<std::uint32_t>(fonts.size()));
    append(out, device);
    append(out, creator);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Must come before the insert, while the size is still the offset at which this entry will
        // start.
        put32(out, 32 + 4 * i, static_cast<std::uint32_t>(out.size()));
        const std::vector<std::uint8_t> bytes = entry(fonts[i]);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), {'Q', 'X', 'D'});
    return out;
}

// Writes the bytes as the file of the full Windows name; false when it has no host path.
inline bool writeMSDFontFile(const std::string& windowsName,
                             const std::vector<std::uint8_t>& bytes) {
    const auto host = platform::hostPath(windowsName);
    if (!host) {
        return false;
    }
    // The stream creates the file but not its folders.
    std::filesystem::create_directories(host->parent_path());
    std::ofstream out(*host, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Also false when the file could not be opened.
    return static_cast<bool>(out);
}
