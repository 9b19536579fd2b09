/*
 * Manages a record file: a 10-byte header, a first free-list block at offset 10, and behind it
 * chunks that each begin with a 4-byte length. Callers hold payload offsets, 4 bytes past the
 * chunk start, while the free list holds chunk starts and sizes that include the length word.
 * allocate() takes space from the free list or the end of the data, and deallocate() returns it
 * through freeArea(). One block of the circular free list is held in memory as current_ with its
 * place in currentOffset_, and each change to it must be written back. Object bodies are read and
 * written at the current file position, so a caller seeks to the payload first. The first error
 * reported through fail() stops all later work by this manager.
 */
#include "foundation/GFileSpaceManager.h"

#include "foundation/MPersistent.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitReferenceTables.h"
#include "platform/win16/PlatformDiagnostics.h"
#include "platform/win16/PlatformFiles.h"

#include <cstdio>
#include <limits>
#include <new>

namespace {

constexpr uint16_t kBlockMagic = 0x1235;
// A free-list block covers its chunk from the very start, length word included, so it asks for 4
// bytes less than its size and allocate() adds them back.
constexpr int32_t kBlockChunkRequest = GFileSpaceManager::kFreeBlockSize - 4;
// A remainder smaller than this is handed out with the chunk instead of staying free.
constexpr uint32_t kSmallestRemainder = 8;
// Class id word of a back-reference in an object body.
constexpr uint16_t kReferenceTag = 0xFFFF;

// Both numbers are taken as long so that %ld fits whatever integer type the caller passes; a
// pattern with a single %ld ignores the second.
std::string format(const char* pattern, long first, long second = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

} // namespace

GFileSpaceManager::GFileSpaceManager(const std::string& fileName, bool writeThrough)
    : fileName_(fileName) {
    // Asked before the file is opened, because opening may create it.
    existed_ = platform::fileExists(fileName);
    file_ = std::make_unique<KitBinaryFile>(fileName, KitBinaryFile::Mode::ReadWrite,
                                            KitBinaryFile::Access::Image);
    file_->setWriteThrough(writeThrough);
    open();
}

// fileName_ stays empty here, and erase() takes that as the sign that there is no file on disk to
// delete.
GFileSpaceManager::GFileSpaceManager(std::unique_ptr<KitBinaryFile> file, bool existed)
    : file_(std::move(file)), existed_(existed) {
    open();
}

GFileSpaceManager::~GFileSpaceManager() = default;

void GFileSpaceManager::open() {
    if (!hasFile()) {
        startOffset_ = endOfData_ = kNoOffset;
        return;
    }
    const int32_t size = file_->size();
    // A file of size 0 is new: it gets its header and first block here. A file with content must
    // pass the checks below instead.
    if (size == 0) {
        createStructure();
        return;
    }
    if (size < 0) {
        fail("[READERR] Read error");
        return;
    }
    if (!seekOwn(0)) {
        return;
    }
    uint16_t blockSize = 0;
    file_->readI32(startOffset_);
    file_->readI32(endOfData_);
    file_->readU16(blockSize);
    if (!checkOwnRead()) {
        return;
    }
    if (blockSize != kFreeBlockSize) {
        fail(format("[FLIST] Free list size error: expected %ld, got %ld", kFreeBlockSize,
                    blockSize));
        return;
    }
    // The data may end before the file does, because freeing the last chunk lowers endOfData_
    // without shortening the file, but it must not end behind it. A start offset names a payload,
    // so the lowest one leaves 4 bytes for the length word.
    if (endOfData_ < kEmptyFileSize || endOfData_ > size ||
        (startOffset_ != kNoOffset &&
         (startOffset_ < kEmptyFileSize + 4 || startOffset_ >= endOfData_))) {
        fail(format("[HEADER] Bad record file header: start %ld, end %ld", startOffset_,
                    endOfData_));
        return;
    }
    loadBlock(kFirstBlock);
}

bool GFileSpaceManager::usable() const {
    return hasFile() && !hasError() && endOfData_ >= kEmptyFileSize;
}

bool GFileSpaceManager::hasError() const {
    // Combines this manager's own lasting flag with the state of the file, so either kind of
    // failure blocks further work.
    return failed_ || !file_ || file_->failed();
}

bool GFileSpaceManager::atEnd() const {
    return file_ && file_->eof();
}

// Unlike seekOwn(), this returns a failed seek to the caller without a diagnostic and without
// setting failed_.
bool GFileSpaceManager::seekTo(int32_t offset) {
    return file_ && file_->seek(offset);
}

bool GFileSpaceManager::flush() {
    return file_ && file_->flush();
}

bool GFileSpaceManager::erase() {
    if (!hasFile()) {
        return false;
    }
    startOffset_ = endOfData_ = kNoOffset;
    if (fileName_.empty()) {
        // A file in memory is replaced by a fresh one. Neither branch writes a header, which
        // open() builds for a file of size 0.
        file_ = std::make_unique<KitBinaryFile>();
        return true;
    }
    // The file object is released before the deletion, so that the file is no longer held open
    // when it is deleted.
    file_.reset();
    const bool deleted = platform::deleteFile(fileName_);
    file_ = std::make_unique<KitBinaryFile>(fileName_, KitBinaryFile::Mode::Create,
                                            KitBinaryFile::Access::Image);
    return deleted && file_->isOpen();
}

bool GFileSpaceManager::failNoCreator(uint16_t classId) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "[NOCREATE] RWFactory: no create function for class with ID %hu (0x%hx)", classId,
                  classId);
    return fail(text);
}

