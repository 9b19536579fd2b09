#include "platform/kit/KitReferenceTables.h"

#include "platform/kit/KitCollectable.h"

long KitStoreTable::find(const void* object) const {
    if (object == nullptr) {
        return 0;
    }
    auto it = indices_.find(object);
    return it == indices_.end() ? -1 : it->second;
}

bool KitStoreTable::add(const void* object) {
    if (next_ > 0xFFFF) {
        return false;
    }
    indices_.emplace(object, static_cast<std::uint16_t>(next_++));
    return true;
}

KitRestoreTable::KitRestoreTable() { entries_.push_back({nullptr, State::Done}); }

KitRestoreTable::~KitRestoreTable() {
    for (Entry& e : entries_) {
        if (e.state == State::Reading) {
            delete e.object;
        }
    }
}

bool KitRestoreTable::begin(KitCollectable* object, std::size_t& index) {
    if (entries_.size() > 0xFFFF) {
        return false;
    }
    index = entries_.size();
    entries_.push_back({object, State::Reading});
    return true;
}

void KitRestoreTable::drop(std::size_t index) {
    entries_[index].object = nullptr;
    entries_[index].state = State::Dropped;
}

void KitRestoreTable::dropObject(const KitCollectable* object) {
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (entries_[i].object == object) {
            drop(i);
            return;
        }
    }
}

bool KitRestoreTable::resolve(std::uint16_t index, KitCollectable*& object) const {
    if (index >= entries_.size() || entries_[index].state != State::Done) {
        return false;
    }
    object = entries_[index].object;
    return true;
}
