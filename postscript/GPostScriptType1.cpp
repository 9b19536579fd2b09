/*
 * Sends outline characters to a PostScript printer as Type 1 fonts, split into subfonts by the
 * high byte of the download code. downloadType1Chars collects the characters not yet sent, has
 * defineType1Font send an empty font once for each subfont, then gathers charstrings into batches
 * that writeEexecSection sends as hexadecimal. On the way, charstringFromOutline checks the
 * outline block and CharstringWriter turns its absolute points into relative operators. The same
 * cipher is applied twice, to each charstring and then to the batch around it. A font has to be
 * defined before a batch can find it by name.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextString.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSType1ProcSet.h"

namespace {

// The four bytes that begin every eexec section and charstring; the reader drops them.
constexpr std::uint8_t kLeadingBytes[4] = {0x47, 0x24, 0xB5, 0xCA};
// Below the ceiling of 32000 bytes a batch is written once it passes this.
constexpr std::size_t kBatchFull = 31500;
// The test adds the batch, the next entry and kBatchEnd: 31400 bytes, an entry of 600 and the
// closing 35 make 32035, so that batch goes out before the entry is added.
constexpr std::size_t kBatchCapacity = 32000;
// One PostScript string holds the charstring that RD reads.
constexpr std::size_t kLongestCharstring = 65535;
// Added to twice the size of the private part for the amount that defineType1Font asks makeRoom
// for and books on the font.
constexpr std::uint32_t kHeaderCharge = 768;
// Takes CharStrings and Private off the dictionary stack and ends decryption. The mark has to be
// pushed before closefile, because the cleartomark after the zeros clears the stack down to it.
constexpr std::string_view kBatchEnd = "end end mark currentfile closefile ";
// The eexec filter may read ahead past its end, so 512 zeros pad the section. Those that are still
// read as numbers pile up above the mark, and cleartomark drops them.
constexpr std::string_view kZeroLines =
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "cleartomark\r\n";

// The private part: a Private dictionary and CharStrings holding only .notdef (its
// charstring already encrypted) go into the font dictionary that DefineNewType1Font left,
// the font is defined and the eexec section closed.
constexpr std::string_view kPrivateText[] = {
    "dup/Private 8 dict dup begin/RD{string currentfile exch readstring pop}def/ND{\r\n",
    "def}def/NP{put}def/BlueValues[-250 0 2200 2200]def/MinFeature{16 16}def\r\n",
    "/password 5839 def/Subrs 43 array def 2 index/CharStrings 256 dict dup begin\r\n",
    "/.notdef 8 RD \x57\xDB\x2D\x3A\x54\xCF\x70\x11 ND end end put put dup/FontName get exch "
    "definefont pop mark currentfile\r\n",
    "closefile ",
};

template <class... Values> std::string format(const char* pattern, Values... values) {
    char line[128];
    const int length = std::snprintf(line, sizeof line, pattern, values...);
    return std::string(
        line, length > 0 ? std::min<std::size_t>(std::size_t(length), sizeof line - 1) : 0);
}

std::int16_t little16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(at[0] | at[1] << 8);
}

std::uint32_t little32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

struct Point {
    std::int32_t x;
    std::int32_t y;
};

// The integer part of a point of two 16.16 values (the high word of each).
Point pointAt(const std::uint8_t* at) {
    // Taking the high word rounds down: -0.5 is 0xFFFF8000 and gives -1.
    return {little16(at + 2), little16(at + 6)};
}

// Charstring operators and numbers, relative to the current point it follows, into a buffer
// that the caller has made large enough.
class CharstringWriter {
public:
    explicit CharstringWriter(std::uint8_t* out) : at_(out) {}

    void number(std::int32_t value) {
        if (value >= -107 && value <= 107) {
            *at_++ = static_cast<std::uint8_t>(value + 139);
        } else {
            at_ += GPostScript::encodeCharstringNumber(value, at_);
        }
    }
    void op(std::uint8_t code) { *at_++ = code; }
    std::uint8_t* end() const { return at_; }
    void start(Point at) { current_ = at; }
    void moveTo(Point to) { step(to, 4, 22, 21); }
    void lineTo(Point to) { step(to, 7, 6, 5); }
    // The numbers are chained, each point relative to the one before it. From (0, 0) with controls
    // (20, 40) and (40, 40) and end (60, 0) they are 20 40 20 0 20 -40.
    void curveTo(Point c1, Point c2, Point end) {
        number(c1.x - current_.x);
        number(c1.y - current_.y);
        number(c2.x - c1.x);
        number(c2.y - c1.y);
        number(end.x - c2.x);
        number(end.y - c2.y);
        op(8);
        current_ = end;
    }
    Point current() const { return current_; }

private:
    // The vertical, horizontal or general form by the coordinate that stays.
    void step(Point to, std::uint8_t vertical, std::uint8_t horizontal, std::uint8_t both) {
        if (to.x == current_.x) {
            number(to.y - current_.y);
            op(vertical);
        } else if (to.y == current_.y) {
            number(to.x - current_.x);
            op(horizontal);
        } else {
            number(to.x - current_.x);
            number(to.y - current_.y);
            op(both);
        }
        current_ = to;
    }

    std::uint8_t* at_;
    Point current_{0, 0};
};

void writeRecord(CharstringWriter& writer, std::uint16_t type, const std::uint8_t* points,
                 std::uint32_t count) {
    const auto point = [points](std::uint32_t i) { return pointAt(points + 8 * std::size_t(i)); };
    if (type == 1) {
        for (std::uint32_t i = 0; i < count; ++i) {
            writer.lineTo(point(i));
        }
    } else if ((type & 0x80) != 0) {
        // Three points a curve; a shorter rest starts at the current point, and a single
        // last point is both the second control point and the end.
        for (std::uint32_t i = 0; i < count;) {
            const std::uint32_t rest = count - i;
            if (rest >= 3) {
                writer.curveTo(point(i), point(i + 1), point(i + 2));
                i += 3;
            } else if (rest == 2) {
                writer.curveTo(writer.current(), point(i), point(i + 1));
                i += 2;
            } else {
                writer.curveTo(writer.current(), point(i), point(i));
                i += 1;
            }
        }
    } else {
        // A quadratic B-spline: each off-curve point with the midpoint to the next one (the
        // last point itself at the end) as a cubic.
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            const Point off = point(i);
            const Point next = point(i + 1);
            // Two off-curve points in a row imply an on-curve point halfway between them. The
            // shift rounds down, so -3 and -4 give -4.
            const Point end =
                i + 2 < count ? Point{(off.x + next.x) >> 1, (off.y + next.y) >> 1} : next;
            const Point from = writer.current();
            // Each cubic control point lies two thirds of the way from an end of the quadratic to
            // its off-curve point. From (0, 0) by (30, 60) to (60, 0) they are (20, 40) and (40,
            // 40).
            writer.curveTo({(2 * off.x + from.x) / 3, (2 * off.y + from.y) / 3},
                           {(2 * off.x + end.x) / 3, (2 * off.y + end.y) / 3}, end);
        }
    }
}

// Encrypts from the key; in and out may be the same.
void encryptBytes(const std::uint8_t* in, std::uint8_t* out, std::size_t count, std::uint16_t key) {
    std::uint16_t r = key;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t c = static_cast<std::uint8_t>(in[i] ^ (r >> 8));
        // The next key depends on the cipher byte just made, so bytes must be handled in order.
        // With r at 256 a zero byte gives 1, and (1 + 256) * 52845 + 22719 cut to 16 bits makes
        // the next r 37932.
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out[i] = c;
    }
}

// The bytes encrypted for eexec as hexadecimal in lines of 64 characters, each followed by
// CR LF (the last may be shorter).
void appendEexecLines(std::string& out, const std::uint8_t* plain, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    // Reserves exactly what the loop writes, with CR LF for every started line of 32 bytes: 33
    // bytes take 66 digits and two line ends, 70 in all.
    out.resize(at + count * 2 + (count + 31) / 32 * 2);
    char* to = out.data() + at;
    // The key starts afresh in every call, as it does for the reader at every eexec, so a section
    // has to be encrypted in one call.
    std::uint32_t r = GPostScript::kEexecKey;
    for (std::size_t line = 0; line < count; line += 32) {
        const std::size_t end = std::min(count, line + 32);
        for (std::size_t i = line; i < end; ++i) {
            const std::uint32_t c = (plain[i] ^ (r >> 8)) & 0xFF;
            r = ((c + r) * 52845u + 22719u) & 0xFFFF;
            to[0] = kDigits[c >> 4];
            to[1] = kDigits[c & 15];
            to += 2;
        }
        to[0] = '\r';
        to[1] = '\n';
        to += 2;
    }
}

// The decimal digits of the value.
void appendDecimal(std::string& out, std::uint32_t value) {
    char digits[10];
    char* at = digits + sizeof digits;
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(at, digits + sizeof digits);
}

} // namespace

std::uint32_t GPostScript::encodeCharstringNumber(std::int32_t value, std::uint8_t* out) {
    if (value >= -107 && value <= 107) {
        out[0] = static_cast<std::uint8_t>(value + 139);
        return 1;
    }
    // First bytes 247 to 250 carry the high part: 300 is 192 above 108 and gives 247 192, while
    // 1131 gives 250 255. The negative range below mirrors this on the magnitude with 251 to 254,
    // so -300 gives 251 192.
    if (value >= 108 && value <= 1131) {
        out[0] = static_cast<std::uint8_t>(247 + (value - 108) / 256);
        out[1] = static_cast<std::uint8_t>((value - 108) % 256);
        return 2;
    }
    if (value >= -1131 && value <= -108) {
        out[0] = static_cast<std::uint8_t>(251 + (-value - 108) / 256);
        out[1] = static_cast<std::uint8_t>((-value - 108) % 256);
        return 2;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    out[0] = 255;
    out[1] = static_cast<std::uint8_t>(bits >> 24);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 8);
    out[4] = static_cast<std::uint8_t>(bits);
    return 5;
}

std::string GPostScript::encrypt(const std::uint8_t* bytes, std::uint32_t count,
                                 std::uint16_t key) {
    std::string out(count, '\0');
    auto* cipher = reinterpret_cast<std::uint8_t*>(out.data());
    encryptBytes(bytes, cipher, count, key);
    // The key also chooses the form: the eexec key gives hexadecimal without line breaks, twice
    // count long, and another key gives the raw cipher bytes.
    if (key != kEexecKey) {
        return out;
    }
    std::string hex;
    hexEncode(hex, cipher, count);
    return hex;
}

// Turns an outline block into a charstring that is not yet encrypted. After a 10-byte header come
// contours that begin with their own byte length and hold a start point and records of type, count
// and points. Lengths are checked against what is left before the data is read, and a bad one
// clears plain and answers false, so no half-built character comes out. A block of just the header
// is valid and gives a character with a width and no shape.
bool GPostScript::charstringFromOutline(const std::uint8_t* block, std::uint32_t length,
                                        std::vector<std::uint8_t>& plain) {
    constexpr std::uint32_t kHeader = 10;
    constexpr std::uint32_t kContourHeader = 16;
    constexpr std::uint32_t kRecordHeader = 4;
    plain.clear();
    if (block == nullptr || length < kHeader) {
        return false;
    }
    // Each 16-byte contour header gives at most 12 bytes, each 8-byte point 31, the header
    // 27 and the end 1.
    plain.resize(32 + std::size_t(length) * 4);
    std::memcpy(plain.data(), kLeadingBytes, sizeof kLeadingBytes);
    CharstringWriter writer(plain.data() + sizeof kLeadingBytes);
    const Point bearing{little16(block + 2), little16(block + 8)};
    writer.number(bearing.x);
    writer.number(bearing.y);
    writer.number(little16(block + 4));
    writer.number(0);
    writer.op(12);
    writer.op(7);
    // The operator 12 7 is sbw, which leaves the current point at the bearing, so the first move
    // must be relative to that and not to (0, 0).
    writer.start(bearing);
    for (std::uint32_t at = kHeader; at < length;) {
        if (length - at < kContourHeader) {
            plain.clear();
            return false;
        }
        const std::uint32_t bytes = little32(block + at);
        // A length of 0 would keep the loop at the same place for ever. Comparing with what is
        // left avoids the overflow that at + bytes could have.
        if (bytes < kContourHeader || bytes > length - at) {
            plain.clear();
            return false;
        }
        const std::uint32_t end = at + bytes;
        writer.moveTo(pointAt(block + at + 8));
        for (std::uint32_t record = at + kContourHeader; record < end;) {
            if (end - record < kRecordHeader) {
                plain.clear();
                return false;
            }
            const auto type = static_cast<std::uint16_t>(little16(block + record));
            const auto count = static_cast<std::uint16_t>(little16(block + record + 2));
            const std::uint32_t pointBytes = 8u * count;
            if (pointBytes > end - record - kRecordHeader) {
                plain.clear();
                return false;
            }
            writeRecord(writer, type, block + record + kRecordHeader, count);
            record += kRecordHeader + pointBytes;
        }
        // In a charstring closepath leaves the current point where it was, so the next contour's
        // move is rightly taken from the last point drawn.
        writer.op(9);
        at = end;
    }
    writer.op(14);
    plain.resize(std::size_t(writer.end() - plain.data()));
    return true;
}

// Appends one CharStrings entry to out and answers its length, or answers 0 with out untouched
// when there is no usable outline. The name uses the low byte of the download code alone, since
// the high byte picks the subfont: 0x1A41 gives /G41.
std::uint32_t GPostScript::buildCharstring(const GTTFont& font, std::uint16_t glyph,
                                           std::uint16_t code, std::uint16_t downloadCode,
                                           std::string& out, std::int16_t encoding) {
    const bool byGlyph = encoding == 1 || (encoding >= 16 && encoding <= 23);
    std::unique_ptr<GDataBlock> outline;
    const std::uint32_t length =
        font.glyphOutline(true, byGlyph ? glyph : downloadCode, code, outline, encoding);
    std::vector<std::uint8_t> plain;
    if (outline == nullptr || length == 0 ||
        !charstringFromOutline(outline->data(), std::min(length, outline->length()), plain) ||
        plain.size() > kLongestCharstring) {
        return 0;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t before = out.size();
    out += "/G";
    out += kDigits[(downloadCode >> 4) & 15];
    out += kDigits[downloadCode & 15];
    out += ' ';
    appendDecimal(out, static_cast<std::uint32_t>(plain.size()));
    // RD reads raw bytes from right after the one space that ends its name, so a second space
    // would become part of the charstring.
    out += " RD ";
    const std::size_t at = out.size();
    out.resize(at + plain.size());
    encryptBytes(plain.data(), reinterpret_cast<std::uint8_t*>(out.data() + at), plain.size(),
                 kCharstringKey);
    out += " ND ";
    return static_cast<std::uint32_t>(out.size() - before);
}

namespace {

// No byte of kPrivateText may be zero: each view measures its length up to the terminator, and a
// zero would cut the text short.
std::string privatePlainText() {
    std::string plain(reinterpret_cast<const char*>(kLeadingBytes), sizeof kLeadingBytes);
    for (const std::string_view text : kPrivateText) {
        plain += text;
    }
    return plain;
}

} // namespace

std::string GPostScript::buildPrivateDictionary() {
    const std::string plain = privatePlainText();
    return encrypt(reinterpret_cast<const std::uint8_t*>(plain.data()),
                   static_cast<std::uint32_t>(plain.size()), kEexecKey);
}

std::uint32_t GPostScript::sendType1ProcSet() {
    const std::string_view text = psType1ProcSet();
    psLibWriteString(library_, text);
    return static_cast<std::uint32_t>(text.size());
}

// Sends the empty font for one subfont the first time it is asked for. Every path answers 1, so
// the result does not tell whether anything was written.
std::int16_t GPostScript::defineType1Font(GFont& font, std::uint16_t subfont) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return 1;
    }
    if (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType1)) {
        sendType1ProcSet();
        fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType1);
    }
    const std::int32_t n = fontNumber(state->name());
    if (fontDefinitions_.isSubfontDefined(n, subfont)) {
        return 1;
    }
    fontDefinitions_.markSubfontDefined(n, subfont);
    // The outline em, the last word of the font's description (2048 when it has none).
    const GFontSignature* signature = font.description();
    const int em =
        signature != nullptr && signature->designUnits > 0 ? signature->designUnits : 2048;
    static const std::string privatePart = privatePlainText();
    const auto charge = static_cast<std::uint32_t>(privatePart.size() * 2) + kHeaderCharge;
    makeRoom(charge);
    // For subfont 1 of font 3 with an em of 2048 the line reads 2048 1 3 DefineNewType1Font. The
    // encrypted lines follow it directly, with no eexec written here.
    std::string header = format("\r\n\r\n%d %d %d DefineNewType1Font\r\n", em, int(subfont), n);
    appendEexecLines(header, reinterpret_cast<const std::uint8_t*>(privatePart.data()),
                     privatePart.size());
    header += kZeroLines;
    // Font 3, subfont 1 gives /F003001 /DDL003001. downloadType1Chars looks the font up by the
    // /DDL name, so the two patterns must agree.
    header += format("/F%03d%03d /DDL%03d%03d t1mF \r\n", n, int(subfont), n, int(subfont));
    psLibWriteString(library_, header);
    state->addDownloadedBytes(charge);
    stampUse(*state);
    return 1;
}

// Closes the batch, sends it as one section and leaves it empty, which tells downloadType1Chars to
// open a new one. The batch must begin with kLeadingBytes and have open the two dictionaries that
// kBatchEnd closes.
void GPostScript::writeEexecSection(std::string& batch) {
    batch += kBatchEnd;
    std::string text = "currentfile eexec\r\n";
    text.reserve(text.size() + batch.size() * 2 + batch.size() / 16 + kZeroLines.size() + 2);
    appendEexecLines(text, reinterpret_cast<const std::uint8_t*>(batch.data()), batch.size());
    text += kZeroLines;
    psLibWriteString(library_, text);
    batch.clear();
}

// Answers pairs of download code and drawn code, grouped by subfont in order of first use, so that
// a mixed text does not close a batch at each change: 0x0141, 0x0042, 0x0143 becomes 0x0141,
// 0x0143, 0x0042. The stable sort keeps the text order inside a subfont.
std::vector<std::pair<std::uint16_t, std::uint16_t>>
GPostScript::collectNewChars(GDLState& state, const GTextString& text,
                             const GTextString& download) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    std::array<std::int16_t, 256> order;
    order.fill(-1);
    std::int16_t subfonts = 0;
    const std::uint16_t length = std::min(text.length(), download.length());
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = download.codeAt(i);
        if (state.isCharacterDownloaded(code)) {
            continue;
        }
        // Marked at once, so that a second occurrence in the same text is skipped.
        state.addDownloadedCharacter(code);
        state.addCharacterCount(1);
        if (code == 0) {
            continue;
        }
        pairs.emplace_back(code, text.codeAt(i));
        if (order[code >> 8] < 0) {
            order[code >> 8] = subfonts++;
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [&order](const auto& a, const auto& b) {
        return order[a.first >> 8] < order[b.first >> 8];
    });
    return pairs;
}

void GPostScript::downloadType1Chars(GTTFont& font, const GTextString& text,
                                     const GTextString& download) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return;
    }
    const auto pairs = collectNewChars(*state, text, download);
    const std::int32_t n = fontNumber(state->name());
    const std::int16_t encoding = text.encoding();
    std::string batch;
    std::string entry;
    std::int32_t subfont = -1;
    for (const auto& [code, drawn] : pairs) {
        if ((code >> 8) != subfont) {
            if (!batch.empty()) {
                // A batch opens one font by name, so the entries of the old subfont have to leave
                // before those of the next are gathered.
                writeEexecSection(batch);
            }
            subfont = code >> 8;
            defineType1Font(font, static_cast<std::uint16_t>(subfont));
        }
        entry.clear();
        const std::uint16_t glyph = font.glyphIndex(drawn, encoding);
        if (buildCharstring(font, glyph, drawn, code, entry, encoding) == 0) {
            continue;
        }
        // A batch that this character would take past its ceiling goes out first.
        if (!batch.empty() && batch.size() + entry.size() + kBatchEnd.size() > kBatchCapacity) {
            // An entry too long for the ceiling by itself still goes out, alone in its section,
            // because it passes kBatchFull as soon as it is added.
            writeEexecSection(batch);
        }
        if (batch.empty()) {
            batch.assign(reinterpret_cast<const char*>(kLeadingBytes), sizeof kLeadingBytes);
            batch += format("/DDL%03d%03d ", n, subfont);
            // Private is opened for RD and ND, and CharStrings last, so that the def inside ND
            // stores the entry there. The slash that begins an entry also ends the word begin, so
            // no space is needed.
            batch += "findfont dup /Private get begin /CharStrings get begin";
        }
        batch += entry;
        if (batch.size() > kBatchFull) {
            writeEexecSection(batch);
        }
    }
    if (!batch.empty()) {
        writeEexecSection(batch);
    }
}