// Returns false in every case, so that a check can be written as "condition || fail(...)" and its
// result returned directly.
bool GFileSpaceManager::fail(const std::string& message) {
    failed_ = true;
    platform::reportDiagnostic(message);
    return false;
}

bool GFileSpaceManager::seekOwn(int32_t offset) {
    return file_->seek(offset) || fail("[SEEKERR] Seek error");
}

bool GFileSpaceManager::checkOwnRead() {
    // The failed state stays with the file, so one check after a run of reads covers them all.
    // Values read before the check must not be used until it has passed.
    return !file_->failed() || fail("[READERR] Read error");
}

bool GFileSpaceManager::checkOwnWrite() {
    return !file_->failed() || fail("[WRITEERR] Write error");
}

// ---- header and free-list blocks ----

bool GFileSpaceManager::createStructure() {
    startOffset_ = kNoOffset;
    endOfData_ = kEmptyFileSize;
    if (!seekOwn(0)) {
        return false;
    }
    // This order fixes the header layout: start offset at 0, end of data at 4, block size at 8.
    // writeWordAt(0, ...) and writeWordAt(4, ...) later update the first two in place.
    file_->writeI32(startOffset_);
    file_->writeI32(endOfData_);
    file_->writeU16(kFreeBlockSize);
    if (!checkOwnWrite()) {
        return false;
    }
    current_ = FreeBlock{};
    currentOffset_ = kFirstBlock;
    return writeBlock(currentOffset_, current_);
}

bool GFileSpaceManager::writeWordAt(int32_t offset, int32_t value) {
    if (!seekOwn(offset)) {
        return false;
    }
    file_->writeI32(value);
    return checkOwnWrite();
}

// A block lies at 10 or at the start of a chunk that holds it whole.
bool GFileSpaceManager::isBlockOffset(int32_t offset) const {
    return offset == kFirstBlock ||
           (offset >= kEmptyFileSize && int64_t(offset) + kFreeBlockSize <= endOfData_);
}

// More blocks than this cannot be in the file: a longer walk of the chain is a cycle.
int GFileSpaceManager::maxBlocks() const {
    // The first block counts as 1; the others must lie behind kEmptyFileSize without overlapping,
    // so the division gives their largest number.
    return 1 + (endOfData_ - kEmptyFileSize) / kFreeBlockSize;
}

