// A fuzzed script of PostScript library calls, run on two contexts: one flushed only when its
// buffer fills, one flushed after every call. Both must hand over the same bytes in the same
// order, in pieces of at most a buffer; quoted, ASCII85 and hexadecimal data and string
// literals must decode back to what was written, hexadecimal strings keep their lines of 78
// digits, font names scan back as the one name they stand for, and the font, glyph, brush and
// pen writers leave no bracket, string or dictionary open. A third context without a client
// runs the same script and must only refuse.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "postscript/PSLibContext.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibFonts.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibTokens.h"
#include "postscript/PSLibUtility.h"
#include "tests/support/PostScriptDecoders.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/RecordingPSLibClient.h"

namespace {

// Decodes the input into a run of library operations and checks the output of each. One Run object
// holds three contexts, and a step draws its arguments before it hands a call to Run, so that each
// context receives the same values. The bytes that the call added to the eager context come back
// to the step, which decodes them and compares them with what it wrote. Mode flags, pending
// ASCII85 bytes and the hexadecimal column stay in the contexts between steps, so a step can start
// in a state an earlier one left. The closing comparison of whole outputs must follow the last
// step.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Takes the four bytes as a bit pattern instead of converting a number, so NaN, infinities and
// denormals turn up too: 0x3F800000 gives 1.0 and 0x7FC00000 gives a NaN. Copying with memcpy
// keeps within the aliasing rules, which a pointer cast would break.
float real(fuzz::FuzzInput& in) {
    const std::uint32_t bits = in.dword();
    float value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A short run of input bytes, or a long run made from a seed, rich in protocol bytes, zero
// groups and characters that need escaping.
std::vector<std::uint8_t> data(fuzz::FuzzInput& in) {
    // With the top bit clear this byte is also the length, 0 to 63, cut to what the input still
    // has: 0x45 is 69, and 69 % 64 asks for 5 bytes.
    const std::uint8_t kind = in.byte();
    if (!(kind & 0x80)) {
        return in.bytes(std::min<std::size_t>(kind % 64, in.remaining()));
    }
    // The long form yields up to 29999 bytes from a few bytes of input, which is how small inputs
    // get to fill a context's buffer.
    const std::size_t count = in.word() % 30000;
    std::uint32_t seed = in.byte();
    static constexpr std::uint8_t kHostile[] = {0x00, 0x01, 0x04, 0x1B, 0x0D, 0x0A,
                                                '(',  ')',  '\\', 0x7F, 0x80, 0xFF};
    std::vector<std::uint8_t> out(count);
    for (std::uint8_t& b : out) {
        // The sequence depends on the seed alone, so an input that fails once fails again.
        // Unsigned arithmetic wraps by definition. The byte is taken from bits 16 to 23 because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        const auto r = static_cast<std::uint8_t>(seed >> 16);
        // Bit 0x40 maps the value onto the 12 listed bytes: r = 14 picks index 2, which is 0x04.
        // Without the bit the value is used as it is.
        b = kind & 0x40 ? kHostile[r % sizeof kHostile] : r;
    }
    return out;
}

// Refuses a piece larger than the buffer as it arrives.
class CheckingClient : public RecordingPSLibClient {
public:
    // The size is checked before the bytes are recorded, so an oversized piece aborts inside the
    // library call that sent it, with that call still on the stack.
    void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) override {
        require(count <= kPSLibBufferSize);
        RecordingPSLibClient::writeBuffer(bytes, count);
    }
};

// The view copies nothing and is valid only as long as the bytes it looks at.
std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Drives the three contexts in step. Each context is created with the address of a client held in
// the same object, so a Run has to stay where it was constructed; a copy would hold contexts that
// still write to the first object's clients.
class Run {
public:
    Run() {
        psLibCreate(&lazy_, &lazyClient_);
        psLibCreate(&eager_, &eagerClient_);
        psLibCreate(&orphan_, nullptr);
    }

    // The call on all three contexts; answers what the eager one added.
    std::span<const std::uint8_t> call(const std::function<void(PSLibContext*)>& f) {
        // The eager context was flushed at the end of the previous call, so whatever arrives
        // beyond this size belongs to the present call.
        const std::size_t before = eagerClient_.bytes().size();
        // The eager context runs last. A callback that stores a result in a captured variable is
        // run three times, and the value left for the caller is the eager context's.
        f(&lazy_);
        f(&orphan_);
        // This context has no client to take its bytes, so the fill level is the thing to watch: a
        // writer that went on storing would push it past the buffer's size.
        require(orphan_.bufferUsed <= orphan_.bufferSize);
        f(&eager_);
        psLibFlush(&eager_);
        // The span looks into the eager client's recorded bytes, which grow with the next call and
        // may move. Callers must finish with it, or copy it, before they call again.
        return std::span(eagerClient_.bytes()).subspan(before);
    }

