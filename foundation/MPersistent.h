// The root of the persistent classes: an object id chosen by the creator, a serial number
// drawn at construction, a count word for counted pointers, a class id and a chain of kind
// ids, the composite interface that a leaf answers trivially, deep copy and the stored form.
//
// Stored form of the root part: version 1, object id, serial number, each 32 bits. Every
// subclass writes its base part, then its own version (1), then its fields; its restoreGuts
// calls the base's and returns false at once when that did, or when its own version is not 1.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <new>

#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistentIterator.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitCollectable.h"
#include "platform/kit/KitReferenceTables.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

class MPersistentComposite;
class MPersistentIterator;

class MPersistent : public KitCollectable {
public:
    static constexpr std::uint16_t kKindId = 751;

    MPersistent();
    explicit MPersistent(std::int32_t objectId);
    // Count word -1; object id and serial number copied.
    MPersistent(const MPersistent& other);
    // Copies object id and serial number; the count word stays.
    MPersistent& operator=(const MPersistent& other);
    ~MPersistent() override;

    static std::uint32_t version() { return 1; }

    // Kit operations.
    MPersistent* newSpecies() const override = 0;
    MPersistent* copy() const override = 0;
    std::uint32_t binaryStoreSize() const override;
    bool isEqual(const KitCollectable* other) const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    // True for the class's own kind id and those of its bases (751 for every object).
    virtual bool isKindOf(std::uint16_t kindId) const;
    // Same object id; subclasses add their own fields.
    virtual bool isEqualTo(const MPersistent& other) const;
    bool differs(const MPersistent& other) const { return !isEqualTo(other); }

    // The composite interface; a leaf does nothing, finds nothing and answers false.
    // insert and prepend adopt the object; removals hand the caller an object it owns;
    // replacements store a deep copy and the caller keeps the replacement.
    virtual void insert(MPersistent* object);
    virtual void prepend(MPersistent* object);
    virtual MPersistent* removeByClassId(std::uint16_t classId);
    virtual MPersistent* removeById(std::int32_t id);
    virtual MPersistent* remove(const MPersistent* object);
    virtual bool replace(const MPersistent* old, const MPersistent* replacement);
    virtual bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement);
    virtual bool replaceById(std::int32_t id, const MPersistent* replacement);
    virtual bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement);
    virtual void insertShared(const GCountedSmrtPtr<MPersistent>& object);
    virtual void prependShared(const GCountedSmrtPtr<MPersistent>& object);
    virtual GCountedSmrtPtr<MPersistent> removeSharedByClassId(std::uint16_t classId);
    virtual GCountedSmrtPtr<MPersistent> removeSharedById(std::int32_t id);
    virtual GCountedSmrtPtr<MPersistent> removeShared(const MPersistent* object);
    virtual bool replaceSharedByClassId(std::uint16_t classId,
                                        const GCountedSmrtPtr<MPersistent>& object);
    virtual bool replaceSharedById(std::int32_t id, const GCountedSmrtPtr<MPersistent>& object);
    virtual void clear();

    // Finders: a leaf answers itself when it matches; a composite searches its members.
    virtual MPersistent* findEqual(const MPersistent& object) const;
    virtual MPersistent* findByClassId(std::uint16_t classId) const;
    virtual MPersistent* findById(std::int32_t id) const;
    virtual MPersistent* findByKind(std::uint16_t kindId) const;
    // A new composite of the matches (sharing them), or null when nothing matches.
    // Every kind of composite answers with a new composite of its own kind.
    virtual MPersistent* selectByClassId(std::uint16_t classId) const;
    virtual MPersistent* selectById(std::int32_t id) const;
    virtual MPersistent* selectByKind(std::uint16_t kindId) const;
    // Inserts the matches into the given composite (through its insert) and returns it.
    virtual MPersistent* collectById(std::int32_t id, MPersistent* into) const;
    virtual MPersistent* collectByClassId(std::uint16_t classId, MPersistent* into) const;
    virtual MPersistent* collectByKind(std::uint16_t kindId, MPersistent* into) const;
    // A counted pointer to this object when it matches, else the null counted pointer.
    virtual GCountedSmrtPtr<MPersistent> findEqualShared(const MPersistent& object) const;
    virtual GCountedSmrtPtr<MPersistent> findByClassIdShared(std::uint16_t classId) const;
    virtual GCountedSmrtPtr<MPersistent> findByIdShared(std::int32_t id) const;

    virtual MPersistentComposite* asComposite();
    // True for an object with members of its own, which deep copy and serial clearing walk:
    // every kind of composite, also one that is not an MPersistentComposite.
    virtual bool isComposite() const { return asComposite() != nullptr; }
    const MPersistentComposite* asComposite() const {
        return const_cast<MPersistent*>(this)->asComposite();
    }
    virtual std::uint32_t serialNumber() const { return serial_; }
    // Direct members (1 for a leaf), and the object with all members below it.
    virtual std::uint16_t entries() const;
    virtual std::uint16_t totalEntries() const;
    // An iterator over the direct members (none for a leaf).
    virtual std::unique_ptr<MPersistentIterator> createIterator() const;
    virtual std::uint16_t classId() const { return isA(); }
    // A leaf: copy(). A composite: newSpecies() with this object id and deep copies of the
    // members inserted in order; its other fields keep their defaults.
    virtual MPersistent* deepCopy() const;

    std::int32_t objectId() const { return objectId_; }
    void setObjectId(std::int32_t id) { objectId_ = id; }
    void setSerialNumber(std::uint32_t serial) { serial_ = serial; }
    // Sets the serial number 0 on the object and on all its members.
    void clearSerialNumbers();
    // Counted pointers holding the object, minus one (-1: none).
    std::int64_t countWord() const { return count_; }

    // The library's serial counter (test hook): the next draw takes this value, 0 becoming 1.
    static std::uint32_t serialCounter();
    static void setSerialCounter(std::uint32_t value);
    // Draws the next serial number from the counter, as construction does.
    static std::uint32_t drawSerial();

