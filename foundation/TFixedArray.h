// A copy-on-write array view. An owner frees its buffer; a view shows elements that someone
// else keeps alive. Copying an owner makes a private copy at once; copying a view shares the
// elements until one side writes (setAt, writableData). The all-zero state is the empty array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

#include "foundation/GPoint.h"

template <class T> class TFixedArray {
public:
    TFixedArray() = default;
    // An owner of count new (value-initialised) elements; for count 0 no buffer, still owner.
    explicit TFixedArray(std::uint16_t count) : owns_(true) {
        if (count > 0) {
            buffer_ = first_ = new (std::nothrow) T[count]();
            count_ = first_ != nullptr ? count : 0;
            allocated_ = count_;
        }
    }
    // A view of the elements from firstIndex to the end of the caller's buffer of count
    // elements; owns makes the array free the whole buffer (allocated with new[]) later. A
    // first index not below count, or count 0, gives the empty array.
    TFixedArray(T* buffer, std::uint16_t count, bool owns, std::uint16_t firstIndex) {
        if (buffer == nullptr || count == 0 || firstIndex >= count) {
            if (owns) {
                delete[] buffer; // handed over: nobody else frees it
            }
            return;
        }
        owns_ = owns;
        buffer_ = buffer;
        first_ = buffer + firstIndex;
        count_ = static_cast<std::uint16_t>(count - firstIndex);
        allocated_ = count;
    }
    TFixedArray(const TFixedArray& other) : first_(other.first_), count_(other.count_) {
        if (count_ == 0) {
            first_ = nullptr;
        } else if (other.owns_) {
            makeUnique();
        }
    }
    TFixedArray& operator=(const TFixedArray& other) {
        if (this == &other) {
            return *this;
        }
        // Take the source's view or copy before our own buffer is freed: the source may view it.
        TFixedArray taken(other);
        if (owns_ && !taken.owns_ && viewsInto(taken.first_) && !taken.makeUnique()) {
            return *this;
        }
        swap(taken);
        return *this;
    }
    ~TFixedArray() {
        if (owns_) {
            delete[] buffer_;
        }
    }

    // Becomes the owner of a private copy of the viewed elements; false when that cannot be
    // allocated (the array is then unchanged).
    bool makeUnique() {
        if (count_ == 0 || owns_) {
            return true;
        }
        T* copy = new (std::nothrow) T[count_];
        if (copy == nullptr) {
            return false;
        }
        std::copy(first_, first_ + count_, copy);
        owns_ = true;
        buffer_ = first_ = copy;
        allocated_ = count_;
        return true;
    }
    void setAt(std::uint16_t index, const T& element) {
        if (makeUnique() && index < count_) {
            first_[index] = element;
        }
    }
    T* writableData() { return count_ == 0 || !makeUnique() ? nullptr : first_; }
    const T* data() const { return count_ == 0 ? nullptr : first_; }
    // No bounds or empty tests.
    T* at(std::uint16_t index) const { return first_ + index; }
    T* begin() const { return first_; }
    T* last() const { return first_ + count_ - 1; }

    // The view starts one element later (the buffer that is freed stays the same).
    void dropFirst() {
        if (count_ > 0) {
            ++first_;
            --count_;
        }
    }
    void dropLast() {
        if (count_ > 0) {
            --count_;
        }
    }

    std::uint16_t length() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    bool ownsData() const { return owns_; }

    bool operator==(const TFixedArray& other) const {
        return this == &other ||
               (count_ == other.count_ && std::equal(first_, first_ + count_, other.first_));
    }

private:
    bool viewsInto(const T* element) const {
        return buffer_ != nullptr && std::less_equal<const T*>()(buffer_, element) &&
               std::less<const T*>()(element, buffer_ + allocated_);
    }
    void swap(TFixedArray& other) noexcept {
        std::swap(owns_, other.owns_);
        std::swap(buffer_, other.buffer_);
        std::swap(first_, other.first_);
        std::swap(count_, other.count_);
        std::swap(allocated_, other.allocated_);
    }

    bool owns_ = false;
    T* buffer_ = nullptr;
    T* first_ = nullptr;
    std::uint16_t count_ = 0;
    std::uint16_t allocated_ = 0; // elements in buffer_, for the overlap test of assignment
};

// The escapements (character advances) of text output.
using GShortArray = TFixedArray<std::int16_t>;
