// Byte buffers of the font caches' stored forms: written as one run, and read back into a
// new buffer; a long one grows with the bytes that actually arrive, so that a stored length
// beyond the input never allocates more than a chunk beyond what the input holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/StoredValue.h"

namespace stored {

template <class Out> void putBytes(Out& out, const std::uint8_t* bytes, std::uint32_t count) {
    putRun(out, bytes, count);
}

// A new buffer of length bytes read from the input (the caller frees it with delete[]), or
// null with the input failed when the input ends first or memory runs out. A run of up to one
// chunk is read straight into its buffer; a longer one grows chunk by chunk first.
template <class In> std::uint8_t* getBytes(In& in, std::uint32_t length) {
    constexpr std::uint32_t kChunk = 64 * 1024;
    if (length <= kChunk) {
        auto* buffer = new (std::nothrow) std::uint8_t[length == 0 ? 1 : length];
        if (buffer == nullptr) {
            in.setFailed();
            return nullptr;
        }
        if (!getRun(in, buffer, length)) {
            delete[] buffer;
            return nullptr;
        }
        return buffer;
    }
    std::vector<std::uint8_t> bytes;
    try {
        while (bytes.size() < length) {
            const std::size_t start = bytes.size();
            bytes.resize(start + std::min<std::uint32_t>(kChunk, length - start));
            if (!getRun(in, bytes.data() + start, bytes.size() - start)) {
                return nullptr;
            }
        }
    } catch (const std::bad_alloc&) {
        in.setFailed();
        return nullptr;
    }
    auto* buffer = new (std::nothrow) std::uint8_t[length];
    if (buffer == nullptr) {
        in.setFailed();
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), buffer);
    return buffer;
}

} // namespace stored
