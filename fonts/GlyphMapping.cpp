/*
 * Finds glyphs for character codes, and vertical forms for glyphs, by walking raw big-endian font
 * tables. selectCmapSubtable picks a subtable and reports its format and offset; the format 4 or
 * format 2 lookup then works on the bytes from that offset. The lookups do not test the format
 * word, so the caller must choose the one that matches. The two vertical functions take a glyph
 * index and search "mort" or "GSUB" for its replacement. All of them wrap their input in Bytes,
 * whose word reads are unchecked, so a fits test has to cover an address before it is read. No
 * state is kept between calls.
 */
#include "fonts/GlyphMapping.h"

#include <array>
#include <cstddef>

#include "fonts/TrueTypeTables.h"

namespace truetype {

namespace {

constexpr std::uint16_t kWindowsPlatform = 3;

// The encoding identifiers accepted on the Windows platform, best first.
struct Preference {
    std::array<std::uint16_t, 2> ids;
    // With a count of 1 the second identifier is filler that is not read, so {1, 0} does not put
    // identifier 0 on the list.
    std::size_t count;
};

// Identifier 1 on the Windows platform means Unicode, while 2 to 6 mean codes of the East Asian
// encodings. The caller therefore needs the encodingId of the selection to know which kind of code
// to look up.
Preference preferenceFor(std::int16_t encoding) {
    switch (encoding) {
    case 3:
        return {{0, 0}, 1};
    case 17:
        return {{2, 1}, 2};
    case 18:
    case 19:
        return {{3, 1}, 2};
    case 20:
    case 21:
        return {{5, 1}, 2};
    case 22:
        return {{6, 1}, 2};
    case 23:
        return {{4, 1}, 2};
    default:
        return {{1, 0}, 1};
    }
}

// Whether the candidate identifier comes before the taken one in the list.
bool preferred(const Preference& list, std::uint16_t candidate, std::uint16_t taken) {
    // Whichever identifier is met first wins. The taken one is tested first, so an equal candidate
    // does not replace it; a candidate that is not on the list never does.
    for (std::size_t i = 0; i < list.count; ++i) {
        if (list.ids[i] == taken) {
            return false;
        }
        if (list.ids[i] == candidate) {
            return true;
        }
    }
    return false;
}

// Reads within a table of known length; a word past the end reads as absent.
class Bytes {
public:
    Bytes(const std::uint8_t* bytes, std::uint32_t length) : bytes_(bytes), length_(length) {}
    bool fits(std::uint64_t offset, std::uint64_t count) const {
        // The sum is made in 64 bits, so a large 32-bit offset from the font cannot wrap round to
        // a small one. Null bytes fit nothing, not even a count of 0.
        return bytes_ != nullptr && offset + count <= length_;
    }
    std::uint16_t u16(std::uint64_t offset) const { return bigEndian16(bytes_ + offset); }
    std::uint32_t u32(std::uint64_t offset) const { return bigEndian32(bytes_ + offset); }

private:
    const std::uint8_t* bytes_;
    std::uint32_t length_;
};

// The glyph word at the address, with its delta; 0 outside the bytes or for a word of 0.
std::uint16_t rangeGlyph(const Bytes& table, std::uint64_t at, std::uint16_t delta) {
    if (!table.fits(at, 2)) {
        return 0;
    }
    const std::uint16_t glyph = table.u16(at);
    // Zero is tested before the delta is added; otherwise a missing glyph would turn into the
    // glyph numbered delta.
    return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
}

// The "mort" layout accepted: one chain, default flags 1, three feature entries and one
// vertical non-contextual substitution subtable with a format 6 lookup of 4-byte units.
struct MortByte {
    std::uint8_t offset;
    std::uint8_t value;
};
// Offsets 12 to 15, 56 and 57 are left out, so the bytes there may hold any value.
constexpr MortByte kMortLayout[] = {
    {0, 0x00},  {1, 0x01},  {2, 0x00},  {3, 0x00},  {4, 0x00},  {5, 0x00},  {6, 0x00},  {7, 0x01},
    {8, 0x00},  {9, 0x00},  {10, 0x00}, {11, 0x01}, {16, 0x00}, {17, 0x03}, {18, 0x00}, {19, 0x01},
    {20, 0x00}, {21, 0x03}, {22, 0x00}, {23, 0x00}, {24, 0x00}, {25, 0x00}, {26, 0x00}, {27, 0x01},
    {28, 0xFF}, {29, 0xFF}, {30, 0xFF}, {31, 0xFF}, {32, 0x00}, {33, 0x03}, {34, 0x00}, {35, 0x01},
    {36, 0x00}, {37, 0x00}, {38, 0x00}, {39, 0x00}, {40, 0xFF}, {41, 0xFF}, {42, 0xFF}, {43, 0xFE},
    {44, 0x00}, {45, 0x08}, {46, 0x00}, {47, 0x00}, {48, 0x00}, {49, 0x00}, {50, 0x00}, {51, 0x00},
    {52, 0x00}, {53, 0x00}, {54, 0x00}, {55, 0x00}, {58, 0x80}, {59, 0x04}, {60, 0x00}, {61, 0x00},
    {62, 0x00}, {63, 0x01}, {64, 0x00}, {65, 0x06}, {66, 0x00}, {67, 0x04},
};
constexpr std::uint32_t kMortMinimum = 77;
constexpr std::uint32_t kMortCount = 68;
constexpr std::uint32_t kMortUnits = 76;

constexpr std::uint32_t kVertTag = 0x76657274; // "vert" read big-endian

// The coverage index of the glyph, or -1 when the coverage does not hold it; false for a
// coverage of an unknown format or one running past the table.
bool coverageIndex(const Bytes& gsub, std::uint32_t at, std::uint16_t glyph, std::int32_t& index,
                   bool& known) {
    index = -1;
    known = true;
    if (!gsub.fits(at, 4)) {
        return false;
    }
    const std::uint16_t format = gsub.u16(at);
    const std::uint16_t count = gsub.u16(at + 2);
    if (format == 1) {
        if (!gsub.fits(at + 4, 2u * count)) {
            return false;
        }
        // The position in the list is the index. The scan is linear and does not depend on the
        // glyphs being sorted.
        for (std::uint16_t i = 0; i < count; ++i) {
            if (gsub.u16(at + 4 + 2u * i) == glyph) {
                index = i;
                return true;
            }
        }
        return true;
    }
    if (format == 2) {
        if (!gsub.fits(at + 4, 6u * count)) {
            return false;
        }
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint32_t range = at + 4 + 6u * i;
            const std::uint16_t start = gsub.u16(range);
            const std::uint16_t end = gsub.u16(range + 2);
            if (glyph >= start && glyph <= end) {
                // A range of glyphs 10 to 20 whose first index is 5 gives glyph 12 the index 7.
                index = gsub.u16(range + 4) + (glyph - start);
                return true;
            }
        }
        return true;
    }
    // Answering true with known cleared lets substituteFrom pass on to the next subtable, whereas
    // a coverage that runs past the table ends the search.
    known = false;
    return true;
}

// One single-substitution subtable: true with the result when the glyph is covered; stop set
// when the search must end with the glyph unchanged.
bool substituteFrom(const Bytes& gsub, std::uint32_t at, std::uint16_t glyph, std::uint16_t& result,
                    bool& stop) {
    // Set at the start so that each early return ends the search; it is cleared once the coverage
    // has been read.
    stop = true;
    if (!gsub.fits(at, 6)) {
        return false;
    }
    const std::uint16_t format = gsub.u16(at);
    if (format != 1 && format != 2) {
        return false;
    }
    std::int32_t index = -1;
    bool known = true;
    if (!coverageIndex(gsub, at + gsub.u16(at + 2), glyph, index, known)) {
        return false;
    }
    stop = false;
    if (!known || index < 0) {
        return false;
    }
    if (format == 1) {
        // The delta is added modulo 65536, so 0xFFFF means one less.
        result = static_cast<std::uint16_t>(glyph + gsub.u16(at + 4));
        return true;
    }
    const std::uint16_t count = gsub.u16(at + 4);
    // The glyph is covered but has no readable substitute, so the search ends instead of trying
    // further subtables.
    if (static_cast<std::uint32_t>(index) >= count || !gsub.fits(at + 6 + 2u * index, 2)) {
        stop = true;
        return false;
    }
    result = gsub.u16(at + 6 + 2u * index);
    return true;
}

} // namespace

