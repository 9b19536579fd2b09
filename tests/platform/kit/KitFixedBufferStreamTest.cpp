/*
 * Checks a stream that reads and writes a caller's fixed block of memory through the standard
 * iostream calls. The tests lay the stream over a local array, drive it with seeks, reads or
 * writes, then look at the stream's state flags and, after writes, at the array. A stream built on
 * a char pointer can write; one built on a const void pointer takes input only. An error flag
 * stays set until clear(), so a test that goes on after a failure clears it first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/kit/KitFixedBufferStream.h"

// Six bytes of room inside a larger array whose guard bytes must never change.
struct GuardedBuffer {
    // The room is bytes 2 to 7, so a write one byte too early or too late lands on a 'g'.
    std::array<char, 10> bytes{'g', 'g', 0, 0, 0, 0, 0, 0, 'g', 'g'};
    char* room() { return bytes.data() + 2; }
    bool guardsIntact() const {
        return bytes[0] == 'g' && bytes[1] == 'g' && bytes[8] == 'g' && bytes[9] == 'g';
    }
};

TEST(KitFixedBufferStream, SeekToTheEndTellsTheCapacity) {
    GuardedBuffer buffer;
    KitFixedBufferStream stream(buffer.room(), 6);
    stream.seekp(0, std::ios_base::end);
    EXPECT_EQ(stream.tellp(), std::streampos(6));
    stream.seekg(0, std::ios_base::end);
    EXPECT_EQ(stream.tellg(), std::streampos(6));
    stream.seekp(0, std::ios_base::beg);
    EXPECT_EQ(stream.tellp(), std::streampos(0));
    stream.seekp(2, std::ios_base::cur);
    EXPECT_EQ(stream.tellp(), std::streampos(2));
    EXPECT_TRUE(stream.good());

    const char stored[3] = {1, 2, 3};
    KitFixedBufferStream input(static_cast<const void*>(stored), 3);
    input.seekg(0, std::ios_base::end);
    EXPECT_EQ(input.tellg(), std::streampos(3));
}

TEST(KitFixedBufferStream, AWritePastTheCapacitySetsBadAndStoresNothingBeyond) {
    GuardedBuffer buffer;
    KitFixedBufferStream stream(buffer.room(), 6);
    stream.write("abcd", 4);
    EXPECT_TRUE(stream.good());
    // Four of the six bytes are used, so 'e' and 'f' still fit: the part with room is stored
    // before badbit is set.
    stream.write("efgh", 4);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(std::string(buffer.room(), 6), "abcdef");
    EXPECT_TRUE(buffer.guardsIntact());

    GuardedBuffer single;
    KitFixedBufferStream bytes(single.room(), 6);
    for (char c : std::string("123456")) {
        bytes.put(c);
    }
    // Filling the last byte is no error; the seventh put is the first without room.
    EXPECT_TRUE(bytes.good());
    bytes.put('7');
    EXPECT_TRUE(bytes.bad());
    EXPECT_TRUE(single.guardsIntact());
}

TEST(KitFixedBufferStream, ReadsEndAtTheCapacity) {
    const std::uint8_t stored[3] = {0x41, 0xFF, 0x00};
    KitFixedBufferStream stream(static_cast<const void*>(stored), 3);
    EXPECT_EQ(stream.get(), 0x41);
    // As a signed char 0xFF is -1, the usual value of eof(), so the stream must hand it out as 255
    // or this byte would look like the end.
    EXPECT_EQ(stream.get(), 0xFF);
    EXPECT_EQ(stream.get(), 0x00);
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(stream.eof());
    EXPECT_TRUE(stream.fail());

    KitFixedBufferStream again(static_cast<const void*>(stored), 3);
    char bytes[4];
    again.read(bytes, 4);
    EXPECT_EQ(again.gcount(), 3);
    EXPECT_TRUE(again.fail());
}

TEST(KitFixedBufferStream, AReadOnlyBufferRefusesWrites) {
    const char stored[2] = {'x', 'y'};
    KitFixedBufferStream stream(static_cast<const void*>(stored), 2);
    stream.put('z');
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(stored[0], 'x');
}

TEST(KitFixedBufferStream, SeeksOutsideTheBufferFailAndKeepThePosition) {
    GuardedBuffer buffer;
    KitFixedBufferStream stream(buffer.room(), 6);
    stream.seekg(3);
    stream.seekg(7);
    EXPECT_TRUE(stream.fail());
    // tellg() returns -1 while failbit is set, so the kept position shows only after clear().
    stream.clear();
    EXPECT_EQ(stream.tellg(), std::streampos(3));
    stream.seekp(-1, std::ios_base::beg);
    EXPECT_TRUE(stream.fail());
    stream.clear();
    EXPECT_EQ(stream.tellp(), std::streampos(0));
}

TEST(KitFixedBufferStream, ReadAndWritePositionsAreSeparate) {
    GuardedBuffer buffer;
    KitFixedBufferStream stream(buffer.room(), 6);
    stream.write("xyz", 3);
    EXPECT_EQ(stream.get(), 'x');
    EXPECT_EQ(stream.tellp(), std::streampos(3));
    EXPECT_EQ(stream.tellg(), std::streampos(1));
}
