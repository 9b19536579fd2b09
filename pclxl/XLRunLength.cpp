#include "pclxl/XLRunLength.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kLongestRun = 127;

// Walks the runs of a row, hands each to the sink and returns the encoded size.
template <typename Sink>
std::uint32_t encodeRow(const std::uint8_t* row, std::uint32_t length, Sink& sink) {
    std::uint32_t size = 0;
    std::uint32_t i = 0;
    while (i < length) {
        const std::uint32_t rest = length - i;
        const std::uint32_t longest = std::min(rest, kLongestRun);
        const std::uint8_t* run = row + i;
        std::uint32_t n = 1;
        if (rest >= 2 && run[1] == run[0]) {
            n = 2;
            while (n < longest && run[n] == run[0]) {
                ++n;
            }
            sink.repeat(run[0], n);
            size += 2;
        } else {
            if (rest >= 2) {
                n = 2;
                while (n < longest && run[n] != run[n - 1]) {
                    ++n;
                }
                // The last byte starts the next run when the byte after it repeats it.
                if (n < rest && run[n] == run[n - 1]) {
                    --n;
                }
            }
            sink.literal(run, n);
            size += n + 1;
        }
        i += n;
    }
    const std::uint32_t padding = length % 4 == 0 ? 0 : 4 - length % 4;
    if (padding == 1) {
        static constexpr std::uint8_t kZero = 0;
        sink.literal(&kZero, 1);
    } else if (padding > 1) {
        sink.repeat(0, padding);
    }
    return padding == 0 ? size : size + 2;
}

struct CountingSink {
    void literal(const std::uint8_t*, std::uint32_t) {}
    void repeat(std::uint8_t, std::uint32_t) {}
};

// Each run is a count byte and its data, written by the buffer rules: the count as one byte,
// literal bytes as a byte run. Where the whole run fits it is stored in one go.
struct StreamSink {
    OutputStreamContext* c;

    void literal(const std::uint8_t* bytes, std::uint32_t n) {
        const auto count = static_cast<std::uint8_t>(n - 1);
        if (c->errorCode == kOutputNoError && c->bytesLeft >= static_cast<std::int32_t>(n + 1)) {
            c->writePosition[0] = count;
            std::memcpy(c->writePosition + 1, bytes, n);
            outputdetail::advance(c, static_cast<std::int32_t>(n + 1));
        } else {
            outputBufferPutByte(c, count);
            outputBufferWrite(c, bytes, n);
        }
    }

    void repeat(std::uint8_t byte, std::uint32_t n) {
        const auto count = static_cast<std::uint8_t>(1 - n);
        if (c->errorCode == kOutputNoError && c->bytesLeft >= 2) {
            c->writePosition[0] = count;
            c->writePosition[1] = byte;
            outputdetail::advance(c, 2);
        } else {
            outputBufferPutByte(c, count);
            outputBufferPutByte(c, byte);
        }
    }
};

} // namespace

void xlRLESize(const std::uint8_t* row, std::uint32_t length, std::uint32_t* size) {
    CountingSink counter;
    const std::uint32_t result = row == nullptr ? 0 : encodeRow(row, length, counter);
    if (size != nullptr) {
        *size = result;
    }
}

void xlWriteRLE(OutputStreamContext* c, std::uint32_t sizeLimit, const std::uint8_t* row,
                std::uint32_t length, std::uint32_t* size) {
    std::uint32_t result = 0;
    if (outputdetail::runArgumentsValid(c, row, length) && length > 0) {
        CountingSink counter;
        if (sizeLimit == 0 || encodeRow(row, length, counter) < sizeLimit) {
            StreamSink writer{c};
            result = encodeRow(row, length, writer);
        }
    }
    if (size != nullptr) {
        *size = result;
    }
}
