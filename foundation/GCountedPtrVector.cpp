/*
 * Keeps an ordered list of counted pointers with 16-bit positions, growing in fixed steps. Both
 * ways of adding go through makeRoom, which enforces the entry limit and tracks the reserved size
 * in capacity_. Searches compare addresses, not values. Dropping an entry can delete its object,
 * so the removal and clearing code brings the vector into its final state before references are
 * released.
 */
#include "foundation/GCountedPtrVector.h"

#include <new>

namespace {
// With 65535 entries at most, the positions 0 to 65534 and any count of entries fit in 16 bits.
constexpr std::size_t kMaxEntries = 0xFFFF;
}

GCountedPtrVector::GCountedPtrVector() : capacity_(kInitialCapacity) {
    items_.reserve(capacity_);
}

GCountedPtrVector::GCountedPtrVector(const GCountedPtrVector& other) : capacity_(other.capacity_) {
    items_.reserve(capacity_);
    items_ = other.items_;
}

GCountedPtrVector& GCountedPtrVector::operator=(const GCountedPtrVector& other) {
    if (this != &other) {
        // Copy first: releasing our elements may delete what the source still names.
        std::vector<GCountedPtr> copy = other.items_;
        copy.reserve(other.capacity_);
        // The old elements now sit in the local vector and are released when it goes out of scope,
        // after capacity_ is set.
        items_.swap(copy);
        capacity_ = other.capacity_;
    }
    return *this;
}

bool GCountedPtrVector::makeRoom() {
    if (items_.size() >= kMaxEntries) {
        return false;
    }
    if (items_.size() >= capacity_) {
        try {
            items_.reserve(capacity_ + kGrowth);
        } catch (const std::bad_alloc&) {
            return false;
        }
        // Raised after the reserve has succeeded, so a failed allocation leaves the vector and its
        // recorded capacity unchanged.
        capacity_ += kGrowth;
    }
    return true;
}

bool GCountedPtrVector::append(const GCountedPtr& item) {
    if (!makeRoom()) {
        return false;
    }
    items_.push_back(item);
    return true;
}

bool GCountedPtrVector::insertAt(std::uint16_t index, const GCountedPtr& item) {
    // An index equal to the size is allowed and appends. The index is tested first, so a bad one
    // does not cause growth.
    if (index > items_.size() || !makeRoom()) {
        return false;
    }
    items_.insert(items_.begin() + index, item);
    return true;
}

GCountedPtr GCountedPtrVector::removeAt(std::uint16_t index) {
    if (index >= items_.size()) {
        return GCountedPtr();
    }
    // The reference is moved out before the erase, so the object survives while later entries
    // shift down and is then the caller's to keep or drop. An index out of range gives an empty
    // pointer instead.
    GCountedPtr removed = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return removed;
}

bool GCountedPtrVector::replaceAt(std::uint16_t index, const GCountedPtr& item) {
    if (index >= items_.size()) {
        return false;
    }
    items_[index] = item;
    return true;
}

std::uint16_t GCountedPtrVector::index(const MPersistent* object) const {
    // The object is not dereferenced, so null is a valid argument and finds the first empty entry.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == object) {
            return static_cast<std::uint16_t>(i);
        }
    }
    return kNoPosition;
}

std::uint16_t GCountedPtrVector::occurrencesOf(const MPersistent* object) const {
    std::uint16_t count = 0;
    for (const GCountedPtr& item : items_) {
        count += item.get() == object ? 1 : 0;
    }
    return count;
}

bool GCountedPtrVector::removeFirst(const MPersistent* object) {
    std::uint16_t i = index(object);
    if (i == kNoPosition) {
        return false;
    }
    // The returned pointer is dropped at once; if it was the last reference, the object is deleted
    // here, with the entry already gone from the vector.
    removeAt(i);
    return true;
}

std::uint16_t GCountedPtrVector::removeAll(const MPersistent* object) {
    std::uint16_t removed = 0;
    // Each round searches again from the start, since a removal shifts the positions. The object
    // may be deleted along the way, which does no harm because its address is merely compared.
    while (removeFirst(object)) {
        ++removed;
    }
    return removed;
}

void GCountedPtrVector::clear() {
    // Move the elements out first, so that members deleted on release see a consistent vector.
    std::vector<GCountedPtr> old;
    old.swap(items_);
    capacity_ = kGrowth;
    try {
        // Reserving is just a preparation here: if it fails, the vector is still empty and usable,
        // and a later insertion allocates for itself.
        items_.reserve(capacity_);
    } catch (const std::bad_alloc&) {
    }
}
