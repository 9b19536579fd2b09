/*
 * Sends TrueType fonts to a PostScript printer as Type 42 fonts, one font for each block of 256
 * character codes. buildGlyphTables works out the glyph ranges, the string layout and the
 * code-to-glyph entries; defineType42Font hands them to writeSfnts, which writes the font data,
 * and then writes the font dictionary. A whole font carries its outlines at once, otherwise
 * downloadType42Glyphs fills in outlines character by character through writeType42Glyph. The
 * string layout is computed again in several places and must come out the same each time. The
 * font's state and fontDefinitions_ remember between calls what was already sent.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextString.h"
#include "fonts/GUnicodeMapper.h"
#include "fonts/TextEncoding.h"
#include "fonts/TrueTypeTables.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSType42Tables.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSType3ProcSet.h"
#include "postscript/PSType42ProcSet.h"

namespace {

using truetype::bigEndian16;
using truetype::bigEndian32;

// No sfnts string may pass this: level-2 interpreters refuse longer strings.
constexpr std::uint32_t kStringLimit = 65534;
// A table too long for one string is carried in pieces of whole four-byte words.
constexpr std::uint32_t kTablePiece = 65532;
// glyf is read in pieces of this many bytes, a multiple of four.
constexpr std::uint32_t kGlyfPiece = 65536;

void writeText(PSLibContext* library, const std::string& text) {
    psLibWriteString(library, text);
}

// snprintf returns the length the full text would have had, so the count is cut to the 159
// characters that fit before the closing zero; a negative result gives an empty string.
std::string format(const char* pattern, auto... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, pattern, values...);
    return std::string(
        line, length > 0 ? std::min<std::size_t>(std::size_t(length), sizeof line - 1) : 0);
}

// Hexadecimal lines that start at the start of a line.
void writeHexFromLineStart(PSLibContext* library, const std::uint8_t* bytes, std::uint32_t count) {
    library->hexColumn = 0;
    psLibWriteHexContinued(library, bytes, count);
}

std::unique_ptr<GDataBlock> tableOf(const GTTFont& font, std::uint8_t index) {
    std::unique_ptr<GDataBlock> block;
    if (font.loadTable(index, false, block) == 0 || block == nullptr || block->length() == 0) {
        block.reset();
    }
    return block;
}

// A big-endian word of the block, 0 beyond it.
std::uint16_t wordAt(const GDataBlock& block, std::uint64_t at) {
    return at + 2 <= block.length() ? bigEndian16(block.data() + at) : 0;
}

// The chosen cmap subtable: its offset and format, 0 for none.
struct CmapSubtable {
    std::uint32_t at = 0;
    std::uint16_t format = 0;
    bool found = false;
};

// The first (3, 1) record, else the first (1, 0); records and formats read within the table.
CmapSubtable chooseCmapSubtable(const GDataBlock& cmap) {
    CmapSubtable chosen;
    const std::uint32_t count = wordAt(cmap, 2);
    for (const auto& [platform, encoding] : {std::pair{3, 1}, std::pair{1, 0}}) {
        for (std::uint32_t i = 0; i < count && 4 + 8 * std::uint64_t(i + 1) <= cmap.length(); ++i) {
            const std::uint8_t* record = cmap.data() + 4 + 8 * i;
            if (bigEndian16(record) == platform && bigEndian16(record + 2) == encoding) {
                chosen.at = bigEndian32(record + 4);
                chosen.format = wordAt(cmap, chosen.at);
                // A matching record ends the search even when its offset leaves no room for the
                // format word: found is then false, and the (1, 0) record is not tried in its
                // place.
                chosen.found = std::uint64_t(chosen.at) + 2 <= cmap.length();
                return chosen;
            }
        }
    }
    return chosen;
}

// Format 4: the first segment holding the code; glyph arithmetic in 16 bits.
std::uint16_t format4Glyph(const GDataBlock& cmap, std::uint32_t at, std::uint16_t code) {
    // This field is twice the segment count, which is the byte size of each of the four parallel
    // arrays, so i steps by 2 and serves as a byte offset into them. The extra 2 after the end
    // codes skips a padding word.
    const std::uint32_t segments2 = wordAt(cmap, std::uint64_t(at) + 6);
    const std::uint64_t ends = std::uint64_t(at) + 14;
    const std::uint64_t starts = ends + segments2 + 2;
    const std::uint64_t deltas = starts + segments2;
    const std::uint64_t ranges = deltas + segments2;
    if (ranges + segments2 > cmap.length()) {
        return 0;
    }
    for (std::uint32_t i = 0; i < segments2; i += 2) {
        const std::uint16_t start = wordAt(cmap, starts + i);
        if (start > code || code > wordAt(cmap, ends + i)) {
            continue;
        }
        const std::uint16_t delta = wordAt(cmap, deltas + i);
        const std::uint16_t range = wordAt(cmap, ranges + i);
        if (range == 0) {
            // The sum is taken modulo 65536: code 65 with delta 65507 gives 65572, which is cut to
            // glyph 36.
            return static_cast<std::uint16_t>(code + delta);
        }
        // The range offset counts from the position of its own word, hence ranges + i in the sum.
        // With range 8, start 65 and code 67 the glyph is read 12 bytes past that word.
        const std::uint16_t glyph = wordAt(cmap, ranges + i + range + 2u * (code - start));
        return glyph != 0 ? static_cast<std::uint16_t>(glyph + delta) : 0;
    }
    return 0;
}

std::uint16_t format0Glyph(const GDataBlock& cmap, std::uint32_t at, std::uint16_t code) {
    const std::uint64_t byte = std::uint64_t(at) + 6 + code;
    return code < 256 && byte < cmap.length() ? cmap.data()[byte] : 0;
}

// The tables of string 0 in directory order; glyf follows them.
constexpr std::uint8_t kStringZeroTables[] = {
    truetype::kCvt,  truetype::kFpgm, truetype::kHead, truetype::kHhea, truetype::kHmtx,
    truetype::kMaxp, truetype::kPrep, truetype::kLoca, truetype::kVmtx, truetype::kVhea};

constexpr bool isRequired(std::uint8_t index) {
    return index == truetype::kHead || index == truetype::kHhea || index == truetype::kHmtx ||
           index == truetype::kMaxp;
}

// The tables of string 0 that the font has, by their lengths; false when one it needs is
// missing.
bool stringZeroTables(const GTTFont& font, std::vector<std::uint8_t>& indexes,
                      std::vector<std::uint32_t>& lengths) {
    for (const std::uint8_t index : kStringZeroTables) {
        const std::uint32_t length = font.cachedTableLength(index);
        if (length != 0) {
            indexes.push_back(index);
            lengths.push_back(length);
        } else if (isRequired(index)) {
            return false;
        }
    }
    return true;
}

// Where string 0 breaks: between tables, and inside a table only when it alone is too long,
// so that no string passes the limit.
std::vector<std::uint32_t> stringZeroBreaks(const std::vector<std::uint32_t>& lengths) {
    std::vector<std::uint32_t> breaks;
    // Offsets count from the start of the font: 12 header bytes, then 16 directory bytes for each
    // table, with one more entry for glyf. Nine tables therefore start at 172.
    std::uint64_t at = 12 + 16 * (lengths.size() + 1);
    std::uint64_t pieceStart = 0;
    for (const std::uint32_t length : lengths) {
        const std::uint64_t end = at + ((std::uint64_t(length) + 3) & ~std::uint64_t{3});
        if (end - pieceStart > kStringLimit && at > pieceStart) {
            breaks.push_back(static_cast<std::uint32_t>(pieceStart = at));
        }
        // A table of 70000 bytes at 172 first gets a break at 172, since its end at 70172 passes
        // the limit. 70000 bytes are still too many, so another break follows at 65704, and the
        // remaining 4468 bytes share their string with the next table if it fits.
        while (end - pieceStart > kStringLimit) {
            breaks.push_back(static_cast<std::uint32_t>(pieceStart += kTablePiece));
        }
        at = end;
    }
    return breaks;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}
void putTag(std::vector<std::uint8_t>& out, std::uint8_t index) {
    const std::uint32_t tag = truetype::tagOf(index);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(tag >> shift));
    }
}

// Reads glyf from..to in pieces; false when a read comes short.
template <class Use>
bool readGlyf(const GTTFont& font, std::uint32_t from, std::uint32_t to, Use use) {
    std::vector<std::uint8_t> piece(std::min(kGlyfPiece, to - from));
    for (std::uint32_t at = from; at < to;) {
        const std::uint32_t count = std::min(kGlyfPiece, to - at);
        if (font.readTableBytes(truetype::kGlyf, at, true, piece.data(), count) != count) {
            return false;
        }
        use(piece.data(), count);
        at += count;
    }
    return true;
}

} // namespace

// Adds big-endian words modulo 2^32, filling a tail of one to three bytes with zeros on the right:
// the bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
std::uint32_t GPostScript::tableChecksum(const std::uint8_t* bytes, std::uint32_t length) {
    std::uint32_t sum = 0;
    std::uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        sum += bigEndian32(bytes + i);
    }
    if (i < length) {
        std::uint8_t last[4] = {0, 0, 0, 0};
        std::copy(bytes + i, bytes + length, last);
        sum += bigEndian32(last);
    }
    return sum;
}

std::uint32_t GPostScript::sendType42ProcSet() {
    const std::string_view text = psType42ProcSet();
    psLibWriteBytes(library_, reinterpret_cast<const std::uint8_t*>(text.data()),
                    static_cast<std::uint32_t>(text.size()));
    return static_cast<std::uint32_t>(text.size());
}

// Returns 0 when a needed table is missing, no cmap subtable can be read or the font has no
// glyphs. A result of 1 says that the layout is known, even if no character of the subfont maps to
// a glyph.
std::int16_t GPostScript::buildGlyphTables(GTTFont& font, std::uint16_t subfont,
                                           GPSType42Tables& tables, bool whole) const {
    using namespace truetype;
    // downloadType42Glyphs passes the same object for one subfont after another, and strings is
    // appended to below, so the old contents must go first.
    tables = GPSType42Tables();
    const std::unique_ptr<GDataBlock> loca = tableOf(font, kLoca);
    const std::unique_ptr<GDataBlock> cmap = tableOf(font, kCmap);
    const std::unique_ptr<GDataBlock> head = tableOf(font, kHead);
    const std::unique_ptr<GDataBlock> maxp = tableOf(font, kMaxp);
    if (loca == nullptr || cmap == nullptr || head == nullptr || maxp == nullptr) {
        return 0;
    }
    const CmapSubtable subtable = chooseCmapSubtable(*cmap);
    const std::uint16_t glyphCount = wordAt(*maxp, 4);
    std::vector<std::uint8_t> indexes;
    std::vector<std::uint32_t> lengths;
    tables.glyfLength = font.cachedTableLength(kGlyf);
    if (!subtable.found || glyphCount == 0 || tables.glyfLength == 0 ||
        !stringZeroTables(font, indexes, lengths)) {
        return 0;
    }
    // Glyph strings are numbered after these, so the count must come from the same breaks that
    // writeSfnts cuts at; n breaks make n + 1 strings.
    tables.tableStrings = static_cast<std::uint32_t>(stringZeroBreaks(lengths).size()) + 1;
    // Glyph offsets, each within loca; an entry beyond loca repeats the one before it.
    const bool longOffsets = wordAt(*head, 50) != 0;
    // One entry more than there are glyphs, as a glyph ends where the next one starts. Short
    // entries hold half the offset: a stored 256 means byte 512.
    tables.loca.resize(std::size_t(glyphCount) + 1);
    for (std::uint32_t g = 0; g <= glyphCount; ++g) {
        const std::uint64_t at = std::uint64_t(g) * (longOffsets ? 4 : 2);
        const std::uint32_t previous = g == 0 ? 0 : tables.loca[g - 1];
        if (longOffsets) {
            tables.loca[g] = at + 4 <= loca->length() ? bigEndian32(loca->data() + at) : previous;
        } else {
            tables.loca[g] =
                at + 2 <= loca->length() ? 2u * bigEndian16(loca->data() + at) : previous;
        }
    }
    // glyf strings break at the start of a glyph that would end more than 65535 bytes past its
    // string's start.
    std::uint32_t start = 0;
    std::uint32_t largestEnd = 0;
    for (std::uint32_t g = 0; g < glyphCount; ++g) {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        tables.glyphRange(static_cast<std::uint16_t>(g), offset, length);
        if (length == 0) {
            continue;
        }
        // With glyphs ending at 40000, 60000 and 80000, the third ends too far out, so {0, 60000}
        // is closed and a new string starts at 60000. The second condition stops a glyph of more
        // than 65535 bytes at the string's start from closing an empty string.
        if (offset + length - start > 65535 && offset > start) {
            tables.strings.push_back({start, offset});
            start = offset;
        }
        largestEnd = std::max(largestEnd, offset + length);
    }
    tables.strings.push_back({start, std::max(start, largestEnd)});

    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    const auto encoding = static_cast<ETextEncoding>(font.encoding());
    const bool toUnicode = !whole && encoding != kUnicodeEncoding && mapper != nullptr;
    for (std::uint32_t k = subfont == 0 ? 32 : 0; k < 256; ++k) {
        const auto code = static_cast<std::uint16_t>(256 * subfont + k);
        std::uint16_t lookup = 0;
        if (subtable.format == 4) {
            // In a whole font, subfont 0 is read as code page 1252, so k = 128 is looked up as
            // 0x20AC, the euro sign. Otherwise the code is used with its high byte, and the mapper
            // may translate it below.
            lookup = whole && subfont == 0 ? codePage1252ToUnicode(std::uint8_t(k)) : code;
        } else if (subtable.format == 0) {
            lookup = static_cast<std::uint16_t>(k);
        }
        if (lookup != 0 && toUnicode) {
            lookup = mapper->toUnicode(lookup, encoding);
        }
        // A cmap format other than 0 and 4 also ends here for each code. The entry stays as the
        // reset left it, and downloadType42Glyphs passes over entries whose code is 0.
        if (lookup == 0) {
            continue;
        }
        GPSType42Tables::Entry& entry = tables.entries[k];
        entry.code = code;
        entry.glyph = subtable.format == 4 ? format4Glyph(*cmap, subtable.at, lookup)
                                           : format0Glyph(*cmap, subtable.at, lookup);
        tables.glyphRange(entry.glyph, entry.offset, entry.length);
    }
    return 1;
}

// Writes the array that holds the font's bytes: header, directory and tables, then glyf. The
// checks and reads come before the first output, so false means that no part of the array was
// written.
bool GPostScript::writeSfnts(GTTFont& font, const GPSType42Tables& tables, std::uint16_t subfont,
                             bool whole) {
    using namespace truetype;
    GPSDLState* state = GPSDLState::of(font);
    std::vector<std::uint8_t> indexes;
    std::vector<std::uint32_t> lengths;
    if (state == nullptr || !stringZeroTables(font, indexes, lengths)) {
        return false;
    }
    // Every table as long as the directory says, so that the strings break where the glyph
    // copies expect them to.
    std::vector<std::unique_ptr<GDataBlock>> data;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        data.push_back(tableOf(font, indexes[i]));
        if (data.back() == nullptr || data.back()->length() != lengths[i]) {
            return false;
        }
    }
    const std::uint32_t glyfLength = tables.glyfLength;
    std::uint32_t glyfSum = 0;
    std::vector<std::uint8_t> glyf;
    // glyf is read through even when its bytes are not kept, because the directory needs its
    // checksum. The pieces are multiples of four bytes, so their sums add up to the checksum of
    // the table.
    if (!readGlyf(font, 0, glyfLength, [&](const std::uint8_t* bytes, std::uint32_t count) {
            glyfSum += tableChecksum(bytes, count);
            if (whole) {
                glyf.insert(glyf.end(), bytes, bytes + count);
            }
        })) {
        return false;
    }

    const auto count = static_cast<std::uint32_t>(indexes.size() + 1);
    std::uint32_t power = 1;
    std::uint32_t log = 0;
    // Finds the largest power of two not above the table count, for the directory's search fields:
    // 10 tables give 8 and 3, written as 128, 3 and 32.
    while (power * 2 <= count) {
        power *= 2, ++log;
    }
    std::vector<std::uint8_t> first;
    put32(first, 0x00010000);
    put16(first, count), put16(first, power * 16), put16(first, log);
    put16(first, count * 16 - power * 16);
    std::uint32_t offset = 12 + 16 * count;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        putTag(first, indexes[i]);
        put32(first, tableChecksum(data[i]->data(), lengths[i]));
        put32(first, offset);
        put32(first, lengths[i]);
        offset += (lengths[i] + 3) & ~3u;
    }
    putTag(first, kGlyf);
    put32(first, glyfSum);
    put32(first, offset);
    put32(first, glyfLength);
    for (const std::unique_ptr<GDataBlock>& table : data) {
        first.insert(first.end(), table->data(), table->data() + table->length());
        first.resize((first.size() + 3) & ~std::size_t{3}, 0);
    }
    // Counted in font bytes, not in hex digits, and with glyf in full even for a partial font,
    // since the empty strings take up their whole length in the printer at once.
    const std::uint32_t size = static_cast<std::uint32_t>(first.size()) + ((glyfLength + 3) & ~3u);
    makeRoom(size);

    const std::int32_t n = fontNumber(state->name());
    writeText(library_, format("/fontstring%03d%03d [<\r\n", n, int(subfont)));
    std::uint32_t from = 0;
    for (const std::uint32_t at : stringZeroBreaks(lengths)) {
        writeHexFromLineStart(library_, first.data() + from, at - from);
        writeText(library_, ">\r\n<\r\n");
        from = at;
    }
    writeHexFromLineStart(library_, first.data() + from,
                          static_cast<std::uint32_t>(first.size()) - from);
    const bool oneString = glyfLength < 65535;
    std::string text = "> ";
    // A partial font gets empty glyf strings of the right lengths, such as "60000 string 20000
    // string", for writeType42Glyph to fill. Their number and order must match tables.strings,
    // from which that method takes its index.
    if (!whole) {
        if (oneString) {
            text += format("%ld string", long(glyfLength));
        } else {
            for (const GPSType42Tables::String& string : tables.strings) {
                text += format("%ld string ", long(string.length()));
            }
        }
        writeText(library_, text + "] def\r\n\r\n");
    } else if (oneString) {
        writeText(library_, ">\r\n<\r\n");
        writeHexFromLineStart(library_, glyf.data(), glyfLength);
        writeText(library_, "> ] def\r\n\r\n");
    } else {
        writeText(library_, ">\r\n");
        for (const GPSType42Tables::String& string : tables.strings) {
            writeText(library_, "<\r\n");
            writeHexFromLineStart(library_, glyf.data() + string.start, string.length());
            writeText(library_, ">\r\n");
        }
        writeText(library_, " ] def\r\n\r\n");
    }
    state->addDownloadedBytes(size);
    return true;
}

// Defines a subfont once: a later call finds it in fontDefinitions_ and returns 1 before any table
// is read. After a 0 the subfont stays undefined, so the next call tries again.
std::int16_t GPostScript::defineType42Font(GTTFont& font, std::uint16_t subfont, bool whole) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return 0;
    }
    if (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType42) &&
        !(whole && applicationMode_ != 0)) {
        sendType42ProcSet();
    }
    // Marked even when the test above skipped the sending, so later calls do not send the
    // procedures while the mark stands.
    fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType42);
    const std::int32_t n = fontNumber(state->name());
    if (fontDefinitions_.isSubfontDefined(n, subfont)) {
        return 1;
    }
    // A subfont counts as defined only once its font is on the printer.
    GPSType42Tables tables;
    if (buildGlyphTables(font, subfont, tables, whole) == 0 ||
        !writeSfnts(font, tables, subfont, whole)) {
        return 0;
    }
    fontDefinitions_.markSubfontDefined(n, subfont);
    // Counted ahead because the total is printed before the list, then counted down so that a
    // short last line also gets its line end: 23 pairs make lines of 10, 10 and 3.
    std::uint32_t pairs = 0;
    for (const GPSType42Tables::Entry& entry : tables.entries) {
        pairs += entry.glyph != 0 ? 1 : 0;
    }
    std::string text = format("%d %d initFont\r\n", n, int(subfont));
    text += "25 dict begin\r\n/FontName t42newfontname def\r\n";
    text += format("t42CSB %u t42BBC\r\n", unsigned(pairs));
    std::uint32_t onLine = 0;
    for (std::uint32_t k = 0; k < 256; ++k) {
        if (tables.entries[k].glyph == 0) {
            continue;
        }
        text += format("/G%u %u ", unsigned(k), unsigned(tables.entries[k].glyph));
        --pairs;
        if (++onLine == 10 || pairs == 0) {
            text += "\r\n";
            onLine = 0;
        }
    }
    text += "t42EBC\r\nType42Encoding\r\n";
    text += format("Type42DictBegin fontstring%03d%03d def\r\n", n, int(subfont));
    text += "currentdict dup\r\n/FontName get exch definefont pop end\r\n";
    text += format("/F%03d%03d t42newfontname t42mF\r\n", n, int(subfont));
    writeText(library_, text);
    stampUse(*state);
    return 1;
}

// Overwrites the glyph's place in a glyf string on the printer. Data of another length than loca
// gives is not written, as it would leave a gap or run into the next glyph. The caller looks for
// components in data afterwards, even when this returns early.
void GPostScript::writeType42Glyph(GTTFont& font, const GPSType42Tables& tables,
                                   std::int32_t fontNumber, std::uint16_t subfont,
                                   std::uint16_t glyph, std::unique_ptr<GDataBlock>& data) {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    tables.glyphRange(glyph, offset, length);
    const int string = tables.stringOf(offset, length);
    if (font.glyphData(false, glyph, data) == 0 || data == nullptr || data->length() != length ||
        string < 0) {
        return;
    }
    // The glyf strings follow the strings of the tables.
    const std::size_t index = std::size_t(string) + tables.tableStrings;
    writeText(library_, format("\r\n fontstring%03d%03d %u get<\r\n", fontNumber, int(subfont),
                               unsigned(index)));
    writeHexFromLineStart(library_, data->data(), length);
    writeText(library_,
              format("> %ld exch putinterval \r\n", long(offset - tables.strings[string].start)));
}

// Sends the outlines that drawn needs and the printer lacks, defining subfonts on the way. Only
// positions that both strings have are looked at; text supplies nothing but its length and
// encoding.
void GPostScript::downloadType42Glyphs(GTTFont& font, const GTextString& drawn,
                                       const GTextString& text) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return;
    }
    const std::uint16_t length = std::min(drawn.length(), text.length());
    std::uint16_t missing = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        missing += state->isCharacterDownloaded(drawn.codeAt(i)) ? 0 : 1;
    }
    if (missing == 0) {
        return;
    }
    const std::int32_t n = fontNumber(state->name());
    const bool byGlyph = text.encoding() == 1;
    GPSType42Tables tables;
    int current = -1;
    bool built = false;
    std::unique_ptr<GDataBlock> data;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = drawn.codeAt(i);
        if (state->isCharacterDownloaded(code)) {
            continue;
        }
        const std::uint16_t subfont = code >> 8;
        // Tables are rebuilt only when the high byte changes, so 0x0141 followed by 0x0142 uses
        // one set for subfont 1. The starting value -1 matches no subfont and forces the first
        // build.
        if (int(subfont) != current) {
            built = buildGlyphTables(font, subfont, tables, false) != 0;
            current = subfont;
        }
        // The result shows in isSubfontDefined below. This call builds its own tables from the
        // same arguments, so the strings it writes follow the layout held in tables here.
        defineType42Font(font, subfont, false);
        state->addCharacterCount(1);
        state->addDownloadedCharacter(code);
        if (!built || !fontDefinitions_.isSubfontDefined(n, subfont)) {
            continue;
        }
        const GPSType42Tables::Entry* entry = nullptr;
        for (const GPSType42Tables::Entry& candidate : tables.entries) {
            // With text encoding 1 the drawn code is compared with glyph numbers, otherwise with
            // character codes. If several codes share a glyph, the first one is taken.
            if (candidate.code != 0 && (byGlyph ? candidate.glyph : candidate.code) == code) {
                entry = &candidate;
                break;
            }
        }
        if (entry == nullptr) {
            continue;
        }
        writeType42Glyph(font, tables, n, subfont, entry->glyph, data);
        // A composite's components go in after it, again even when they are there; their own
        // components are not followed.
        const std::vector<std::uint16_t> components =
            data != nullptr ? truetype::compositeComponents(data->data(), data->length())
                            : std::vector<std::uint16_t>();
        for (const std::uint16_t component : components) {
            if (std::size_t(component) + 1 >= tables.loca.size()) {
                continue;
            }
            std::unique_ptr<GDataBlock> part;
            if (font.glyphData(false, component, part) == 0 || part == nullptr) {
                // A component that cannot be loaded ends the list for this glyph; the ones before
                // it have already been handled.
                break;
            }
            writeType42Glyph(font, tables, n, subfont, component, part);
        }
    }
}
