// An ordered vector of encodings: room for 64 at first, growing by 64 at a time. Reading at
// an index past the end answers kUnknownEncoding; the editing operations refuse such an index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/TextEncoding.h"

class GEncodingVector {
public:
    static constexpr std::size_t kGrowth = 64;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    GEncodingVector() { values_.reserve(kGrowth); }

    std::size_t entries() const { return values_.size(); }
    bool isEmpty() const { return values_.empty(); }
    ETextEncoding at(std::size_t index) const {
        return index < values_.size() ? values_[index] : kUnknownEncoding;
    }
    void append(ETextEncoding encoding) {
        makeRoom();
        values_.push_back(encoding);
    }
    // False for an index past the end (the end itself appends).
    bool insertAt(std::size_t index, ETextEncoding encoding) {
        if (index > values_.size()) {
            return false;
        }
        makeRoom();
        values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), encoding);
        return true;
    }
    // The index of the first occurrence, else kNotFound.
    std::size_t index(ETextEncoding encoding) const {
        auto it = std::find(values_.begin(), values_.end(), encoding);
        return it == values_.end() ? kNotFound : static_cast<std::size_t>(it - values_.begin());
    }
    bool contains(ETextEncoding encoding) const { return index(encoding) != kNotFound; }
    std::size_t occurrencesOf(ETextEncoding encoding) const {
        return static_cast<std::size_t>(std::count(values_.begin(), values_.end(), encoding));
    }
    // Removes the first occurrence; false when there is none.
    bool remove(ETextEncoding encoding) {
        std::size_t at = index(encoding);
        if (at == kNotFound) {
            return false;
        }
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    void clear() { values_.clear(); }
    std::size_t capacity() const { return values_.capacity(); }

    // Same count, same values in the same order.
    bool operator==(const GEncodingVector& other) const { return values_ == other.values_; }

    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

private:
    void makeRoom() {
        if (values_.size() == values_.capacity()) {
            values_.reserve(values_.capacity() + kGrowth);
        }
    }

    std::vector<ETextEncoding> values_;
};
