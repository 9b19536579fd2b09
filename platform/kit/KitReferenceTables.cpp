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

KitRestoreTable::KitRestoreTable() {
    entries_.push_back({nullptr, State::Done, KitHolding::Alone});
}

KitRestoreTable::~KitRestoreTable() {
    for (Entry& e : entries_) {
        if (e.state == State::Reading) {
            delete e.object;
        }
    }
    while (!discarded_.empty()) {
        delete discarded_.back();
        discarded_.pop_back();
    }
}

bool KitRestoreTable::begin(KitCollectable* object, std::size_t& index, KitHolding holding) {
    if (entries_.size() > 0xFFFF) {
        return false;
    }
    index = entries_.size();
    entries_.push_back({object, State::Reading, holding});
    return true;
}

void KitRestoreTable::dropFrom(std::size_t index) {
    for (std::size_t i = index; i < entries_.size(); ++i) {
        entries_[i].state = State::Dropped;
    }
}

bool KitRestoreTable::keepDiscarded(KitCollectable* object) {
    // The newest entry first: a reader discards what it has just read.
    for (std::size_t i = entries_.size(); i-- > 1;) {
        Entry& e = entries_[i];
        if (e.object == object && e.state == State::Done) {
            discarded_.push_back(object);
            e.state = State::Dropped;
            return true;
        }
    }
    return false;
}

bool KitRestoreTable::resolve(std::uint16_t index, KitHolding holding,
                              KitCollectable*& object) const {
    if (index == 0) {
        object = nullptr;
        return true;
    }
    if (index >= entries_.size()) {
        return false;
    }
    const Entry& e = entries_[index];
    if (e.state != State::Done || e.holding != holding || holding == KitHolding::Alone) {
        return false;
    }
    object = e.object;
    return true;
}
