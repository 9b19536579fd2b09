// Soft fonts: download states, TrueType headers (format 15 or 16 with their segments and the
// font's table directory), bitmap headers (format 20 or 16), glyphs and bitmap characters, the
// printer-memory budget and the deletion of soft fonts by id. Every number inside font data
// is big-endian.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "fonts/GBitmapFontManager.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextString.h"
#include "fonts/GlyphMapping.h"
#include "fonts/TrueTypeTables.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GPcl5e.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using truetype::bigEndian16;

constexpr const char* kFontId = "#1B*c%fA%A0D";
constexpr const char* kFontHeader = "#1B)s%fA%A0W";
constexpr const char* kCharacterCode = "#1B*c%fA%A0E";
constexpr const char* kCharacterData = "#1B(s%fA%A0W";
constexpr const char* kDeleteFont = "#1B*c%fA%A0d2F";

constexpr std::uint16_t kNoCharacter = 0xFFFF;
// Glyph ids share the state's code set with the character codes, above them.
constexpr std::uint32_t kGlyphMark = 0x10000;
constexpr std::uint32_t kBytesPerNewGlyph = 250;
// One ESC (s#W carries at most this much; a bitmap character beyond it goes in blocks.
constexpr std::uint32_t kLargestCharacter = 32767;
constexpr std::uint32_t kFirstBlockData = 16384;
constexpr std::uint32_t kContinuationData = 16400;
constexpr std::uint32_t kMaxBitmapCapacity = 1024;
constexpr int kMaxCompositeDepth = 16;

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}
void set16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}
void set32(std::uint8_t* at, std::uint32_t value) {
    set16(at, value >> 16);
    set16(at + 2, value & 0xFFFF);
}

std::uint32_t padded(std::uint32_t length) {
    return (length + 3) & ~3u;
}

// A segment's id and its size field, 2 or 4 bytes wide.
void putSegment(Bytes& out, const char id[3], std::uint32_t size, bool wide) {
    out.push_back(static_cast<std::uint8_t>(id[0]));
    out.push_back(static_cast<std::uint8_t>(id[1]));
    wide ? put32(out, size) : put16(out, size);
}

std::int8_t strokeWeight(std::uint16_t weight) {
    switch (weight) {
    case 100:
        return -5;
    case 200:
        return -4;
    case 300:
        return -3;
    case 600:
        return 1;
    case 700:
        return 3;
    case 800:
        return 4;
    case 900:
        return 5;
    default:
        return 0;
    }
}

// Bytes 0-63 that both header families share: the fields the caller does not set are 0.
void putCommonHeader(std::uint8_t* h, std::uint32_t fontId, std::uint16_t weight,
                     const std::string* face) {
    h[13] = 1; // proportional
    h[24] = static_cast<std::uint8_t>(strokeWeight(weight));
    h[25] = static_cast<std::uint8_t>(fontId);
    h[26] = 0xF0;
    h[28] = 2;
    if (face != nullptr) {
        std::memcpy(h + 48, face->data(), std::min<std::size_t>(face->size(), 16));
    }
}

// One table, read only: a view of the font's cached bytes where it keeps them (no copy), else
// a copy of its own; empty when the table is absent or cannot be read whole.
class FontTable {
public:
    FontTable() = default;
    FontTable(const GTTFont& font, std::uint8_t index) : bytes_(font.cachedTableBytes(index)) {
        if (!bytes_.empty() || font.cachedTableLength(index) == 0) {
            return;
        }
        std::unique_ptr<GDataBlock> block;
        const std::uint32_t length = font.loadTable(index, true, block);
        if (block != nullptr && block->data() != nullptr && length != 0 &&
            length == block->length()) {
            copy_ = std::move(block);
            bytes_ = {copy_->data(), length};
        }
    }

