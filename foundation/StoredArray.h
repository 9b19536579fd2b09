// Reading the arrays of a stored form: count elements into a new buffer that the array then
// owns. Nothing is kept when the data runs out first (the file or stream is failed then), so
// a count beyond the data never leads to reading past it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "foundation/TFixedArray.h"

template <class In, class T, class Get>
bool restoreArray(In& in, std::uint16_t count, TFixedArray<T>& into, Get get) {
    if (count == 0) {
        into = TFixedArray<T>();
        return true;
    }
    std::unique_ptr<T[]> buffer(new (std::nothrow) T[count]);
    if (buffer == nullptr) {
        in.setFailed();
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!get(in, buffer[i])) {
            return false;
        }
    }
    into = TFixedArray<T>(buffer.release(), count, true, 0);
    return true;
}
