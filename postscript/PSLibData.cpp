#include "postscript/PSLibData.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "postscript/PSLibOutput.h"

namespace {

// The two upper-case digits of every byte.
constexpr std::array<std::array<std::uint8_t, 2>, 256> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<std::uint8_t, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[b] = {static_cast<std::uint8_t>(digits[b >> 4]),
                    static_cast<std::uint8_t>(digits[b & 15])};
    }
    return pairs;
}();

// Bytes put together on the stack and written through psLibWriteBytes when the piece is full,
// so that long data costs one copy per piece rather than one call per byte. Writers fill it
// through a local pointer from tail() and then grow() it.
class Piece {
public:
    explicit Piece(PSLibContext* context) : context_(context) {}
    // Room for at least `count` more bytes, writing what is held first when needed.
    std::uint16_t reserve(std::uint32_t count) {
        return length_ + count > sizeof bytes_ ? write() : kPSLibOk;
    }
    std::uint32_t room() const { return sizeof bytes_ - length_; }
    std::uint8_t* tail() { return bytes_ + length_; }
    void grow(std::ptrdiff_t count) { length_ += static_cast<std::uint32_t>(count); }
    void put(std::uint8_t b) { bytes_[length_++] = b; }
    void putLineEnd() {
        put('\r');
        put('\n');
    }
    std::uint32_t length() const { return length_; }
    std::uint16_t write() {
        const std::uint16_t status = psLibWriteBytes(context_, bytes_, length_);
        length_ = 0;
        return status;
    }

private:
    PSLibContext* context_;
    std::uint8_t bytes_[1024];
    std::uint32_t length_ = 0;
};

std::uint16_t writeText(PSLibContext* context, const char* text, std::uint32_t count) {
    return psLibWriteBytes(context, reinterpret_cast<const std::uint8_t*>(text), count);
}

std::uint8_t* putHex(std::uint8_t* out, std::uint8_t b) {
    std::memcpy(out, kHexPairs[b].data(), 2);
    return out + 2;
}

// The two digits of every byte as one 16-bit store, in memory order.
const std::array<std::uint16_t, 256> kHexWords = [] {
    std::array<std::uint16_t, 256> words{};
    for (int b = 0; b < 256; ++b) {
        std::memcpy(&words[b], kHexPairs[b].data(), 2);
    }
    return words;
}();

#if defined(__SSE2__)
// The 32 digits of 16 bytes: the nibbles interleaved high first, each made a digit by adding
// "0", and 7 more for the letters.
void putHexChunk(std::uint8_t* out, const std::uint8_t* bytes) {
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i low = _mm_and_si128(v, nibble);
    const auto digits = [](__m128i n) {
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(high, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(high, low)));
}
#endif

// The two digits of each of the count bytes; answers the end of the digits. Runs of 16 bytes
// and more go 16 at a time where the processor has 16-byte vectors, the last 16 overlapping
// the ones before; the rest go four at a time as one 8-byte store.
std::uint8_t* putHexRun(std::uint8_t* out, const std::uint8_t* bytes, std::uint32_t count) {
#if defined(__SSE2__)
    if (count >= 16) {
        for (std::uint32_t k = 0; k + 16 <= count; k += 16) {
            putHexChunk(out + 2 * k, bytes + k);
        }
        if (count % 16 != 0) {
            putHexChunk(out + 2 * (count - 16), bytes + count - 16);
        }
        return out + 2 * count;
    }
#endif
    const std::uint8_t* const stop = bytes + count;
    for (; stop - bytes >= 4; bytes += 4, out += 8) {
        const std::uint16_t digits[4] = {kHexWords[bytes[0]], kHexWords[bytes[1]],
                                         kHexWords[bytes[2]], kHexWords[bytes[3]]};
        std::memcpy(out, digits, sizeof digits);
    }
    for (; bytes != stop; ++bytes) {
        out = putHex(out, *bytes);
    }
    return out;
}

// Room for at least two more bytes in the buffer, flushing it when needed.
std::uint16_t makeRoomForTwo(PSLibContext* context) {
    if (context->bufferSize - context->bufferUsed >= 2) {
        return kPSLibOk;
    }
    if (const std::uint16_t status = psLibFlush(context)) {
        return status;
    }
    // A destroyed context has no buffer.
    return context->bufferSize - context->bufferUsed >= 2 ? kPSLibOk : kPSLibNoClient;
}

