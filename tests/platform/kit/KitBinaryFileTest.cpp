/*
 * Exercises a binary file that reads and writes little-endian values, either in memory or on disk
 * through three kinds of access: direct, whole image and buffered. One position serves both
 * reading and writing, and an error sticks until it is cleared. The disk tests open the file in
 * nested blocks so that one object is closed before the next looks at the result. Injected faults
 * are shared state outside the file object, so the tests that arm them also clear them.
 */
#include "platform/kit/KitBinaryFile.h"

#include "platform/kit/KitWriteFault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/HexBytes.h"

// Negative values are stored in two's complement: -2 in 16 bits is FE FF, -3 in 32 bits FD FF FF
// FF. The sizes 1 + 2 + 4 + 2 + 4 + 2 make 15.
TEST(KitBinaryFile, MemoryWritesLittleEndianAndReadsBack) {
    KitBinaryFile file;
    file.writeU8(0x01);
    file.writeU16(0x0302);
    file.writeU32(0x07060504);
    file.writeI16(-2);
    file.writeI32(-3);
    file.writeBytes("ab", 2);
    EXPECT_EQ(hexString(file.contents()), "01 02 03 04 05 06 07 FE FF FD FF FF FF 61 62");
    EXPECT_EQ(file.size(), 15);

    // Starts behind the single first byte, so the values are read at odd offsets. Reading exactly
    // to the end, position 15, is not an error.
    ASSERT_TRUE(file.seek(1));
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    char text[2] = {};
    EXPECT_TRUE(file.readU16(u16) && file.readU32(u32) && file.readI16(i16) && file.readI32(i32) &&
                file.readBytes(text, 2));
    EXPECT_EQ(u16, 0x0302);
    EXPECT_EQ(u32, 0x07060504u);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i32, -3);
    EXPECT_EQ(file.position(), 15);
    EXPECT_FALSE(file.failed());
}

TEST(KitBinaryFile, ShortReadSetsEofAndFailedAndStaysFailed) {
    KitBinaryFile file(hexBytes("01 02 03"));
    std::uint32_t value = 99;
    // Four bytes are asked of three. The value is set to 0 rather than left at 99 or half filled.
    EXPECT_FALSE(file.readU32(value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(file.eof());
    EXPECT_TRUE(file.failed());
    // The seek works on a failed file but does not lift the failure. The refused read leaves the
    // position at 0, so the first byte is still there to read after clearError.
    ASSERT_TRUE(file.seek(0));
    std::uint8_t byte;
    EXPECT_FALSE(file.readU8(byte)) << "a failed file refuses until clearError";
    file.clearError();
    EXPECT_TRUE(file.readU8(byte));
    EXPECT_EQ(byte, 1);
}

// Writing inside the data replaces bytes without moving the rest. A seek beyond the end is
// allowed, and the write at 5 fills the gap at 3 and 4 with zeros, whereas a negative position
// fails.
TEST(KitBinaryFile, MemoryWriteInsideAndPastTheEnd) {
    KitBinaryFile file(hexBytes("AA BB CC"));
    ASSERT_TRUE(file.seek(1));
    file.writeU8(0x11);
    ASSERT_TRUE(file.seek(5));
    file.writeU8(0x22);
    EXPECT_EQ(hexString(file.contents()), "AA 11 CC 00 00 22");
    EXPECT_FALSE(file.seek(-1));
    EXPECT_TRUE(file.failed());
}

TEST(KitBinaryFile, DiskFileCreatesReopensAndTruncates) {
    for (const auto access : {KitBinaryFile::Access::Direct, KitBinaryFile::Access::Image,
                              KitBinaryFile::Access::Buffered}) {
        SCOPED_TRACE(static_cast<int>(access));
        std::string name = ::testing::TempDir() + "kit_binary_file_test.bin";
        std::remove(name.c_str());
        {
            // Read-only access does not make a missing file, while ReadWrite in the next block
            // does.
            KitBinaryFile missing(name, KitBinaryFile::Mode::ReadOnly, access);
            EXPECT_FALSE(missing.isOpen());
            EXPECT_TRUE(missing.failed());
        }
        {
            KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite, access);
            ASSERT_TRUE(file.isOpen());
            EXPECT_TRUE(file.isEmpty());
            file.writeU32(0x8888);
            file.writeU16(7);
            // Switching from writing to reading in place.
            ASSERT_TRUE(file.seek(0));
            std::uint32_t magic;
            EXPECT_TRUE(file.readU32(magic));
            EXPECT_EQ(magic, 0x8888u);
            // The read stopped at byte 4, so without this move the 9 would replace the low byte of
            // the 7 instead of becoming byte 6.
            EXPECT_TRUE(file.seekToEnd());
            file.writeU8(9);
            EXPECT_TRUE(file.flush());
        }
        {
            KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite, access);
            // ReadWrite keeps what an existing file holds: 4 + 2 + 1 = 7 bytes, with the 7 at
            // offset 4 and the 9 at offset 6.
            EXPECT_EQ(file.size(), 7);
            std::uint8_t bytes[7];
            EXPECT_TRUE(file.readBytes(bytes, 7));
            EXPECT_EQ(bytes[4], 7);
            EXPECT_EQ(bytes[6], 9);
            std::uint8_t more;
            EXPECT_FALSE(file.readU8(more));
            EXPECT_TRUE(file.eof());
        }
        {
            // Create empties a file that already exists.
            KitBinaryFile file(name, KitBinaryFile::Mode::Create, access);
            EXPECT_EQ(file.size(), 0);
        }
        std::remove(name.c_str());
    }
}

