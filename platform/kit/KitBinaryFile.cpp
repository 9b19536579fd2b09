/*
 * Gives one read, write and seek interface over three kinds of storage: a byte vector, a disk file
 * held whole as an image, and a disk stream with an optional buffer of small writes. The vector
 * and the image share memory_ and memoryPos_, and the image also tracks a range of changed bytes
 * that storeImage writes back. On a stream, pending bytes must be passed on before the stream is
 * asked for its position, moved or read. The typed calls end in readRaw and writeRaw, where an
 * earlier failure makes later transfers fail too, so a caller may check once after a series of
 * them.
 */
#include "platform/kit/KitBinaryFile.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/kit/KitWriteFault.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {
// Offsets are handed out as signed 32-bit values, so a position or size beyond 2147483647 cannot
// be reported.
constexpr std::int32_t kMaxOffset = std::numeric_limits<std::int32_t>::max();

// "w+b" empties an existing file, whereas "r+b" keeps the contents but needs the file to exist.
const char* openMode(KitBinaryFile::Mode mode) {
    switch (mode) {
    case KitBinaryFile::Mode::ReadOnly:
        return "rb";
    case KitBinaryFile::Mode::Create:
        return "w+b";
    case KitBinaryFile::Mode::ReadWrite:
        break;
    }
    return "r+b";
}
} // namespace

KitBinaryFile::KitBinaryFile(std::vector<std::uint8_t> contents)
    : inMemory_(true), memory_(std::move(contents)) {}

KitBinaryFile::KitBinaryFile(const std::string& name, Mode mode, Access access) : inMemory_(false) {
    if (mode != Mode::Create || kitCreateAllowed(KitFileKind::Record)) {
        disk_ = std::fopen(name.c_str(), openMode(mode));
    }
    // "r+b" does not create a file, so ReadWrite falls back to creating one, under the same
    // permission check as Create.
    if (disk_ == nullptr && mode == Mode::ReadWrite && kitCreateAllowed(KitFileKind::Record)) {
        disk_ = std::fopen(name.c_str(), "w+b");
    }
    if (disk_ == nullptr) {
        failed_ = true;
    } else if (access == Access::Image &&
               // The image is the buffer: its whole read and each write-back of its changed
               // bytes go to the disk as one call, not in stream-buffer pieces.
               (std::setvbuf(disk_, nullptr, _IONBF, 0) != 0 ||
                !loadImage(mode != Mode::ReadOnly))) {
        std::fclose(disk_);
        disk_ = nullptr;
        failed_ = true;
    } else if (access == Access::Buffered) {
        // The file's own buffer takes the small values with a copy each; the stream gets them
        // in one call when it fills or a flush, seek or read comes.
        pending_.reset(new (std::nothrow) std::uint8_t[kPendingBytes]);
        // Without the buffer the stream keeps its own buffering, and small writes go to fwrite
        // directly.
        if (pending_ != nullptr) {
            std::setvbuf(disk_, nullptr, _IONBF, 0);
        }
        writeThrough_ = false;
    }
}

// A failure here reaches nobody; a caller that needs the outcome must call flush before the object
// goes away.
KitBinaryFile::~KitBinaryFile() {
    if (disk_ != nullptr) {
        if (image_) {
            storeImage();
        }
        passPending();
        std::fclose(disk_);
    }
}

bool KitBinaryFile::passPending() {
    if (pendingCount_ == 0) {
        return true;
    }
    const std::size_t count = pendingCount_;
    // The count is cleared before the write, so a failed block is not sent a second time by a
    // later flush or the destructor.
    pendingCount_ = 0;
    if (std::fwrite(pending_.get(), 1, count, disk_) != count) {
        failed_ = true;
        return false;
    }
    return true;
}