bool GFileSpaceManager::readBlock(int32_t offset, FreeBlock& block) {
    if (!isBlockOffset(offset)) {
        return fail(format("[FLIST] Bad free list block at %ld", offset));
    }
    if (!seekOwn(offset)) {
        return false;
    }
    file_->readU16(block.magic);
    // All entries are read whatever the count says, because a block has a fixed size in the file.
    // The order of fields must match writeBlock().
    for (int32_t& entry : block.offsets) {
        file_->readI32(entry);
    }
    for (uint32_t& entry : block.sizes) {
        file_->readU32(entry);
    }
    file_->readI16(block.count);
    file_->readI32(block.next);
    if (!checkOwnRead()) {
        return false;
    }
    if (block.magic != kBlockMagic) {
        return fail(
            format("[MAGIC] Bad magic number: %ld (should be %ld)", block.magic, kBlockMagic));
    }
    // The count is checked before it bounds the loop. Each listed area must lie behind the first
    // block, be a multiple of 4 bytes long and end within the data; the sum is made in 64 bits so
    // that a huge size cannot wrap round and pass.
    bool sound = block.count >= 0 && block.count <= kBlockEntries && isBlockOffset(block.next);
    for (int i = 0; sound && i < block.count; ++i) {
        sound = block.offsets[i] >= kEmptyFileSize && block.sizes[i] >= 4 &&
                block.sizes[i] % 4 == 0 &&
                int64_t(block.offsets[i]) + block.sizes[i] <= int64_t(endOfData_);
    }
    return sound || fail(format("[FLIST] Bad free list block at %ld", offset));
}

bool GFileSpaceManager::writeBlock(int32_t offset, const FreeBlock& block) {
    if (!seekOwn(offset)) {
        return false;
    }
    file_->writeU16(block.magic);
    for (int32_t entry : block.offsets) {
        file_->writeI32(entry);
    }
    for (uint32_t entry : block.sizes) {
        file_->writeU32(entry);
    }
    file_->writeI16(block.count);
    file_->writeI32(block.next);
    return checkOwnWrite();
}

bool GFileSpaceManager::loadBlock(int32_t offset) {
    // Read into a local block first, so that after a failure current_ and currentOffset_ still
    // belong together.
    FreeBlock block;
    if (!readBlock(offset, block)) {
        return false;
    }
    current_ = block;
    currentOffset_ = offset;
    return true;
}

void GFileSpaceManager::removeEntry(int index) {
    // Moves the later entries down one place, which keeps them in ascending order. Only the block
    // in memory changes; the caller must write it back.
    for (int i = index; i + 1 < current_.count; ++i) {
        current_.offsets[i] = current_.offsets[i + 1];
        current_.sizes[i] = current_.sizes[i + 1];
    }
    --current_.count;
}

// ---- allocation ----

