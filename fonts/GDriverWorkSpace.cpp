/*
 * Compares before adding or subtracting, so used_ stays between 0 and total_ and never wraps.
 */
#include "fonts/GDriverWorkSpace.h"

std::uint32_t GDriverWorkSpace::reserve(std::uint32_t bytes) {
    used_ = total_ - used_ < bytes ? total_ : used_ + bytes;
    return total_ - used_;
}

std::uint32_t GDriverWorkSpace::release(std::uint32_t bytes) {
    used_ = used_ < bytes ? 0 : used_ - bytes;
    return total_ - used_;
}
