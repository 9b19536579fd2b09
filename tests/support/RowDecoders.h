// Decoders of the row encoders' forms, as a printer reads them, for round trips: PackBits
// runs, delta-row commands (with and without the 2-byte length) and adaptive blocks; and the
// reference PackBits encoder. The decoders are strict: a run or command that is cut short, a
// control byte 128, a command past the seed row or a block of another mode fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes of PackBits runs.
inline std::optional<std::vector<std::uint8_t>> decodePackBits(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < data.size()) {
        const std::uint8_t control = data[i++];
        if (control < 128) {
            if (data.size() - i < std::size_t(control) + 1) {
                return std::nullopt;
            }
            out.insert(out.end(), data.begin() + std::ptrdiff_t(i),
                       data.begin() + std::ptrdiff_t(i + control + 1));
            i += control + 1;
        } else if (control > 128) {
            if (i == data.size()) {
                return std::nullopt;
            }
            out.insert(out.end(), std::size_t(257 - control), data[i++]);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// PackBits by the encoder's five-state machine written out byte by byte (q the control byte,
// p the last data byte; 0 no run, 1 a one-byte literal, 2 a literal ending in two different
// bytes, 3 one ending in two equal bytes, 4 a repeat): the reference for the encoder's
// word-at-a-time scan.
inline std::vector<std::uint8_t> packBitsByStates(const std::vector<std::uint8_t>& in) {
    std::vector<std::uint8_t> out(in.size() * 2 + 2);
    std::size_t q = 0, p = 0;
    int state = 0;
    for (const std::uint8_t b : in) {
        switch (state) {
        case 0:
            out[q] = 0;
            p = q + 1;
            out[p] = b;
            state = 1;
            break;
        case 1:
            if (b == out[p]) {
                out[q] = 255;
                state = 4;
            } else {
                out[q] = 1;
                out[++p] = b;
                state = 2;
            }
            break;
        case 2:
            ++out[q];
            out[++p] = b;
            if (b == out[p - 1]) {
                state = 3;
            } else if (out[q] == 127) {
                q = p + 1;
                state = 0;
            }
            break;
        case 3:
            if (b == out[p]) {
                out[q] = static_cast<std::uint8_t>(out[q] - 2);
                q = p - 1;
                out[q] = 254;
                state = 4;
            } else if (out[q] == 127) {
                q = p + 1;
                out[q] = 0;
                p = q + 1;
                out[p] = b;
                state = 1;
            } else if (out[q] == 126) {
                out[q] = 127;
                out[++p] = b;
                q = p + 1;
                state = 0;
            } else {
                ++out[q];
                out[++p] = b;
                state = 2;
            }
            break;
        default:
            if (b == out[p]) {
                if (--out[q] == 129) {
                    q = p + 1;
                    state = 0;
                }
            } else {
                q = p + 1;
                out[q] = 0;
                p = q + 1;
                out[p] = b;
                state = 1;
            }
        }
    }
    out.resize(state != 0 ? p + 1 : q);
    return out;
}

// Delta-row commands (no prefix) by the encoder's loop written out byte by byte: a command
// when a change ends or reaches 8 bytes, offsets since the last command. The seed row becomes
// the row; replacement bytes are inverted when invert is set. The reference for the encoder's
// mask scan.
inline std::vector<std::uint8_t> deltaRowByBytes(const std::vector<std::uint8_t>& row,
                                                 std::vector<std::uint8_t>& seed, bool invert) {
    std::vector<std::uint8_t> out;
    std::size_t count = 0, offset = 0, first = 0;
    auto emit = [&] {
        const std::size_t head = (count - 1) * 32;
        if (offset <= 30) {
            out.push_back(static_cast<std::uint8_t>(head + offset));
        } else {
            out.push_back(static_cast<std::uint8_t>(head + 31));
            std::size_t rest = offset - 31;
            for (; rest >= 255; rest -= 255) {
                out.push_back(255);
            }
            out.push_back(static_cast<std::uint8_t>(rest));
        }
        for (std::size_t k = first; k < first + count; ++k) {
            out.push_back(invert ? static_cast<std::uint8_t>(~row[k]) : row[k]);
        }
        count = 0;
        offset = 0;
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == seed[i]) {
            if (count > 0) {
                emit();
            }
            ++offset;
            continue;
        }
        if (++count == 1) {
            first = i;
        }
        seed[i] = row[i];
        if (count == 8) {
            emit();
        }
    }
    if (count > 0) {
        emit();
    }
    return out;
}

// Applies delta-row commands to the seed row; false for a malformed command.
inline bool applyDeltaRow(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& seed) {
    std::size_t i = 0;
    std::size_t at = 0;
    while (i < data.size()) {
        const std::uint8_t command = data[i++];
        const std::size_t count = std::size_t(command >> 5) + 1;
        std::size_t offset = command & 31u;
        if (offset == 31) {
            std::uint8_t more;
            do {
                if (i == data.size()) {
                    return false;
                }
                more = data[i++];
                offset += more;
            } while (more == 255);
        }
        at += offset;
        if (data.size() - i < count || seed.size() < at || seed.size() - at < count) {
            return false;
        }
        for (std::size_t k = 0; k < count; ++k) {
            seed[at++] = data[i++];
        }
    }
    return true;
}

// The same with the 2-byte little-endian length first, which must count the rest exactly.
inline bool applyPrefixedDeltaRow(std::span<const std::uint8_t> data,
                                  std::vector<std::uint8_t>& seed) {
    if (data.size() < 2 || std::size_t(data[0] | data[1] << 8) != data.size() - 2) {
        return false;
    }
    return applyDeltaRow(data.subspan(2), seed);
}

// Adaptive blocks (0 unencoded, 2 PackBits, 3 delta row, 5 duplicate row) over rows of
// rowLength bytes (the padded row), keeping the printer's seed row across calls.
class AdaptiveDecoder {
public:
    explicit AdaptiveDecoder(std::size_t rowLength) : seed_(rowLength, 0) {}

    void resetSeedRow() { seed_.assign(seed_.size(), 0); }

    // The rows that the blocks stand for, in order (duplicates included).
    std::optional<std::vector<std::vector<std::uint8_t>>>
    decode(std::span<const std::uint8_t> data) {
        std::vector<std::vector<std::uint8_t>> rows;
        std::size_t i = 0;
        while (i < data.size()) {
            if (data.size() - i < 3) {
                return std::nullopt;
            }
            const std::uint8_t mode = data[i];
            const std::size_t length = std::size_t(data[i + 1]) << 8 | data[i + 2];
            i += 3;
            if (mode == 5) {
                if (rows.empty() || data[i - 2] != 0) {
                    return std::nullopt;
                }
                rows.insert(rows.end(), length, rows.back());
                continue;
            }
            if (data.size() - i < length) {
                return std::nullopt;
            }
            const std::span<const std::uint8_t> payload = data.subspan(i, length);
            i += length;
            if (mode == 0 || mode == 2) {
                std::optional<std::vector<std::uint8_t>> row =
                    mode == 0 ? std::vector<std::uint8_t>(payload.begin(), payload.end())
                              : decodePackBits(payload);
                if (!row || row->size() != seed_.size()) {
                    return std::nullopt;
                }
                seed_ = *row;
            } else if (mode != 3 || !applyDeltaRow(payload, seed_)) {
                return std::nullopt;
            }
            rows.push_back(seed_);
        }
        return rows;
    }

private:
    std::vector<std::uint8_t> seed_;
};
