// The record store behind the on-disk composites: persistent objects kept in a record file.
// Each stored object is written once, as an object body in a chunk of its own, whose offset the
// file's keyed index files under the object's record key (its serial number in hexadecimal).
// The index of records remembers what was stored, in order, and which objects were members of
// stored composites. While the store is closed that index is kept in the file under the key
// "IndexOfRecords"; while it is open the file holds no such key.
//
// A record file is outside data: a damaged file, index or body fails the store (its index
// then empty) and every read or extraction answers null.
//
// Stored form of the store object itself: the root part and version 1, nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/GDiskBTree.h"
#include "foundation/GFileSpaceManager.h"
#include "foundation/GRecordComposite.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"

class MPersistentCompositeOnDiskImpIterator;

class MPersistentCompositeOnDiskImp : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 782;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kIndexKey = "IndexOfRecords";
    // The keyed index: 16-byte string keys, half order 10, minimum fill 10, 10 node buffers.
    static constexpr std::uint16_t kKeyLength = 16;
    static constexpr std::uint16_t kHalfOrder = 10;
    static constexpr std::uint16_t kMinFill = 10;
    static constexpr std::uint16_t kNodeBuffers = 10;
    // insertShared refuses most objects once the index holds this many top-level records.
    static constexpr std::uint16_t kTopLevelLimit = 16368;
    // Nested stores opened while a store reads its saved index, at most.
    static constexpr std::size_t kMaxOpenNesting = 8;

    // Empty name, no file, nothing opened.
    MPersistentCompositeOnDiskImp();
    // Opens (or creates) the record file.
    MPersistentCompositeOnDiskImp(const std::string& fileName, std::int32_t objectId);
    // Closes.
    ~MPersistentCompositeOnDiskImp() override;
    MPersistentCompositeOnDiskImp(const MPersistentCompositeOnDiskImp&) = delete;
    MPersistentCompositeOnDiskImp& operator=(const MPersistentCompositeOnDiskImp&) = delete;

    MPersistentCompositeOnDiskImp* newSpecies() const override;
    // A store that shares nothing with this one: default, with the same object id and serial.
    MPersistentCompositeOnDiskImp* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Same object id, same entries and the very same top-level records in the same order.
    bool isEqualTo(const MPersistent& other) const override;

    // storeObject with the limit; a null object is ignored. prependShared appends as well.
    void insertShared(const GCountedSmrtPtr<MPersistent>& object) override;
    void prependShared(const GCountedSmrtPtr<MPersistent>& object) override;
    // The first stored object, depth-first in index order, with that class id, object id or
    // (removeShared, findEqualShared, replaceShared) serial number.
    GCountedSmrtPtr<MPersistent> removeSharedByClassId(std::uint16_t classId) override;
    GCountedSmrtPtr<MPersistent> removeSharedById(std::int32_t id) override;
    GCountedSmrtPtr<MPersistent> removeShared(const MPersistent* object) override;
    bool replaceSharedByClassId(std::uint16_t classId,
                                const GCountedSmrtPtr<MPersistent>& object) override;
    bool replaceSharedById(std::int32_t id, const GCountedSmrtPtr<MPersistent>& object) override;
    bool replaceShared(const MPersistent& object, const GCountedSmrtPtr<MPersistent>& replacement);
    // Empties the file (it is erased and given a fresh structure) and the index.
    void clear() override;
    GCountedSmrtPtr<MPersistent> findEqualShared(const MPersistent& object) const override;
    GCountedSmrtPtr<MPersistent> findByClassIdShared(std::uint16_t classId) const override;
    GCountedSmrtPtr<MPersistent> findByIdShared(std::int32_t id) const override;
    // Stored objects other than composites, counted at every depth.
    std::uint16_t entries() const override { return index_.leafCount(); }
    std::uint16_t totalEntries() const override { return index_.leafCount(); }
    // Over the top-level records; see MPersistentCompositeOnDiskImpIterator.
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    std::unique_ptr<MPersistentCompositeOnDiskImpIterator> createRecordIterator();

    void open();
    void close();

    // Stores the object and answers its new record; null when refused (the limit applies
    // unless skipLimit) or when the store is failed. An object whose serial number is a key of
    // the file already is given a fresh serial number first.
    GCountedSmrtPtr<GRecord> storeObject(const GCountedSmrtPtr<MPersistent>& object,
                                         bool skipLimit);
    // Writes the object's body and files it under the record's key.
    void writeRecordBody(GRecord& record, MPersistent& object);
    // The object of a record, with the objects of a composite record's children inserted; the
    // extraction removes the bodies from the file. Null when the key is absent or on failure.
    GCountedSmrtPtr<MPersistent> extractObject(GRecord& record);
    GCountedSmrtPtr<MPersistent> readObject(GRecord& record);
    // Extracts and drops the record's object and stores the replacement without the limit;
    // false when the record's key is absent or the replacement could not be stored.
    bool replaceObject(GRecord& record, const GCountedSmrtPtr<MPersistent>& replacement);
    // The record that the last successful replaceObject appended to the index (taken once).
    GCountedSmrtPtr<GRecord> takeReplacementRecord();

    GRecordComposite& index() { return index_; }
    const GRecordComposite& index() const { return index_; }
    const std::string& fileName() const { return fileName_; }
    bool failed() const { return failed_; }
    GFileSpaceManager* spaceManager() const { return spaceManager_.get(); }
    GDiskBTree* keyIndex() const { return keyIndex_.get(); }
    // The file's error indicator when the store has a file, else the failed flag.
    bool errorState() const;

    // Shared by all stores: the depth of storeObject inside the members of stored composites,
    // and the class id of the last object that storeObject accepted.
    static std::uint16_t storeDepth();
    static std::uint16_t lastStoredClassId();
    // Back to 0 and 0xFFFF (library state that tests reset).
    static void resetSharedValues();

    // Whether an on-disk composite read from a body of this store now may open the file of
    // that name: names read from a record file come from outside. An empty name (which opens
    // no file) always; else only while a store reads a body, only a plain name in the directory of
    // that store's file (the text up to its last
    // '/' or '\\'), never a file whose store is being opened, and at most kMaxOpenNesting
    // stores deep.
    static bool mayOpenNested(const std::string& fileName);