// image_ is set only at the very end, so a load that fails part way never counts as an image; the
// constructor then closes the file.
bool KitBinaryFile::loadImage(bool writable) {
    if (std::fseek(disk_, 0, SEEK_END) != 0) {
        return false;
    }
    const long end = std::ftell(disk_);
    if (end < 0 || end > kMaxOffset || std::fseek(disk_, 0, SEEK_SET) != 0) {
        return false;
    }
    try {
        memory_.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!memory_.empty() &&
        std::fread(memory_.data(), 1, memory_.size(), disk_) != memory_.size()) {
        return false;
    }
    // A large image keeps no copy: allocating one as large at each open costs more than the
    // writes it could leave out.
    constexpr std::size_t kCopiedImageBytes = 32 * 1024;
    if (writable && memory_.size() <= kCopiedImageBytes) {
        try {
            onDisk_ = memory_;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    image_ = true;
    return true;
}

// The changed range runs from dirtyFrom_ up to but not including dirtyTo_, and SIZE_MAX with 0
// stands for empty. If bytes 100 to 139 of a 200-byte image were rewritten but only byte 120
// differs from the copy, from moves up to 120, to moves down to 121, and one byte goes to the
// disk.
bool KitBinaryFile::storeImage() {
    if (dirtyFrom_ >= dirtyTo_) {
        return true;
    }
    std::size_t from = dirtyFrom_;
    std::size_t to = std::min(dirtyTo_, memory_.size());
    dirtyFrom_ = SIZE_MAX;
    dirtyTo_ = 0;
    // Only the bytes between the first and the last that differ from the disk's go out.
    // Compared a block at a time first: a page store's image is thousands of bytes.
    constexpr std::size_t kBlock = 64;
    const std::uint8_t* mine = memory_.data();
    const std::uint8_t* disk = onDisk_.data();
    const std::size_t same = std::min(to, onDisk_.size());
    while (from + kBlock <= same && std::memcmp(mine + from, disk + from, kBlock) == 0) {
        from += kBlock;
    }
    while (from < same && mine[from] == disk[from]) {
        ++from;
    }
    // The tail is trimmed only when the range ends inside the copy. Bytes past the copy's end
    // extend the file and must go out even if nothing else changed.
    if (to <= onDisk_.size()) {
        while (to >= from + kBlock &&
               std::memcmp(mine + to - kBlock, disk + to - kBlock, kBlock) == 0) {
            to -= kBlock;
        }
        while (to > from && mine[to - 1] == disk[to - 1]) {
            --to;
        }
    }
    if (from >= to) {
        return true;
    }
    const std::size_t count = to - from;
    if (std::fseek(disk_, static_cast<long>(from), SEEK_SET) != 0 ||
        std::fwrite(memory_.data() + from, 1, count, disk_) != count || std::fflush(disk_) != 0) {
        return false;
    }
    // An empty copy means there is nothing to compare with, as for a large image or a file that
    // was empty when opened. No bytes are then left out of the changed range.
    if (onDisk_.empty()) {
        return true;
    }
    try {
        if (onDisk_.size() < to) {
            onDisk_.resize(to);
        }
    } catch (const std::bad_alloc&) {
        // Without a copy every later write-back goes out whole.
        onDisk_.clear();
        onDisk_.shrink_to_fit();
        return true;
    }
    std::memcpy(onDisk_.data() + from, memory_.data() + from, count);
    return true;
}

std::int32_t KitBinaryFile::position() {
    if (worksInMemory()) {
        return memoryPos_ > static_cast<std::size_t>(kMaxOffset)
                   ? -1
                   : static_cast<std::int32_t>(memoryPos_);
    }
    // Pending bytes count towards the position: with the stream at 100 and 12 bytes pending the
    // answer is 112, which ftell gives only after they are passed on.
    long pos = disk_ != nullptr && passPending() ? std::ftell(disk_) : -1;
    if (pos < 0 || pos > kMaxOffset) {
        failed_ = true;
        return -1;
    }
    return static_cast<std::int32_t>(pos);
}

bool KitBinaryFile::seek(std::int32_t offset) {
    if (offset < 0 || !isOpen()) {
        failed_ = true;
        return false;
    }
    // Only the end-of-file mark is cleared; failed_ stays set, so reads and writes after a failure
    // still fail.
    eof_ = false;
    if (worksInMemory()) {
        // A position past the end is accepted. A read there comes up short, and a write first
        // fills the gap with zeros.
        memoryPos_ = static_cast<std::size_t>(offset);
        return true;
    }
    if (!passPending() || std::fseek(disk_, offset, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    // The fseek above already satisfies the C rule for changing between writing and reading, so
    // the next read need not reposition.
    lastWasWrite_ = false;
    return true;
}

bool KitBinaryFile::seekToEnd() {
    std::int32_t end = size();
    return end >= 0 && seek(end);
}

std::int32_t KitBinaryFile::size() {
    if (worksInMemory()) {
        return memory_.size() > static_cast<std::size_t>(kMaxOffset)
                   ? -1
                   : static_cast<std::int32_t>(memory_.size());
    }
    if (disk_ == nullptr || !passPending()) {
        return -1;
    }
    // The size is found by moving to the end, so the old position is kept and restored afterwards.
    long here = std::ftell(disk_);
    if (here < 0 || std::fseek(disk_, 0, SEEK_END) != 0) {
        return -1;
    }
    long end = std::ftell(disk_);
    std::fseek(disk_, here, SEEK_SET);
    lastWasWrite_ = false;
    return end < 0 || end > kMaxOffset ? -1 : static_cast<std::int32_t>(end);
}

bool KitBinaryFile::flush() {
    if (inMemory_) {
        return !failed_;
    }
    // storeImage flushes the stream itself after writing, so only the stream path calls fflush
    // here.
    if (disk_ == nullptr || (image_ ? !storeImage() : !passPending() || std::fflush(disk_) != 0)) {
        failed_ = true;
        return false;
    }
    return !failed_;
}

// A read gives all its bytes or none: asking for 4 with 3 left returns false, clears all 4 bytes
// of the buffer, and sets both failed_ and eof_. The position still moves past the 3 bytes.
bool KitBinaryFile::readRaw(void* data, std::size_t count) {
    if (failed_ || !isOpen()) {
        failed_ = true;
        if (count > 0) {
            std::memset(data, 0, count);
        }
        return false;
    }
    // An empty run (its buffer may be null) moves nothing.
    if (count == 0) {
        return true;
    }
    std::size_t got = 0;
    if (worksInMemory()) {
        std::size_t avail = memoryPos_ < memory_.size() ? memory_.size() - memoryPos_ : 0;
        got = count < avail ? count : avail;
        if (got > 0) {
            std::memcpy(data, memory_.data() + memoryPos_, got);
        }
        memoryPos_ += got;
    } else {
        if (lastWasWrite_) {
            lastWasWrite_ = false;
            if (!passPending()) {
                std::memset(data, 0, count);
                return false;
            }
            // C requires a flush or reposition between writing and reading on an update stream; a
            // seek by 0 does this without moving.
            std::fseek(disk_, 0, SEEK_CUR);
        }
        got = std::fread(data, 1, count, disk_);
    }
    if (got < count) {
        std::memset(data, 0, count);
        failed_ = eof_ = true;
        return false;
    }
    return true;
}

bool KitBinaryFile::writeRaw(const void* data, std::size_t count) {
    // A write larger than the budget is refused whole. With a budget of 10, a write of 6 leaves 4,
    // and a following write of 5 stores nothing and sets failed_. SIZE_MAX means no limit and is
    // never reduced.
    if (failed_ || !isOpen() || count > writeBudget_) {
        failed_ = true;
        return false;
    }
    if (writeBudget_ != SIZE_MAX) {
        writeBudget_ -= count;
    }
    if (count == 0) {
        return true;
    }
    if (inMemory_) {
        return writeMemory(data, count);
    }
    if (image_) {
        // Written through, a full disk fails the write that meets it.
        const std::size_t from = memoryPos_;
        if (!kitWriteAllowed(KitFileKind::Record) || !writeMemory(data, count)) {
            failed_ = true;
            return false;
        }
        // writeMemory has moved memoryPos_ to the end of the new bytes, which is why the start was
        // saved before the call.
        dirtyFrom_ = std::min(dirtyFrom_, from);
        dirtyTo_ = std::max(dirtyTo_, memoryPos_);
        if (writeThrough_ && !storeImage()) {
            failed_ = true;
            return false;
        }
        return true;
    }
    // The same C rule applies from reading to writing, so the first write after a read repositions
    // in place.
    if (!lastWasWrite_) {
        std::fseek(disk_, 0, SEEK_CUR);
        lastWasWrite_ = true;
    }
    // A value is never split: if it does not fit in the space left, the whole buffer is passed on
    // first and the value starts an empty one.
    if (pending_ != nullptr && !writeThrough_ && count <= kPendingBytes) {
        if (!kitWriteAllowed(KitFileKind::Record) ||
            (kPendingBytes - pendingCount_ < count && !passPending())) {
            failed_ = true;
            return false;
        }
        std::memcpy(pending_.get() + pendingCount_, data, count);
        pendingCount_ += count;
        return true;
    }
    // Large or written-through data bypasses the buffer, so older pending bytes must leave first
    // to keep the file in order.
    if (!passPending()) {
        return false;
    }
    // Written through, a full disk fails the write that meets it rather than a later flush or
    // the close.
    if (!kitWriteAllowed(KitFileKind::Record) || std::fwrite(data, 1, count, disk_) != count ||
        (writeThrough_ && std::fflush(disk_) != 0)) {
        failed_ = true;
        return false;
    }
    return true;
}

// Reserves existing bytes for the caller to fill in directly and moves past them. Null means the
// caller has to use an ordinary write, as for data that would grow the vector, a limited budget or
// a written-through image. The changed range is marked before the bytes are stored, so they must
// be filled in before the next flush, and before any write that could reallocate memory_.
std::uint8_t* KitBinaryFile::putInMemory(std::size_t count) {
    if (failed_ || writeBudget_ != SIZE_MAX || (image_ && writeThrough_) || !worksInMemory() ||
        memoryPos_ > memory_.size() || memory_.size() - memoryPos_ < count) {
        return nullptr;
    }
    if (image_) {
        if (!kitWriteAllowed(KitFileKind::Record)) {
            failed_ = true;
            return nullptr;
        }
        dirtyFrom_ = std::min(dirtyFrom_, memoryPos_);
        dirtyTo_ = std::max(dirtyTo_, memoryPos_ + count);
    }
    std::uint8_t* at = memory_.data() + memoryPos_;
    memoryPos_ += count;
    return at;
}

bool KitBinaryFile::writeMemory(const void* data, std::size_t count) {
    if (memoryPos_ + count > static_cast<std::size_t>(kMaxOffset)) {
        failed_ = true;
        return false;
    }
    try {
        // Only the part past the end grows the vector: writing 4 bytes at position 8 of 10
        // replaces two bytes and gives a size of 12.
        if (memory_.size() < memoryPos_ + count) {
            memory_.resize(memoryPos_ + count);
        }
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return false;
    }
    std::memcpy(memory_.data() + memoryPos_, data, count);
    memoryPos_ += count;
    return true;
}

// On failure the value is 0, because readRaw clears what it could not fill.
bool KitBinaryFile::readU8(std::uint8_t& value) {
    return readRaw(&value, 1);
}

bool KitBinaryFile::readBytes(void* data, std::size_t count) {
    return readRaw(data, count);
}

bool KitBinaryFile::writeU8(std::uint8_t value) {
    return writeRaw(&value, 1);
}

// A null pointer is acceptable with a count of 0, since writeRaw returns before touching the data.
bool KitBinaryFile::writeBytes(const void* data, std::size_t count) {
    return writeRaw(data, count);
}