CmapSelection selectCmapSubtable(const std::uint8_t* cmap, std::uint32_t length,
                                 std::int16_t encoding) {
    CmapSelection selection;
    const Bytes table(cmap, length);
    if (!table.fits(0, 4)) {
        return selection;
    }
    const Preference list = preferenceFor(encoding);
    const std::uint16_t records = table.u16(2);
    // The walk stops at the first record that runs past the table; a selection made before it
    // stands.
    for (std::uint32_t i = 0; i < records && table.fits(4 + 8u * i, 8); ++i) {
        const std::uint32_t record = 4 + 8u * i;
        const std::uint16_t platformId = table.u16(record);
        const std::uint16_t encodingId = table.u16(record + 2);
        const std::uint32_t offset = table.u32(record + 4);
        // The first usable Windows record is taken whatever its identifier, and later ones must be
        // preferred to it. For encoding 17, records 0, 1 and 2 are taken in turn, each replacing
        // the one before.
        if (platformId != kWindowsPlatform ||
            (selection.found && !preferred(list, encodingId, selection.encodingId))) {
            continue;
        }
        // A subtable whose format lies outside "cmap" is not there.
        if (!table.fits(offset, 2)) {
            continue;
        }
        selection = {true, table.u16(offset), offset, platformId, encodingId};
        // Nothing later can be preferred to the first identifier on the list.
        if (encodingId == list.ids[0]) {
            break;
        }
    }
    return selection;
}

