// A command composite whose member commands live in a record file: the page filters that hold
// pages back keep them here and replay them at document end. Every member operation goes
// through the embedded on-disk handle; copies share the file. Only insertShared stores, and
// only commands; the plain-pointer composite operations do nothing.
//
// Two state sets: the in-memory set of the command part, stored with the composite's own
// record, which names the companion font file of the pages (407) and the key of the driver that
// wrote them as hexadecimal text (408); and a set kept as a record with object id 406 inside the
// file (setState, getState).
//
// Replay: createIterator first has the writing driver's per-job font store load the companion
// font file, so that the stored text commands find their fonts, then walks the records. A store
// that began on an empty file in this process knows how many commands it holds, so that a walk
// can tell a file that was truncated, replaced or removed meanwhile (replayIncomplete).
//
// Stored form of this part: the command part, version 1, the on-disk handle as an object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "command/GCommand.h"
#include "command/GCommandIterator.h"
#include "foundation/MPersistentCompositeOnDisk.h"
#include "foundation/SettingIds.h"

class GCommandCompositeOnDiskIterator;

class GCommandCompositeOnDisk : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 606;
    // What error answers once a command was refused by the record store.
    static constexpr std::int16_t kRefusedError = 1;
    // The status of a walk that could not read back every command the store holds.
    static constexpr std::int16_t kReplayFailed = 2;

    // No file, closed.
    GCommandCompositeOnDisk() : store_(0) {}
    // Opens the file at once; with deleteOnDestroy 1 it is deleted when the last handle that
    // names it goes.
    GCommandCompositeOnDisk(const std::string& fileName, std::int16_t deleteOnDestroy,
                            std::int32_t objectId);
    GCommandCompositeOnDisk(const std::string& fileName, GState* state,
                            std::int16_t deleteOnDestroy, std::int32_t objectId);
    // Shares the file and its store; the copy has a handle of its own, opened.
    GCommandCompositeOnDisk(const GCommandCompositeOnDisk&) = default;
    GCommandCompositeOnDisk& operator=(const GCommandCompositeOnDisk&) = delete;

    GCommandCompositeOnDisk* newSpecies() const override;
    GCommandCompositeOnDisk* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object; else the same class, the command comparison and equal handles.
    bool isEqualTo(const MPersistent& other) const override;

    // Stores a command as a new record; anything else is left alone. A command that the
    // record store refuses (its limit of top-level records) makes error non-zero for good.
    void insertShared(const GCountedSmrtPtr<MPersistent>& object) override;
    GCountedSmrtPtr<MPersistent> removeSharedByClassId(std::uint16_t classId) override;
    GCountedSmrtPtr<MPersistent> removeSharedById(std::int32_t id) override;
    GCountedSmrtPtr<MPersistent> removeShared(const MPersistent* object) override;
    bool replaceSharedByClassId(std::uint16_t classId,
                                const GCountedSmrtPtr<MPersistent>& object) override;
    bool replaceSharedById(std::int32_t id, const GCountedSmrtPtr<MPersistent>& object) override;
    GCountedSmrtPtr<MPersistent> findEqualShared(const MPersistent& object) const override;
    GCountedSmrtPtr<MPersistent> findByClassIdShared(std::uint16_t classId) const override;
    GCountedSmrtPtr<MPersistent> findByIdShared(std::int32_t id) const override;
    // Replaces the stored version of the object with the same serial number.
    bool replaceShared(const MPersistent& object, const GCountedSmrtPtr<MPersistent>& replacement);
    // Members of its own (in the file): walkers treat it as a composite. A deep copy is a copy,
    // which shares the file.
    bool isComposite() const override { return true; }
    MPersistent* deepCopy() const override { return copy(); }
    std::uint16_t entries() const override { return store_.entries(); }
    std::uint16_t totalEntries() const override { return store_.totalEntries(); }
    // The replay: loads the companion font file, then a GCommandCompositeOnDiskIterator over
    // the records, from the first.
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    // The records alone, the companion font file left unread: for a walk that looks at the
    // page's commands but draws none of its text (its font handles find no body, or one the
    // store holds from an earlier read).
    std::unique_ptr<GCommandCompositeOnDiskIterator> createRecordIterator() const;

    // The set in the file: setState stores the set (given object id 406) in place of the one
    // stored; getState takes it out of the file, so a second call answers null.
    void setState(GCountedSmrtPtr<GState>& set) override;
    GCountedSmrtPtr<GState> getState() const override;
    // The stored set, left in the file: a later getState still finds it.
    GCountedSmrtPtr<GState> storedState() const;
    // Visits nothing and answers 0: the members are visited one by one instead.
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    // Closes the handle: the store goes when no other handle holds it.
    void close() { store_.close(); }
    // Opens the handle again on the file it names.
    void reopen() { store_.open(); }
    // MPersistentCompositeOnDisk::kOpen or kClosed.
    std::int16_t openState() const { return store_.state(); }
    // 0 while the record file is in order and no command was refused.
    std::int16_t error();
    const MPersistentCompositeOnDisk& store() const { return store_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void loadCompanionFonts() const;
    void countFromEmpty();
    // A removed command is one fewer.
    GCountedSmrtPtr<MPersistent> uncount(GCountedSmrtPtr<MPersistent> removed);

    // Mutable: every operation on the file opens a closed handle, and getState takes the
    // stored set out.
    mutable MPersistentCompositeOnDisk store_;
    bool refused_ = false;
    // Commands stored since the store began on an empty file; -1 when not known.
    std::int32_t commands_ = -1;
};

// Walks the records of an on-disk command composite through a handle of its own on the file,
// so that the store stays open while the walk lasts. Each record is read as a new object; one
// that does not read back as a command is skipped. A replacement is written to the file.
class GCommandCompositeOnDiskIterator : public GCommandIterator {
public:
    // Opens a handle of its own (which never deletes the file) on the named record file; the
    // store holds `expected` commands (-1: not known).
    GCommandCompositeOnDiskIterator(const std::string& fileName, std::int32_t objectId,
                                    std::int32_t expected = -1);
    // The record iterator goes before the handle, which may release the store it walks.
    ~GCommandCompositeOnDiskIterator() override;

    // The command read for the current record (valid while the iterator stands on it).
    MPersistent* current() const override { return current_.get(); }
    // Adopts the object and writes it in place of the current record.
    void replaceCurrent(MPersistent* object) override;
    bool advance() override { return step(true); }
    void reset() override;
    GCountedSmrtPtr<MPersistent> currentShared() const override { return current_; }
    // Takes the current record out of the file and answers its object.
    GCountedSmrtPtr<MPersistent> removeCurrent();
    // Writes the replacement in place of the current record.
    bool replaceCurrentShared(const GCountedSmrtPtr<MPersistent>& replacement);
    bool retreat() { return step(false); }
    // After a forward walk to the end: true when the file failed, a record could not be read or
    // fewer or more commands came than the store holds. Skipping such records stays the
    // iterator's rule; a walk that must not lose a command asks this.
    bool incomplete();

private:
    bool step(bool forward);

    std::int32_t expected_;
    std::int32_t read_ = 0;
    bool unreadable_ = false;

    MPersistentCompositeOnDisk handle_;
    std::unique_ptr<MPersistentCompositeOnDiskImpIterator> records_;
    GCountedSmrtPtr<MPersistent> current_;
};

// True when the members are those of an on-disk store whose walk came to its end without every
// command the store holds.
bool replayIncomplete(MPersistentIterator* members);
