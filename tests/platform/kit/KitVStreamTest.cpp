/*
 * Checks the stored bytes of numbers, characters and strings in three stream kinds: portable text,
 * plain binary, and binary behind a header that tells the byte order. Writers push into a sink, a
 * growing vector or a fixed buffer, and readers pull from a source laid over such bytes; many
 * tests write, compare the bytes and read them back. A stream remembers a failure, which failed()
 * reports. The string tests add a form with a stored length on top, which works on these streams
 * and on binary files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitBinaryIStream.h"
#include "platform/kit/KitBinaryOStream.h"
#include "platform/kit/KitPortableIStream.h"
#include "platform/kit/KitPortableOStream.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/kit/KitStringStore.h"
#include "tests/support/HexBytes.h"

namespace {
std::string text(const KitVectorSink& sink) {
    return std::string(sink.bytes().begin(), sink.bytes().end());
}
} // namespace

TEST(KitVStream, U16ThreeHundredOnEveryKind) {
    // 300 is 0x012C. The portable kind writes its decimal digits and a newline, the binary kind
    // two bytes with the low one first, and the tagged kind nine header bytes before the same two.
    struct Case {
        short kind;
        const char* bytes;
    } cases[] = {
        {kKitPortableStream, "33 30 30 0A"},
        {kKitBinaryStream, "2C 01"},
        {kKitEndianTaggedStream, "65 73 01 00 02 02 04 02 02 2C 01"},
    };
    for (const Case& c : cases) {
        KitVectorSink sink;
        auto out = KitVOStream::make(c.kind, sink);
        ASSERT_NE(out, nullptr);
        out->putU16(300);
        EXPECT_EQ(hexString(sink.bytes()), c.bytes) << "kind " << c.kind;

        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(c.kind, source);
        std::uint16_t value = 0;
        EXPECT_TRUE(in->getU16(value));
        EXPECT_EQ(value, 300);
        EXPECT_FALSE(in->failed());
    }
    KitVectorSink sink;
    // A kind outside the known three gives a null pointer, so a caller with a kind from outside
    // must test the result before use.
    EXPECT_EQ(KitVOStream::make(3, sink), nullptr);
    KitBufferSource source(nullptr, 0);
    EXPECT_EQ(KitVIStream::make(-1, source), nullptr);
}

TEST(KitVStream, EveryTypeRoundTripsOnEveryKind) {
    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        KitVectorSink sink;
        auto out = KitVOStream::make(kind, sink);
        // The brace here and the space, newline and 0x80 in the bytes below are characters the
        // portable kind has to escape; the numbers are the limits of their types.
        out->putChar('{');
        out->putI16(-32768);
        out->putU16(65535);
        // Written as a subtraction because 2147483648 does not fit an int even with a minus in
        // front.
        out->putI32(-2147483647 - 1);
        out->putU32(4294967295u);
        out->putFloat(1.5e-7f);
        out->putBytes("a \n\x80", 4);
        ASSERT_FALSE(out->failed());

        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(kind, source);
        char c;
        std::int16_t i16;
        std::uint16_t u16;
        std::int32_t i32;
        std::uint32_t u32;
        float f;
        char bytes[4];
        // The reads follow the order of the puts, since the binary bytes carry no mark of the
        // type. The && stops at the first read that fails.
        EXPECT_TRUE(in->getChar(c) && in->getI16(i16) && in->getU16(u16) && in->getI32(i32) &&
                    in->getU32(u32) && in->getFloat(f) && in->getBytes(bytes, 4))
            << "kind " << kind;
        EXPECT_EQ(c, '{');
        EXPECT_EQ(i16, -32768);
        EXPECT_EQ(u16, 65535);
        EXPECT_EQ(i32, -2147483647 - 1);
        EXPECT_EQ(u32, 4294967295u);
        EXPECT_EQ(f, 1.5e-7f);
        EXPECT_EQ(std::memcmp(bytes, "a \n\x80", 4), 0);
        EXPECT_FALSE(in->getChar(c)) << "nothing more";
        EXPECT_TRUE(in->failed());
    }
}

TEST(KitVStream, PortableEscapesCharacters) {
    KitVectorSink sink;
    KitPortableOStream out(sink);
    for (char c : std::string("\b\t\n\f\r\\\"{}x \x01\xff", 13)) {
        out.putChar(c);
    }
    // Braces become \[ and \]; the space and the bytes without a letter escape become \x and two
    // hex digits; the plain x stays as it is.
    EXPECT_EQ(text(sink), "\\b\\t\\n\\f\\r\\\\\\\"\\[\\]x\\x20\\x01\\xff");
}

TEST(KitVStream, PortableBreaksLinesBefore80Columns) {
    KitVectorSink sink;
    KitPortableOStream out(sink);
    out.putBytes(std::string(79, 'a').data(), 79);
    out.putChar('b'); // column 80: still fits
    // An escape stays in one piece: with 80 columns used, \[ would end at column 82, so the
    // newline goes before both characters.
    out.putChar('{'); // two more would pass 80
    // A number brings its own newline, so 5 follows the escape directly and 'c' opens a new line.
    out.putU16(5);
    out.putChar('c');
    EXPECT_EQ(text(sink), std::string(79, 'a') + "b\n\\[5\nc");
}

TEST(KitVStream, PortableRejectsBadNumbersAndEscapes) {
    // The numbers are one above the 16-bit limit, negative for an unsigned read, followed by a
    // letter, empty, a sign alone, above 32767 for a signed read, with a second point, and 33
    // digits long. The escapes are an unknown letter, a bad hex digit, one hex digit and a
    // backslash alone.
    struct Case {
        const char* input;
        int read; // 0 u16, 1 i16, 2 char, 3 float
    } cases[] = {
        {"65536\n", 0}, {"-1\n", 0},    {"12a\n", 0},   {"\n\n", 0},
        {"+\n", 0},     {"40000\n", 1}, {"\\q", 2},     {"\\x4g", 2},
        {"\\x4", 2},    {"\\", 2},      {"1.5.2\n", 3}, {"123456789012345678901234567890123\n", 0},
    };
    for (const Case& c : cases) {
        KitBufferSource source(c.input, std::strlen(c.input));
        // A new stream for each input, so that failed() speaks of this input alone.
        KitPortableIStream in(source);
        std::uint16_t u16;
        std::int16_t i16;
        char ch;
        float f;
        bool ok = c.read == 0   ? in.getU16(u16)
                  : c.read == 1 ? in.getI16(i16)
                  : c.read == 2 ? in.getChar(ch)
                                : in.getFloat(f);
        EXPECT_FALSE(ok) << c.input;
        EXPECT_TRUE(in.failed()) << c.input;
    }
}

TEST(KitVStream, EndianTaggedHeaderIsChecked) {
    // The fourth byte picks the byte order: after 00 the pair 2C 01 is 300, after 01 the pair 01
    // 2C is. The refused rows change one header byte each (the third, first, fourth and sixth in
    // turn), and the last stops after four bytes.
    struct Case {
        const char* bytes;
        bool valid;
        std::uint16_t value;
    } cases[] = {
        {"65 73 01 00 02 02 04 02 02 2C 01", true, 300},
        {"65 73 01 01 02 02 04 02 02 01 2C", true, 300}, // most significant byte first
        {"65 73 02 00 02 02 04 02 02 2C 01", false, 0},
        {"66 73 01 00 02 02 04 02 02 2C 01", false, 0},
        {"65 73 01 02 02 02 04 02 02 2C 01", false, 0},
        {"65 73 01 00 02 04 04 02 02 2C 01", false, 0},
        {"65 73 01 00", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = hexBytes(c.bytes);
        KitBufferSource source(bytes.data(), bytes.size());
        KitEndianIStream in(source);
        std::uint16_t value = 0;
        EXPECT_EQ(in.getU16(value), c.valid) << c.bytes;
        // A refused header leaves the caller's value at its initial 0.
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}

TEST(KitVStream, BufferSinkFailsWhenFull) {
    // Three bytes hold one 16-bit number and leave one byte over. The second number needs two, so
    // it fails and the length stays 2 with no half number counted.
    std::uint8_t buffer[3];
    KitBufferSink sink(buffer, sizeof buffer);
    KitBinaryOStream out(sink);
    out.putU16(1);
    EXPECT_FALSE(out.failed());
    out.putU16(2);
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(sink.length(), 2u);
}

TEST(KitStringStore, StoredFormOnFileAndEveryStreamKind) {
    // A file takes the length once, in two bytes, and then the characters: 2 + 2 makes the size of
    // 4.
    KitBinaryFile file;
    kitStoreString(file, "ab");
    EXPECT_EQ(hexString(file.contents()), "02 00 61 62");
    EXPECT_EQ(kitStringStoreSize("ab"), 4u);

    // A stream takes the length twice before the characters. In the portable form each length is a
    // line of its own, and the space of "a " becomes the four characters \x20, while the stored
    // length still counts it as one.
    struct Case {
        short kind;
        const char* bytes;
    } cases[] = {
        {kKitBinaryStream, "02 00 02 00 61 62"},
        {kKitPortableStream, "32 0A 32 0A 61 5C 78 32 30"}, // "2\n2\na\x20"
    };
    const std::string sample[] = {"ab", "a "};
    for (int i = 0; i < 2; ++i) {
        KitVectorSink sink;
        auto out = KitVOStream::make(cases[i].kind, sink);
        kitStoreString(*out, sample[i]);
        EXPECT_EQ(hexString(sink.bytes()), cases[i].bytes);
        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(cases[i].kind, source);
        std::string back;
        EXPECT_TRUE(kitRestoreString(*in, back));
        EXPECT_EQ(back, sample[i]);
    }

    KitBinaryFile readBack(hexBytes("02 00 61 62"));
    std::string back;
    EXPECT_TRUE(kitRestoreString(readBack, back));
    EXPECT_EQ(back, "ab");
}

TEST(KitStringStore, CutOrInconsistentFormsFail) {
    // The first form ends one character early, the second gives lengths 2 and 3 that disagree
    // though three characters follow, and the third stops before its second length.
    for (const char* bytes : {"02 00 02 00 61", "02 00 03 00 61 62 63", "02 00"}) {
        std::vector<std::uint8_t> data = hexBytes(bytes);
        KitBufferSource source(data.data(), data.size());
        KitBinaryIStream in(source);
        // The old text shows that a failed restore empties the string and does not leave it alone.
        std::string back = "old";
        EXPECT_FALSE(kitRestoreString(in, back)) << bytes;
        EXPECT_TRUE(in.failed());
        EXPECT_EQ(back, "");
    }
    // The file form promises five characters and holds one.
    KitBinaryFile file(hexBytes("05 00 61"));
    std::string back;
    EXPECT_FALSE(kitRestoreString(file, back));
    EXPECT_TRUE(file.failed());
}
