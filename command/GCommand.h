// The root of every command of a print job. A command is persistent, so pages of commands can
// be kept in record files and replayed; it carries an optional state set (shared through a
// counted pointer) that the receiving peripheral merges into its own state; and it hands
// itself to the one visit operation of the peripheral that belongs to its class.
//
// Stored form of this part: the root part, version 1, then the state set as an object
// reference (the nil object when there is none). The changed flag is not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "command/GState.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"

class GPeripheral;

class GCommand : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 601;

    explicit GCommand(std::int32_t objectId = 0);
    // Takes a reference to the set, which may be null.
    GCommand(GState* state, std::int32_t objectId);
    // A new identity (object id 0, a fresh serial number), the same state set, changed 0:
    // record stores key their records by serial number, so copies must not share one.
    GCommand(const GCommand& other);
    // Assigns the state set only.
    GCommand& operator=(const GCommand& other);
    ~GCommand() override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object id, and the same state set or two equal ones.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t totalEntries() const override { return 1; }
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    virtual bool isCommand() const { return true; }
    // Holds the offered state set in place of the one held (released, so deleted when this
    // was its last holder); the set already held changes nothing. Anything that is not a
    // state set is refused: released at once, so deleted unless someone else holds it.
    virtual void adoptState(MPersistent* set);
    // Holds the caller's set; the caller's pointer is left as it was.
    virtual void setState(GCountedSmrtPtr<GState>& set);
    // Hands the set to the caller after lowering its count without deleting it (count -1
    // when this command was its only holder); the command holds none afterwards.
    virtual GState* releaseState();
    virtual GCountedSmrtPtr<GState> getState() const { return stateSet_; }
    // Copies data the command still borrows from its maker; a leaf without such data does
    // nothing. Callers do not test the result.
    virtual std::int16_t ownData() { return 0; }
    // Calls the peripheral's visit operation for the command's class and answers its status.
    virtual std::uint16_t applyToPeripheral(GPeripheral& peripheral) = 0;

    // The held set, no reference taken.
    GState* state() const { return stateSet_.get(); }
    std::int16_t changed() const { return changed_; }
    void setChanged(std::int16_t changed) { changed_ = changed; }

protected:
    // adoptState of the document and page commands: a state set of any kind is taken and
    // given the set id; anything else is refused.
    void adoptStateAs(MPersistent* set, std::int32_t setId);

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GCountedSmrtPtr<GState> stateSet_;
    std::int16_t changed_ = 0;
};

// The counted command pointer that peripherals receive and return and composites hold.
using GCommandPtr = GCountedSmrtPtr<GCommand>;

// Empties a counted pointer after lowering the object's count without deleting it, and hands
// the object out (count -1 when the pointer was its only holder).
template <class T> T* releaseHeld(GCountedSmrtPtr<T>& held) {
    if (held.isNull()) {
        return nullptr;
    }
    if (held->countWord() == 0) {
        return held.takeOut();
    }
    T* object = held.get();
    held.reset(); // other holders remain, so this only lowers the count
    return object;
}