std::uint16_t lookupCmapFormat4(const std::uint8_t* subtable, std::uint32_t length,
                                std::uint16_t code) {
    const Bytes table(subtable, length);
    if (!table.fits(0, 8)) {
        return 0;
    }
    const std::uint32_t segCountX2 = table.u16(6);
    // Four arrays of segCountX2 bytes each and the pad word follow the 14-byte header. This one
    // test covers the reads from those arrays below.
    if (segCountX2 == 0 || segCountX2 % 2 != 0 || !table.fits(14, 4u * segCountX2 + 2)) {
        return 0;
    }
    const std::uint32_t segments = segCountX2 / 2;
    constexpr std::uint32_t kEnd = 14;
    auto endCode = [&](std::uint32_t segment) { return table.u16(kEnd + 2 * segment); };
    std::uint32_t segment = 0;
    // From 8 segments on, the search needs the end codes in ascending order; with fewer, the
    // linear scan below does all the work.
    if (segCountX2 > 15) {
        // The header's binary search, with its range and shift computed here; the word after
        // the last end code (the pad) may be compared but the start never passes the segment.
        std::uint32_t range = 1;
        while (range * 2 <= segments) {
            range *= 2;
        }
        // With 10 segments the range is 8. When end code 8 is not above the code, the search
        // starts at segment 2, from which steps 4, 2 and 1 reach at most segment 9.
        if (endCode(range) <= code) {
            segment = segments - range;
        }
        for (std::uint32_t step = range / 2; step > 0; step /= 2) {
            if (segment + step <= segments && endCode(segment + step - 1) < code) {
                segment += step;
            }
        }
    }
    // Settles on the first segment whose end is not below the code. It is needed after the binary
    // search too: with 10 segments, steps from 0 get no further than 7 although the answer may be
    // 8.
    while (segment < segments && endCode(segment) < code) {
        ++segment;
    }
    if (segment == segments) {
        return 0;
    }
    // The extra 2 skips the pad word. With segCountX2 20 and segment 3, the start code is at 42,
    // the delta at 62 and the range offset at 82.
    const std::uint32_t startAt = kEnd + segCountX2 + 2 + 2 * segment;
    const std::uint32_t deltaAt = startAt + segCountX2;
    const std::uint32_t rangeAt = deltaAt + segCountX2;
    const std::uint16_t start = table.u16(startAt);
    // The code lies in the gap before this segment.
    if (code < start) {
        return 0;
    }
    const std::uint16_t delta = table.u16(deltaAt);
    const std::uint16_t rangeOffset = table.u16(rangeAt);
    if (rangeOffset == 0) {
        // The sum wraps at 16 bits: code 0x41 with delta 0xFFE3 gives glyph 0x24.
        return static_cast<std::uint16_t>(code + delta);
    }
    // The offset counts from the range offset's own address: at 82, with offset 14 and a code 2
    // past the start, the glyph word is at 100.
    return rangeGlyph(table, std::uint64_t{rangeAt} + rangeOffset + 2u * (code - start), delta);
}