int32_t GFileSpaceManager::allocate(uint32_t size) {
    if (!usable()) {
        return kNoOffset;
    }
    // Keeps both the rounding and the new end of data within 31 bits. With the data ending at
    // 1000, the largest size is 2147482640; it becomes a chunk of 2147482644 bytes ending at
    // 2147483644.
    if (size > uint32_t(std::numeric_limits<int32_t>::max()) - 7u - uint32_t(endOfData_)) {
        fail(format("[ALLOC] Chunk too large: %ld bytes", long(size)));
        return kNoOffset;
    }
    // Adds the 4-byte length word and rounds up to a multiple of 4: 10 bytes give 17 and then 16,
    // and 0 bytes give 4.
    uint32_t request = (size + 7u) & ~3u;

    // First fit, block by block, from the current block round the chain.
    const int32_t firstBlock = currentOffset_;
    int found = -1;
    for (int walked = 0;; ++walked) {
        for (int i = 0; i < current_.count && found < 0; ++i) {
            if (current_.sizes[i] >= request) {
                found = i;
            }
        }
        // Coming round to the starting block without a find means that no listed area is large
        // enough, and the chunk goes to the end of the data.
        if (found >= 0 || current_.next == firstBlock) {
            break;
        }
        // A damaged chain can loop without passing the starting block again, so the walk is also
        // limited by the number of blocks the file can hold.
        if (walked >= maxBlocks()) {
            fail("[FLIST] Free list chain does not close");
            return kNoOffset;
        }
        if (!loadBlock(current_.next)) {
            return kNoOffset;
        }
    }

    int32_t chunk;
    if (found >= 0) {
        chunk = current_.offsets[found];
        // For a request of 16, a free area of 24 leaves 8 bytes listed, while one of 20 would
        // leave only 4 and is handed out whole. The request grows to 20 then, so the length word
        // records the true size and freeing returns all of it.
        if (current_.sizes[found] - request < kSmallestRemainder) {
            request = current_.sizes[found];
            removeEntry(found);
        } else {
            // The chunk is cut from the front of the area, so the remainder keeps its place in the
            // ascending order.
            current_.offsets[found] += int32_t(request);
            current_.sizes[found] -= request;
        }
        // An emptied block leaves the chain, except when it is the block at 10 and the only one,
        // since the file must keep at least that block.
        const bool onlyBlock = currentOffset_ == kFirstBlock && current_.next == kFirstBlock;
        const bool kept = current_.count > 0 || onlyBlock;
        if (kept ? !writeBlock(currentOffset_, current_) : !unlinkEmptyBlock()) {
            return kNoOffset;
        }
    } else {
        chunk = endOfData_;
    }

    // The length counts its own 4 bytes; deallocate() reads it back to learn how much to free.
    if (!writeWordAt(chunk, int32_t(request))) {
        return kNoOffset;
    }
    // A chunk at the end reaches the end of the file before the header counts it, so that the
    // file is never shorter than endOfData, whatever the caller writes and whatever fails.
    if (found < 0) {
        // A chunk of 4 bytes is only its length word, which has already reached the end. Otherwise
        // one zero in the last byte extends the file: a chunk of 16 at 1000 writes it at 1015, and
        // the data then ends at 1016.
        if (request > 4) {
            if (!seekOwn(chunk + int32_t(request) - 1)) {
                return kNoOffset;
            }
            file_->writeU8(0);
            if (!checkOwnWrite()) {
                return kNoOffset;
            }
        }
        endOfData_ += int32_t(request);
        if (!writeWordAt(4, endOfData_)) {
            return kNoOffset;
        }
    }
    // The first chunk handed out becomes the start chunk and its payload offset goes into the
    // header. deallocate() leaves that chunk in place.
    if (startOffset_ == kNoOffset) {
        startOffset_ = chunk + 4;
        if (!writeWordAt(0, startOffset_)) {
            return kNoOffset;
        }
    }
    return chunk + 4;
}

// Takes the emptied current block out of the chain and gives its space back.
bool GFileSpaceManager::unlinkEmptyBlock() {
    if (currentOffset_ == kFirstBlock) {
        // The first block stays at 10: it takes over the content of the next one.
        const int32_t next = current_.next;
        if (!loadBlock(next)) {
            return false;
        }
        // The content of the next block is now in memory and is written over the block at 10. It
        // brings its own link along, so the next block drops out of the chain and its old place
        // can be freed.
        currentOffset_ = kFirstBlock;
        return writeBlock(kFirstBlock, current_) && freeArea(next, kFreeBlockSize);
    }
    const int32_t empty = currentOffset_;
    const int32_t after = current_.next;
    if (!loadBlock(kFirstBlock)) {
        return false;
    }
    // The links lead only forward, so the block before the empty one is found by walking from 10.
    // It is left as the current block, ready to have its link changed.
    for (int walked = 0; current_.next != empty; ++walked) {
        if (walked >= maxBlocks() || current_.next == kFirstBlock) {
            return fail("[FLIST] Free list chain does not close");
        } else if (!loadBlock(current_.next)) {
            return false;
        }
    }
    current_.next = after;
    // The new link is written before the space is freed, because freeArea() walks the chain and
    // could otherwise put an entry into the very block that is going away.
    return writeBlock(currentOffset_, current_) && freeArea(empty, kFreeBlockSize);
}

// ---- freeing ----

bool GFileSpaceManager::deallocate(int32_t payload) {
    // Neither case is an error: there is nothing to free, or it is the start chunk, which the
    // header refers to and which stays for the life of the file.
    if (payload == kNoOffset || payload == startOffset_) {
        return true;
    }
    if (!usable()) {
        return false;
    }
    const int32_t start = payload - 4;
    // A payload may lie exactly at endOfData_: a chunk of size 0 has only its length word, so its
    // payload offset equals its end.
    if (payload < kEmptyFileSize + 4 || payload > endOfData_) {
        return fail(format("[CHUNK] Bad chunk at %ld", payload));
    }
    int32_t length = 0;
    if (!seekOwn(start)) {
        return false;
    }
    file_->readI32(length);
    if (!checkOwnRead()) {
        return false;
    }
    // The length comes from the file, so it is checked before it is used to free anything.
    if (length <= 0 || length % 4 != 0 || int64_t(start) + length > endOfData_) {
        return fail(format("[CHUNK] Bad chunk length %ld at %ld", length, payload));
    }
    return freeArea(start, length);
}

