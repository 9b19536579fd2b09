// Counts every allocation of the process, so that a benchmark can show that its hot path makes
// none. It replaces the global operator new: include it from one source of a benchmark binary.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

std::atomic<std::uint64_t> gAllocations{0};

// Kept out of line: inlined, it makes the compiler warn, wrongly, that the standard operator
// delete does not match malloc.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
