/*
 * Gives codes from kFirstCode up a compact code on first use and keeps it in a page table built on
 * demand, where a 0 entry means not yet mapped.
 */
#include "postscript/GPSCompactMapper.h"

#include <new>

std::uint16_t GPSCompactMapper::map(std::uint16_t code) {
    if (code < kFirstCode) {
        return code;
    }
    if (pageTable_ == nullptr) {
        pageTable_ = new (std::nothrow) std::uint16_t*[kPageCount]();
        // Nothing is stored when an allocation fails, so a later call tries again.
        if (pageTable_ == nullptr) {
            return kOverflowCode;
        }
    }
    std::uint16_t*& page = pageTable_[(code - kFirstCode) >> 8];
    if (page == nullptr) {
        page = new (std::nothrow) std::uint16_t[kPageSize]();
        if (page == nullptr) {
            return kOverflowCode;
        }
    }
    std::uint16_t& entry = page[code & 0xFF];
    if (entry == 0) {
        // The counter wraps past 0xFFFF: every subfont is full.
        if (nextCode_ < kFirstCode) {
            entry = kOverflowCode;
            return entry;
        }
        // After 511 the counter stands at 512, whose low byte is 0, so 545 is given.
        if ((nextCode_ & 0xFF) == 0) {
            nextCode_ = static_cast<std::uint16_t>(nextCode_ + 33);
        }
        entry = nextCode_;
        advanceNextCode();
    }
    return entry;
}
