/*
 * Writes through output managers over memory or a file and reads back through input managers given
 * the same kind number. Each kind encodes a value differently, so exact bytes are checked. Failure
 * shows as a null stream for an unknown kind, or as a stream that reports failed().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "tests/support/HexBytes.h"

TEST(StreamManagers, MemoryBuffersOfEveryKind) {
    struct Case {
        short kind;
        const char* bytes;
    } cases[] = {{0, "33 30 30 0A"}, {1, "2C 01"}, {2, "65 73 01 00 02 02 04 02 02 2C 01"}};
    // 300 is 0x012C. Kind 0 writes its digits and a newline, kind 1 the two bytes low first, and
    // kind 2 nine bytes ahead of those same two, 11 in all.
    for (const Case& c : cases) {
        char buffer[16] = {};
        GBasicOStreamManager out(buffer, sizeof buffer, c.kind);
        ASSERT_NE(out.stream(), nullptr);
        out.stream()->putU16(300);
        std::vector<std::uint8_t> expected = hexBytes(c.bytes);
        ASSERT_EQ(out.position(), static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(hexString(std::vector<std::uint8_t>(buffer, buffer + expected.size())), c.bytes);

        GBasicIStreamManager in(buffer, static_cast<std::uint16_t>(expected.size()), c.kind);
        std::uint16_t value = 0;
        EXPECT_TRUE(in.stream()->getU16(value));
        EXPECT_EQ(value, 300);
        in.seek(0);
        EXPECT_EQ(in.position(), static_cast<std::int32_t>(expected.size()))
            << "input does not seek";
    }
    char buffer[4];
    EXPECT_EQ(GBasicOStreamManager(buffer, 4, 3).stream(), nullptr);
    EXPECT_EQ(GBasicIStreamManager(buffer, 4, 3).stream(), nullptr);

    GBasicOStreamManager tiny(buffer, 4, 2);
    EXPECT_TRUE(tiny.stream()->failed()) << "the header does not fit";
}

TEST(StreamManagers, OutputSeeksWithinItsBuffer) {
    char buffer[8] = {};
    GBasicOStreamManager out(buffer, sizeof buffer, 1);
    out.stream()->putU32(0x11111111);
    // Moves back over bytes already written. The position then follows the write point, 1 + 1 = 2,
    // not the 4 bytes written earlier.
    out.seek(1);
    out.stream()->putChar('\x22');
    EXPECT_EQ(out.position(), 2);
    EXPECT_EQ(buffer[1], '\x22');
    out.seek(9);
    EXPECT_TRUE(out.stream()->failed());
}

TEST(StreamManagers, FileOutputTruncatesAtConstruction) {
    std::string name = ::testing::TempDir() + "stream_manager_test.bin";
    std::ofstream(name) << "old contents";
    {
        // The inner scope destroys the manager before the file size is read.
        GBasicOStreamManager out(name, 1);
        ASSERT_NE(out.stream(), nullptr);
    }
    EXPECT_EQ(std::ifstream(name, std::ios::ate).tellg(), 0);
    {
        GBasicOStreamManager out(name, 2);
        out.stream()->putI32(-1);
    }
    GBasicIStreamManager in(name, 2);
    std::int32_t value = 0;
    EXPECT_TRUE(in.stream()->getI32(value));
    EXPECT_EQ(value, -1);
    // Nine leading bytes plus the four of the value make 13.
    EXPECT_EQ(in.position(), 13);
    std::remove(name.c_str());

    // The file was just removed, yet the stream is not null; the failure shows only on the stream.
    GBasicIStreamManager missing(name, 1);
    EXPECT_FALSE(missing.stream()->getI32(value));
    EXPECT_TRUE(missing.stream()->failed());
}
