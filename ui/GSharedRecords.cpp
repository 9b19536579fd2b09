/*
 * Adopted records live in a vector of slots, and a handle is the slot index plus 1, which leaves 0
 * free to mean none.
 */
#include "ui/GSharedRecords.h"

#include <algorithm>

std::uint32_t GSharedRecords::add(std::unique_ptr<GSharedRecord> record) {
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) {
        // The iterator insert returns is needed, as growing the vector invalidates the old one.
        free = slots_.insert(slots_.end(), nullptr);
    }
    *free = std::move(record);
    return static_cast<std::uint32_t>(free - slots_.begin()) + 1;
}

GSharedRecord* GSharedRecords::at(std::uint32_t handle) const {
    return handle != 0 && handle <= slots_.size() ? slots_[handle - 1].get() : nullptr;
}

void GSharedRecords::remove(std::uint32_t handle) {
    if (at(handle) != nullptr) {
        // The slot is emptied, not erased: erasing would shift later records under other handles.
        slots_[handle - 1].reset();
    }
}

std::size_t GSharedRecords::size() const {
    return static_cast<std::size_t>(std::count_if(
        slots_.begin(), slots_.end(), [](const auto& slot) { return slot != nullptr; }));
}