// Hexadecimal digits of the bytes, straight into the buffer; with a column (the count of digits
// on the current line), a line is ended by CR LF after the byte that takes it past 76 digits,
// and the column is kept.
std::uint16_t writeHexDigits(PSLibContext* context, const std::uint8_t* bytes, std::uint32_t count,
                             std::uint32_t* column) {
    std::uint32_t digits = column != nullptr ? *column : 0;
    bool lineEnds = false;
    std::uint16_t status = kPSLibOk;
    while ((count > 0 || lineEnds) && (status = makeRoomForTwo(context)) == kPSLibOk) {
        std::uint8_t* const start = context->buffer.get() + context->bufferUsed;
        std::uint8_t* out = start;
        if (lineEnds) {
            *out++ = '\r';
            *out++ = '\n';
            digits = 0;
            lineEnds = false;
        } else {
            std::uint32_t run = std::min(count, (context->bufferSize - context->bufferUsed) / 2);
            if (column != nullptr) {
                const std::uint32_t toLineEnd = digits > 76 ? 1 : (76 - digits) / 2 + 1;
                lineEnds = toLineEnd <= run;
                run = std::min(run, toLineEnd);
            }
            out = putHexRun(out, bytes, run);
            bytes += run;
            count -= run;
            digits += 2 * run;
        }
        context->bufferUsed += static_cast<std::uint32_t>(out - start);
    }
    if (column != nullptr) {
        *column = digits;
    }
    return status;
}

// Base 85 of a group, most significant digit first, each digit plus "!".
void putBase85(Piece& piece, std::uint32_t group, std::uint32_t digits) {
    // Split in two first, so that the two halves' divisions do not wait on each other.
    const std::uint32_t high = group / 7225; // the first three digits
    const std::uint32_t low = group % 7225;  // the last two
    const std::array<std::uint8_t, 5> d = {
        static_cast<std::uint8_t>(high / 7225 + '!'),
        static_cast<std::uint8_t>(high / 85 % 85 + '!'),
        static_cast<std::uint8_t>(high % 85 + '!'),
        static_cast<std::uint8_t>(low / 85 + '!'),
        static_cast<std::uint8_t>(low % 85 + '!'),
    };
    std::copy_n(d.begin(), digits, piece.tail());
    piece.grow(digits);
}

std::uint32_t encodeAscii85(PSLibContext* context, const std::uint8_t* bytes, std::uint32_t count,
                            bool final, std::uint16_t* status) {
    // The line is the piece itself: a group never takes it past 69 characters before it is
    // written, so the piece never fills.
    Piece line(context);
    std::uint32_t group = context->a85Group;
    std::uint32_t waiting = context->a85Count;
    *status = kPSLibOk;
    std::uint32_t consumed = 0;
    while (consumed < count) {
        if (waiting == 0 && count - consumed >= 4) {
            const std::uint8_t* b = bytes + consumed;
            group = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | b[2] << 8 | b[3];
            consumed += 4;
        } else {
            group = group << 8 | bytes[consumed++];
            if (++waiting < 4) {
                continue;
            }
        }
        if (group == 0) {
            line.put('z');
        } else {
            putBase85(line, group, 5);
        }
        group = 0;
        waiting = 0;
        if (line.length() > 64) {
            line.putLineEnd();
            if ((*status = line.write()) != kPSLibOk) {
                break;
            }
        }
    }
    if (final && waiting != 0 && *status == kPSLibOk) {
        putBase85(line, group << 8 * (4 - waiting), waiting + 1);
        group = 0;
        waiting = 0;
    }
    context->a85Group = group;
    context->a85Count = waiting;
    if (*status == kPSLibOk) {
        *status = line.write();
    }
    return consumed;
}

constexpr std::array<bool, 256> kQuoted = [] {
    std::array<bool, 256> quoted{};
    for (std::uint8_t b : {0x01, 0x03, 0x04, 0x05, 0x11, 0x13, 0x14, 0x1B, 0x1C}) {
        quoted[b] = true;
    }
    return quoted;
}();

// What each byte becomes: 01 and the byte XOR 40 for a quoted byte, else the byte (and a second
// byte that the next one overwrites).
constexpr std::array<std::array<std::uint8_t, 2>, 256> kQuotedForms = [] {
    std::array<std::array<std::uint8_t, 2>, 256> forms{};
    for (int b = 0; b < 256; ++b) {
        forms[b] = kQuoted[b]
                       ? std::array<std::uint8_t, 2>{0x01, static_cast<std::uint8_t>(b ^ 0x40)}
                       : std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(b), 0};
    }
    return forms;
}();

} // namespace

std::uint16_t psLibWriteHexRaw(PSLibContext* context, const std::uint8_t* bytes,
                               std::uint32_t count) {
    return writeHexDigits(context, bytes, count, nullptr);
}

std::uint16_t psLibWriteHexBytes(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count) {
    if (const std::uint16_t status = writeText(context, "<", 1)) {
        return status;
    }
    if (const std::uint16_t status = writeHexDigits(context, bytes, count, nullptr)) {
        return status;
    }
    return writeText(context, ">", 1);
}