    const PSLibContext& eager() const { return eager_; }

    void finish() {
        // Bytes still waiting in the lazy context's buffer reach its client only here. A
        // difference in the comparison means that some output depended on when the buffer was
        // flushed.
        psLibFlush(&lazy_);
        require(lazyClient_.bytes() == eagerClient_.bytes());
    }

private:
    // The clients are declared before the contexts and so are destroyed after them.
    CheckingClient lazyClient_;
    CheckingClient eagerClient_;
    PSLibContext lazy_;
    PSLibContext eager_;
    PSLibContext orphan_;
};

// Writes one data block in up to four pieces and undoes its encoding. Bit 1 of the mode selects
// binary, bit 2 ASCII85 and bit 4 the compression value: mode 6 is ASCII85 with compression 1.
// When both of the first two bits are set, the checks below expect binary.
void dataBlock(Run& run, fuzz::FuzzInput& in) {
    const std::uint8_t mode = in.byte();
    const bool binary = mode & 1;
    const bool ascii85 = mode & 2;
    const auto compression = static_cast<std::uint16_t>(mode >> 2 & 1);
    // Read before the block begins. An earlier step may have left ASCII85 bytes pending, and those
    // would come out in front of this block's data, so the decoded bytes are compared only when
    // the count started at zero.
    const bool whole = run.eager().a85Count == 0;
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> out;
    // Collects a copy of each call's output, because the span from one call does not outlast the
    // next.
    auto add = [&out](std::span<const std::uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    add(run.call([&](PSLibContext* c) {
        // The modes are set inside the callback so that the three contexts change together.
        c->binaryMode = binary;
        c->ascii85 = ascii85;
        psLibBeginDataBlock(c, 0, true);
    }));
    for (int pieces = in.byte() % 5; pieces > 0; --pieces) {
        const std::vector<std::uint8_t> piece = data(in);
        written.insert(written.end(), piece.begin(), piece.end());
        add(run.call([&](PSLibContext* c) {
            psLibWriteDataBlock(c, piece.data(), static_cast<std::uint32_t>(piece.size()));
        }));
    }
    add(run.call([&](PSLibContext* c) { psLibEndDataBlock(c, compression, true); }));
    const std::string_view text = asText(out);
    if (binary) {
        if (compression == kPSLibRunLengthCompression) {
            // Ending a run-length block adds 0x80, the end-of-data byte of PostScript's
            // RunLengthDecode filter. It is added to the expected bytes, as is the line end that
            // follows, since the decoder is given the whole output.
            written.push_back(0x80);
        }
        written.push_back('\r');
        written.push_back('\n');
        require(decodeBinaryQuoting(out, true) == written);
    } else if (ascii85) {
        require(text.substr(0, 4) == "\r\n<~" && text.ends_with("~>\r\n"));
        // The check of the first four bytes comes first and also guarantees that substr(4) stays
        // in range. The closing mark is left for the decoder to meet.
        require(!whole || decodeAscii85(text.substr(4)) == written);
    } else {
        require(text.substr(0, 3) == "\r\n<" && text.ends_with(">\r\n"));
        // Hexadecimal digits must be upper case. The frame around them has no letters, so the
        // whole text can be searched.
        require(text.find_first_of("abcdef") == std::string_view::npos);
        require(decodeHex(text.substr(3)) == written);
    }
}

// The name a token of psLibNameToken stands for: each "#" and two digits is one byte.
std::string nameOf(std::string_view token) {
    // A lone "#" stands for the empty name, which otherwise would leave no token at all.
    if (token == "#") {
        return {};
    }
    std::string name;
    for (std::size_t k = 0; k < token.size(); ++k) {
        if (token[k] == '#') {
            // An escape must have both digits inside the token: in "A#4" the "#" is at 1 and the
            // size is 3, so 3 < 3 fails and the run aborts.
            require(k + 2 < token.size());
            const auto digit = [](char c) {
                require((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
                return c <= '9' ? c - '0' : c - 'A' + 10;
            };
            // For "#2F" the digits are 2 and 15, and 2 << 4 | 15 gives 47, the slash. The index
            // then moves over both digits, and the loop's own increment over the "#".
            name += static_cast<char>(digit(token[k + 1]) << 4 | digit(token[k + 2]));
            k += 2;
        } else {
            name += token[k];
        }
    }
    return name;
}

// Hexadecimal lines: each but the last of 78 digits, the last of fewer; the digits decode to
// the bytes.
void requireHexLines(std::string_view text, const std::vector<std::uint8_t>& bytes) {
    // The position moves past each line end as it is found. 80 bytes are 160 digits, in lines of
    // 78, 78 and 4.
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string_view::npos; at = end + 2) {
        require(end - at == 78);
    }
    // The last line must be shorter than a full one, so a line that fills up is always broken: 39
    // bytes give 78 digits, a line end and an empty last line. No bytes at all give an empty text,
    // which passes.
    require(text.size() - at < 78);
    require(decodeHex(text) == bytes);
}

// The font writers in one run: a Type 0 font with its tables, a glyph inserted, then each of
// the others.
void fontWriters(Run& run, fuzz::FuzzInput& in) {
    const std::vector<std::uint8_t> nameBytes = data(in);
    const std::string name(nameBytes.begin(), nameBytes.end());
    const std::string token = psLibNameToken(name);
    require(nameOf(token) == name);
    const auto tokens = scanPostScript("/" + token);
    // The scanner returns the slash and the name as two tokens. A space or delimiter left
    // unescaped in the name would split it into more.
    require(tokens && tokens->size() == 2 && (*tokens)[1].value == token);

    std::array<float, 6> matrix;
    for (float& value : matrix) {
        value = real(in);
    }
    std::array<float, 4> box;
    for (float& value : box) {
        value = real(in);
    }
    // Holds 1 to 8 entries, while the number passed with it below is one less, 0 to 7: a byte of 9
    // makes two entries and passes 1.
    std::vector<std::uint32_t> sizes(in.byte() % 8 + 1);
    for (std::uint32_t& size : sizes) {
        size = in.dword();
    }
    const std::vector<std::uint8_t> table = data(in);
    const auto tableCount = static_cast<std::uint32_t>(table.size());
    const std::uint32_t glyph = in.dword();
    const std::uint16_t code = in.word();
    const std::uint16_t symbolSet = in.word();
    const std::uint8_t kinds = in.byte();
    const auto paintType = static_cast<std::uint16_t>(in.word());
    // These calls share one callback, so the eager context is flushed after the last of them and
    // not between them. Their order matters: the table bytes go between the header's start and
    // end, and the glyph's bytes follow the call that announces their count.
    const auto out = run.call([&](PSLibContext* c) {
        psLibWriteType0FontHeader(c, name, kinds, paintType, matrix, box, symbolSet);
        psLibWriteHexContinued(c, table.data(), tableCount);
        psLibWriteGlyphTableSizes(c, sizes.data(), static_cast<std::uint16_t>(sizes.size() - 1));
        psLibEndType0FontHeader(c, name);
        psLibBeginGlyph(c, name, glyph, tableCount);
        psLibWriteHexContinued(c, table.data(), tableCount);
        psLibInsertGlyph(c, name, glyph, code);
        psLibWriteSymbolEncoding(c, symbolSet);
        psLibMakeRotatedFont(c, name, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                             matrix[5]);
        psLibRemoveFont(c, name);
        psLibWriteCharComment(c, code);
        psLibBeginBrushDefinition(c);
        psLibEndDefinition(c);
        psLibBeginPenDefinition(c);
        psLibEndDefinition(c);
        psLibCallBrush(c);
        psLibCallPen(c);
    });
    // A column other than zero would mean that the glyph data left a line partly filled, for later
    // hexadecimal output to continue.
    require(run.eager().hexColumn == 0);
    require(scansBalanced(asText(out)));
    // Run and checked apart from the writers above, so that a bracket left open in one output
    // cannot be offset by a surplus one in the other.
    const auto reencoded = run.call([&](PSLibContext* c) {
        psLibReencodeFont(c, name, symbolSet, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4],
                          matrix[5]);
    });
    require(scansBalanced(asText(reencoded)));
}

// Performs one operation chosen by the next byte. Steps that drop the result of the call rely on
// the comparison of the lazy and eager outputs at the end of the run.
void step(Run& run, fuzz::FuzzInput& in) {
    switch (in.byte() % 18) {
    case 0: {
        const std::vector<std::uint8_t> text = data(in);
        require(asText(run.call([&](PSLibContext* c) { psLibWriteString(c, asText(text)); })) ==
                asText(text));
        break;
    }
    case 1: {
        const std::vector<std::uint8_t> bytes = data(in);
        run.call([&](PSLibContext* c) {
            psLibWriteBytes(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        });
        break;
    }
    case 2: {
        const std::uint32_t value = in.dword();
        run.call([&](PSLibContext* c) {
            psLibWriteNumber(c, static_cast<std::int32_t>(value));
            // The same value is written again cut to 16 bits, which can change its sign:
            // 0x00018000 is 98304 in full and -32768 here.
            psLibWriteNumber(c, static_cast<std::int16_t>(value));
            psLibWriteInt(c, static_cast<std::int32_t>(value));
        });
        break;
    }
    case 3: {
        const float value = real(in);
        std::uint16_t full = 0;
        std::uint16_t compact = 0;
        run.call([&](PSLibContext* c) {
            full = psLibWriteReal(c, value);
            compact = psLibWriteRealCompact(c, value);
        });
        // Written as a negated "less than" so that NaN, for which each ordered comparison is
        // false, counts as refused along with infinities and magnitudes of 2^31 and above. Both
        // writers must agree on the refusal and on the returned value.
        const bool refused = !(std::fabs(value) < 2147483648.0f);
        require((full == kPSLibFormatError) == refused && full == compact);
        break;
    }
    case 4: {
        const OperatorName name = in.dword();
        const bool lineBreak = in.byte() & 1;
        run.call([&](PSLibContext* c) {
            psLibWriteOperator(c, name, lineBreak);
            psLibWriteName(c, name);
        });
        break;
    }
    case 5: {
        const auto a = static_cast<std::int32_t>(in.dword());
        const auto b = static_cast<std::int32_t>(in.dword());
        const float r = real(in);
        const OperatorName name = in.word();
        // Negated with wrap-around: the smallest value stays itself.
        const auto negA = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
        const auto negB = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(b));
        run.call([&](PSLibContext* c) {
            psLibWriteIntAndName(c, a, name);
            psLibWriteTwoIntsAndName(c, a, b, name);
            psLibWriteFourIntsAndName(c, a, b, negA, negB, name);
            psLibWriteRealAndName(c, r, name);
            psLibWriteTwoRealsAndName(c, r, -r, name);
        });
        break;
    }
    case 6: {
        // From 0 to 255 values, so the empty array is tried too.
        std::vector<std::int16_t> values(in.byte());
        for (std::int16_t& v : values) {
            v = static_cast<std::int16_t>(in.word());
        }
        run.call([&](PSLibContext* c) {
            psLibWriteIntArray(c, values.data(), static_cast<std::uint16_t>(values.size()));
        });
        break;
    }
    case 7: {
        const std::vector<std::uint8_t> bytes = data(in);
        const auto count = static_cast<std::uint32_t>(bytes.size());
        const auto out =
            run.call([&](PSLibContext* c) { psLibWriteHexBytes(c, bytes.data(), count); });
        // Skips the single byte in front of the digits. Even for no data that byte must be there,
        // since substr(1) throws on an empty text.
        require(decodeHex(asText(out).substr(1)) == bytes);
        run.call([&](PSLibContext* c) {
            psLibWriteHexRaw(c, bytes.data(), count);
            psLibWriteHexContinued(c, bytes.data(), count);
        });
        std::vector<std::uint16_t> words(bytes.size() / 2);
        for (std::size_t k = 0; k < words.size(); ++k) {
            // Pairs are joined high byte first: 0x12 and 0x34 become 0x1234, whose digits decode
            // to the same two bytes. An odd last byte is dropped, so 5 bytes make 2 words and the
            // comparison covers 4.
            words[k] = static_cast<std::uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
        }
        const auto wordsOut = run.call([&](PSLibContext* c) {
            psLibWriteHexWords(c, words.data(), static_cast<std::uint32_t>(words.size()));
        });
        require(decodeHex(asText(wordsOut).substr(1)) ==
                std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2 * words.size()));
        break;
    }
    case 8: {
        const std::vector<std::uint8_t> bytes = data(in);
        const bool final = in.byte() & 1;
        std::uint32_t consumed = 0;
        run.call([&](PSLibContext* c) {
            consumed = psLibEncodeAscii85(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                          final);
        });
        require(consumed == bytes.size());
        // Only a final call has to leave nothing pending. After any other, the leftover count
        // stays in the contexts and meets the next step that uses ASCII85.
        require(!final || run.eager().a85Count == 0);
        break;
    }
    case 9: {
        const std::vector<std::uint8_t> bytes = data(in);
        const auto out = run.call([&](PSLibContext* c) {
            psLibWriteQuotedBytes(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        });
        require(decodeBinaryQuoting(out, true) == bytes);
        break;
    }
    case 10:
        dataBlock(run, in);
        break;
    case 11: {
        const std::vector<std::uint8_t> text = data(in);
        const auto out =
            run.call([&](PSLibContext* c) { psLibWriteStringLiteral(c, asText(text)); });
        const auto tokens = scanPostScript(asText(out));
        // Exactly one string token with the original value: a parenthesis or backslash written
        // without its escape would end the string early, leave it open or change its contents.
        require(tokens && tokens->size() == 1 &&
                (*tokens)[0].kind == PostScriptToken::Kind::String &&
                (*tokens)[0].value == asText(text));
        break;
    }
    case 12: {
        // One byte supplies all the settings. 0x2D turns binary on and ASCII85 off, passes true as
        // the last argument of both the begin and the end call, and gives compression 0x2D >> 4 &
        // 3 = 2.
        const std::uint8_t flags = in.byte();
        const std::vector<std::uint8_t> bytes = data(in);
        run.call([&](PSLibContext* c) {
            c->binaryMode = flags & 1;
            c->ascii85 = flags & 2;
            psLibBeginDataBlock(c, flags, flags & 4);
            psLibWritePassThrough(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            psLibEndDataBlock(c, flags >> 4 & 3, flags & 8);
        });
        break;
    }
    case 14: {
        const std::vector<std::uint8_t> bytes = data(in);
        const auto count = static_cast<std::uint32_t>(bytes.size());
        const std::string_view string =
            asText(run.call([&](PSLibContext* c) { psLibWriteHexString(c, bytes.data(), count); }));
        require(string.starts_with("<") && string.ends_with("> "));
        // Removes the opening bracket and the two closing characters, three in all. This check
        // must stay ahead of the next call, which may move the bytes the view looks at.
        requireHexLines(string.substr(1, string.size() - 3), bytes);
        requireHexLines(
            asText(run.call([&](PSLibContext* c) { psLibWriteHexLines(c, bytes.data(), count); })),
            bytes);
        break;
    }
    case 15: {
        const std::uint8_t byte = in.byte();
        require(asText(run.call([&](PSLibContext* c) { psLibPutByte(c, byte); })) ==
                std::string(1, static_cast<char>(byte)));
        break;
    }
    case 16: {
        const auto a = static_cast<std::int16_t>(in.word());
        const auto b = static_cast<std::int16_t>(in.word());
        // The products fit in int, the largest being 32768 squared, or 2^30. The sum can reach
        // 2^31, so it is formed in 64 bits.
        const std::uint64_t square = std::uint64_t(a * a) + std::uint64_t(b * b);
        const std::uint64_t r = psLibVectorLength(a, b);
        // The length must be the square root rounded up. For 3 and 4 the square is 25 and r is 5,
        // since 25 >= 25 and 16 < 25; for 1 and 1 it is 2 and r is 2, since 4 >= 2 and 1 < 2.
        require(r * r >= square && (r == 0 || (r - 1) * (r - 1) < square));
        const std::uint32_t swapped =
            psLibSwapWords(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b));
        // Each word keeps its half of the result with its two bytes exchanged: 0x1234 and 0x5678
        // give 0x34127856.
        require((swapped >> 24 | (swapped >> 8 & 0xFF00)) == static_cast<std::uint16_t>(a));
        require(((swapped >> 8 & 0xFF) | (swapped & 0xFF) << 8) == static_cast<std::uint16_t>(b));
        const std::vector<std::uint8_t> bytes = data(in);
        // The extra last byte is a guard: it must still be 0xEE after the copy, which shows that
        // nothing was written past the count.
        std::vector<std::uint8_t> copy(bytes.size() + 1, 0xEE);
        require(psLibCopyHuge(nullptr, copy.data(), bytes.data(),
                              static_cast<std::uint32_t>(bytes.size())) == bytes.size());
        require(std::equal(bytes.begin(), bytes.end(), copy.begin()) && copy.back() == 0xEE);
        break;
    }
    case 17:
        fontWriters(run, in);
        break;
    // Reached for 13, the one remainder without a case. It adds a flush to the lazy context, which
    // moves the points at which its buffer later fills.
    default:
        run.call([](PSLibContext* c) { psLibFlush(c); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    Run run;
    // The limit bounds the time of one input, since a few bytes can ask for a run of nearly 30000.
    for (int steps = 0; !in.done() && steps < 64; ++steps) {
        step(run, in);
    }
    run.finish();
    return 0;
}
