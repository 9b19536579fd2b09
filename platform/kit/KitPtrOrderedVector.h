// An ordered vector of pointers to objects of type T that it does not own, except that
// clearAndDestroy deletes them. Its capacity starts at 64 and grows by 64 when an insertion
// finds it full; clearAndDestroy leaves 64. Entries compare by the pointed-to values
// (operator== on T). An index outside the entries is answered with null or nothing.
#pragma once

#include <cstdint>
#include <vector>

template <class T> class KitPtrOrderedVector {
public:
    static constexpr std::uint16_t kNoPosition = 0xFFFF;
    static constexpr std::uint32_t kCapacityStep = 64;

    KitPtrOrderedVector() { items_.reserve(capacity_); }

    std::uint16_t entries() const { return static_cast<std::uint16_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    std::uint32_t capacity() const { return capacity_; }

    T* at(std::uint16_t index) const { return index < items_.size() ? items_[index] : nullptr; }

    // False when 65535 entries are held or the index is past the end.
    bool append(T* item) { return insertAt(entries(), item); }
    bool insertAt(std::uint16_t index, T* item) {
        if (items_.size() >= kNoPosition || index > items_.size()) {
            return false;
        }
        if (items_.size() == capacity_) {
            capacity_ += kCapacityStep;
            items_.reserve(capacity_);
        }
        items_.insert(items_.begin() + index, item);
        return true;
    }

    // The index of the first entry equal to *item, else kNoPosition.
    std::uint16_t index(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (equal(items_[i], item)) {
                return static_cast<std::uint16_t>(i);
            }
        }
        return kNoPosition;
    }
    std::uint16_t occurrencesOf(const T* item) const {
        std::uint16_t count = 0;
        for (T* entry : items_) {
            count += equal(entry, item) ? 1 : 0;
        }
        return count;
    }

    // Takes an entry out (later entries move down) and hands it back; null past the end.
    T* removeAt(std::uint16_t index) {
        if (index >= items_.size()) {
            return nullptr;
        }
        T* item = items_[index];
        items_.erase(items_.begin() + index);
        return item;
    }
    // Takes out the first entry equal to *item and hands it back, else null.
    T* remove(const T* item) { return removeAt(index(item)); }
    // Takes out every entry equal to *item (the rest close up); the number taken out. The
    // objects are not deleted.
    std::uint16_t removeAll(const T* item) {
        const std::size_t before = items_.size();
        std::erase_if(items_, [&](T* entry) { return equal(entry, item); });
        return static_cast<std::uint16_t>(before - items_.size());
    }

    // Deletes every entry and empties the vector.
    void clearAndDestroy() {
        for (T* entry : items_) {
            delete entry;
        }
        items_.clear();
        items_.shrink_to_fit();
        capacity_ = kCapacityStep;
        items_.reserve(capacity_);
    }

private:
    static bool equal(const T* a, const T* b) {
        return a == b || (a != nullptr && b != nullptr && *a == *b);
    }

    std::vector<T*> items_;
    std::uint32_t capacity_ = kCapacityStep;
};
