// Font download: download states, TrueType and bitmap font headers with their segments, the
// characters a text needs, and the printer-memory budget that evicts old downloads.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "command/GState.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextString.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "pclxl/GSaltor.h"
#include "pclxl/GXLDLState.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Serves two ends: as a font's last character it means that none is given, and as a character code
// it goes out with glyph 0 and with the parts of composites, which are sent without a code of
// their own.
constexpr std::uint16_t kNoCharacter = 0xFFFF;
// Pieces of header data go out below 65536 bytes each.
constexpr std::uint32_t kLargestPiece = 65535;
// A flat estimate for makeRoom, taken before any glyph is read: 12 new characters ask for 3000
// bytes.
constexpr std::uint32_t kBytesPerNewCharacter = 250;
// The bit pattern of -36 in a signed 16-bit value. A vertical font whose descender has this value
// gets no VR segment.
constexpr std::uint16_t kNoVerticalValue = 65500;

// High byte first, whatever the host's byte order. Bits above the low 16 are dropped, so 0x12345
// goes out as 0x23 0x45.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Galley-character segments.
constexpr std::uint8_t kGalleyA[] = {0x47, 0x43, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0xFF,
                                     0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xA5};
constexpr std::uint8_t kGalleyB[] = {0x47, 0x43, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0xFF, 0xFF,
                                     0x00, 0x03, 0x00, 0x20, 0x00, 0x7D, 0xFF, 0x65, 0x20, 0x3E,
                                     0x20, 0x3E, 0xFF, 0x65, 0xFF, 0x61, 0xFF, 0x9F, 0xFF, 0x65};