    bool empty() const { return bytes_.empty(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes_.size()); }
    void reset() { *this = FontTable(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::unique_ptr<GDataBlock> copy_;
};

// The advance width of the space's glyph in the font's "hhea" and "hmtx"; 0 when they cannot
// say.
std::uint16_t spaceAdvanceIn(const GTTFont& font, const FontTable& hhea, const FontTable& hmtx) {
    if (hhea.length() < 36 || hmtx.empty()) {
        return 0;
    }
    const std::uint16_t metrics = bigEndian16(hhea.data() + 34);
    if (metrics == 0) {
        return 0;
    }
    const std::uint32_t glyph =
        std::min<std::uint32_t>(GPcl5e::glyphForCode(font, 32), metrics - 1u);
    return 4 * glyph + 2 <= hmtx.length() ? bigEndian16(hmtx.data() + 4 * glyph) : 0;
}

GP5DLState* p5StateOf(const GFont& font) {
    return dynamic_cast<GP5DLState*>(font.downloadState());
}

// The number of codes a run sends: its new codes, or, when the font cannot take that many
// more, every code of the run after the state is released (its characters go again).
std::uint32_t codesToSend(GDLState& state, const GTextString& sent) {
    const std::uint16_t count = state.newCharacterCount(sent);
    if (count != 0 && static_cast<std::uint16_t>(state.characterCapacity()) <
                          std::uint32_t(state.characterCount()) + count) {
        state.release();
        return sent.length();
    }
    return count;
}

// A run of 32-bit words summed two ways: the big-endian words with wrap-around (a table's
// directory checksum) and the bytes modulo 256 (their part in the header's checksum).
struct WordSums {
    std::uint32_t words = 0;
    std::uint8_t bytes = 0;

    void add(const WordSums& other) {
        words += other.words;
        bytes = static_cast<std::uint8_t>(bytes + other.bytes);
    }
};

// The baseline: the sums of the bytes at each place of the words, since the big-endian words'
// sum is (sum of bytes 0) << 24 + (sum of bytes 1) << 16 + ..., kept two to a 32-bit lane and
// folded before a lane can overflow, a loop that the compiler vectorises (this file is built
// with -O3).
WordSums laneSums(const std::uint8_t* bytes, std::size_t wordCount) {
    std::uint64_t sums[4] = {};
    for (std::size_t from = 0; from < wordCount; from += 256) {
        const std::size_t to = std::min(wordCount, from + 256);
        std::uint32_t evens = 0; // bytes 0 and 2
        std::uint32_t odds = 0;  // bytes 1 and 3
        for (std::size_t i = from; i < to; ++i) {
            // The word's bytes in memory order from its low byte up.
            std::uint32_t w;
            std::memcpy(&w, bytes + 4 * i, 4);
            if constexpr (std::endian::native == std::endian::big) {
                w = __builtin_bswap32(w);
            }
            evens += w & 0x00FF00FF;
            odds += (w >> 8) & 0x00FF00FF;
        }
        sums[0] += evens & 0xFFFF, sums[2] += evens >> 16;
        sums[1] += odds & 0xFFFF, sums[3] += odds >> 16;
    }
    WordSums result;
    result.words = static_cast<std::uint32_t>(sums[0] << 24) +
                   static_cast<std::uint32_t>(sums[1] << 16) +
                   static_cast<std::uint32_t>(sums[2] << 8) + static_cast<std::uint32_t>(sums[3]);
    result.bytes = static_cast<std::uint8_t>(sums[0] + sums[1] + sums[2] + sums[3]);
    return result;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight words a step: each word's bytes swapped within it and added as a 32-bit lane, and the
// bytes added as 8-bit lanes, whose wrap-around is the modulo wanted.
__attribute__((target("avx2"))) WordSums wideSums(const std::uint8_t* bytes,
                                                  std::size_t wordCount) {
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3,
                                          2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const auto* at = reinterpret_cast<const __m256i*>(bytes);
    // Two sets of sums, so that the adds of one step do not wait for the last.
    __m256i words = _mm256_setzero_si256(), words2 = words;
    __m256i lanes = _mm256_setzero_si256(), lanes2 = lanes;
    std::size_t i = 0;
    for (; i + 16 <= wordCount; i += 16) {
        const __m256i v = _mm256_loadu_si256(at + i / 8), v2 = _mm256_loadu_si256(at + i / 8 + 1);
        words = _mm256_add_epi32(words, _mm256_shuffle_epi8(v, swap));
        words2 = _mm256_add_epi32(words2, _mm256_shuffle_epi8(v2, swap));
        lanes = _mm256_add_epi8(lanes, v);
        lanes2 = _mm256_add_epi8(lanes2, v2);
    }
    if (i + 8 <= wordCount) {
        const __m256i v = _mm256_loadu_si256(at + i / 8);
        words = _mm256_add_epi32(words, _mm256_shuffle_epi8(v, swap));
        lanes = _mm256_add_epi8(lanes, v);
        i += 8;
    }
    words = _mm256_add_epi32(words, words2);
    lanes = _mm256_add_epi8(lanes, lanes2);
    alignas(32) std::uint32_t wordLanes[8];
    alignas(32) std::uint8_t byteLanes[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(wordLanes), words);
    _mm256_store_si256(reinterpret_cast<__m256i*>(byteLanes), lanes);
    WordSums result = laneSums(bytes + 4 * i, wordCount - i);
    for (const std::uint32_t lane : wordLanes) {
        result.words += lane;
    }
    for (const std::uint8_t lane : byteLanes) {
        result.bytes = static_cast<std::uint8_t>(result.bytes + lane);
    }
    return result;
}

WordSums wordSums(const std::uint8_t* bytes, std::size_t wordCount) {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? wideSums(bytes, wordCount) : laneSums(bytes, wordCount);
}
#else
WordSums wordSums(const std::uint8_t* bytes, std::size_t wordCount) {
    return laneSums(bytes, wordCount);
}
#endif

// A table's sums with its last word padded with zeros.
WordSums paddedSums(const FontTable& table) {
    const std::uint32_t length = table.length();
    WordSums sums = wordSums(table.data(), length / 4);
    std::uint8_t tail[4] = {};
    std::memcpy(tail, table.data() + (length & ~3u), length & 3u);
    sums.words += truetype::bigEndian32(tail);
    sums.bytes = static_cast<std::uint8_t>(sums.bytes + tail[0] + tail[1] + tail[2] + tail[3]);
    return sums;
}

// A table of a TrueType font header as it goes out.
struct HeaderTable {
    std::uint32_t tag;
    FontTable data;
};

// The tables in directory order (gdir has no data): false when head, hhea, hmtx or maxp is
// missing; the others are left out when absent.
bool loadHeaderTables(GTTFont& font, std::vector<HeaderTable>& tables) {
    using namespace truetype;
    tables.reserve(10);
    for (std::uint8_t index :
         {kCvt, kFpgm, kGdir, kHead, kHhea, kHmtx, kMaxp, kPrep, kVmtx, kVhea}) {
        const bool required = index == kHead || index == kHhea || index == kHmtx || index == kMaxp;
        if (index == kGdir) {
            tables.push_back({tagOf(index), FontTable()});
            continue;
        }
        FontTable data(font, index);
        if (data.empty()) {
            if (required) {
                return false;
            }
            continue;
        }
        tables.push_back({tagOf(index), std::move(data)});
    }
    return true;
}

// The segments of a format 16 header before its tables: the character ranges.
void putLargeFontSegments(Bytes& h) {
    putSegment(h, "CE", 8, true);
    h.insert(h.end(), {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0x00, 0x00});
    putSegment(h, "CC", 8, true);
    h.insert(h.end(), {0x00, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xFE});
    putSegment(h, "GC", 12, true);
    h.insert(h.end(), {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0xFF});
}

// The 72-byte front of a format 15 or 16 header: sizes from head, pitch and heights from PCLT
// (the space's advance without it), the common fields, TrueType scaling.
void putTrueTypeFront(Bytes& h, const GTTFont& font, std::uint32_t fontId, bool large,
                      const FontTable& head, const FontTable& pclt, const FontTable& hhea,
                      const FontTable& hmtx) {
    using namespace truetype;
    const std::uint8_t* headBytes = head.data();
    set16(&h[0], 72);
    h[2] = large ? 16 : 15;
    h[3] = large ? 3 : 2;
    h[4] = 3; // style word 992: posture 0, width 0, structure 31
    set16(&h[8], bigEndian16(headBytes + 40) - bigEndian16(headBytes + 36));
    set16(&h[10], bigEndian16(headBytes + 42) - bigEndian16(headBytes + 38));
    set16(&h[14], 513);
    set16(&h[16], !pclt.empty() ? bigEndian16(pclt.data() + 8) : spaceAdvanceIn(font, hhea, hmtx));
    set16(&h[20], !pclt.empty() ? bigEndian16(pclt.data() + 10) : 0);
    h[23] = 0xE0;
    set16(&h[38], large ? 65535 : 255);
    set16(&h[42], !pclt.empty() ? bigEndian16(pclt.data() + 16) : 0);
    putCommonHeader(h.data(), fontId, font.weight(), font.faceName());
    set16(&h[64], bigEndian16(headBytes + 18));
    h[70] = 1; // TrueType scaling
}

} // namespace

void GPcl5e::emitFontCommand(const char* text, std::int32_t value) {
    leaveGL2();
    emit(text, {value});
}

void GPcl5e::deleteSoftFont(std::uint32_t id) {
    emitFontCommand(kDeleteFont, static_cast<std::int32_t>(id));
    fonts_.forgetSoftFont(id);
}

std::uint8_t GPcl5e::headerChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    return static_cast<std::uint8_t>(0u - sum);
}

std::uint32_t GPcl5e::tableChecksum(const std::uint8_t* bytes, std::size_t wordCount) {
    return wordSums(bytes, wordCount).words;
}

std::uint16_t GPcl5e::glyphForCode(const GTTFont& font, std::uint16_t code) {
    const FontTable cmap(font, truetype::kCmap);
    if (cmap.length() < 4) {
        return 0;
    }
    const std::uint8_t* table = cmap.data();
    const std::uint32_t length = cmap.length();
    const std::uint32_t records = std::min<std::uint32_t>(bigEndian16(table + 2), (length - 4) / 8);
    std::uint32_t chosen = 0;
    bool found = false;
    for (const auto& [platform, encoding] : {std::pair{3, 1}, std::pair{1, 0}}) {
        for (std::uint32_t i = 0; i < records && !found; ++i) {
            const std::uint8_t* record = table + 4 + 8 * i;
            if (bigEndian16(record) == platform && bigEndian16(record + 2) == encoding) {
                chosen = truetype::bigEndian32(record + 4);
                found = true;
            }
        }
    }
    if (!found || chosen >= length || length - chosen < 6) {
        return 0;
    }
    const std::uint8_t* subtable = table + chosen;
    const std::uint32_t available = length - chosen;
    switch (bigEndian16(subtable)) {
    case 4:
        return truetype::lookupCmapFormat4(subtable, available, code);
    case 0:
        return code < 256 && 6u + code < available ? subtable[6 + code] : 0;
    default:
        return 0;
    }
}

std::uint16_t GPcl5e::spaceAdvance(const GTTFont& font) {
    return spaceAdvanceIn(font, FontTable(font, truetype::kHhea), FontTable(font, truetype::kHmtx));
}

std::int32_t GPcl5e::softFontPointSize(const GBitmapFontScaled& font) {
    GFontSignature signature;
    font.description(signature);
    if (signature.vertRes <= 0) {
        return 0;
    }
    return (std::int32_t(font.scaledEmHeight()) * 72 + 72) / signature.vertRes;
}

GP5DLState* GPcl5e::downloadFont(GFont& font, std::int16_t downloadEncoding) {
    const std::uint16_t kind = font.fontType();
    auto* trueType = (kind & GFont::kTrueTypeFont) != 0 ? dynamic_cast<GTTFont*>(&font) : nullptr;
    if ((trueType == nullptr && (kind & GFont::kBitmapFont) == 0) ||
        font.description() == nullptr || font.transformRecord() == nullptr) {
        return nullptr;
    }
    auto* state = new GP5DLState(this);
    state->setType(trueType != nullptr ? GDLStateImp::kDownloadedTrueTypeFont
                                       : GDLStateImp::kDownloadedBitmapFont);
    const std::string* face = font.faceName();
    state->setName(std::to_string(downloadNameCounter_++) + (trueType != nullptr ? "TT" : "BM") +
                   (face != nullptr ? *face : std::string()));
    state->setEncoding(static_cast<ETextEncoding>(downloadEncoding));
    font.setDownloadState(state);
    if (trueType != nullptr) {
        if (sendTrueTypeFontHeader(*trueType) == 1) {
            sendFirstTrueTypeGlyphs(*trueType);
        } else {
            state->setCharacterCapacity(0);
            stampUse(*state);
        }
    } else {
        const GScalePair scale = transformScale();
        sendBitmapFontHeader(GBitmapFontScaled(&font, scale.x, scale.y));
    }
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->addState(*font.description(), *font.transformRecord(), state->clone());
    }
    return state;
}