TEST(KitBinaryFile, ADiskWriteThatDoesNotReachTheFileFailsAtOnce) {
    for (const auto access : {KitBinaryFile::Access::Direct, KitBinaryFile::Access::Image,
                              KitBinaryFile::Access::Buffered}) {
        SCOPED_TRACE(static_cast<int>(access));
        std::string name = ::testing::TempDir() + "kit_binary_file_full.bin";
        std::remove(name.c_str());
        {
            KitBinaryFile file(name, KitBinaryFile::Mode::Create, access);
            ASSERT_TRUE(file.writeU32(0x11223344));
            // Armed after the first value is written, so the very next write is the one that
            // fails. The buffered file has to report it at once too, not at its next flush.
            kitFailWritesFrom(KitFileKind::Record, 1);
            EXPECT_FALSE(file.writeU16(7));
            EXPECT_TRUE(file.failed());
            // Cleared before the block ends, so that closing the file runs without the fault and
            // the first four bytes can still go out.
            kitClearWriteFaults();
        }
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadOnly, access);
        EXPECT_EQ(file.size(), 4) << "the earlier write reached the file, the failed one nothing";
        std::remove(name.c_str());
    }
}

// A buffered file keeps thousands of small values in its stream buffer until the flush.
TEST(KitBinaryFile, ABufferedFileReachesTheDiskAtTheFlush) {
    const std::string name = ::testing::TempDir() + "kit_binary_file_buffered.bin";
    std::remove(name.c_str());
    // Opens the file a second time, because the writing object's own size would also count bytes
    // that it still holds back.
    const auto onDisk = [&name] {
        return KitBinaryFile(name, KitBinaryFile::Mode::ReadOnly).size();
    };
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::Create, KitBinaryFile::Access::Buffered);
        ASSERT_TRUE(file.isOpen());
        for (std::uint32_t i = 0; i < 10000; ++i) {
            ASSERT_TRUE(file.writeU32(i));
        }
        // All 40000 bytes are still held, so the stream buffer has to be larger than that; a
        // smaller one would have spilled part of them to disk by now.
        EXPECT_EQ(onDisk(), 0);
        EXPECT_TRUE(file.flush());
        EXPECT_EQ(onDisk(), 40000);
    }
    std::remove(name.c_str());
}

// An image goes to disk at a flush and at the close, and at every write when written through.
TEST(KitBinaryFile, AnImageReachesTheDiskWhenFlushedOrClosed) {
    const std::string name = ::testing::TempDir() + "kit_binary_file_image.bin";
    std::remove(name.c_str());
    const auto onDisk = [&name] {
        return KitBinaryFile(name, KitBinaryFile::Mode::ReadOnly).size();
    };
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::Create, KitBinaryFile::Access::Image);
        ASSERT_TRUE(file.writeU16(1));
        // An image starts out writing through, so the two bytes are on disk without a flush.
        EXPECT_EQ(onDisk(), 2) << "written through";
        file.setWriteThrough(false);
        ASSERT_TRUE(file.writeU32(2));
        EXPECT_EQ(onDisk(), 2);
        EXPECT_TRUE(file.flush());
        EXPECT_EQ(onDisk(), 6);
        // This change is not flushed, so the value read after reopening shows that closing wrote
        // it. The 2 behind it has to survive the write-back.
        ASSERT_TRUE(file.seek(0));
        ASSERT_TRUE(file.writeU16(0xABCD));
    }
    KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite, KitBinaryFile::Access::Image);
    std::uint16_t first = 0;
    std::uint32_t second = 0;
    EXPECT_TRUE(file.readU16(first));
    EXPECT_TRUE(file.readU32(second));
    EXPECT_EQ(first, 0xABCD);
    EXPECT_EQ(second, 2u);
    std::remove(name.c_str());
}

// A write-back sends only the run from the first to the last byte that differs from the disk's:
// bytes written again as they were, or changed and changed back, go nowhere. (The disk is
// changed behind the image here, to show which bytes went out.)
TEST(KitBinaryFile, AnImageWritesBackOnlyTheBytesThatDifferFromTheDisk) {
    const std::string name = ::testing::TempDir() + "kit_binary_file_write_back.bin";
    // Replaces the file's content without going through the open image, which goes on comparing
    // with the bytes it knew before.
    const auto disk = [&name](const char* bytes) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        const std::vector<std::uint8_t> data = hexBytes(bytes);
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    };
    const auto onDisk = [&name] {
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadOnly, KitBinaryFile::Access::Image);
        return hexString(file.contents());
    };
    disk("AA BB CC DD EE");
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite, KitBinaryFile::Access::Image);
        file.setWriteThrough(false);
        ASSERT_TRUE(file.writeU8(0xAA) && file.writeU8(0x11) && file.writeU8(0x22));
        // Puts BB and CC back over 11 and 22 and writes DD over itself, so the image equals what
        // was loaded and the flush has nothing to send.
        ASSERT_TRUE(file.seek(1) && file.writeU8(0xBB) && file.writeU8(0xCC) && file.writeU8(0xDD));
        disk("00 00 00 00 00");
        EXPECT_TRUE(file.flush());
        EXPECT_EQ(onDisk(), "00 00 00 00 00") << "every byte is back as it was";
        // Bytes 1, 3 and 5 now differ. The run covers 1 to 5, so the unchanged CC and EE go out
        // with it, and byte 0 keeps the zero placed on disk.
        ASSERT_TRUE(file.seek(1) && file.writeU8(0x11) && file.writeU8(0xCC) && file.writeU8(0x33));
        ASSERT_TRUE(file.seekToEnd() && file.writeU8(0xFF));
        disk("00 00 00 00 00");
    }
    EXPECT_EQ(onDisk(), "00 11 CC 33 EE FF") << "the run from byte 1 to the new byte at the end";
    std::remove(name.c_str());
}

// Only the next creation fails, whether the file is made new or truncated; opening an existing
// file is no creation.
TEST(KitBinaryFile, TheNextCreateFailsOnceArmed) {
    std::string name = ::testing::TempDir() + "kit_binary_file_create.bin";
    std::remove(name.c_str());
    // ReadWrite counts as a creation here because the file is missing. The failed attempt uses the
    // fault up, which is why the later open succeeds.
    kitFailNextCreate(KitFileKind::Record);
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(file.failed());
    }
    {
        KitBinaryFile absent(name, KitBinaryFile::Mode::ReadOnly);
        EXPECT_FALSE(absent.isOpen()) << "nothing was made";
    }
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite);
        ASSERT_TRUE(file.isOpen()) << "the fault is spent";
        ASSERT_TRUE(file.writeU16(7));
    }
    // Opening the existing file leaves this fault armed, and the Create after it meets it.
    kitFailNextCreate(KitFileKind::Record);
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::ReadWrite);
        EXPECT_TRUE(file.isOpen()) << "an existing file is opened, not created";
    }
    {
        KitBinaryFile file(name, KitBinaryFile::Mode::Create);
        EXPECT_FALSE(file.isOpen());
    }
    // The two bytes written earlier are still there, so the failure struck before the file was
    // emptied.
    KitBinaryFile kept(name, KitBinaryFile::Mode::ReadOnly);
    EXPECT_EQ(kept.size(), 2) << "the failed truncation left the file alone";
    kitClearWriteFaults();
    std::remove(name.c_str());
}