private:
    enum class Take { Read, Extract };
    GCountedSmrtPtr<MPersistent> takeObject(GRecord& record, Take take);
    bool fileUsable() const;
    void noteFileError();
    bool refusedByLimit(std::uint16_t classId) const;

    std::unique_ptr<GFileSpaceManager> spaceManager_;
    std::unique_ptr<GDiskBTree> keyIndex_;
    GRecordComposite index_;
    std::string fileName_;
    bool failed_ = false;
    // Set while a search runs, so that a nested store leading back here finds nothing.
    bool searching_ = false;
    GCountedSmrtPtr<GRecord> replacement_;
};

// Walks the top-level records of one store, which must outlive it. The objects are reachable
// only as counted pointers: current() is always null. The iterator stays valid when records
// are removed: after removeCurrent, advance moves to the record that followed the removed one.
class MPersistentCompositeOnDiskImpIterator : public MPersistentIterator {
public:
    explicit MPersistentCompositeOnDiskImpIterator(MPersistentCompositeOnDiskImp& store)
        : store_(store) {}

    MPersistent* current() const override { return nullptr; }
    // Adopts the object and replaces the current one with it.
    void replaceCurrent(MPersistent* object) override;
    bool advance() override { return step(1); }
    void reset() override;
    // The object of the current record, read from the file.
    GCountedSmrtPtr<MPersistent> currentShared() const override;
    // Removes the current object from the store and answers it.
    GCountedSmrtPtr<MPersistent> removeCurrent();
    bool replaceCurrentShared(const GCountedSmrtPtr<MPersistent>& replacement);
    bool retreat() { return step(-1); }

private:
    bool step(int direction);
    // The record's index among the top-level records, -1 when it is no longer there.
    std::int32_t locate() const;

    MPersistentCompositeOnDiskImp& store_;
    std::int32_t position_ = -1;
    GCountedSmrtPtr<GRecord> record_;
};
