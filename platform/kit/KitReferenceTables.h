// The reference tables of one outermost recursive store or restore: objects are numbered by
// first appearance, index 0 standing for the nil object (a null pointer).
#pragma once

#include <cstddef>
#include <cstdint>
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
    // An object and its index, in a table of open addressing (a free slot holds no object):
    // the objects of one store are entered in a few growths of one array, not a node each.
    struct Slot {
        const void* object = nullptr;
        std::uint16_t index = 0;
    };
    // The slot holding the object, or the free slot where it would go.
    std::size_t slotOf(const void* object) const;
    void grow();
    std::vector<Slot> slots_;
    std::size_t entered_ = 0;
    std::uint32_t next_ = 1;
};

// How the reader of a restored object holds it, recorded when the object is made. A later
// back-reference hands the object only to a reader that holds it the same way, and never one
// held alone: two owners of different kinds would each delete it.
enum class KitHolding : std::uint8_t {
    Alone,   // one owner, which deletes it
    Counted, // counted pointers, through the object's count word
    Handles, // handles sharing a body through a count of the body's own
};

class KitRestoreTable {
public:
    KitRestoreTable();
    // Deletes the objects still being read (none of them is held by its parent yet) and the
    // objects that their readers discarded.
    ~KitRestoreTable();
    KitRestoreTable(const KitRestoreTable&) = delete;
    KitRestoreTable& operator=(const KitRestoreTable&) = delete;

    std::size_t size() const { return entries_.size(); }
    // Enters a new object that is about to be read; false when the 16-bit indices are used up.
    bool begin(KitCollectable* object, std::size_t& index, KitHolding holding = KitHolding::Alone);
    // The object is complete: later references may use it.
    void finish(std::size_t index) { entries_[index].state = State::Done; }
    // The object is no longer reachable (it was read in place, into its holder).
    void drop(std::size_t index) { entries_[index].state = State::Dropped; }
    // The object failed and was deleted, and with it what was made while it was read: a
    // reference to any of them is an error.
    void dropFrom(std::size_t index);
    // Takes a finished object that its reader refused: a reference to it is an error, and it
    // is kept until the table ends, so that what it holds lives on while later holders may
    // still share it. False for an object this table did not make.
    bool keepDiscarded(KitCollectable* object);
    // The object a back-reference names for a reader holding it so; false when the reference
    // is bad (past the objects read so far, to an object still being read or dropped, or to one
    // held another way or alone).
    bool resolve(std::uint16_t index, KitHolding holding, KitCollectable*& object) const;

    int depth = 0;
    // What made the restore fail, for a caller that reports it: a class id without a creator
    // (failedClassId names it) or a bad back-reference; None for any other failure.
    enum class Failure { None, NoCreator, BadReference };
    Failure failure = Failure::None;
    std::uint16_t failedClassId = 0;

private:
    enum class State : std::uint8_t { Reading, Done, Dropped };
    struct Entry {
        KitCollectable* object;
        State state;
        KitHolding holding;
    };

    std::vector<Entry> entries_;
    std::vector<KitCollectable*> discarded_;
};

// The tables a stream or file carries while a recursive store or restore runs on it; null
// outside such a call, so a call that finds none is the outermost one.
struct KitTableSlots {
    KitStoreTable* store = nullptr;
    KitRestoreTable* restore = nullptr;
};
