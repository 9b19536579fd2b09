/*
 * Expands run-length data into bitmap rows. The loop takes the data in byte pairs: a nonzero first
 * byte repeats the second, and a zero first byte makes the second an escape or the length of a
 * literal run. RunLengthOutput keeps the position, so the loop only hands it pixels and moves.
 */
#include "image/RunLengthDecoder.h"

#include <cstddef>

namespace {

// The output position of the decoder: column x (pixels) and row y.
class RunLengthOutput {
public:
    RunLengthOutput(bool fourBit, std::uint32_t width, std::uint32_t height,
                    std::uint32_t rowStride, std::uint8_t* rows)
        : fourBit_(fourBit), width_(width), height_(height), rowStride_(rowStride), rows_(rows) {}

    bool pastEnd() const { return y_ >= height_; }

    // One pixel (a byte, or a nibble in the 4-bit kind); the output wraps at the row's end.
    void put(std::uint8_t value) {
        // Testing the row is enough, because put and delta keep x_ below width_.
        if (y_ < height_) {
            std::uint8_t* row = rows_ + std::size_t(y_) * rowStride_;
            if (!fourBit_) {
                row[x_] = value;
            } else if (x_ & 1) {
                row[x_ >> 1] = static_cast<std::uint8_t>((row[x_ >> 1] & 0xF0) | (value & 0x0F));
            } else {
                row[x_ >> 1] = static_cast<std::uint8_t>((row[x_ >> 1] & 0x0F) | (value << 4));
            }
        }
        if (++x_ == width_) {
            x_ = 0;
            ++y_;
        }
    }

    // A run that fills the row has already wrapped to column 0. With width 4, a run of 4 and then
    // this escape moves down one row, not two.
    void endOfLine() {
        if (x_ != 0) {
            x_ = 0;
            ++y_;
        }
    }

    // Down dy rows first, then right dx pixels; moving past the row's end wraps.
    void delta(std::uint32_t dx, std::uint32_t dy) {
        // With width 10, column 8 and a move of (5, 1), x_ becomes 13, which ends as column 3 two
        // rows down. The division relies on the caller having refused width 0.
        y_ += dy;
        x_ += dx;
        y_ += x_ / width_;
        x_ %= width_;
    }

private:
    bool fourBit_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t rowStride_;
    std::uint8_t* rows_;
    std::uint32_t x_ = 0;
    std::uint32_t y_ = 0;
};

std::uint8_t nibble(const std::uint8_t* bytes, std::uint32_t index) {
    const std::uint8_t byte = bytes[index >> 1];
    return (index & 1) ? (byte & 0x0F) : (byte >> 4);
}

} // namespace

void decodeRunLength(bool fourBit, const std::uint8_t* data, std::uint32_t size,
                     std::uint32_t width, std::uint32_t height, std::uint32_t rowStride,
                     std::uint8_t* rows) {
    const std::uint32_t rowBytes = fourBit ? (width + 1) / 2 : width;
    if (width == 0 || data == nullptr || rows == nullptr || rowStride < rowBytes) {
        return;
    }
    RunLengthOutput out(fourBit, width, height, rowStride, rows);
    std::size_t pos = 0;
    while (!out.pastEnd() && pos + 2 <= size) {
        const std::uint8_t n = data[pos];
        const std::uint8_t v = data[pos + 1];
        pos += 2;
        if (n != 0) {
            for (std::uint32_t i = 0; i < n; ++i) {
                // In the 4-bit kind the two nibbles alternate: 0x12 repeated 5 times gives 1, 2,
                // 1, 2, 1.
                out.put(fourBit ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            }
            continue;
        }
        if (v == 0) {
            out.endOfLine();
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            if (pos + 2 > size) {
                return;
            }
            out.delta(data[pos], data[pos + 1]);
            pos += 2;
        } else {
            // Two pixels share a byte in the 4-bit kind, so 5 pixels take 3 bytes. The whole run
            // is checked before its first pixel is written.
            const std::size_t length = fourBit ? (v + 1u) / 2 : v;
            if (pos + length > size) {
                return;
            }
            for (std::uint32_t i = 0; i < v; ++i) {
                out.put(fourBit ? nibble(data + pos, i) : data[pos + i]);
            }
            pos += length;
            pos += pos & 1; // absolute runs end on an even offset
        }
    }
}