// A TrueType header as it goes out: the bytes up to the end of the table directory, then the
// tables (each padded to 4 bytes), the null segment, the reserved byte and the checksum.
struct GPcl5e::TrueTypeHeader {
    Bytes front;
    std::vector<FontTable> tables;
    std::uint32_t size = 0;
    std::uint8_t checksum = 0;
};

bool GPcl5e::buildTrueTypeFontHeader(GTTFont& font, std::uint32_t fontId, TrueTypeHeader& out) {
    using namespace truetype;
    const bool large = largeFont_ != 0;
    std::vector<HeaderTable> tables;
    if (!loadHeaderTables(font, tables)) {
        return false;
    }
    const auto loaded = [&tables](std::uint8_t index) -> const FontTable& {
        for (const HeaderTable& table : tables) {
            if (table.tag == tagOf(index)) {
                return table.data;
            }
        }
        return tables.front().data; // not reached: the required tables are all there
    };
    const FontTable& head = loaded(kHead);
    FontTable os2(font, kOS2);
    FontTable pclt(font, kPCLT);
    // Fields are read up to these ends: head to yMax, OS/2 its PANOSE, PCLT its cap height.
    if (head.length() < 44) {
        return false;
    }
    if (os2.length() < 42) {
        os2.reset();
    }
    if (pclt.length() < 18) {
        pclt.reset();
    }

    const auto n = static_cast<std::uint32_t>(tables.size());
    std::uint64_t tableBytes = 0;
    for (const HeaderTable& table : tables) {
        tableBytes += padded(table.data.length());
    }
    const std::uint32_t sizeWidth = large ? 4 : 2;
    const std::uint64_t gtSize = 12 + 16 * n + tableBytes;
    const std::uint64_t total = 72 + (large ? 14 + 14 + 18 : 0) +
                                (!os2.empty() ? 2 + sizeWidth + 10 : 0) + (2 + sizeWidth + gtSize) +
                                (2 + sizeWidth) + 2;
    // One ESC )s#W carries the whole header, so every size field holds its value.
    if (total > kLargestFontHeader) {
        return false;
    }
    Bytes& h = out.front;
    try {
        h.reserve(static_cast<std::size_t>(total - tableBytes));
        h.resize(72, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    putTrueTypeFront(h, font, fontId, large, head, pclt, loaded(kHhea), loaded(kHmtx));

    if (large) {
        putLargeFontSegments(h);
    }
    if (!os2.empty()) {
        putSegment(h, "PA", 10, large);
        h.insert(h.end(), os2.data() + 32, os2.data() + 42);
    }
    putSegment(h, "GT", static_cast<std::uint32_t>(gtSize), large);
    std::uint32_t power = 1;
    std::uint32_t log = 0;
    while (power * 2 <= n) {
        power *= 2, ++log;
    }
    // The offset table and the directory, written in place (the front was reserved whole).
    const std::size_t directory = h.size();
    h.resize(directory + 12 + 16 * std::size_t{n}, 0);
    std::uint8_t* at = h.data() + directory;
    set32(at, 0x00010000);
    set16(at + 4, n);
    set16(at + 6, 16 * power);
    set16(at + 8, log);
    set16(at + 10, 16 * n - 16 * power);
    at += 12;
    std::uint32_t offset = 12 + 16 * n;
    WordSums tableSums;
    out.tables.reserve(n);
    for (HeaderTable& table : tables) {
        for (int k = 0; k < 4; ++k) {
            at[k] = static_cast<std::uint8_t>(table.tag >> 8 * k); // the characters in order
        }
        if (!table.data.empty()) {
            const WordSums sums = paddedSums(table.data);
            tableSums.add(sums);
            set32(at + 4, sums.words);
            set32(at + 8, offset);
            set32(at + 12, table.data.length());
            offset += padded(table.data.length());
            out.tables.push_back(std::move(table.data));
        }
        at += 16;
    }
    // The checksum covers bytes 64 on: the front, the tables and the null segment's FF FF.
    out.size = static_cast<std::uint32_t>(total);
    out.checksum = static_cast<std::uint8_t>(headerChecksum(h.data() + 64, h.size() - 64) -
                                             tableSums.bytes - 0xFF - 0xFF);
    return true;
}

std::int16_t GPcl5e::sendTrueTypeFontHeader(GTTFont& font) {
    using namespace truetype;
    GP5DLState* state = p5StateOf(font);
    if (state == nullptr) {
        return 0;
    }
    const std::uint32_t fontId = state->fontId();
    TrueTypeHeader header;
    if (!buildTrueTypeFontHeader(font, fontId, header)) {
        return 0;
    }
    const std::uint32_t size = header.size;
    makeRoom(2 * size + 6);
    emitFontCommand(kFontId, static_cast<std::int32_t>(fontId));
    emitFontCommand(kFontHeader, static_cast<std::int32_t>(size));
    emitRaw(header.front.data(), static_cast<std::uint32_t>(header.front.size()));
    static constexpr std::uint8_t kZeros[4] = {};
    for (const FontTable& table : header.tables) {
        emitRaw(table.data(), table.length());
        emitRaw(kZeros, padded(table.length()) - table.length());
    }
    // The null segment, the reserved byte and the checksum.
    const bool large = largeFont_ != 0;
    const std::uint8_t tail[] = {0xFF, 0xFF, 0, 0, 0, 0, 0, header.checksum};
    emitRaw(tail, 2 + (large ? 4 : 2));
    emitRaw(tail + 6, 2);
    state->addDownloadedBytes(2 * size);
    stampUse(*state);
    return 1;
}

void GPcl5e::sendFirstTrueTypeGlyphs(GTTFont& font) {
    GP5DLState* state = p5StateOf(font);
    if (state == nullptr) {
        return;
    }
    std::uint32_t sent = 0;
    if (largeFont_ != 0) {
        emitFontCommand(kFontId, static_cast<std::int32_t>(state->fontId()));
        state->addDownloadedCharacter(kNoCharacter);
        sent += sendTrueTypeGlyph(font, *state, 0, kNoCharacter);
    }
    sent += sendGalleyCharacter(font, *state, [&](std::uint16_t glyph, std::uint16_t code) {
        return sendTrueTypeGlyph(font, *state, glyph, code);
    });
    state->addDownloadedBytes(sent);
}

std::uint32_t GPcl5e::sendTrueTypeGlyph(GTTFont& font, GP5DLState& state, std::uint16_t glyph,
                                        std::uint16_t code) {
    std::uint16_t glyphCount = 0;
    font.numGlyphs(glyphCount);
    // One glyph under its code; its data kept when it is a composite to walk.
    auto sendOne = [&](std::uint16_t id, std::uint16_t under,
                       std::vector<std::uint16_t>& components) -> std::uint32_t {
        state.addDownloadedCharacter(kGlyphMark + id);
        std::unique_ptr<GDataBlock> data;
        std::uint32_t length = font.glyphData(false, id, data);
        // Unreadable data, or more than one character command carries, go as an empty glyph.
        if (data == nullptr || data->data() == nullptr || length != data->length() ||
            length + 10 > kLargestCharacter) {
            length = 0;
        }
        Bytes c{15, 0, 2, 15};
        put16(c, length + 4);
        put16(c, id);
        if (length != 0) {
            c.insert(c.end(), data->data(), data->data() + length);
            components = truetype::compositeComponents(data->data(), length);
        }
        c.push_back(0);
        c.push_back(headerChecksum(c.data() + 4, c.size() - 4));
        emitFontCommand(kCharacterCode, under);
        emitFontCommand(kCharacterData, static_cast<std::int32_t>(c.size()));
        emitRaw(c.data(), static_cast<std::uint32_t>(c.size()));
        return length;
    };
    // A composite's parts go after it, depth first, each once, at most 16 composites deep;
    // a part already recorded (on the path being walked or sent before) is not sent again.
    struct Frame {
        std::vector<std::uint16_t> components;
        std::size_t next = 0;
    };
    std::vector<Frame> frames(1);
    std::uint32_t sent = sendOne(glyph, code, frames.back().components) + 10;
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.components.size()) {
            frames.pop_back();
            continue;
        }
        const std::uint16_t part = frame.components[frame.next++];
        if (part >= glyphCount || state.isCharacterDownloaded(kGlyphMark + part)) {
            continue;
        }
        Frame inner;
        sent += sendOne(part, kNoCharacter, inner.components) + 10;
        if (frames.size() < kMaxCompositeDepth && !inner.components.empty()) {
            frames.push_back(std::move(inner));
        }
    }
    return sent;
}

