// A record file: one binary file holding variable-size chunks at fixed offsets, with its free
// space recorded in a circular chain of free-list blocks.
//
// Stored form (little-endian):
//   header at 0:  i32 startOffset (payload of the first chunk ever allocated, -1 until then),
//                 i32 endOfData, u16 freeBlockSize (264)
//   free-list block (the first at 10, others inside chunks): u16 magic 0x1235, 32 x i32 offsets
//                 at 2, 32 x u32 sizes at 130, i16 count at 258, i32 next at 260
//   chunk:        i32 total length (prefix included, a multiple of 4), then the payload
//   object body:  i32 start tag 0x8888, then the object in the kit's recursive form
//
// A file of this system may be damaged on disk. Every inconsistency found in it, and every
// failed transfer of the container's own data, fails the operation, marks the manager failed
// (hasError() then answers true until it is destroyed) and passes the message to the
// platform's diagnostic sink. Nothing ends the process.
#pragma once

#include "platform/kit/KitBinaryFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class KitCollectable;
class MPersistent;

class GFileSpaceManager {
public:
    static constexpr int32_t kNoOffset = -1;
    static constexpr int32_t kHeaderSize = 10;
    static constexpr uint16_t kFreeBlockSize = 264;
    static constexpr int32_t kFirstBlock = kHeaderSize;
    static constexpr int32_t kEmptyFileSize = kHeaderSize + kFreeBlockSize; // 274
    static constexpr int kBlockEntries = 32;

    // Opens the file for reading and writing when it exists, else creates it. Without a file
    // (hasFile() false) startOffset and endOfData are -1. A writer that flushes at its own steps
    // passes writeThrough false: then not even a new file's structure is written through.
    explicit GFileSpaceManager(const std::string& fileName, bool writeThrough = true);
    // Uses an open file, for example one in memory; `existed` is what existed() reports.
    GFileSpaceManager(std::unique_ptr<KitBinaryFile> file, bool existed);
    ~GFileSpaceManager();

    GFileSpaceManager(const GFileSpaceManager&) = delete;
    GFileSpaceManager& operator=(const GFileSpaceManager&) = delete;

    bool hasFile() const { return file_ && file_->isOpen(); }
    // True when the file was there before (an empty file included).
    bool existed() const { return existed_; }
    int32_t startOffset() const { return startOffset_; }
    int32_t endOfData() const { return endOfData_; }

    // The payload offset of a new chunk that holds `size` bytes; -1 on failure.
    int32_t allocate(uint32_t size);
    // Gives a chunk back by its payload offset. -1 and the chunk at startOffset are left alone.
    bool deallocate(int32_t payload);

    // The file at its current position, for the caller's own reads and writes.
    KitBinaryFile& file() { return *file_; }
    bool seekTo(int32_t offset);
    // The file's error indicator, or the manager's failed state.
    bool hasError() const;
    bool atEnd() const;
    bool flush();
    // Closes the file, deletes it and creates it again empty; the manager then only awaits its
    // destruction (it allocates nothing more).
    bool erase();

    // Object bodies, at the current position.
    bool writeObjectBody(const KitCollectable* object);
    // The exact number of bytes writeObjectBody writes for the object.
    uint32_t objectBodySize(const KitCollectable* object) const;
    // Reads a body: creates the object by its class id, or restores `target`, whose class id
    // must be the stored one. Null at the end of the file, on an error, or for a null body.
    MPersistent* readObjectBody(MPersistent* target = nullptr);
    // Reads a body into an object of the kit that is not persistent (an index record, for
    // example), whose class id must be the stored one. False as readObjectBody answers null.
    bool readObjectBodyInto(KitCollectable& target);

    // Marks the manager failed and passes the message to the diagnostic sink; always false.
    // Used by the structures kept in the file (the keyed index) for their own inconsistencies.
    bool fail(const std::string& message);
    // Seek and transfer checks for the container's own data: on failure the manager fails with
    // the seek, read or write message.
    bool seekOwn(int32_t offset);
    bool checkOwnRead();
    bool checkOwnWrite();

private:
    struct FreeBlock {
        uint16_t magic = 0x1235;
        std::array<int32_t, kBlockEntries> offsets{};
        std::array<uint32_t, kBlockEntries> sizes{};
        int16_t count = 0;
        int32_t next = kFirstBlock;
    };

    void open();
    bool usable() const;
    bool createStructure();
    bool readBlock(int32_t offset, FreeBlock& block);
    bool writeBlock(int32_t offset, const FreeBlock& block);
    bool loadBlock(int32_t offset);
    bool writeWordAt(int32_t offset, int32_t value);
    bool isBlockOffset(int32_t offset) const;
    int maxBlocks() const;
    bool unlinkEmptyBlock();
    bool freeArea(int32_t start, int32_t length);
    void removeEntry(int index);
    bool failNoCreator(uint16_t classId);
    KitCollectable* readBody(KitCollectable* target);

    std::string fileName_; // empty for a file handed in
    std::unique_ptr<KitBinaryFile> file_;
    bool existed_ = false;
    bool failed_ = false;
    int32_t startOffset_ = kNoOffset;
    int32_t endOfData_ = kNoOffset;
    int32_t currentOffset_ = kFirstBlock;
    FreeBlock current_;
};
