/*
 * Numbers objects while they are stored and finds them by number while they are restored. The
 * store table hashes an object's address to the index it got on entry. The restore table is an
 * array whose position is the index, and a state in each entry decides whether a back-reference
 * may use it. Indices agree between the two only when both sides enter objects in the same order.
 * In a restore, begin gives the index that finish, drop and dropFrom take.
 */
#include "platform/kit/KitReferenceTables.h"

#include "platform/kit/KitCollectable.h"

long KitStoreTable::find(const void* object) const {
    if (object == nullptr) {
        return 0;
    }
    // slotOf masks with the size minus one and must not run on an empty table.
    if (slots_.empty()) {
        return -1;
    }
    const Slot& slot = slots_[slotOf(object)];
    return slot.object == nullptr ? -1 : slot.index;
}

bool KitStoreTable::add(const void* object) {
    // The counter is wider than an index: it stops at 65536, so the cast below cannot wrap round
    // to 0, the nil index.
    if (next_ > 0xFFFF) {
        return false;
    }
    const auto index = static_cast<std::uint16_t>(next_++);
    // A null uses up a number but takes no slot.
    if (object == nullptr) {
        return true;
    }
    // At most half the slots taken, so that a search meets a free slot soon.
    if ((entered_ + 1) * 2 > slots_.size()) {
        // With 64 slots the 33rd object grows the table to 128 (33 * 2 > 64); the first object
        // makes the 64.
        grow();
    }
    Slot& slot = slots_[slotOf(object)];
    if (slot.object == nullptr) {
        slot = {object, index};
        ++entered_;
    }
    return true;
}

std::size_t KitStoreTable::slotOf(const void* object) const {
    // Fibonacci hashing of the address: its low bits are alignment, the high bits of the
    // product mix them all.
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(
                         (reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> 32) &
                     mask;
    while (slots_[at].object != nullptr && slots_[at].object != object) {
        at = (at + 1) & mask;
    }
    return at;
}

void KitStoreTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    // Sizes stay powers of two, as the mask in slotOf requires.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.object != nullptr) {
            slots_[slotOf(slot.object)] = slot;
        }
    }
}

KitRestoreTable::KitRestoreTable() {
    // Fills position 0, so that the first real object gets index 1.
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
        // The address alone is not enough: a deleted object's address may come back for a newer
        // one, so dropped entries are passed over.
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