constexpr std::uint8_t kGalleyC[] = {0x47, 0x43, 0x00, 0x00, 0x00, 0x06,
                                     0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

// Vertical-exclusion segments as their code ranges.
struct Range {
    std::uint16_t first;
    std::uint16_t last;
};
constexpr Range kExclusion1[] = {{0x0000, 0x00FF}};
constexpr Range kExclusion1b[] = {{0x0000, 0x007F}};
constexpr Range kExclusion4[] = {
    {0x0000, 0x00FF}, {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
constexpr Range kExclusion12[] = {{0x0000, 0x00A1}, {0x00A4, 0x00A4}, {0x00A6, 0x00A6},
                                  {0x00A9, 0x00AF}, {0x00B2, 0x00B3}, {0x00B6, 0x00B6},
                                  {0x00B9, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF},
                                  {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
constexpr Range kExclusion13[] = {
    {0x0000, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00DF}, {0x00E2, 0x00E7}, {0x00EB, 0x00EB},
    {0x00EE, 0x00F1}, {0x00F4, 0x00F6}, {0x00F8, 0x00F8}, {0x00FB, 0x00FB}, {0x00FD, 0x00FF},
    {0x20A9, 0x20A9}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};
constexpr Range kExclusion23[] = {
    {0x0000, 0x00A6}, {0x00A9, 0x00AF}, {0x00B2, 0x00B3}, {0x00B5, 0x00B5}, {0x00B7, 0x00F6},
    {0x00F8, 0x00FF}, {0x20A9, 0x20A9}, {0x2195, 0x2195}, {0x21B5, 0x21B5}, {0x22A0, 0x22A0},
    {0x2550, 0x2551}, {0x2554, 0x2554}, {0x2557, 0x2557}, {0x255A, 0x255A}, {0x255D, 0x255D},
    {0x2560, 0x2560}, {0x2563, 0x2563}, {0x2566, 0x2566}, {0x2569, 0x2569}, {0x256C, 0x256C},
    {0x2591, 0x2592}, {0xFF60, 0xFFDF}, {0xFFE7, 0xFFFF}};

// The size field counts what follows it: two bytes for the number of ranges and four per range.
// kExclusion4 with its 4 ranges gives 2 + 16 = 18, and 24 bytes in all with the tag and the size
// field.
template <std::size_t N> Bytes exclusionSegment(const Range (&ranges)[N]) {
    Bytes out{'V', 'E'};
    put32(out, 2 + 4 * N);
    put16(out, N);
    for (const Range& range : ranges) {
        put16(out, range.first);
        put16(out, range.last);
    }
    return out;
}

// The VE segment of a vertically written font of own encoding m printing text of encoding e;
// empty when the pair has none.
Bytes exclusionFor(std::int16_t m, std::int16_t e) {
    // Encodings 20 to 22 are interchangeable here: a font of one of them printing text of another
    // gets the same segment as for its own.
    const bool wide = e >= 20 && e <= 22;
    switch (m) {
    case 17:
        return e == 17   ? exclusionSegment(kExclusion1)
               : e == 16 ? exclusionSegment(kExclusion23)
                         : Bytes{};
    case 23:
        return e == 23   ? exclusionSegment(kExclusion1b)
               : e == 16 ? exclusionSegment(kExclusion12)
                         : Bytes{};
    case 18:
    case 19:
        return e == 16                ? exclusionSegment(kExclusion13)
               : (e == 18 || e == 19) ? exclusionSegment(kExclusion1b)
                                      : Bytes{};
    case 20:
    case 21:
    case 22:
        return e == 16 ? exclusionSegment(kExclusion4)
               : wide  ? exclusionSegment(kExclusion1b)
                       : Bytes{};
    // From here on the text's encoding plays no part, so an empty result can come only from the
    // cases above.
    case 16:
        return exclusionSegment(kExclusion4);
    default:
        return exclusionSegment(kExclusion1b);
    }
}

// c, p and m of a font's character range: c the characters (1024 without a last character,
// clamped to 1..1024), p the pages of 256 and m 1 for more than one page.
struct CharacterRange {
    std::int32_t count;
    std::uint32_t pages;
    std::uint32_t more;
};
// First 32 and last 631 give 600 characters, (600 + 255) / 256 = 3 pages and more = 1. First 32
// and last 255 give 224 characters, one page and more = 0.
template <class Font> CharacterRange characterRange(const Font& font) {
    const std::uint16_t first = font.firstChar();
    const std::uint16_t last = font.lastChar();
    // The subtraction is signed, so a last character below the first gives zero or less, which the
    // clamp lifts to 1. The upper limit of 1024 also lets the count fit the signed 16-bit
    // capacity.
    std::int32_t count = last == kNoCharacter ? 1024 : std::int32_t(last) - first + 1;
    count = std::clamp(count, 1, 1024);
    return {count, count > 255 ? std::uint32_t(count + 255) / 256 : 1u, count > 255 ? 1u : 0u};
}

// The characters of the download codes not sent yet, each recorded as in use and given to
// send(place, download code, begin), which calls begin() before it writes and answers the
// bytes it sent; BeginChar and EndChar around them when any went out.
template <class Send>
void sendNewCharacters(OutputStreamContext* stream, GDLState& state, const GTextString& text,
                       const GTextString& download, Send&& send) {
    const std::string& name = state.name();
    bool opened = false;
    std::uint32_t sent = 0;
    // BeginChar waits for the first character that really has data, so a text whose new characters
    // all turn out empty leaves no bare BeginChar and EndChar pair in the stream.
    auto begin = [&] {
        if (!opened) {
            xlBeginChar(stream, reinterpret_cast<const std::uint8_t*>(name.data()),
                        static_cast<std::uint32_t>(name.size()));
            opened = true;
        }
    };
    // The two strings are paired by place: the text's code at i finds the glyph and the download
    // code at i names it in the printer. Places beyond the shorter string have no partner.
    const std::uint16_t length = std::min(text.length(), download.length());
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = download.codeAt(i);
        // Asked afresh at each place, so a code that send has recorded is not sent again when it
        // recurs later in the same text.
        if (!state.isCharacterDownloaded(code)) {
            state.addCharacterCount(1);
            sent += send(i, code, begin);
        }
    }
    if (opened) {
        xlEndChar(stream);
        state.addDownloadedBytes(sent);
    }
}

std::string faceOf(const std::string* face) {
    return face != nullptr ? *face : std::string();
}

// A table of a TrueType font header as it goes out.
struct HeaderTable {
    std::uint8_t index;
    std::uint32_t tag;
    // Owned here because the directory needs the lengths of all tables before the first byte of
    // table data is written.
    std::unique_ptr<GDataBlock> data;
};

// The tables in directory order (gdir has no data): false when head or maxp cannot be read;
// the others are left out when absent or unreadable.
bool loadHeaderTables(GTTFont& font, std::vector<HeaderTable>& tables) {
    using namespace truetype;
    // This order is the alphabetical order of the tags. The directory entries and the table data
    // both follow the resulting vector, so the offsets hold only while the two walk it in the same
    // order.
    for (std::uint8_t index : {kCvt, kFpgm, kHead, kMaxp, kPrep}) {
        const bool required = index == kHead || index == kMaxp;
        // A required table is not skipped on a zero length; it goes on to loadTable, whose failure
        // then makes the whole load fail.
        if (!required && font.cachedTableLength(index) == 0) {
            continue;
        }
        HeaderTable table{index, tagOf(index), nullptr};
        if (font.loadTable(index, false, table.data) == 0 || table.data == nullptr ||
            table.data->length() == 0) {
            if (required) {
                return false;
            }
            continue;
        }
        tables.push_back(std::move(table));
    }
    return true;
}

// The "GT" segment's table directory: the total size, the search fields, then an entry per
// table (gdir before head) whose offset counts the data padded to four bytes.
Bytes tableDirectory(const std::vector<HeaderTable>& tables, std::uint32_t tableCount,
                     std::uint32_t size) {
    using namespace truetype;
    Bytes directory{'G', 'T'};
    // Counts from the version field on, without the two tag bytes and this field itself.
    put32(directory, size);
    std::uint32_t power = 1, log = 0;
    // Finds the largest power of two not above the table count. Six tables give power 4 and log 2,
    // hence a search range of 64, an entry selector of 2 and a range shift of 96 - 64 = 32.
    while (power * 2 <= tableCount) {
        power *= 2, ++log;
    }
    put32(directory, 0x00010000);
    put16(directory, tableCount);
    put16(directory, 16 * power);
    put16(directory, log);
    put16(directory, 16 * tableCount - 16 * power);
    // Data begins after the 12-byte table header and the 16-byte entries, counted from the version
    // field: 108 for six tables.
    std::uint32_t offset = 12 + 16 * tableCount;
    auto entry = [&](std::uint32_t tag, std::uint32_t at, std::uint32_t length) {
        for (int shift = 0; shift < 32; shift += 8) {
            directory.push_back(static_cast<std::uint8_t>(tag >> shift)); // characters in order
        }
        // The checksum field of the entry; it goes out as zero.
        put32(directory, 0);
        put32(directory, at);
        put32(directory, length);
    };
    for (const HeaderTable& table : tables) {
        // Head is a required table, so gdir gets its entry exactly once, which matches the extra
        // table in tableCount.
        if (table.index == kHead) {
            entry(tagValue("gdir"), 0, 0);
        }
        entry(table.tag, offset, table.data->length());
        // The entry keeps the true length while the offset moves on by the padded one: a table of
        // 54 bytes moves it by 56, the amount writeHeaderPiece sends with padding.
        offset += (table.data->length() + 3) & ~3u;
    }
    return directory;
}

} // namespace

// Null when the font has no download state or one of another kind; callers must test the result.
GXLDLState* GSaltor::downloadStateOf(const GFont& font) {
    return dynamic_cast<GXLDLState*>(font.downloadState());
}

// Both results are set to 1 before any early return, so the caller can use them in each case.
void GSaltor::bitmapPageScale(const GFont& font, float& x, float& y) {
    x = 1.0f, y = 1.0f;
    const GFontTransform* transform = font.transformRecord();
    GState* graphics = findStateSet(kGraphicSetId);
    if (transform == nullptr || (transform->modeFlags & 0x10000) == 0 || graphics == nullptr) {
        return;
    }
    if (const auto* attribute = dynamic_cast<const GTransformAttribute*>(
            graphics->findByClassId(GTransformAttribute::kClassId))) {
        // A zero scale is replaced by 1 for its own axis alone, leaving the other as given.
        x = attribute->scale().x != 0 ? attribute->scale().x : 1.0f;
        y = attribute->scale().y != 0 ? attribute->scale().y : 1.0f;
    }
}

// Creates the state, names it, ties it to the font and sends the header. A TrueType font also gets
// its default characters; the characters of a text follow later through downloadTrueTypeCharacters
// or downloadBitmapCharacters. Null means the font is neither TrueType nor bitmap, and then
// nothing was written or counted.
GXLDLState* GSaltor::createFontDownload(GFont& font, std::int16_t downloadEncoding,
                                        std::int16_t textEncoding, std::int32_t number) {
    const std::uint16_t type = font.fontType();
    auto* trueType = (type & GFont::kTrueTypeFont) != 0 ? dynamic_cast<GTTFont*>(&font) : nullptr;
    if (trueType == nullptr && (type & GFont::kBitmapFont) == 0) {
        return nullptr;
    }
    auto* state = new GXLDLState(this);
    state->setType(trueType != nullptr ? GDLStateImp::kDownloadedTrueTypeFont
                                       : GDLStateImp::kDownloadedBitmapFont);
    // A face goes under its own download number unless the counter gave that number already;
    // the counter then goes past it, so no two downloads of a job share a name.
    std::int32_t nameNumber = downloadNameCounter_;
    // With the counter at 5 and number 9 the name takes 9 and the counter becomes 10; a following
    // number 7 is below that, so the name takes 10. The largest 32-bit number is refused because
    // the increment below would overflow.
    if (number >= downloadNameCounter_ && number < std::numeric_limits<std::int32_t>::max()) {
        nameNumber = number;
    }
    downloadNameCounter_ = nameNumber + 1;
    state->setName(std::to_string(nameNumber) + (trueType != nullptr ? "TT" : "BM") +
                   faceOf(font.faceName()));
    state->setEncoding(static_cast<ETextEncoding>(downloadEncoding));
    // Must come before the header is sent: the download methods take the state from the font, and
    // they read the name and encoding set above.
    font.setDownloadState(state);
    if (trueType != nullptr) {
        if (downloadTrueTypeHeader(*trueType, textEncoding)) {
            downloadDefaultCharacters(*trueType);
        } else {
            // A capacity of 0 marks the failed font: newCharacters then answers 0 for it, so no
            // characters are sent to a font the printer never received.
            state->setCharacterCapacity(0);
            stampUse(*state);
        }
    } else {
        float x = 1.0f, y = 1.0f;
        bitmapPageScale(font, x, y);
        downloadBitmapHeader(GBitmapFontScaled(&font, x, y));
    }
    // The pool gets a clone of its own, taken after the header step so that the name, encoding,
    // capacity and byte count are already set.
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->addState(*font.description(), *font.transformRecord(), state->clone());
    }
    return state;
}

// Splits the data into ReadFontHeader pieces, each with its own data length. With padded set,
// zeros bring the total to a multiple of four, as the table offsets expect. A count of zero writes
// nothing.
void GSaltor::writeHeaderPiece(const std::uint8_t* bytes, std::uint32_t count, bool padded) {
    // Taken from the full count before the loop reduces it. 54 bytes need 2 more; for 56 the outer
    // remainder turns 4 into 0.
    const std::uint32_t padding = padded ? (4 - count % 4) % 4 : 0;
    static constexpr std::uint8_t kZeros[4] = {};
    while (count > 0) {
        // 70001 padded bytes go out as 65535 and then 4466 + 3 = 4469.
        const std::uint32_t piece = std::min(count, kLargestPiece);
        count -= piece;
        // The padding goes with the last piece while the piece stays below 65536 bytes.
        const std::uint32_t with = count == 0 && piece + padding <= kLargestPiece ? padding : 0;
        xlReadFontHeader(stream_, static_cast<std::uint16_t>(piece + with));
        xlDataLength(stream_, piece + with);
        outputBufferWrite(stream_, bytes, piece);
        outputBufferWrite(stream_, kZeros, with);
        bytes += piece;
        // Reached when the padding would push the last piece over the limit: 65535 bytes go out in
        // full, then a piece of one zero byte.
        if (count == 0 && with == 0 && padding != 0) {
            xlReadFontHeader(stream_, static_cast<std::uint16_t>(padding));
            xlDataLength(stream_, padding);
            outputBufferWrite(stream_, kZeros, padding);
        }
    }
}

// Every check that can fail stands before the first write, so a false result leaves the stream
// untouched. After that come the fixed fields, the GT segment with its tables, the optional
// segments and the closing one, all between BeginFontHeader and EndFontHeader.
bool GSaltor::downloadTrueTypeHeader(GTTFont& font, std::int16_t textEncoding) {
    using namespace truetype;
    GXLDLState* state = downloadStateOf(font);
    if (state == nullptr) {
        return false;
    }
    const bool vertical = font.vertical() != 0;
    std::uint16_t glyphCount = 0;
    std::int16_t verticalValue = 0;
    // The hhea and hmtx tables are required although they are not downloaded: sendGlyph puts the
    // bearing and advance into each character header instead.
    if (font.cachedTableLength(kHead) == 0 || font.cachedTableLength(kHhea) == 0 ||
        font.cachedTableLength(kHmtx) == 0 || font.cachedTableLength(kMaxp) == 0 ||
        font.numGlyphs(glyphCount) == 0 || glyphCount == 0 ||
        (vertical && font.typoDescender(verticalValue) == 0)) {
        return false;
    }
    std::vector<HeaderTable> tables;
    if (!loadHeaderTables(font, tables)) {
        return false;
    }
    const auto tableCount = static_cast<std::uint32_t>(tables.size() + 1); // with gdir
    std::uint32_t size = 12 + 16 * tableCount;
    for (const HeaderTable& table : tables) {
        // Offsets and the size count the data as it is sent, padded to four bytes.
        size += (table.data->length() + 3) & ~3u;
    }
    // Makes sendGlyph use the longer character header with the top bearing. A vertical font
    // without both tables is still downloaded, with the short header.
    if (vertical && font.cachedTableLength(kVhea) != 0 && font.cachedTableLength(kVmtx) != 0) {
        state->setVerticalMetrics(1);
    }
    const CharacterRange range = characterRange(font);
    state->setCharacterCapacity(static_cast<std::int16_t>(range.count));
    // An allowance on top of the bytes sent. With 1000 glyphs, one page, more = 0 and a budget
    // flag of 0 it is 4000 + 1024 + 650 = 5674.
    const std::uint32_t estimate =
        4 * std::uint32_t(glyphCount) +
        1024 * (range.pages + range.more + std::uint32_t(memoryBudget().flag())) + 650;
    // Room is made before the header opens, so that any font removal this causes stays out of the
    // header sequence.
    makeRoom(size + estimate + 32);

    const std::string& name = state->name();
    xlBeginFontHeader(stream_, reinterpret_cast<const std::uint8_t*>(name.data()),
                      static_cast<std::uint32_t>(name.size()), 0);
    std::uint32_t headerBytes = 0;
    Bytes head{0, 0};
    put16(head, symbolSetFor(state->encoding()));
    // This byte tells the font kinds apart: 1 here, 254 in downloadBitmapHeader.
    head.push_back(1);
    head.push_back(0);
    put16(head, static_cast<std::uint32_t>(range.count));
    writeHeaderPiece(head.data(), static_cast<std::uint32_t>(head.size()), false);
    headerBytes += static_cast<std::uint32_t>(head.size());

    const Bytes directory = tableDirectory(tables, tableCount, size);
    writeHeaderPiece(directory.data(), static_cast<std::uint32_t>(directory.size()), false);
    headerBytes += static_cast<std::uint32_t>(directory.size());
    // Same order and same padding as in tableDirectory; a change to either must be made in both.
    for (const HeaderTable& table : tables) {
        writeHeaderPiece(table.data->data(), table.data->length(), true);
        headerBytes += (table.data->length() + 3) & ~3u;
    }

    // The segments after the tables, each a piece of its own.
    auto segment = [&](const Bytes& bytes) {
        // exclusionFor answers an empty segment for pairs without one, and that must not become an
        // empty piece.
        if (!bytes.empty()) {
            writeHeaderPiece(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
            headerBytes += static_cast<std::uint32_t>(bytes.size());
        }
    };
    const std::int16_t own = font.encoding();
    const ETextEncoding downloaded = state->encoding();
    // The font's own encoding decides first. For own encoding 17 the encoding of the download
    // decides, and one other than 17, 2 or 16 gets no galley segment.
    if (own != 17) {
        segment(Bytes(std::begin(kGalleyC), std::end(kGalleyC)));
    } else if (downloaded == 17 || downloaded == 2) {
        segment(Bytes(std::begin(kGalleyA), std::end(kGalleyA)));
    } else if (downloaded == 16) {
        segment(Bytes(std::begin(kGalleyB), std::end(kGalleyB)));
    }
    if (vertical) {
        // Uses the encoding of the text being printed, not that of the download, which chose the
        // galley segment above.
        segment(exclusionFor(own, textEncoding));
        if (static_cast<std::uint16_t>(verticalValue) != kNoVerticalValue) {
            // The size of 4 covers the two zero bytes and the value appended next.
            Bytes value{'V', 'R', 0, 0, 0, 4, 0, 0};
            put16(value, static_cast<std::uint16_t>(verticalValue));
            segment(value);
        }
    }
    // The null segment, with a size of zero, ends the list and so has to be the last one.
    segment(Bytes{0xFF, 0xFF, 0, 0, 0, 0});
    xlEndFontHeader(stream_);
    // The allowance is booked with the bytes sent. The total is then above zero, which the
    // character methods take as the sign that the header is there.
    state->addDownloadedBytes(headerBytes + estimate);
    stampUse(*state);
    return true;
}

// Sends glyph 0 under the code 0xFFFF and then what sendGalleyCharacter chooses through the
// callback, all in one BeginChar and EndChar pair. The font header must have gone out before.
void GSaltor::downloadDefaultCharacters(GTTFont& font) {
    GXLDLState* state = downloadStateOf(font);
    if (state == nullptr) {
        return;
    }
    const std::string& name = state->name();
    xlBeginChar(stream_, reinterpret_cast<const std::uint8_t*>(name.data()),
                static_cast<std::uint32_t>(name.size()));
    state->addDownloadedCharacter(kNoCharacter);
    std::uint32_t sent = downloadGlyph(font, *state, 0, kNoCharacter);
    sent += sendGalleyCharacter(font, *state, [&](std::uint16_t glyph, std::uint16_t code) {
        return downloadGlyph(font, *state, glyph, code);
    });
    xlEndChar(stream_);
    state->addDownloadedBytes(sent);
}

// Answers how many characters of the download string still have to be sent, and makes the font
// forget its characters when they would exceed its capacity. Zero tells the caller to send
// nothing.
std::uint16_t GSaltor::newCharacters(GDLState& state, const GTextString& download) {
    const std::uint16_t count = state.newCharacterCount(download);
    if (count == 0 || state.characterCapacity() <= 0) {
        return 0;
    }
    // With a capacity of 224 and 220 characters counted, 4 new ones still fit but 10 do not, as
    // 230 is above 224.
    if (state.characterCapacity() >= std::int32_t(state.characterCount()) + count) {
        return count;
    }
    // The font cannot take them all: its characters are sent anew.
    if (auto* xl = dynamic_cast<GXLDLState*>(&state)) {
        xl->xlBody().forgetCharacters();
    }
    // Counted again because characters sent earlier are new once they are forgotten, so the first
    // count would be too low.
    return state.newCharacterCount(download);
}

void GSaltor::downloadTrueTypeCharacters(GTTFont& font, const GTextString& text,
                                         const GTextString& download) {
    GXLDLState* state = downloadStateOf(font);
    if (state == nullptr) {
        return;
    }
    const std::uint16_t count = newCharacters(*state, download);
    if (count == 0) {
        return;
    }
    makeRoom(kBytesPerNewCharacter * count);
    // Zero bytes mean the printer holds no header for this state. The test comes after makeRoom,
    // so it sees the byte count as makeRoom left it.
    if (state->downloadedBytes() == 0) {
        if (!downloadTrueTypeHeader(font, text.encoding())) {
            return;
        }
        downloadDefaultCharacters(font);
    }
    sendNewCharacters(stream_, *state, text, download,
                      [&](std::uint16_t i, std::uint16_t code, auto& begin) -> std::uint32_t {
                          // Recorded before the glyph is looked up, so a code without a glyph is
                          // not tried again with each later text.
                          state->addDownloadedCharacter(code);
                          const std::uint16_t glyph =
                              font.glyphIndex(text.codeAt(i), text.encoding());
                          // Glyph 0 went out with the default characters, so nothing is sent for
                          // this code and BeginChar is not triggered.
                          if (glyph == 0) {
                              return 0;
                          }
                          begin();
                          return downloadGlyph(font, *state, glyph, code);
                      });
}

std::uint32_t GSaltor::sendGlyph(GTTFont& font, GXLDLState& state, std::uint16_t glyph,
                                 std::uint16_t code, std::unique_ptr<GDataBlock>& data) {
    // Marked before the glyph is read. An unreadable part is thus not tried again as a part, and a
    // composite that names itself does not loop in downloadGlyph.
    state.xlBody().addSentGlyph(glyph);
    const std::uint32_t length = font.glyphData(false, glyph, data);
    const bool verticalMetrics = font.vertical() != 0 && state.verticalMetrics() != 0;
    // Format, class, size, bearing, advance and glyph number take 10 bytes; the top bearing adds
    // 2.
    const std::uint32_t headerSize = verticalMetrics ? 12 : 10;
    // An unreadable glyph, or one whose size the character header cannot hold, is skipped.
    if (data == nullptr || length != data->length() || length + headerSize - 2 > 0xFFFF) {
        // Clearing the data also tells downloadGlyph that there are no components to walk.
        data.reset();
        return 0;
    }
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    font.horizontalMetrics(glyph, advance, bearing);
    Bytes header{1, static_cast<std::uint8_t>(verticalMetrics ? 2 : 1)};
    // The size leaves out the first two header bytes: a glyph of 100 bytes with the short header
    // gives 108 here and 110 for the whole character.
    put16(header, length + headerSize - 2);
    put16(header, static_cast<std::uint16_t>(bearing));
    put16(header, advance);
    if (verticalMetrics) {
        std::uint16_t verticalAdvance = 0;
        std::int16_t topBearing = 0;
        // Only the top bearing goes into the header; the vertical advance is read along with it
        // and not sent.
        font.verticalMetrics(glyph, verticalAdvance, topBearing);
        put16(header, static_cast<std::uint16_t>(topBearing));
    }
    put16(header, glyph);
    xlReadChar(stream_, code, length + headerSize);
    xlDataLength(stream_, length + headerSize);
    outputBufferWrite(stream_, header.data(), static_cast<std::uint32_t>(header.size()));
    outputBufferWrite(stream_, data->data(), length);
    return length + headerSize;
}

// If glyph 50 is made of 7 and 60, and 60 of 7 and 8, the order is 50, 7, 60, 8: the second 7 is
// found already sent. The result is the number of bytes for the glyph and its parts together.
std::uint32_t GSaltor::downloadGlyph(GTTFont& font, GXLDLState& state, std::uint16_t glyph,
                                     std::uint16_t code) {
    std::uint16_t glyphCount = 0;
    font.numGlyphs(glyphCount);
    // A composite's parts go out after it, depth first, each once; a frame per composite
    // being walked, so that a deep chain of composites cannot exhaust the stack.
    struct Frame {
        std::vector<std::uint16_t> components;
        std::size_t next;
    };
    std::vector<Frame> frames;
    auto walk = [&](const std::unique_ptr<GDataBlock>& data) {
        if (data != nullptr) {
            frames.push_back({truetype::compositeComponents(data->data(), data->length()), 0});
        }
    };
    std::unique_ptr<GDataBlock> data;
    // No test for an earlier sending here: a glyph that went out as a part of another has no
    // character code yet and must go again under this one.
    std::uint32_t sent = sendGlyph(font, state, glyph, code, data);
    walk(data);
    while (!frames.empty()) {
        // This reference dies when walk pushes a new frame and the vector reallocates, so the
        // position is advanced first and the frame is not touched after walk.
        Frame& frame = frames.back();
        if (frame.next == frame.components.size()) {
            frames.pop_back();
            continue;
        }
        const std::uint16_t component = frame.components[frame.next++];
        // Drops part numbers outside the font and parts already sent. As sendGlyph marks each
        // glyph, this also ends the walk when composites refer to each other in a circle.
        if (component < glyphCount && !state.xlBody().isGlyphSent(component)) {
            std::unique_ptr<GDataBlock> part;
            sent += sendGlyph(font, state, component, kNoCharacter, part);
            walk(part);
        }
    }
    return sent;
}

void GSaltor::downloadBitmapHeader(const GBitmapFontScaled& font) {
    GDLState* state = font.downloadState();
    if (state == nullptr) {
        return;
    }
    const CharacterRange range = characterRange(font);
    state->setCharacterCapacity(static_cast<std::int16_t>(range.count));
    // Built like the TrueType estimate but without the share per glyph, as the header carries no
    // tables.
    const std::uint32_t estimate =
        (std::uint32_t(memoryBudget().flag()) + range.more + range.pages) * 1024 + 650;
    makeRoom(8 + estimate);
    const std::string& name = state->name();
    xlBeginFontHeader(stream_, reinterpret_cast<const std::uint8_t*>(name.data()),
                      static_cast<std::uint32_t>(name.size()), 0);
    Bytes head{0, 0};
    put16(head, symbolSetFor(state->encoding()));
    head.push_back(254);
    head.push_back(0);
    put16(head, static_cast<std::uint32_t>(range.count));
    Bytes resolution{'B', 'R', 0, 0, 0, 4};
    put16(resolution, xResolution_);
    put16(resolution, yResolution_);
    const Bytes null{0xFF, 0xFF, 0, 0, 0, 0};
    std::uint32_t headerBytes = 0;
    // The order matters, with the null segment last. The three pieces take 8 + 10 + 6 = 24 bytes.
    for (const Bytes* piece : std::array<const Bytes*, 3>{&head, &resolution, &null}) {
        writeHeaderPiece(piece->data(), static_cast<std::uint32_t>(piece->size()), false);
        headerBytes += static_cast<std::uint32_t>(piece->size());
    }
    xlEndFontHeader(stream_);
    state->addDownloadedBytes(headerBytes + estimate);
    stampUse(*state);
}

void GSaltor::downloadBitmapCharacters(const GBitmapFontScaled& font, const GTextString& text,
                                       const GTextString& download) {
    GDLState* state = font.downloadState();
    if (state == nullptr) {
        return;
    }
    const std::uint16_t count = newCharacters(*state, download);
    if (count == 0) {
        return;
    }
    // A negative height would become a huge number in the unsigned product below, so it counts as
    // 0.
    const std::uint32_t height =
        static_cast<std::uint32_t>(std::max<std::int16_t>(font.scaledEmHeight(), 0));
    // Takes each character as a square of the em height at one bit per pixel: a height of 50 gives
    // 50 * 6 = 300 bytes, the division dropping the rest.
    makeRoom(count * height * (height / 8));
    if (state->downloadedBytes() == 0) {
        downloadBitmapHeader(font);
    }
    sendNewCharacters(
        stream_, *state, text, download,
        [&](std::uint16_t i, std::uint16_t code, auto& begin) -> std::uint32_t {
            GGlyphBox box;
            std::unique_ptr<GDataBlock> bitmap;
            const std::uint32_t bytes = font.glyphBitmap(text.codeAt(i), 0, box, bitmap);
            // The code is not recorded in this case, unlike in the TrueType path, so a later text
            // tries the bitmap again.
            if (bitmap == nullptr || bytes == 0 || bytes > bitmap->length()) {
                return 0;
            }
            begin();
            // Two zero bytes and four 16-bit box values make up the 10 bytes added to the bitmap's
            // length below.
            Bytes header{0, 0};
            put16(header, static_cast<std::uint16_t>(box.originX));
            put16(header, static_cast<std::uint16_t>(box.originY));
            put16(header, static_cast<std::uint16_t>(box.width));
            put16(header, static_cast<std::uint16_t>(box.height));
            xlReadChar(stream_, code, 10 + bytes);
            xlDataLength(stream_, 10 + bytes);
            outputBufferWrite(stream_, header.data(), static_cast<std::uint32_t>(header.size()));
            outputBufferWrite(stream_, bitmap->data(), bytes);
            state->addDownloadedCharacter(code);
            return 10 + bytes;
        });
}

// Besides the removal in the printer, the tracked font state must drop the name, or it would go on
// referring to a font that is gone. The result is always 0.
std::int16_t GSaltor::deleteFont(const std::string& downloadName) {
    xlRemoveFont(stream_, reinterpret_cast<const std::uint8_t*>(downloadName.data()),
                 static_cast<std::uint32_t>(downloadName.size()));
    fontState_.forgetFont(downloadName);
    return 0;
}
