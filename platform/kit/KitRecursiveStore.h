// The recursive store and restore of object pointers, with back-references to objects met
// before in the same outermost call.
//
// Binary file: the outermost call opens with the 32-bit magic 0x8888. A new object is its
// 16-bit class id followed by its saveGuts; an object already written (a null pointer is the
// nil object, index 0) is 0xFFFF followed by its 16-bit index. Objects take the indices 1, 2,
// ... in the order they are first written.
// Virtual stream: no magic; a back-reference is '@' and the index through the 16-bit integer
// output; a new object is ':', the class id through the unsigned 16-bit output, '{', its
// saveGuts, '}'.
//
// A restore creates objects through the active class registry and enters each one before its
// fields are read. A failure (bad magic, no creator for the class id, a class id from the
// range kept for classes known by name, a reference past the objects read so far, to an
// object still being read, or to one that a reader discarded or holds in another way, a
// missing '{' or '}', nesting deeper than kKitMaxNesting, the end of the input) fails the file
// or stream and gives null; the objects made by the failed restore are deleted. A class's
// restoreGuts must therefore take each member it reads into its keeping at once, before
// reading the next value, and hold it the way it told the restore.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/KitReferenceTables.h"

class KitBinaryFile;
class KitCollectable;
class KitVIStream;
class KitVOStream;

constexpr std::uint32_t kKitStoreMagic = 0x8888;

// Class ids that the kit keeps for classes stored by name, which this system never writes.
inline bool kitIsNamedClassId(std::uint16_t id) {
    return id >= 0x9000 && id <= 0xF000;
}

void kitStore(KitBinaryFile& file, const KitCollectable* object);
void kitStore(KitVOStream& stream, const KitCollectable* object);

// The object read: a new one (created set true) that belongs to the caller, who holds it as
// holding says; an object read before in this outermost call and held the same way, which the
// caller then shares; or null (the nil object, or a failure: see failed()).
KitCollectable* kitRestore(KitBinaryFile& file, bool* created = nullptr,
                           KitHolding holding = KitHolding::Alone);
KitCollectable* kitRestore(KitVIStream& stream, bool* created = nullptr,
                           KitHolding holding = KitHolding::Alone);

// Reads a stored object of the object's own class into the object itself (an object held by
// value inside another). It takes its place in the reference table, so later indices stay in
// step, but a back-reference to it is refused. False, and the file or stream failed, for a
// stored object of another class, a back-reference, or a failure while its fields are read.
bool kitRestoreInto(KitBinaryFile& file, KitCollectable& object);
bool kitRestoreInto(KitVIStream& stream, KitCollectable& object);

// Disposes of an object that the restore running on the file or stream created and that its
// reader refused: a later reference to it fails the restore. The restore keeps it until the
// outermost call ends, so that what was read inside it stays alive for a later holder that
// shares it the way the object holds it (and lives on with that holder). An object the
// restore did not make is deleted at once.
void kitDiscardRestored(KitBinaryFile& file, KitCollectable* object);
void kitDiscardRestored(KitVIStream& stream, KitCollectable* object);

// Bytes that kitStore writes on a binary file: 4 for the magic when outermost, then 2 plus
// binaryStoreSize() for a new object or 4 for a back-reference.
std::uint32_t kitRecursiveStoreSize(const KitCollectable* object);

// The size query of an object's own part, which its binaryStoreSize opens before it sizes a
// member. Inside a running query (the object is itself a member being sized) it shares that
// query's table. Asked directly, it sizes the whole object with one table of its own, the
// object entered first as a store enters it, so that a member held twice, or one that names
// the object, counts as the back-reference the store writes for it.
class KitSizeQuery {
public:
    explicit KitSizeQuery(const KitCollectable& object);
    ~KitSizeQuery();
    KitSizeQuery(const KitSizeQuery&) = delete;
    KitSizeQuery& operator=(const KitSizeQuery&) = delete;

    // Bytes that the store writes for a member: 2 plus its binaryStoreSize() for its first
    // appearance, 4 for a back-reference (or null); never a magic.
    std::uint32_t member(const KitCollectable* object) const;

private:
    std::unique_ptr<KitStoreTable> own_;
};
