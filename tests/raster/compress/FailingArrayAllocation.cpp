/*
 * Replaces the global nothrow operator new[] with one that counts down an armed allowance, answers
 * null once when it reaches zero, and otherwise forwards to the throwing form, turning bad_alloc
 * into null.
 */
#include "tests/raster/compress/FailingArrayAllocation.h"

#include <new>

namespace {
int allowedBeforeFailure = -1;
} // namespace

void failNothrowArrayAllocationAfter(int allowed) {
    allowedBeforeFailure = allowed;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (allowedBeforeFailure == 0) {
        allowedBeforeFailure = -1;
        return nullptr;
    }
    if (allowedBeforeFailure > 0) {
        --allowedBeforeFailure;
    }
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
