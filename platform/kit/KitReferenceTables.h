// The reference tables of one outermost recursive store or restore: objects are numbered by
// first appearance, index 0 standing for the nil object (a null pointer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class KitCollectable;

// Deepest nesting of objects that a recursive store writes or a restore reads.
constexpr int kKitMaxNesting = 256;

class KitStoreTable {
public:
    // The index of an object already entered (0 for null), or -1.
    long find(const void* object) const;
    // Enters an object under the next index; false when the 16-bit indices are used up.
    bool add(const void* object);

    int depth = 0;

private:
    std::unordered_map<const void*, std::uint16_t> indices_;
    std::uint32_t next_ = 1;
};

class KitRestoreTable {
public:
    KitRestoreTable();
    // Deletes the objects still being read: none of them is held by its parent yet.
    ~KitRestoreTable();
    KitRestoreTable(const KitRestoreTable&) = delete;
    KitRestoreTable& operator=(const KitRestoreTable&) = delete;

    std::size_t size() const { return entries_.size(); }
    // Enters a new object that is about to be read; false when the 16-bit indices are used up.
    bool begin(KitCollectable* object, std::size_t& index);
    // The object is complete: later references may use it.
    void finish(std::size_t index) { entries_[index].state = State::Done; }
    // The object failed and was deleted: a reference to it is an error.
    void drop(std::size_t index);
    // The same for a finished object that its reader refused and deleted.
    void dropObject(const KitCollectable* object);
    // The object a back-reference names; false when the reference is bad (past the objects
    // read so far, to an object still being read, or to a dropped one).
    bool resolve(std::uint16_t index, KitCollectable*& object) const;

    int depth = 0;
    // What made the restore fail, for a caller that reports it: a class id without a creator
    // (failedClassId names it) or a bad back-reference; None for any other failure.
    enum class Failure { None, NoCreator, BadReference };
    Failure failure = Failure::None;
    std::uint16_t failedClassId = 0;

private:
    enum class State { Reading, Done, Dropped };
    struct Entry {
        KitCollectable* object;
        State state;
    };
    std::vector<Entry> entries_;
};

// The tables a stream or file carries while a recursive store or restore runs on it; null
// outside such a call, so a call that finds none is the outermost one.
struct KitTableSlots {
    KitStoreTable* store = nullptr;
    KitRestoreTable* restore = nullptr;
};
