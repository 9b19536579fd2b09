// The TrueType tables as the font file body addresses them: a fixed index 0..25 per table,
// each standing for one four-byte tag. A tag passes to the font engine as the 32-bit value
// whose bytes in memory are its characters in order ("cmap" is 0x70616D63).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace truetype {

enum TableIndex : std::uint8_t {
    kCmap = 0,
    kHead = 1,
    kGlyf = 2,
    kLoca = 3,
    kMaxp = 4,
    kMort = 5,
    kName = 6,
    kOS2 = 7,
    kPost = 8,
    kCvt = 9,
    kEdt0 = 10,
    kEdt1 = 11,
    kCryp = 12,
    kFpgm = 13,
    kGdir = 14,
    kHdmx = 15,
    kHhea = 16,
    kHmtx = 17,
    kVhea = 18,
    kVmtx = 19,
    kKern = 20,
    kLTSH = 21,
    kGSUB = 22,
    kPrep = 23,
    kPCLT = 24,
    // Index 25 names no table.
    kTableCount = 26,
};

constexpr std::uint32_t tagValue(const char (&tag)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag[3])) << 24;
}

// The tag of a table index; 0 for index 25 and any index past the table.
constexpr std::uint32_t tagOf(std::uint8_t index) {
    constexpr std::array<std::uint32_t, kTableCount> tags = {tagValue("cmap"), tagValue("head"),
                                                             tagValue("glyf"), tagValue("loca"),
                                                             tagValue("maxp"), tagValue("mort"),
                                                             tagValue("name"), tagValue("OS/2"),
                                                             tagValue("post"), tagValue("cvt "),
                                                             tagValue("edt0"), tagValue("edt1"),
                                                             tagValue("cryp"), tagValue("fpgm"),
                                                             tagValue("gdir"), tagValue("hdmx"),
                                                             tagValue("hhea"), tagValue("hmtx"),
                                                             tagValue("vhea"), tagValue("vmtx"),
                                                             tagValue("kern"), tagValue("LTSH"),
                                                             tagValue("GSUB"), tagValue("prep"),
                                                             tagValue("PCLT"), 0};
    return index < kTableCount ? tags[index] : 0;
}

// Tested in this order by the required-tables check.
constexpr std::array<std::uint8_t, 10> kRequiredTables = {kCmap, kGlyf, kHead, kHhea, kHmtx,
                                                          kLoca, kMaxp, kName, kPost, kOS2};
// Loaded whole, in this order, by the preload.
constexpr std::array<std::uint8_t, 14> kPreloadTables = {
    kCmap, kMaxp, kMort, kName, kOS2, kCvt, kHead, kFpgm, kHhea, kHmtx, kVhea, kVmtx, kGSUB, kPrep};

// Tables shorter than this are loaded whole on demand; longer ones are read in ranges.
constexpr std::uint32_t kWholeTableLimit = 250000;

// Outlines of text in these encodings are keyed and fetched by glyph index, of the others by
// the character code.
constexpr bool outlineByGlyph(int encoding) {
    return encoding == 1 || (encoding >= 16 && encoding <= 23);
}

constexpr std::uint16_t bigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}
constexpr std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bigEndian16(bytes)) << 16 | bigEndian16(bytes + 2);
}

// The component glyph ids of a composite glyph's data (contour count below 0), read from byte
// 10 while a record has its "more components" flag; the records are bounded by the data, and
// a cut record ends the list. Empty for a simple or short glyph.
inline std::vector<std::uint16_t> compositeComponents(const std::uint8_t* glyph,
                                                      std::uint32_t length) {
    std::vector<std::uint16_t> components;
    if (glyph == nullptr || length < 10 || static_cast<std::int16_t>(bigEndian16(glyph)) >= 0) {
        return components;
    }
    std::uint32_t at = 10;
    std::uint16_t flags = 0;
    do {
        if (length - std::min(length, at) < 4) {
            break;
        }
        flags = bigEndian16(glyph + at);
        components.push_back(bigEndian16(glyph + at + 2));
        at += 4 + ((flags & 0x0001) != 0 ? 4 : 2) +
              ((flags & 0x0080) != 0   ? 8
               : (flags & 0x0040) != 0 ? 4
               : (flags & 0x0008) != 0 ? 2
                                       : 0);
    } while ((flags & 0x0020) != 0);
    return components;
}

} // namespace truetype
