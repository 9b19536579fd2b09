#include "postscript/PSLibData.h"

#include <algorithm>
#include <array>

#include "postscript/PSLibOutput.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes put together on the stack and written through psLibWriteBytes when the piece is full,
// so that long data costs one copy per piece rather than one call per byte.
class Piece {
public:
    explicit Piece(PSLibContext* context) : context_(context) {}
    // Room for at least `count` more bytes, writing what is held first when needed.
    std::uint16_t reserve(std::uint32_t count) {
        return length_ + count > sizeof bytes_ ? write() : kPSLibOk;
    }
    void put(std::uint8_t b) { bytes_[length_++] = b; }
    void putHex(std::uint8_t b) {
        put(static_cast<std::uint8_t>(kHexDigits[b >> 4]));
        put(static_cast<std::uint8_t>(kHexDigits[b & 15]));
    }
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

// Hexadecimal digits of the bytes; with a column, lines are ended by CR LF once they pass 76
// digits (the column is the count of digits on the current line).
std::uint16_t writeHexDigits(Piece& piece, const std::uint8_t* bytes, std::uint32_t count,
                             std::uint32_t* column) {
    for (std::uint32_t k = 0; k < count; ++k) {
        if (const std::uint16_t status = piece.reserve(4)) {
            return status;
        }
        piece.putHex(bytes[k]);
        if (column != nullptr && (*column += 2) > 76) {
            piece.putLineEnd();
            *column = 0;
        }
    }
    return kPSLibOk;
}

// Base 85 of a group, most significant digit first, each digit plus "!".
void putBase85(Piece& piece, std::uint32_t group, std::uint32_t digits) {
    std::array<std::uint8_t, 5> d;
    for (int k = 4; k >= 0; --k) {
        d[k] = static_cast<std::uint8_t>(group % 85 + '!');
        group /= 85;
    }
    for (std::uint32_t k = 0; k < digits; ++k) {
        piece.put(d[k]);
    }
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
    for (; consumed < count; ++consumed) {
        group = group << 8 | bytes[consumed];
        if (++waiting < 4) {
            continue;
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
                ++consumed;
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
        piece.putHex(static_cast<std::uint8_t>(values[k] >> 8));
        piece.putHex(static_cast<std::uint8_t>(values[k]));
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
        for (const std::uint8_t* const stop = bytes + run; bytes != stop; ++bytes) {
            const std::uint8_t b = *bytes;
            if (kQuoted[b]) {
                *out++ = 0x01;
                *out++ = static_cast<std::uint8_t>(b ^ 0x40);
            } else {
                *out++ = b;
            }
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
