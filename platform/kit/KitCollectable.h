// The polymorphic base of everything the kit can store, restore and create by class id.
#pragma once

#include <cstdint>

class KitBinaryFile;
class KitVIStream;
class KitVOStream;

// The class id of a class that has no id of its own.
constexpr std::uint16_t kKitDefaultClassId = 32775;

class KitCollectable {
public:
    KitCollectable() = default;
    KitCollectable(const KitCollectable&) = default;
    KitCollectable& operator=(const KitCollectable&) = default;
    virtual ~KitCollectable();

    // A new default object of the dynamic class, or a copy of this one; the kit's own give null.
    virtual KitCollectable* newSpecies() const;
    virtual KitCollectable* copy() const;
    virtual std::uint16_t isA() const;
    // Bytes of the object's own part as a store writes it on a binary file, after the class id
    // (members as members: no magic, a member met before as a back-reference), whether asked
    // directly or inside a store. A class that holds members sizes them through a
    // KitSizeQuery. A direct saveGuts writes each member as an outermost store, magic included.
    virtual std::uint32_t binaryStoreSize() const;
    // Order and hash by the object's address.
    virtual int compareTo(const KitCollectable* other) const;
    virtual std::uint32_t hash() const;
    // The same object.
    virtual bool isEqual(const KitCollectable* other) const;
    // Read the fields; answer false when a part of the stored form was not read (another
    // version, or a failed stream), so that the parts after it keep their values.
    virtual bool restoreGuts(KitBinaryFile& file);
    virtual bool restoreGuts(KitVIStream& stream);
    virtual void saveGuts(KitBinaryFile& file) const;
    virtual void saveGuts(KitVOStream& stream) const;
};
