// The printer-memory budget of a page-language writer: how many bytes of printer memory the
// job's downloaded fonts may take. Bookkeeping only, it never talks to the printer. A
// reservation that does not fit fills the budget; a release of more than is used stops at 0.
// All arithmetic is unsigned 32-bit.
#pragma once

#include <cstdint>

class GDriverWorkSpace {
public:
    static constexpr std::uint32_t kDefaultTotal = 0x100000;

    GDriverWorkSpace() = default;
    explicit GDriverWorkSpace(std::uint32_t total) : total_(total) {}

    bool operator==(const GDriverWorkSpace&) const = default;

    // Each answers the bytes still available afterwards.
    std::uint32_t reserve(std::uint32_t bytes);
    std::uint32_t release(std::uint32_t bytes);
    // total - used, or 0 when more is used than there is.
    std::uint32_t available() const { return used_ > total_ ? 0 : total_ - used_; }
    void reset(std::uint32_t total) {
        total_ = total;
        used_ = 0;
    }
    std::uint32_t clearUsed() {
        used_ = 0;
        return total_;
    }
    std::uint32_t total() const { return total_; }
    std::uint32_t used() const { return used_; }
    // Kilobytes that the writers add to the memory they estimate for each font download.
    std::int16_t flag() const { return flag_; }
    void setFlag(std::int16_t flag) { flag_ = flag; }

private:
    std::uint32_t used_ = 0;
    std::uint32_t total_ = kDefaultTotal;
    std::int16_t flag_ = 1;
};