bool GFileSpaceManager::freeArea(int32_t start, int32_t length) {
    // An area at the end of the data is not listed; the end simply moves back to its start, and
    // later chunks grow from there.
    if (start + length >= endOfData_) {
        endOfData_ = start;
        return writeWordAt(4, endOfData_);
    }
    const int32_t firstBlock = currentOffset_;
    for (int walked = 0;; ++walked) {
        FreeBlock& block = current_;
        for (int i = 0; i < block.count; ++i) {
            const int64_t end = int64_t(block.offsets[i]) + block.sizes[i];
            // Two areas overlap when each starts before the other ends. With 100 to 116 free,
            // freeing 8 bytes at 104 is refused, which catches a chunk freed twice.
            if (start < end && block.offsets[i] < start + length) {
                return fail(format("[CHUNK] Chunk at %ld is free already", start + 4));
            }
            // The area directly follows this entry, which grows over it and may now touch the next
            // one: with entries at 100 (16 bytes) and 124, freeing 8 bytes at 116 joins all three
            // into one.
            if (start == end) {
                block.sizes[i] += uint32_t(length);
                if (i + 1 < block.count &&
                    int64_t(block.offsets[i]) + block.sizes[i] == block.offsets[i + 1]) {
                    block.sizes[i] += block.sizes[i + 1];
                    removeEntry(i + 1);
                }
                return writeBlock(currentOffset_, block);
            }
            // The area ends where this entry begins, so the entry moves down to cover it. The
            // entry before needs no check, since one that ended at start would have been joined a
            // turn earlier.
            if (start + length == block.offsets[i]) {
                block.offsets[i] = start;
                block.sizes[i] += uint32_t(length);
                return writeBlock(currentOffset_, block);
            }
        }
        if (block.count < kBlockEntries) {
            // Inserted in ascending order of offset, on which the joining above depends: it looks
            // for a neighbour only in the next entry of the same block.
            int at = 0;
            while (at < block.count && block.offsets[at] <= start) {
                ++at;
            }
            for (int j = block.count; j > at; --j) {
                block.offsets[j] = block.offsets[j - 1];
                block.sizes[j] = block.sizes[j - 1];
            }
            block.offsets[at] = start;
            block.sizes[at] = uint32_t(length);
            ++block.count;
            return writeBlock(currentOffset_, block);
        }
        if (block.next == firstBlock) {
            break;
        }
        if (walked >= maxBlocks()) {
            return fail("[FLIST] Free list chain does not close");
        }
        if (!loadBlock(block.next)) {
            return false;
        }
    }

    // Every block is full: a new block, in a chunk of its own, takes the area.
    const int32_t payload = allocate(kBlockChunkRequest);
    if (payload == kNoOffset) {
        return false;
    }
    FreeBlock fresh;
    // allocate() may have made another block current, so the new block is linked in behind
    // whichever one is current now.
    fresh.next = current_.next;
    fresh.offsets[0] = start;
    fresh.sizes[0] = uint32_t(length);
    fresh.count = 1;
    // The block starts at the chunk start, 4 bytes before the payload, and so overwrites the
    // length word.
    current_.next = payload - 4;
    if (!writeBlock(currentOffset_, current_) || !writeBlock(payload - 4, fresh)) {
        return false;
    }
    // The new block becomes current because it has room, so the next area to be freed finds a
    // place without a walk.
    current_ = fresh;
    currentOffset_ = payload - 4;
    return true;
}

// ---- object bodies ----

bool GFileSpaceManager::writeObjectBody(const KitCollectable* object) {
    if (!hasFile() || hasError()) {
        return false;
    }
    // Refused when writing because readBody() creates no object for such an id.
    if (object && kitIsNamedClassId(object->isA())) {
        return fail(format("[CLASS] Class id %ld cannot be stored", object->isA()));
    }
    // Written at the current position with no check against the chunk's end, so the chunk must
    // have been allocated with at least objectBodySize() bytes for the same object.
    kitStore(*file_, object);
    return checkOwnWrite();
}