void GPcl5e::downloadTrueTypeChars(GTTFont& font, const GTextString& drawn,
                                   const GTextString& sent) {
    GP5DLState* state = p5StateOf(font);
    if (state == nullptr || state->characterCapacity() == 0) {
        return;
    }
    const std::uint32_t count = codesToSend(*state, sent);
    if (count == 0) {
        return;
    }
    makeRoom(kBytesPerNewGlyph * count);
    if (state->downloadedBytes() == 0) {
        if (sendTrueTypeFontHeader(font) == 0) {
            state->setCharacterCapacity(0);
            return;
        }
        sendFirstTrueTypeGlyphs(font);
    }
    const bool large = largeFont_ != 0;
    const std::uint16_t length = std::min(drawn.length(), sent.length());
    bool selected = false;
    std::uint32_t bytes = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = sent.codeAt(i);
        if (state->isCharacterDownloaded(code)) {
            continue;
        }
        state->addCharacterCount(1);
        state->addDownloadedCharacter(code);
        const std::uint16_t glyph = font.glyphIndex(drawn.codeAt(i), drawn.encoding());
        if (glyph == 0 && large) {
            continue;
        }
        if (!selected) {
            emitFontCommand(kFontId, static_cast<std::int32_t>(state->fontId()));
            selected = true;
        }
        bytes += sendTrueTypeGlyph(font, *state, glyph, code);
    }
    state->addDownloadedBytes(bytes);
}

