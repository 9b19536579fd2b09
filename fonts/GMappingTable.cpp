/*
 * Splits a 16-bit code into page and entry to look up its UTF-16 value, and fills pages on
 * request, so a caller runs fillPage before lookup can find a code of that page.
 */
#include "fonts/GMappingTable.h"

#include <new>

#include "platform/win16/CompanionModules.h"

std::optional<std::uint16_t> GMappingTable::lookup(std::uint16_t code) const {
    const Page* page = pages_[code >> 8].get();
    if (page == nullptr) {
        return std::nullopt;
    }
    // Code 0x8140 reads entry 0x40 of page 0x81. A page whose conversion failed is present and
    // answers 0, not nothing.
    return (*page)[code & 0xFF];
}

bool GMappingTable::fillPage(std::uint8_t highByte) {
    std::unique_ptr<Page>& page = pages_[highByte];
    if (page == nullptr) {
        page.reset(new (std::nothrow) Page{});
        if (page == nullptr) {
            return false;
        }
    }
    page->fill(0);
    const std::uint16_t codePage = text_encoding::codePage(key_);
    if (codePage == 0) {
        return false;
    }
    std::array<std::uint8_t, 512> source{};
    const bool twoBytes = highByte != 0;
    for (int low = 0; low < 256; ++low) {
        if (twoBytes) {
            // Code 0x8140 puts 0x81 at index 128 and 0x40 at 129.
            source[2 * low] = highByte;
            source[2 * low + 1] = static_cast<std::uint8_t>(low);
        } else {
            source[low] = static_cast<std::uint8_t>(low);
        }
    }
    Page units{};
    const std::uint16_t written = platform::DeviceService3(codePage, 0, source.data(),
                                                           twoBytes ? 512 : 256, units.data(), 256);
    // Fewer units than codes cannot be told apart code by code.
    if (written != 256) {
        return false;
    }
    *page = units;
    return true;
}