uint32_t GFileSpaceManager::objectBodySize(const KitCollectable* object) const {
    return kitRecursiveStoreSize(object);
}

MPersistent* GFileSpaceManager::readObjectBody(MPersistent* target) {
    // The cast holds because readBody() returns either the target given here or an object it has
    // already found to be an MPersistent. Without a target the object is new and belongs to the
    // caller.
    return static_cast<MPersistent*>(readBody(target));
}

bool GFileSpaceManager::readObjectBodyInto(KitCollectable& target) {
    // On false the target may be partly changed, since its members are read straight into it.
    return readBody(&target) != nullptr;
}

// Without a target only a persistent object is made.
KitCollectable* GFileSpaceManager::readBody(KitCollectable* target) {
    if (!hasFile() || hasError()) {
        return nullptr;
    }
    KitBinaryFile& file = *file_;
    const int32_t bodyStart = file.position();
    uint32_t tag = 0;
    uint16_t id = 0;
    if (!file.readU32(tag)) {
        return nullptr;
    }
    if (tag != kKitStoreMagic) {
        fail(format("[MAGIC] Bad magic number: %ld (should be %ld)", long(tag), kKitStoreMagic));
        return nullptr;
    }
    if (!file.readU16(id)) {
        return nullptr;
    }
    if (id == kReferenceTag) {
        // Only the null object can be named before any object of the body was read.
        uint16_t reference = 0;
        // A stored null object is a valid result without a target: null is returned and no error
        // is set. With a target there is nothing to fill it from, so that counts as an error.
        if (file.readU16(reference) && (reference != 0 || target)) {
            fail("[REF] Bad persistence reference");
        }
        return nullptr;
    }

    KitCollectable* object = target;
    // The class must match exactly, because the body holds the fields of that one class.
    if (target && target->isA() != id) {
        fail(format("[CLASS] Body holds class %ld, not class %ld", id, target->isA()));
        return nullptr;
    }
    if (!target) {
        KitCollectable* made =
            kitIsNamedClassId(id) ? nullptr : KitClassRegistry::active().create(id);
        // The registry can also make objects that are not persistent; those are deleted here and
        // reported as having no creator.
        object = dynamic_cast<MPersistent*>(made);
        if (!object) {
            delete made;
            failNoCreator(id);
            return nullptr;
        }
    }

    // The body's own reference table: the object is number 1, its members follow.
    KitRestoreTable::Failure failure = KitRestoreTable::Failure::None;
    uint16_t failedClassId = 0;
    bool read = false;
    try {
        KitRestoreTable table;
        std::size_t index = 0;
        if (table.begin(object, index)) {
            // The file points at a table on this stack frame while the members are read, so the
            // pointer must be cleared on each way out before the table is gone.
            file.tableSlots().restore = &table;
            // Failing here, the body fails as on any bad read: the table deletes only the
            // members still being read, and the object is left to the code below.
            try {
                object->restoreGuts(file);
            } catch (const std::bad_alloc&) {
                file.setFailed();
            }
            file.tableSlots().restore = nullptr;
            // The file's state decides whether the object was read whole; finish() or drop() then
            // closes its entry in the table.
            read = !file.failed();
            if (read) {
                table.finish(index);
            } else {
                table.drop(index);
            }
        }
        // Copied out because the table ends with this block, while the reason is needed for the
        // diagnostic below.
        failure = table.failure;
        failedClassId = table.failedClassId;
    } catch (const std::bad_alloc&) {
        file.tableSlots().restore = nullptr;
        file.setFailed();
    }
    if (read) {
        return object;
    }
    // Only an object made here is deleted; a target stays with its caller.
    if (!target) {
        delete object;
    }
    // The most specific reason is reported first, and an end of file gets no diagnostic of its own
    // here.
    if (failure == KitRestoreTable::Failure::NoCreator) {
        failNoCreator(failedClassId);
    } else if (failure == KitRestoreTable::Failure::BadReference) {
        fail("[REF] Bad persistence reference");
    } else if (!file.eof()) {
        fail(format("[BODY] Bad object body at %ld", bodyStart));
    }
    return nullptr;
}