protected:
    // Reads a part's version; true when it is this system's version 1.
    static bool restoreVersion(KitBinaryFile& file);
    static bool restoreVersion(KitVIStream& stream);

private:
    template <class> friend class GCountedSmrtPtr;

    std::int64_t count_ = -1;
    std::int32_t objectId_ = 0;
    std::uint32_t serial_;
};

// The object as a T when it is of T's kind (T or a class derived from it), else null: the
// framework's kind test, far cheaper than a search of the run-time type on a hot path.
template <class T> T* kindCast(MPersistent* object) {
    return object != nullptr && object->isKindOf(T::kKindId) ? static_cast<T*>(object) : nullptr;
}
template <class T> const T* kindCast(const MPersistent* object) {
    return object != nullptr && object->isKindOf(T::kKindId) ? static_cast<const T*>(object)
                                                             : nullptr;
}

// Reads one object through the recursive restore. The untyped form gives whatever persistent
// class the stream names; the typed form answers null for an object that is not a T (a new
// one is deleted), and fails the file or stream then. A new object belongs to the caller, who
// holds it as holding says: through counted pointers unless told otherwise, so that an object
// named twice in the stream is shared; the typed form hands a plain pointer and reads an
// object held alone.
MPersistent* restorePersistent(KitBinaryFile& file, bool* created = nullptr,
                               KitHolding holding = KitHolding::Counted);
MPersistent* restorePersistent(KitVIStream& stream, bool* created = nullptr,
                               KitHolding holding = KitHolding::Counted);

template <class T, class In>
    requires std::derived_from<T, MPersistent>
T* restorePersistentAs(In& in) {
    bool created = false;
    MPersistent* object = restorePersistent(in, &created, KitHolding::Alone);
    T* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr) {
        if (created) {
            delete object;
        }
        in.setFailed();
    }
    return typed;
}

template <class T>
    requires std::derived_from<T, MPersistent>
KitBinaryFile& operator>>(KitBinaryFile& file, T*& object) {
    object = restorePersistentAs<T>(file);
    return file;
}

template <class T>
    requires std::derived_from<T, MPersistent>
KitVIStream& operator>>(KitVIStream& stream, T*& object) {
    object = restorePersistentAs<T>(stream);
    return stream;
}

// The creator a class offers in its registry row.
template <class T> KitCollectable* createPersistent() {
    return new (std::nothrow) T();
}