std::uint16_t psLibWriteHexString(PSLibContext* context, const std::uint8_t* bytes,
                                  std::uint32_t count) {
    if (const std::uint16_t status = writeText(context, "<", 1)) {
        return status;
    }
    if (const std::uint16_t status = psLibWriteHexLines(context, bytes, count)) {
        return status;
    }
    return writeText(context, "> ", 2);
}

std::uint16_t psLibWriteHexLines(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count) {
    std::uint32_t column = 0;
    return writeHexDigits(context, bytes, count, &column);
}

std::uint16_t psLibWriteHexContinued(PSLibContext* context, const std::uint8_t* bytes,
                                     std::uint32_t count) {
    return writeHexDigits(context, bytes, count, &context->hexColumn);
}

std::uint16_t psLibWriteHexWords(PSLibContext* context, const std::uint16_t* values,
                                 std::uint32_t count) {
    Piece piece(context);
    piece.put('<');
    std::uint32_t column = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (const std::uint16_t status = piece.reserve(6)) {
            return status;
        }
        putHex(putHex(piece.tail(), static_cast<std::uint8_t>(values[k] >> 8)),
               static_cast<std::uint8_t>(values[k]));
        piece.grow(4);
        if ((column += 4) > 74) {
            piece.putLineEnd();
            column = 0;
        }
    }
    if (const std::uint16_t status = piece.reserve(2)) {
        return status;
    }
    piece.put('>');
    piece.put(' ');
    return piece.write();
}

std::uint32_t psLibEncodeAscii85(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count, bool final) {
    std::uint16_t status;
    return encodeAscii85(context, bytes, count, final, &status);
}

std::uint16_t psLibWriteQuotedBytes(PSLibContext* context, const std::uint8_t* bytes,
                                    std::uint32_t count) {
    const std::uint8_t* const end = bytes + count;
    while (bytes != end) {
        std::uint32_t room = context->bufferSize - context->bufferUsed;
        if (room < 2) {
            if (const std::uint16_t status = psLibFlush(context)) {
                return status;
            }
            room = context->bufferSize - context->bufferUsed;
            if (room < 2) {
                return kPSLibNoClient; // a destroyed context has no buffer
            }
        }
        // Each byte takes at most two: room / 2 bytes can go before the next room check.
        const std::uint32_t run =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(end - bytes), room / 2);
        std::uint8_t* out = context->buffer.get() + context->bufferUsed;
        std::uint8_t* const start = out;
        // Without branches: two bytes are stored for every byte, the second kept only for a
        // quoted one (the room holds two bytes for every byte of the run).
        for (const std::uint8_t* const stop = bytes + run; bytes != stop; ++bytes) {
            std::memcpy(out, kQuotedForms[*bytes].data(), 2);
            out += 1 + kQuoted[*bytes];
        }
        context->bufferUsed += static_cast<std::uint32_t>(out - start);
    }
    return kPSLibOk;
}

std::uint16_t psLibWritePassThrough(PSLibContext* context, const std::uint8_t* bytes,
                                    std::uint32_t count) {
    return context->binaryMode ? psLibWriteQuotedBytes(context, bytes, count)
                               : psLibWriteBytes(context, bytes, count);
}

std::uint16_t psLibBeginDataBlock(PSLibContext* context, std::uint16_t, bool opening) {
    if (context->binaryMode) {
        return kPSLibOk;
    }
    if (!opening) {
        return writeText(context, "\r\n", 2);
    }
    return context->ascii85 ? writeText(context, "\r\n<~", 4) : writeText(context, "\r\n<", 3);
}

std::uint16_t psLibWriteDataBlock(PSLibContext* context, const std::uint8_t* bytes,
                                  std::uint32_t count) {
    if (context->binaryMode) {
        return psLibWriteQuotedBytes(context, bytes, count);
    }
    if (context->ascii85) {
        std::uint16_t status;
        encodeAscii85(context, bytes, count, false, &status);
        return status;
    }
    return psLibWriteHexRaw(context, bytes, count);
}

std::uint16_t psLibEndDataBlock(PSLibContext* context, std::uint16_t compression, bool closing) {
    if (closing) {
        std::uint16_t status = kPSLibOk;
        if (context->binaryMode) {
            if (compression == kPSLibRunLengthCompression) {
                const std::uint8_t endOfData = 0x80;
                status = psLibWriteBytes(context, &endOfData, 1);
            }
        } else if (context->ascii85) {
            encodeAscii85(context, nullptr, 0, true, &status);
            if (status == kPSLibOk) {
                status = writeText(context, "~>", 2);
            }
        } else {
            status = writeText(context, ">", 1);
        }
        if (status != kPSLibOk) {
            return status;
        }
    }
    return writeText(context, "\r\n", 2);
}
