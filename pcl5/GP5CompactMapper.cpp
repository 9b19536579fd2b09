/*
 * Looks codes up in a two-level table whose pages are allocated on first use, indexed by the high
 * and low byte of the code's offset.
 */
#include "pcl5/GP5CompactMapper.h"

#include <new>

std::uint16_t GP5CompactMapper::map(std::uint16_t code) {
    if (code < firstMappedCode_) {
        return code;
    }
    const std::uint16_t offset = static_cast<std::uint16_t>(code - firstMappedCode_);
    if (pageTable_ == nullptr) {
        pageTable_ = new (std::nothrow) std::uint16_t*[kPageCount]();
        if (pageTable_ == nullptr) {
            return code;
        }
    }
    std::uint16_t*& page = pageTable_[offset >> 8];
    if (page == nullptr) {
        page = new (std::nothrow) std::uint16_t[kPageSize]();
        if (page == nullptr) {
            return code;
        }
    }
    std::uint16_t& entry = page[offset & 0xFF];
    // Zero marks a code not yet mapped. With nextCode_ two past kFirstCode, large-font mode stores
    // 0x8002 and block mode 258.
    if (entry == 0) {
        const std::uint16_t base = mode_ == 1 ? kLargeFontBase : firstMappedCode_;
        entry = static_cast<std::uint16_t>(base + (nextCode_ - kFirstCode));
        advanceNextCode();
    }
    return entry;
}