std::uint16_t lookupCmapFormat2(const std::uint8_t* subtable, std::uint32_t length,
                                std::uint16_t code) {
    const Bytes table(subtable, length);
    constexpr std::uint32_t kKeys = 6;
    constexpr std::uint32_t kSubHeaders = kKeys + 512;
    if (!table.fits(kKeys, 512)) {
        return 0;
    }
    // The key is the subheader's byte offset, a multiple of 8. For code 0x8140 it is read at 6 + 2
    // * 0x81 = 264, and a key of 8 leads to the subheader at 526.
    const std::uint16_t key = table.u16(kKeys + 2u * (code >> 8));
    if (key % 8 != 0 || !table.fits(kSubHeaders + key, 8)) {
        return 0;
    }
    // Key 0 marks a high byte that leads no two-byte character, so that byte is looked up alone:
    // 0x4142 is then treated as 0x41.
    const std::uint16_t low =
        (code >= 256 && key == 0) ? static_cast<std::uint16_t>(code >> 8) : code & 0xFF;
    const std::uint32_t header = kSubHeaders + key;
    // A byte below the subheader's first code wraps to a large index, so the one comparison that
    // follows checks both ends: 0x20 less 0x40 is 0xFFE0.
    const std::uint16_t index = static_cast<std::uint16_t>(low - table.u16(header));
    if (index >= table.u16(header + 2)) {
        return 0;
    }
    const std::uint32_t rangeAt = header + 6;
    return rangeGlyph(table, std::uint64_t{rangeAt} + table.u16(rangeAt) + 2u * index,
                      table.u16(header + 4));
}

std::uint16_t verticalGlyphFromMort(const std::uint8_t* mort, std::uint32_t length,
                                    std::uint16_t glyph) {
    const Bytes table(mort, length);
    if (!table.fits(0, kMortMinimum)) {
        return glyph;
    }
    for (const MortByte& expected : kMortLayout) {
        // The offsets of the layout end at 67, inside the length tested above, so the bytes can be
        // indexed directly.
        if (mort[expected.offset] != expected.value) {
            return glyph;
        }
    }
    const std::uint16_t count = table.u16(kMortCount);
    if (!table.fits(kMortUnits, 4u * count)) {
        return glyph;
    }
    // Each unit holds a glyph and then its vertical form; unit 2 is at 84. The linear scan does
    // not need sorted units.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (table.u16(kMortUnits + 4 * i) == glyph) {
            return table.u16(kMortUnits + 4 * i + 2);
        }
    }
    return glyph;
}

std::uint16_t verticalGlyphFromGSUB(const std::uint8_t* gsub, std::uint32_t length,
                                    std::uint16_t glyph) {
    const Bytes table(gsub, length);
    if (!table.fits(0, 10)) {
        return glyph;
    }
    const std::uint32_t version = table.u32(0);
    if (version != 0x00010000 && version != 0x00001000) {
        return glyph;
    }
    const std::uint32_t features = table.u16(6);
    const std::uint32_t lookups = table.u16(8);
    if (!table.fits(features, 2) || !table.fits(lookups, 2)) {
        return glyph;
    }
    const std::uint16_t featureCount = table.u16(features);
    std::uint32_t feature = 0;
    for (std::uint32_t i = 0; i < featureCount; ++i) {
        const std::uint32_t record = features + 2 + 6 * i;
        if (!table.fits(record, 6)) {
            return glyph;
        }
        // The first "vert" record is used; the script and language lists are not consulted.
        if (table.u32(record) == kVertTag) {
            feature = features + table.u16(record + 4);
            break;
        }
    }
    // Zero can stand for no feature found, since the header of the table lies there.
    if (feature == 0 || !table.fits(feature, 4)) {
        return glyph;
    }
    const std::uint16_t lookupCount = table.u16(lookups);
    const std::uint16_t indexCount = table.u16(feature + 2);
    if (!table.fits(feature + 4, 2u * indexCount)) {
        return glyph;
    }
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const std::uint16_t index = table.u16(feature + 4 + 2 * i);
        if (index >= lookupCount || !table.fits(lookups + 2 + 2u * index, 2)) {
            return glyph;
        }
        const std::uint32_t lookup = lookups + table.u16(lookups + 2 + 2u * index);
        // Only lookup type 1, single substitution, is followed; another type ends the search with
        // the glyph unchanged.
        if (!table.fits(lookup, 6) || table.u16(lookup) != 1) {
            return glyph;
        }
        const std::uint16_t subtables = table.u16(lookup + 4);
        if (!table.fits(lookup + 6, 2u * subtables)) {
            return glyph;
        }
        for (std::uint32_t s = 0; s < subtables; ++s) {
            std::uint16_t result = glyph;
            bool stop = false;
            // The first subtable that covers the glyph decides, and later lookups are not applied
            // to its result.
            if (substituteFrom(table, lookup + table.u16(lookup + 6 + 2 * s), glyph, result,
                               stop)) {
                return result;
            }
            if (stop) {
                return glyph;
            }
        }
    }
    return glyph;
}

} // namespace truetype
