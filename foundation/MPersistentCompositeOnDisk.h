// A persistent composite whose members live in a record file: a thin handle that passes every
// composite operation to the record store of its file. All handles that name the same file
// while open share one store, found through the library's list of open composites (one entry
// per opening); the store closes (writes its index, closes the file) when the last handle
// lets it go. Every passed-on operation first opens a closed handle.
//
// The handle is not a composite of members in memory: asComposite is null and deep copy is the
// copy, which shares the store. The plain-pointer composite operations do nothing.
//
// Stored form: the root part, version 1, i16 state, the file name as u16 byte count and its
// bytes, i16 deleteOnDestroy. A restored handle is always open. The name is outside data: it is
// opened only when a record store reading a body allows it
// (MPersistentCompositeOnDiskImp::mayOpenNested), else the restore fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/MPersistent.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"

class MPersistentCompositeOnDisk : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 781;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::int16_t kOpen = 1;
    static constexpr std::int16_t kClosed = 2;

    // Closed, no store, empty name, object id 0.
    explicit MPersistentCompositeOnDisk(std::int16_t deleteOnDestroy = 0);
    // Opens the file at once; a store this handle creates takes its object id. With
    // deleteOnDestroy 1 the file is deleted when the last handle of the name is destroyed.
    MPersistentCompositeOnDisk(const std::string& fileName, std::int16_t deleteOnDestroy,
                               std::int32_t objectId);
    // Shares the source's store, then opens with an entry of its own.
    MPersistentCompositeOnDisk(const MPersistentCompositeOnDisk& other);
    MPersistentCompositeOnDisk& operator=(const MPersistentCompositeOnDisk&) = delete;
    // Closes; deletes the file when deleteOnDestroy is 1 and the store really closed (no list
    // entry names the file any more).
    ~MPersistentCompositeOnDisk() override;

    MPersistentCompositeOnDisk* newSpecies() const override;
    MPersistentCompositeOnDisk* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Same class, name (byte for byte), state, store and deleteOnDestroy.
    bool isEqualTo(const MPersistent& other) const override;

    // Passed to the store (see MPersistentCompositeOnDiskImp).
    void insertShared(const GCountedSmrtPtr<MPersistent>& object) override;
    void prependShared(const GCountedSmrtPtr<MPersistent>& object) override;
    GCountedSmrtPtr<MPersistent> removeSharedByClassId(std::uint16_t classId) override;
    GCountedSmrtPtr<MPersistent> removeSharedById(std::int32_t id) override;
    GCountedSmrtPtr<MPersistent> removeShared(const MPersistent* object) override;
    bool replaceSharedByClassId(std::uint16_t classId,
                                const GCountedSmrtPtr<MPersistent>& object) override;
    bool replaceSharedById(std::int32_t id, const GCountedSmrtPtr<MPersistent>& object) override;
    bool replaceShared(const MPersistent& object, const GCountedSmrtPtr<MPersistent>& replacement);
    void clear() override;
    GCountedSmrtPtr<MPersistent> findEqualShared(const MPersistent& object) const override;
    GCountedSmrtPtr<MPersistent> findByClassIdShared(std::uint16_t classId) const override;
    GCountedSmrtPtr<MPersistent> findByIdShared(std::int32_t id) const override;
    std::uint16_t entries() const override;
    std::uint16_t totalEntries() const override;
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    // The store's iterator with its own operations (removeCurrent, retreat, ...).
    std::unique_ptr<MPersistentCompositeOnDiskImpIterator> createRecordIterator();

    void open();
    void close();
    std::int16_t state() const { return state_; }
    std::int16_t deleteOnDestroy() const { return deleteOnDestroy_; }
    // Opens, then the name of the store's file.
    const std::string& fileName();
    // The name the handle was made or restored with; an unopened store stays unopened.
    const std::string& givenName() const { return fileName_; }
    // Open: the store's error state, kept; closed: the value kept last (0 at first).
    std::int16_t error();
    const GCountedSmrtPtr<MPersistentCompositeOnDiskImp>& store() const { return store_; }

    // Entries of the list of open composites that carry this name.
    static std::size_t openEntries(const std::string& fileName);
    // Empties the list of open composites, releasing its stores (library state that tests
    // reset; also done at unload).
    static void closeAll();

private:
    MPersistentCompositeOnDiskImp* openStore() const;
    template <class Out> void store(Out& out) const;
    template <class In> bool restore(In& in);

    std::string fileName_;
    std::int16_t state_ = kClosed;
    GCountedSmrtPtr<MPersistentCompositeOnDiskImp> store_;
    std::int16_t deleteOnDestroy_ = 0;
    std::int16_t lastError_ = 0;
};
