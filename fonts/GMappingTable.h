// A table of the UTF-16 values of one encoding's codes, filled a page of 256 codes at a time
// through the companion module: the page is chosen by a code's high byte and the entry by its
// low byte. A page not yet filled is absent, and a code in it is not found.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "fonts/TextEncoding.h"

class GMappingTable {
public:
    using Page = std::array<std::uint16_t, 256>;

    explicit GMappingTable(ETextEncoding key) : key_(key) {}
    GMappingTable(const GMappingTable&) = delete;
    GMappingTable& operator=(const GMappingTable&) = delete;

    ETextEncoding key() const { return key_; }
    // The UTF-16 value of the code; nothing when its page is absent.
    std::optional<std::uint16_t> lookup(std::uint16_t code) const;
    // Converts the 256 codes of the high byte in one call to the companion module: the single
    // bytes 0 to 255 for high byte 0, else the two-byte sequences of the high byte and every
    // low byte. The page is present afterwards; a conversion that fails, or that does not give
    // one unit a code, leaves it zero (false).
    bool fillPage(std::uint8_t highByte);
    bool hasPage(std::uint8_t highByte) const { return pages_[highByte] != nullptr; }

    // The same table, or one of the same encoding.
    bool isEqual(const GMappingTable& other) const { return this == &other || key_ == other.key_; }
    // The predicate of searches of the mapper's list.
    bool hasKey(ETextEncoding encoding) const { return key_ == encoding; }

private:
    ETextEncoding key_;
    std::array<std::unique_ptr<Page>, 256> pages_;
};