std::vector<std::uint8_t> GPcl5e::buildBitmapFontHeader(const GBitmapFontScaled& font,
                                                        std::uint32_t fontId, bool format20) {
    GFontSignature signature;
    font.description(signature);
    Bytes h(format20 ? 68 : 72, 0);
    set16(&h[0], format20 ? 68 : 72);
    h[2] = format20 ? 20 : 16;
    h[3] = format20 ? 2 : 3;
    set16(&h[6], static_cast<std::uint16_t>(signature.ascent));
    set16(&h[8], static_cast<std::uint16_t>(signature.maxWidth));
    set16(&h[10], static_cast<std::uint16_t>(signature.height + signature.internalLeading));
    set16(&h[14], 21);
    set16(&h[16], 108);
    set16(&h[18], static_cast<std::uint32_t>(softFontPointSize(font) * 1200 / 72));
    h[30] = 0xF9; // underline distance -7
    set16(&h[38], format20 ? 255 : 65535);
    putCommonHeader(h.data(), fontId, signature.weight, font.faceName());
    if (format20) {
        set16(&h[64], static_cast<std::uint16_t>(signature.horzRes));
        set16(&h[66], static_cast<std::uint16_t>(signature.vertRes));
        return h;
    }
    h[70] = 254; // bitmap scaling
    putSegment(h, "BR", 4, true);
    put16(h, static_cast<std::uint16_t>(signature.horzRes));
    put16(h, static_cast<std::uint16_t>(signature.vertRes));
    put16(h, 0xFFFF);
    put32(h, 0);
    h.push_back(0);
    h.push_back(headerChecksum(h.data() + 64, h.size() - 64));
    return h;
}

