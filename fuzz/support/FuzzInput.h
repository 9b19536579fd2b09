// Reads a fuzz input front to back in little-endian values of fixed width; past its end every
// value is 0, so a target's script of calls never runs short.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::size_t remaining() const { return size_ - at_; }
    // The bytes not read yet (remaining() of them).
    const std::uint8_t* rest() const { return data_ + at_; }
    void skip(std::size_t count) { at_ += std::min(count, remaining()); }

    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::int16_t signedWord() { return static_cast<std::int16_t>(word()); }
    std::uint32_t dword() {
        const std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }
    std::vector<std::uint8_t> bytes(std::size_t count) {
        std::vector<std::uint8_t> out(count);
        for (std::uint8_t& b : out) {
            b = byte();
        }
        return out;
    }
    template <std::size_t N> std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> out{};
        for (std::uint8_t& b : out) {
            b = byte();
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz
