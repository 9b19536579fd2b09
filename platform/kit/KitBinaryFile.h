// A binary file of little-endian values, kept on disk or in memory. Nothing throws: an error
// sets the failed flag (a read past the end also sets the end-of-file flag), a failed read
// gives 0, and once failed every further read and write is refused until clearError().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/KitLittleEndian.h"
#include "platform/kit/KitReferenceTables.h"

class KitBinaryFile {
public:
    enum class Mode {
        ReadWrite, // open for reading and writing, creating the file when it does not exist
        ReadOnly,  // open an existing file for reading
        Create,    // create the file, or truncate it, for reading and writing
    };

    // How a disk file is read and written.
    enum class Access {
        Direct, // through the C library's stream, at every read, write and seek
        // Read whole into memory when opened; reads, writes and seeks work on that image, and
        // what was written goes to disk at each flush (and, written through, each write) and
        // when the file is closed. For files whose many small seeks and writes would each cost
        // a system call: the record stores.
        Image,
        // Through a buffer of the file's own large enough for a font file's bytes, and not
        // written through: for a file written start to end by a writer that flushes at its own
        // steps, so that its thousands of small values reach the disk in a few calls (each
        // still meets the faults of a full disk as it is written).
        Buffered,
    };

    // A file in memory holding the given bytes, positioned at the start.
    explicit KitBinaryFile(std::vector<std::uint8_t> contents = {});
    // A file on disk; isOpen() tells whether it could be opened.
    KitBinaryFile(const std::string& name, Mode mode, Access access = Access::Direct);
    ~KitBinaryFile();
    KitBinaryFile(const KitBinaryFile&) = delete;
    KitBinaryFile& operator=(const KitBinaryFile&) = delete;

    bool isOpen() const { return inMemory_ || disk_ != nullptr; }
    bool failed() const { return failed_; }
    bool eof() const { return eof_; }
    void setFailed() { failed_ = true; }
    void clearError() { failed_ = eof_ = false; }
    // Fault injection (tests): once `bytes` more bytes have been written, every write fails as
    // on a full disk, leaving the file as it was.
    void failWritesAfter(std::size_t bytes) { writeBudget_ = bytes; }
    // A disk file writes through at every write (the default), so that a full disk fails the
    // write that meets it; a writer that flushes at its own steps turns this off.
    void setWriteThrough(bool on) { writeThrough_ = on; }

    // The current offset, -1 when it cannot be told (the file is then failed).
    std::int32_t position();
    // Moves to an offset from the start; false (and failed) when impossible.
    bool seek(std::int32_t offset);
    bool seekToEnd();
    // Length of the file in bytes, -1 when it cannot be told.
    std::int32_t size();
    bool isEmpty() { return size() == 0; }
    bool flush();

    // The small reads take the bytes straight from a file worked in memory; the rest goes
    // through the general read.
    bool readU8(std::uint8_t& value);
    bool readU16(std::uint16_t& value) { return readDecoded<2>(value, kitDecodeU16); }
    bool readU32(std::uint32_t& value) { return readDecoded<4>(value, kitDecodeU32); }
    bool readI16(std::int16_t& value) {
        std::uint16_t u = 0;
        const bool ok = readU16(u);
        value = static_cast<std::int16_t>(u);
        return ok;
    }
    bool readI32(std::int32_t& value) {
        std::uint32_t u = 0;
        const bool ok = readU32(u);
        value = static_cast<std::int32_t>(u);
        return ok;
    }
    bool readBytes(void* data, std::size_t count);

    // The small writes put their bytes straight into a file worked in memory where they fall
    // within it; the rest goes through the general write.
    bool writeU8(std::uint8_t value);
    bool writeU16(std::uint16_t value) { return writeEncoded<2>(value, kitEncodeU16); }
    bool writeU32(std::uint32_t value) { return writeEncoded<4>(value, kitEncodeU32); }
    bool writeI16(std::int16_t value) { return writeU16(static_cast<std::uint16_t>(value)); }
    bool writeI32(std::int32_t value) { return writeU32(static_cast<std::uint32_t>(value)); }
    bool writeBytes(const void* data, std::size_t count);

    // The bytes of a file in memory or of a disk file's image (empty for a direct disk file).
    const std::vector<std::uint8_t>& contents() const { return memory_; }

    KitTableSlots& tableSlots() { return tables_; }

private:
    // The next `count` bytes of a sound file worked in memory, passed over; null when they are
    // not all there (the general read then sets the flags).
    const std::uint8_t* takeInMemory(std::size_t count) {
        if (!worksInMemory() || failed_ || memoryPos_ > memory_.size() ||
            memory_.size() - memoryPos_ < count) {
            return nullptr;
        }
        const std::uint8_t* at = memory_.data() + memoryPos_;
        memoryPos_ += count;
        return at;
    }
    template <std::size_t N, class T, class Decode> bool readDecoded(T& value, Decode decode) {
        const std::uint8_t* at = takeInMemory(N);
        std::uint8_t b[N];
        const bool ok = at != nullptr || readRaw(b, N);
        value = decode(at != nullptr ? at : b);
        return ok;
    }
    template <std::size_t N, class T, class Encode> bool writeEncoded(T value, Encode encode) {
        std::uint8_t b[N];
        encode(b, value);
        if (std::uint8_t* at = putInMemory(N)) {
            std::memcpy(at, b, N);
            return true;
        }
        return writeRaw(b, N);
    }
    // Room for `count` bytes inside a sound file worked in memory, without a write budget and
    // not written through, passed over and counted as written; null where the general write
    // must run (it also grows the file and meets the faults of a full disk).
    std::uint8_t* putInMemory(std::size_t count);
    bool readRaw(void* data, std::size_t count);
    bool writeRaw(const void* data, std::size_t count);
    bool writeMemory(const void* data, std::size_t count);
    // Gives the stream the pending bytes; false (and failed) when they do not all go.
    bool passPending();
    // The image's bytes read from the disk file; its changed bytes written back.
    bool loadImage(bool writable);
    bool storeImage();
    bool worksInMemory() const { return inMemory_ || image_; }

    bool inMemory_;
    bool image_ = false;
    std::vector<std::uint8_t> memory_;
    std::size_t memoryPos_ = 0;
    // The image's bytes not yet on disk: [dirtyFrom_, dirtyTo_).
    std::size_t dirtyFrom_ = SIZE_MAX;
    std::size_t dirtyTo_ = 0;
    // A small writable image's bytes as the disk holds them: a write-back leaves out the bytes
    // that came back to what the disk has (a store opened, read and closed again writes
    // nothing). Empty for a new file and a large one: their write-backs go out whole.
    std::vector<std::uint8_t> onDisk_;
    std::FILE* disk_ = nullptr;
    // A Buffered file's bytes written but not yet given to the stream.
    static constexpr std::size_t kPendingBytes = 128 * 1024;
    std::unique_ptr<std::uint8_t[]> pending_;
    std::size_t pendingCount_ = 0;
    bool lastWasWrite_ = false;
    bool failed_ = false;
    bool eof_ = false;
    std::size_t writeBudget_ = SIZE_MAX;
    bool writeThrough_ = true;
    KitTableSlots tables_;
};
