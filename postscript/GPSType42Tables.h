// What the Type 42 download of one subfont knows of its font: for each of the subfont's 256
// codes the glyph and where its data lies in glyf, the sfnts strings that carry the tables and
// glyf, and the glyph offsets of loca.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct GPSType42Tables {
    struct Entry {
        std::uint16_t code = 0; // 0: no entry
        std::uint16_t glyph = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // One sfnts string of glyf data: the bytes start to end of glyf.
    struct String {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::uint32_t length() const { return end - start; }
    };

    std::array<Entry, 256> entries{};
    std::vector<String> strings;
    // Offsets of glyphs 0 to numGlyphs in glyf, the last the end of the last glyph.
    std::vector<std::uint32_t> loca;
    std::uint32_t glyfLength = 0;
    // The sfnts strings before glyf's: string 0 and its continuations.
    std::uint32_t tableStrings = 1;

    // The glyph's bytes in glyf; empty for a glyph beyond the count or whose range runs
    // backwards or past glyf.
    void glyphRange(std::uint16_t glyph, std::uint32_t& offset, std::uint32_t& length) const {
        offset = length = 0;
        if (std::size_t(glyph) + 1 < loca.size() && loca[glyph] <= loca[glyph + 1] &&
            loca[glyph + 1] <= glyfLength) {
            offset = loca[glyph];
            length = loca[glyph + 1] - loca[glyph];
        }
    }
    // The index of the glyf string that holds length bytes at offset (0 for the first), or -1
    // when no one string holds them all.
    int stringOf(std::uint32_t offset, std::uint32_t length) const {
        for (std::size_t i = 0; i < strings.size(); ++i) {
            if (std::uint64_t(offset) + length <= strings[i].end) {
                return offset >= strings[i].start ? int(i) : -1;
            }
        }
        return -1;
    }
};
