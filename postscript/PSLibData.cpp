#include "postscript/PSLibData.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Hexadecimal digits of the bytes; with a column, lines are ended by CR LF once they pass 76
// digits (the column is the count of digits on the current line).
std::uint16_t writeHexDigits(Piece& piece, const std::uint8_t* bytes, std::uint32_t count,
                             std::uint32_t* column) {
    std::uint32_t digits = column != nullptr ? *column : 0;
    std::uint16_t status = kPSLibOk;
    while (count > 0 && (status = piece.reserve(4)) == kPSLibOk) {
        // A byte takes at most four: two digits and a line end.
        const std::uint32_t run = std::min(count, piece.room() / 4);
        std::uint8_t* out = piece.tail();
        for (const std::uint8_t* const stop = bytes + run; bytes != stop; ++bytes) {
            out = putHex(out, *bytes);
            if (column != nullptr && (digits += 2) > 76) {
                *out++ = '\r';
                *out++ = '\n';
                digits = 0;
            }
        }
        piece.grow(out - piece.tail());
        count -= run;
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
    Piece piece(context);
    if (const std::uint16_t status = writeHexDigits(piece, bytes, count, nullptr)) {
        return status;
    }
    return piece.write();
}

std::uint16_t psLibWriteHexBytes(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count) {
    Piece piece(context);
    piece.put('<');
    if (const std::uint16_t status = writeHexDigits(piece, bytes, count, nullptr)) {
        return status;
    }
    if (const std::uint16_t status = piece.reserve(1)) {
        return status;
    }
    piece.put('>');
    return piece.write();
}

std::uint16_t psLibWriteHexContinued(PSLibContext* context, const std::uint8_t* bytes,
                                     std::uint32_t count) {
    Piece piece(context);
    std::uint32_t column = context->hexColumn;
    const std::uint16_t status = writeHexDigits(piece, bytes, count, &column);
    context->hexColumn = column;
    return status != kPSLibOk ? status : piece.write();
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
