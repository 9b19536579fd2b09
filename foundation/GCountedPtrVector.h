// The ordered vector of counted pointers that composites keep their members in. Its capacity
// starts at 10 and grows by 64 when an insertion finds it full; clear() leaves 64. Indices
// run from 0; an index outside the entries is answered with null, false or nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/GCountedPtr.h"

class GCountedPtrVector {
public:
    static constexpr std::uint16_t kNoPosition = 0xFFFF;
    static constexpr std::uint32_t kInitialCapacity = 10;
    static constexpr std::uint32_t kGrowth = 64;

    GCountedPtrVector();
    GCountedPtrVector(const GCountedPtrVector& other);
    GCountedPtrVector& operator=(const GCountedPtrVector& other);

    std::uint16_t entries() const { return static_cast<std::uint16_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    std::uint32_t capacity() const { return capacity_; }

    // Inline: every walk of a composite's members comes through these.
    MPersistent* at(std::uint16_t index) const {
        return index < items_.size() ? items_[index].get() : nullptr;
    }
    const GCountedPtr* slot(std::uint16_t index) const {
        return index < items_.size() ? &items_[index] : nullptr;
    }
    GCountedPtr* slot(std::uint16_t index) {
        return index < items_.size() ? &items_[index] : nullptr;
    }

    // Adds at the end, or at an index (later elements move up); false when 65535 are held or
    // the index is past the end.
    bool append(const GCountedPtr& item);
    bool insertAt(std::uint16_t index, const GCountedPtr& item);
    // Removes the element at an index (later elements move down) and hands back its pointer.
    GCountedPtr removeAt(std::uint16_t index);
    // Puts a counted pointer in place of the element at an index.
    bool replaceAt(std::uint16_t index, const GCountedPtr& item);

    // Searches by the held address.
    std::uint16_t index(const MPersistent* object) const;
    std::uint16_t occurrencesOf(const MPersistent* object) const;
    bool removeFirst(const MPersistent* object);
    std::uint16_t removeAll(const MPersistent* object);

    // Releases every element; capacity 64.
    void clear();

private:
    bool makeRoom();

    std::vector<GCountedPtr> items_;
    std::uint32_t capacity_;
};