void GPcl5e::sendBitmapFontHeader(const GBitmapFontScaled& font) {
    auto* state = dynamic_cast<GP5DLState*>(font.downloadState());
    if (state == nullptr) {
        return;
    }
    const std::int32_t range = std::int32_t(font.lastChar()) - font.firstChar() + 1;
    const auto capacity = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(range, 1, static_cast<std::int32_t>(kMaxBitmapCapacity)));
    state->setCharacterCapacity(static_cast<std::int16_t>(capacity));
    const std::uint32_t wide = capacity > 255 ? 1 : 0;
    const std::uint32_t blocks = wide != 0 ? (capacity + 255) / 256 : 1;
    const std::uint32_t charge =
        (blocks + wide + static_cast<std::uint32_t>(memoryBudget().flag())) * 1024 + 650;
    makeRoom(charge + 8);
    const std::uint32_t fontId = state->fontId();
    const Bytes header = buildBitmapFontHeader(font, fontId, largeFont_ == 0);
    emitFontCommand(kFontId, static_cast<std::int32_t>(fontId));
    emitFontCommand(kFontHeader, static_cast<std::int32_t>(header.size()));
    emitRaw(header.data(), static_cast<std::uint32_t>(header.size()));
    state->addDownloadedBytes(static_cast<std::uint32_t>(header.size()) + charge);
    stampUse(*state);
}

