/*
 * Checks that strings of 8-bit or 16-bit codes, each tagged with an encoding number, are stored,
 * compared, converted and read correctly. The helpers wide and narrow build the samples, and
 * codesOf turns a string back into a plain list for comparison. Stored forms go through the
 * fixture's store and restore helpers, either unchanged for a round trip or with one field
 * altered. Conversions use the constructor that takes a source, a target encoding and a mapper,
 * and the mapper carries its counter from one conversion to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GCompactMapper.h"
#include "fonts/GTextString.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/HexBytes.h"

namespace {
using Codes = std::vector<std::uint16_t>;

// The new buffer is handed over with true as the third argument, where tests that lend a stack
// array pass false. The count is narrowed to 16 bits, so a list must stay below 65536 codes.
GTextString wide(const Codes& codes, int encoding) {
    auto* buffer = new std::uint16_t[codes.size()];
    std::copy(codes.begin(), codes.end(), buffer);
    return GTextString(GCodeArray(buffer, static_cast<std::uint16_t>(codes.size()), true, 0),
                       static_cast<std::int16_t>(encoding));
}

GTextString narrow(const Codes& codes, int encoding) {
    auto* buffer = new std::uint8_t[codes.size()];
    std::copy(codes.begin(), codes.end(), buffer);
    return GTextString(GByteArray(buffer, static_cast<std::uint16_t>(codes.size()), true, 0),
                       static_cast<std::int16_t>(encoding));
}

// Reading through codeAt gives 16-bit values for both widths, so one expected list serves byte
// strings and word strings alike.
Codes codesOf(const GTextString& text) {
    Codes out;
    for (std::uint16_t i = 0; i < text.length(); ++i) {
        out.push_back(text.codeAt(i));
    }
    return out;
}

// Stepping by one makes the compact codes predictable: two new characters in a row get 0x0100 and
// 0x0101.
class CountingMapper : public GCompactMapper {
public:
    void advanceNextCode() override { ++nextCode_; }
};

class GTextStringTest : public TextStoreTest {};

TEST_F(GTextStringTest, StoredFormAfterTheRootPart) {
    GTextString text = wide({0x4E00, 0x0041, 0xFF65}, 16);
    // The bytes are little-endian: a four-byte version, then count, width and encoding in two
    // bytes each, then the codes. Here that is 10 bytes of header and 3 codes of 2 bytes, which
    // gives the 16 in the size check below.
    EXPECT_EQ(hexString(ownPart(text)),
              hexString(hexBytes("01 00 00 00 03 00 02 00 10 00 00 4E 41 00 65 FF")));
    EXPECT_EQ(text.binaryStoreSize(), rootSize(text) + 16);
    GTextString bytes = narrow({0x41, 0xE9}, 4);
    EXPECT_EQ(hexString(ownPart(bytes)),
              hexString(hexBytes("01 00 00 00 02 00 01 00 04 00 41 E9")));
    EXPECT_EQ(hexString(ownPart(GTextString())),
              hexString(hexBytes("01 00 00 00 00 00 00 00 00 00")));

    for (const GTextString* object : {&text, &bytes}) {
        for (short kind : kKinds) {
            SCOPED_TRACE(kind);
            // Starting from true means the restore has to clear the flag for the check to pass.
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, object), &failed);
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_TRUE(back->isEqual(object));
            // Compares the codes themselves as well, so the round trip does not rest on isEqual
            // alone.
            EXPECT_EQ(codesOf(static_cast<GTextString&>(*back)), codesOf(*object));
        }
    }
}

TEST_F(GTextStringTest, Equality) {
    std::uint16_t shared[] = {1, 2, 3};
    GTextString a(GCodeArray(shared, 3, false, 0), 16);
    GTextString b(GCodeArray(shared, 3, false, 0), 16);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_TRUE(a.isEqual(&a));
    // The left side has its own buffer with the same codes, so equality goes by content and not by
    // address. The next three lines change one thing at a time: a code, the encoding, the width.
    EXPECT_TRUE(wide({1, 2, 3}, 16).isEqual(&a));
    EXPECT_FALSE(wide({1, 2, 4}, 16).isEqual(&a));
    EXPECT_FALSE(wide({1, 2, 3}, 17).isEqual(&a));
    EXPECT_FALSE(narrow({1, 2, 3}, 16).isEqual(&a));
    // An empty array of width 1 against no array.
    GTextString none;
    GTextString empty(GByteArray(), 0);
    EXPECT_FALSE(empty.isEqual(&none));
    // Asked in both directions, because each call runs on a different left operand.
    EXPECT_FALSE(none.isEqual(&empty));
}

TEST_F(GTextStringTest, ConvertingRules) {
    // The width and codes are those expected after conversion; the source keeps its own width,
    // which can differ from the result's.
    struct Case {
        GTextString source;
        int target;
        int width;
        Codes codes;
    };
    Case cases[] = {
        // Unicode to a single-byte encoding: bytes, 0 for a character without equivalent.
        {wide({0x20AC, 0x0041, 0x4E00}, 16), 4, 1, {0x80, 0x41, 0x00}},
        {wide({0x0141, 0x263A}, 16), 5, 1, {0xA3, 0x00}},
        // A Unicode string of width 1 reads one code per byte.
        {narrow({0xE9, 0x41}, 16), 4, 1, {0xE9, 0x41}},
        // To Unicode, by the source's width.
        {narrow({0xA3, 0x41}, 5), 16, 2, {0x0141, 0x0041}},
        {wide({0x82A0, 0x41}, 17), 16, 2, {0x3042, 0x0041}},
        // Unicode to a double-byte encoding: lead byte high.
        {wide({0x3042}, 16), 17, 2, {0x82A0}},
        {wide({0x0041, 0x4E00}, 16), 23, 2, {0x0041, 0xA440}},
        // Between two code pages through fromUnicode of the target.
        {narrow({0x41}, 5), 14, 2, {0x41}},
        // Glyph indices and compact codes have no meaning; nothing converts to glyph indices.
        {wide({0x20, 0x30}, 1), 16, 1, {0, 0}},
        {wide({0x20, 0x30}, 2), 4, 1, {0, 0}},
        {wide({0x4E00, 0x41, 0x42}, 16), 1, 1, {0, 0, 0}},
        // The same encoding copies.
        {wide({0x4E00, 0x41}, 16), 16, 2, {0x4E00, 0x41}},
        {narrow({0x81, 0x40}, 17), 17, 1, {0x81, 0x40}},
        // Width 1 to compact codes keeps its bytes.
        {narrow({0x41, 0xE9}, 16), 2, 1, {0x41, 0xE9}},
        {wide({}, 16), 4, 1, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A new mapper for each row keeps compact codes handed out in one row from affecting the
        // next.
        CountingMapper mapper;
        GTextString converted(c.source, static_cast<ETextEncoding>(c.target), &mapper);
        EXPECT_EQ(converted.encoding(), c.target);
        EXPECT_EQ(converted.codeWidth(), c.width);
        // A character without equivalent still takes its place as 0, so the length is kept:
        // 0x0141, 0x263A becomes 0xA3, 0x00.
        EXPECT_EQ(converted.length(), c.source.length());
        EXPECT_EQ(codesOf(converted), c.codes);
    }
}

// A code up to 255 such as 0x0041 stays as it is, while 0x82A0 gets 0x0100 and gets it again when
// it recurs. The second string shares the mapper, so its new character continues at 0x0101 instead
// of starting over.
TEST_F(GTextStringTest, CompactCodesComeFromTheMapper) {
    CountingMapper mapper;
    GTextString converted(wide({0x82A0, 0x0041, 0x82A0}, 17), kCompactEncoding, &mapper);
    EXPECT_EQ(converted.codeWidth(), 2);
    EXPECT_EQ(codesOf(converted), (Codes{0x0100, 0x0041, 0x0100}));
    GTextString again(wide({0x82A1}, 16), kCompactEncoding, &mapper);
    EXPECT_EQ(codesOf(again), (Codes{0x0101}));
}

TEST_F(GTextStringTest, AConvertedStringOwnsItsCodes) {
    // The four targets are a plain copy, compact codes, a single-byte code page and glyph indices,
    // so ownership is checked for each kind of result.
    for (int target : {16, 2, 4, 1}) {
        std::uint16_t borrowed[] = {0x4E00, 0x41};
        auto source = std::make_unique<GTextString>(GCodeArray(borrowed, 2, false, 0), 16);
        CountingMapper mapper;
        GTextString converted(*source, static_cast<ETextEncoding>(target), &mapper);
        const Codes before = codesOf(converted);
        source.reset();
        // With the source gone and its array overwritten, a result that still pointed at either
        // would no longer match the codes noted before.
        borrowed[0] = borrowed[1] = 0x7777;
        EXPECT_EQ(codesOf(converted), before) << target;
    }
}

TEST_F(GTextStringTest, AccessorsAreBounded) {
    GTextString text = wide({5, 6}, 16);
    EXPECT_EQ(text.codeAt(1), 6);
    EXPECT_EQ(text.codeAt(2), 0);
    // 0xFFFF is the largest 16-bit index, far past the two codes held.
    EXPECT_EQ(text.codeAt(0xFFFF), 0);
    EXPECT_EQ(narrow({7}, 4).codeAt(1), 0);
    EXPECT_EQ(GTextString().codeAt(0), 0);
    EXPECT_EQ(GTextString().codes(), nullptr);
    // The buffer passed in is not null here, as new of zero elements returns a valid pointer, yet
    // codes() gives null for an empty string.
    EXPECT_EQ(wide({}, 16).codes(), nullptr);
}

TEST_F(GTextStringTest, HostileStoredForms) {
    // The first number given to patched counts back from the end of the 16-byte part: 16 is the
    // version, 12 the count, 10 the width. The number after the new value is how many bytes are
    // cut off the end. A count of 4 is the smallest excess, needing 8 bytes where 6 remain.
    const GTextString stored = wide({0x4E00, 0x41, 0xFF65}, 16);
    bool failed = false;
    // A count beyond the data: the restore fails.
    for (std::uint16_t count : {4, 0xFFFF}) {
        std::unique_ptr<MPersistent> back =
            restoreAs(kBinaryFileKind, patched(stored, 12, count), &failed);
        EXPECT_TRUE(failed) << count;
    }
    // Codes cut short.
    restoreAs(kBinaryFileKind, patched(stored, 12, 3, 1), &failed);
    EXPECT_TRUE(failed);
    // A width other than 1 or 2 keeps no codes.
    std::unique_ptr<MPersistent> back =
        restoreAs(kBinaryFileKind, patched(stored, 10, 3, 6), &failed);
    ASSERT_NE(back, nullptr);
    auto& odd = static_cast<GTextString&>(*back);
    // The odd width is kept as stored, but the accessors must treat the string as having no codes.
    EXPECT_EQ(odd.codeWidth(), 3);
    EXPECT_EQ(odd.codes(), nullptr);
    EXPECT_EQ(odd.codeAt(0), 0);
    // Version 2 stops the object after the version: a default string.
    back = restoreAs(kBinaryFileKind, patched(stored, 16, 2, 0), &failed);
    ASSERT_NE(back, nullptr);
    auto& stopped = static_cast<GTextString&>(*back);
    EXPECT_EQ(stopped.length(), 0);
    EXPECT_EQ(stopped.codeWidth(), 0);
    EXPECT_EQ(stopped.codes(), nullptr);
}
} // namespace
