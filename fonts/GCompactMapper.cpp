/*
 * Hands out dense codes through a two-level table whose pages are allocated when a code in them is
 * first mapped. Table and counter belong together, so clear resets both.
 */
#include "fonts/GCompactMapper.h"

#include <new>

GCompactMapper::~GCompactMapper() {
    GCompactMapper::clear();
}

std::uint16_t GCompactMapper::map(std::uint16_t code) {
    if (passesUnchanged(code)) {
        return code;
    }
    if (pageTable_ == nullptr) {
        pageTable_ = new (std::nothrow) std::uint16_t*[kPageCount]();
        if (pageTable_ == nullptr) {
            return code;
        }
    }
    // Code 0x3042 gives (0x3042 - 0x100) >> 8 = page 0x2F, and below it entry 0x42.
    std::uint16_t*& page = pageTable_[(code - 256u) >> 8];
    if (page == nullptr) {
        page = new (std::nothrow) std::uint16_t[kPageSize]();
        if (page == nullptr) {
            return code;
        }
    }
    std::uint16_t& entry = page[code & 0xFF];
    if (entry == 0) {
        entry = nextCode_;
        advanceNextCode();
    }
    return entry;
}

void GCompactMapper::clear() {
    if (pageTable_ != nullptr) {
        for (std::size_t i = 0; i < kPageCount; ++i) {
            delete[] pageTable_[i];
        }
        delete[] pageTable_;
        pageTable_ = nullptr;
    }
    nextCode_ = kFirstCode;
}