void GPcl5e::sendBitmapCharacter(std::uint16_t code, const std::uint8_t descriptor[16],
                                 const std::vector<std::uint8_t>& bitmap) {
    const auto length = static_cast<std::uint32_t>(bitmap.size());
    emitFontCommand(kCharacterCode, code);
    if (16 + length <= kLargestCharacter) {
        emitFontCommand(kCharacterData, static_cast<std::int32_t>(16 + length));
        emitRaw(descriptor, 16);
        emitRaw(bitmap.data(), length);
        return;
    }
    emitFontCommand(kCharacterData, static_cast<std::int32_t>(16 + kFirstBlockData));
    emitRaw(descriptor, 16);
    emitRaw(bitmap.data(), kFirstBlockData);
    static constexpr std::uint8_t kContinuation[2] = {4, 1};
    for (std::uint32_t at = kFirstBlockData; at < length;) {
        const std::uint32_t k = std::min(length - at, kContinuationData);
        emitFontCommand(kCharacterData, static_cast<std::int32_t>(k + 2));
        emitRaw(kContinuation, 2);
        emitRaw(bitmap.data() + at, k);
        at += k;
    }
}

void GPcl5e::downloadBitmapChars(const GBitmapFontScaled& font, const GTextString& drawn,
                                 const GTextString& sent) {
    auto* state = dynamic_cast<GP5DLState*>(font.downloadState());
    if (state == nullptr) {
        return;
    }
    const std::uint32_t count = codesToSend(*state, sent);
    if (count == 0) {
        return;
    }
    const auto height =
        static_cast<std::uint32_t>(std::max<std::int16_t>(font.scaledEmHeight(), 0));
    makeRoom(count * height * (height / 8));
    if (state->downloadedBytes() == 0) {
        sendBitmapFontHeader(font);
    }
    const std::uint16_t length = std::min(drawn.length(), sent.length());
    bool selected = false;
    std::uint32_t total = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = sent.codeAt(i);
        if (state->isCharacterDownloaded(code)) {
            continue;
        }
        if (!selected) {
            emitFontCommand(kFontId, static_cast<std::int32_t>(state->fontId()));
            selected = true;
        }
        state->addCharacterCount(1);
        std::uint8_t descriptor[16];
        Bytes bitmap;
        if (!bitmapCharacterOf(font, drawn.codeAt(i), descriptor, bitmap)) {
            continue;
        }
        sendBitmapCharacter(code, descriptor, bitmap);
        state->addDownloadedCharacter(code);
        total += 16 + static_cast<std::uint32_t>(bitmap.size());
    }
    state->addDownloadedBytes(total);
}

