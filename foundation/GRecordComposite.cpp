/*
 * Keeps an ordered list of child records and carries each request down that tree. The record's own
 * field is tried first, then the children, and a nested composite or proxy goes on from there
 * through its virtual methods. When a child's own field matches, this level also updates its list:
 * a removal drops the child, and a replacement swaps in the record the store has just made.
 * Children are never null, since insertChild and restore both refuse null, and the loops
 * dereference them on that basis.
 */
#include "foundation/GRecordComposite.h"

#include <new>

#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GRecordComposite::~GRecordComposite() = default;

GRecordComposite* GRecordComposite::newSpecies() const {
    return new (std::nothrow) GRecordComposite;
}

GRecordComposite* GRecordComposite::copy() const {
    return new (std::nothrow) GRecordComposite(*this);
}

std::uint32_t GRecordComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 and 2 are the version and the child count, so a composite without children takes 14 +
    // 4 + 2 = 20 bytes.
    std::uint32_t size = GRecord::binaryStoreSize() + 4 + 2;
    for (const auto& child : children_) {
        size += query.member(child.get());
    }
    return size;
}

template <class Out> void GRecordComposite::store(Out& out) const {
    GRecord::saveGuts(out);
    stored::putU32(out, 1);
    // The count fits 16 bits because insertChild stops at 65535 and restore reads no more than
    // that.
    stored::putU16(out, childCount());
    for (const auto& child : children_) {
        kitStore(out, child.get());
    }
}

template <class In> bool GRecordComposite::restore(In& in) {
    std::uint32_t version = 0;
    if (!GRecord::restoreGuts(in) || !stored::getU32(in, version) || version != 1) {
        return false;
    }
    // Old children go only after the record part and version are accepted. If a later child fails,
    // those read before it stay in the list.
    children_.clear();
    std::uint16_t count = 0;
    if (!stored::getU16(in, count)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        GRecord* record = nullptr;
        // The lambda takes any kind of record, so composites and proxies can nest here.
        if (!restoreNested(in, record, false, [](const GRecord&) { return true; })) {
            return false;
        }
        children_.emplace_back(record);
    }
    return true;
}

bool GRecordComposite::restoreGuts(KitBinaryFile& file) {
    return restore(file);
}
bool GRecordComposite::restoreGuts(KitVIStream& stream) {
    return restore(stream);
}
void GRecordComposite::saveGuts(KitBinaryFile& file) const {
    store(file);
}
void GRecordComposite::saveGuts(KitVOStream& stream) const {
    store(stream);
}

bool GRecordComposite::insertChild(const GCountedSmrtPtr<GRecord>& child) {
    if (child.isNull() || children_.size() >= kMaxChildren) {
        return false;
    }
    children_.push_back(child);
    return true;
}

std::uint16_t GRecordComposite::leafCount() const {
    std::uint16_t count = 0;
    for (const auto& child : children_) {
        // A nested composite adds its leaves but not itself: two leaves beside a composite of
        // three give 5, and an empty composite gives 0.
        count = static_cast<std::uint16_t>(count + child->leafCount());
    }
    return count;
}

bool GRecordComposite::takeLastChild(const GRecord* record) {
    // Compares identity, not fields, so a different record at the end is left alone.
    if (children_.empty() || children_.back().get() != record) {
        return false;
    }
    children_.pop_back();
    return true;
}

GCountedSmrtPtr<MPersistent> GRecordComposite::remove(const Match& match,
                                                      MPersistentCompositeOnDiskImp& store) {
    // An empty own result leads on to the children, whether the field did not match or the store
    // answered empty.
    if (GCountedSmrtPtr<MPersistent> own = GRecord::remove(match, store)) {
        return own;
    }
    return removeFromChildren(match, store);
}

bool GRecordComposite::replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                               MPersistentCompositeOnDiskImp& store) {
    return GRecord::replace(match, replacement, store) ||
           replaceInChildren(match, replacement, store);
}

GCountedSmrtPtr<MPersistent> GRecordComposite::find(const Match& match,
                                                    MPersistentCompositeOnDiskImp& store) {
    if (GCountedSmrtPtr<MPersistent> own = GRecord::find(match, store)) {
        return own;
    }
    return findInChildren(match, store);
}

// Each loop holds the child by a counted pointer of its own, since the request may change
// this record's children.
GCountedSmrtPtr<MPersistent>
GRecordComposite::removeFromChildren(const Match& match, MPersistentCompositeOnDiskImp& store) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GCountedSmrtPtr<GRecord> child = children_[i];
        // The match is tested apart from the call, so that a matching child ends the search even
        // when its answer is empty.
        if (match.matches(*child)) {
            GCountedSmrtPtr<MPersistent> removed = child->remove(match, store);
            // The removal may already have changed the list, so the slot is checked again;
            // otherwise a neighbour could be erased.
            if (i < children_.size() && children_[i] == child) {
                children_.erase(children_.begin() + std::ptrdiff_t(i));
            }
            return removed;
        }
        if (GCountedSmrtPtr<MPersistent> removed = child->remove(match, store)) {
            return removed;
        }
    }
    return {};
}

bool GRecordComposite::replaceInChildren(const Match& match,
                                         const GCountedSmrtPtr<MPersistent>& replacement,
                                         MPersistentCompositeOnDiskImp& store) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GCountedSmrtPtr<GRecord> child = children_[i];
        if (match.matches(*child)) {
            if (!child->replace(match, replacement, store)) {
                return false;
            }
            // The store appended the new record to its index; it takes the old one's place.
            GCountedSmrtPtr<GRecord> added = store.takeReplacementRecord();
            // The order of these tests matters when this record is the index itself. Replacing A
            // in A, B, C first gives A, B, C, N; N is taken off the end, then i is checked against
            // the shortened list, and the result is N, B, C.
            if (added && store.index().takeLastChild(added.get()) && i < children_.size() &&
                children_[i] == child) {
                children_[i] = added;
            }
            return true;
        }
        if (child->replace(match, replacement, store)) {
            return true;
        }
    }
    return false;
}

GCountedSmrtPtr<MPersistent>
GRecordComposite::findInChildren(const Match& match, MPersistentCompositeOnDiskImp& store) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GCountedSmrtPtr<GRecord> child = children_[i];
        if (match.matches(*child)) {
            // A matching child's answer is final, so later children with the same class id are not
            // tried.
            return child->find(match, store);
        }
        if (GCountedSmrtPtr<MPersistent> found = child->find(match, store)) {
            return found;
        }
    }
    return {};
}