bool GPcl5e::bitmapCharacterOf(const GBitmapFontScaled& font, std::uint16_t code,
                               std::uint8_t descriptor[16], std::vector<std::uint8_t>& rows) {
    GGlyphBox box;
    std::unique_ptr<GDataBlock> glyph;
    const std::uint32_t bytes = font.glyphBitmap(code, 0, box, glyph);
    // Rows come padded to 32 bits and go out padded to 8; a glyph whose data do not hold its
    // rows is not sent.
    const auto width = static_cast<std::uint32_t>(std::max<std::int16_t>(box.width, 0));
    const auto height = static_cast<std::uint32_t>(std::max<std::int16_t>(box.height, 0));
    const std::uint32_t from = GBitmapFontManager::rowBytes(width);
    const std::uint32_t to = (width + 7) / 8;
    if (glyph == nullptr || glyph->data() == nullptr || width == 0 || height == 0 ||
        std::min(bytes, glyph->length()) / from < height) {
        return false;
    }
    rows.assign(std::size_t{to} * height, 0);
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(rows.data() + std::size_t{row} * to, glyph->data() + std::size_t{row} * from,
                    to);
    }
    const std::uint8_t fixed[6] = {4, 0, 14, 1, 0, 0};
    std::memcpy(descriptor, fixed, 6);
    set16(descriptor + 6, static_cast<std::uint16_t>(box.originX));
    set16(descriptor + 8, static_cast<std::uint16_t>(box.originY));
    set16(descriptor + 10, width);
    set16(descriptor + 12, height);
    set16(descriptor + 14, 4 * width);
    return true;
}
