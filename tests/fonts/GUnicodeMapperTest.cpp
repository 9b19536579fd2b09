/*
 * Checks the conversion of single codes and whole strings between numbered encodings and Unicode,
 * and the page tables that hold such conversions. Each fixture test builds a services double
 * first, because the single shared mapper is made through the current font services on first use.
 * Some codes are answered from fixed tables, and the others need the companion module, which tests
 * switch off to tell the two apart. Single-code calls return 0 when no conversion is found, while
 * string calls return the number of units or bytes written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fonts/GMappingTable.h"
#include "fonts/GUnicodeMapper.h"
#include "platform/win16/CompanionModules.h"
#include "tests/support/FontServicesDouble.h"

namespace {
ETextEncoding encoding(int value) {
    return static_cast<ETextEncoding>(value);
}

// The services double is a member, so it exists before a test body first calls mapper(). That
// matters because mapper() dereferences instance(), which is null when there are no services.
class UnicodeMapperTest : public ::testing::Test {
protected:
    GUnicodeMapper& mapper() { return *GUnicodeMapper::instance(); }
    FontServicesDouble services;
};

TEST_F(UnicodeMapperTest, OneMapperMadeOnceThroughTheServices) {
    GUnicodeMapper* first = GUnicodeMapper::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GUnicodeMapper::instance(), first);
    EXPECT_EQ(services.mappersMade, 1);
    EXPECT_EQ(first->reserved(), 0);
}

// Runs without the fixture, so no services double is built. The reset comes first because a mapper
// left from an earlier test could otherwise still be returned.
TEST(UnicodeMapperWithoutServices, IsNull) {
    resetFontModuleState();
    MFontServices* previous = MFontServices::currentServices();
    MFontServices::makeCurrent(nullptr);
    EXPECT_EQ(GUnicodeMapper::instance(), nullptr);
    // Puts the earlier services back so that later tests do not run without any.
    MFontServices::makeCurrent(previous);
}

// The fixed tables answer with the module absent.
TEST_F(UnicodeMapperTest, WesternAndThreeCentralEuropeanCodesComeFromFixedTables) {
    // With the module off, a nonzero answer can only come from a fixed table. Encoding 5 has one
    // for 0x83 but not for 0xA3, which gives 0 here and 0x0141 once the module is present. In
    // encoding 4 an undefined code such as 0x81 gives a space, and a code above 255 such as 0x263A
    // comes back unchanged.
    platform::setCompanionModulePresent(false);
    struct Case {
        int encoding;
        std::uint16_t code;
        std::uint16_t unicode;
    };
    const Case cases[] = {
        {4, 0x80, 0x20AC}, {4, 0x81, 0x0020}, {4, 0x8D, 0x0020}, {4, 0x8F, 0x0020},
        {4, 0x90, 0x0020}, {4, 0x9D, 0x0020}, {4, 0x7F, 0x2592}, {4, 0x82, 0x201A},
        {4, 0x9F, 0x0178}, {4, 0x41, 0x0041}, {4, 0xA0, 0x00A0}, {4, 0x263A, 0x263A},
        {5, 0x83, 0x0192}, {5, 0x88, 0x02C6}, {5, 0x98, 0x02DC}, {5, 0xA3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapper().toUnicode(c.code, encoding(c.encoding)), c.unicode)
            << c.encoding << " " << c.code;
    }
    EXPECT_EQ(mapper().fromUnicode(0x0141, encoding(5)), 0);
}

TEST_F(UnicodeMapperTest, CodesThroughTheCodePages) {
    struct Case {
        int encoding;
        std::uint16_t code;
        std::uint16_t unicode;
    };
    const Case cases[] = {
        {5, 0xA3, 0x0141},    {5, 0x41, 0x41},      {14, 0xC0, 0x0410},   {7, 0xC1, 0x0391},
        {17, 0x82A0, 0x3042}, {17, 0x41, 0x41},     {17, 0xB1, 0xFF71},   {19, 0xB0A1, 0x554A},
        {21, 0xB0A1, 0xAC00}, {23, 0xA440, 0x4E00}, {22, 0x8861, 0xAC00},
    };
    // Each row is checked in both directions, so it must be a pair that maps back to itself.
    // Two-byte codes carry the lead byte high: 0x82A0 is lead 0x82 and trail 0xA0.
    for (const Case& c : cases) {
        EXPECT_EQ(mapper().toUnicode(c.code, encoding(c.encoding)), c.unicode)
            << c.encoding << " " << c.code;
        EXPECT_EQ(mapper().fromUnicode(c.unicode, encoding(c.encoding)), c.code)
            << c.encoding << " " << c.unicode;
    }
    // A lead byte alone, a code above 255 in a single-byte code page, a character outside the
    // code page.
    EXPECT_EQ(mapper().toUnicode(0x82, encoding(17)), 0);
    EXPECT_EQ(mapper().toUnicode(0x0141, encoding(5)), 0);
    EXPECT_EQ(mapper().fromUnicode(0x4E00, encoding(5)), 0);
    // 0xD800 is half of a surrogate pair and no character by itself.
    EXPECT_EQ(mapper().fromUnicode(0xD800, encoding(17)), 0);
}

TEST_F(UnicodeMapperTest, EncodingsWithoutCodePage) {
    // The two directions differ here: toUnicode gives 0, but fromUnicode keeps the low byte, so
    // 0x263A becomes 0x3A. The list also holds numbers such as 1000 and -1, which must take the
    // same path.
    for (int e : {0, 1, 2, 3, 10, 11, 13, 16, 24, 52, 55, 56, 1000, -1}) {
        EXPECT_EQ(mapper().toUnicode(0x41, encoding(e)), 0) << e;
        EXPECT_EQ(mapper().fromUnicode(0x263A, encoding(e)), 0x3A) << e;
        std::uint8_t bytes[4] = {};
        std::uint16_t units[4] = {};
        EXPECT_EQ(mapper().stringToUnicode(bytes, units, encoding(e), 2), 0) << e;
        EXPECT_EQ(mapper().stringFromUnicode(units, bytes, encoding(e), 2), 0) << e;
    }
}

TEST_F(UnicodeMapperTest, WithoutTheModuleEveryConversionGivesZero) {
    platform::setCompanionModulePresent(false);
    const std::uint8_t bytes[] = {0x41};
    std::uint16_t unit = 0;
    EXPECT_EQ(mapper().toUnicode(0xA3, encoding(5)), 0);
    // Even a plain letter gives 0 here, unlike the low byte returned for an encoding that has no
    // code page.
    EXPECT_EQ(mapper().fromUnicode(0x41, encoding(5)), 0);
    EXPECT_EQ(mapper().stringToUnicode(bytes, &unit, encoding(5), 1), 0);
}

TEST_F(UnicodeMapperTest, Strings) {
    const std::uint8_t sjis[] = {0x41, 0x82, 0xA0, 0xB1};
    std::uint16_t units[4] = {};
    // The count is in output units: the four bytes are one single, one pair 0x82 0xA0 and one
    // single, so three units. Going back, three units make four bytes. Both are asserted because
    // the comparisons that follow read that many elements.
    ASSERT_EQ(mapper().stringToUnicode(sjis, units, encoding(17), 4), 3);
    EXPECT_EQ(std::vector<std::uint16_t>(units, units + 3),
              (std::vector<std::uint16_t>{0x41, 0x3042, 0xFF71}));

    std::uint8_t bytes[8] = {};
    ASSERT_EQ(mapper().stringFromUnicode(units, bytes, encoding(17), 3), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4),
              std::vector<std::uint8_t>(sjis, sjis + 4));
    // A character without equivalent becomes the default character.
    const std::uint16_t mixed[] = {0x41, 0x4E00, 0x42};
    // The string call puts a question mark in place of 0x4E00, whereas the single-code call gives
    // 0 for the same character and encoding.
    ASSERT_EQ(mapper().stringFromUnicode(mixed, bytes, encoding(5), 3), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3),
              (std::vector<std::uint8_t>{0x41, '?', 0x42}));
    // An invalid sequence gives nothing.
    const std::uint8_t cut[] = {0x41, 0x82};
    // The lead byte 0x82 has no trail byte, and this loses the whole string, including the valid
    // 0x41 before it.
    EXPECT_EQ(mapper().stringToUnicode(cut, units, encoding(17), 2), 0);
}

TEST_F(UnicodeMapperTest, StringsTooLongForTheModuleOrWithoutBuffersGiveZero) {
    // The buffers are larger than the longest count tried, so a result of 0 comes from the limit
    // and not from lack of room. Bytes pass up to 0xFFFF. Units pass up to 0x7FFF, which is 0xFFFE
    // bytes; 0x8000 units would be 0x10000 bytes, one more than 16 bits can count.
    std::vector<std::uint8_t> bytes(0x20000, 0x41);
    std::vector<std::uint16_t> units(0x20000, 0x41);
    EXPECT_EQ(mapper().stringToUnicode(bytes.data(), units.data(), encoding(5), 0x10000), 0);
    EXPECT_EQ(mapper().stringToUnicode(bytes.data(), units.data(), encoding(5), 0xFFFF), 0xFFFF);
    EXPECT_EQ(mapper().stringFromUnicode(units.data(), bytes.data(), encoding(5), 0x8000), 0);
    EXPECT_EQ(mapper().stringFromUnicode(units.data(), bytes.data(), encoding(5), 0x7FFF), 0x7FFF);
    EXPECT_EQ(mapper().stringToUnicode(nullptr, units.data(), encoding(5), 3), 0);
    EXPECT_EQ(mapper().stringToUnicode(bytes.data(), nullptr, encoding(5), 3), 0);
    EXPECT_EQ(mapper().stringFromUnicode(nullptr, bytes.data(), encoding(5), 3), 0);
    EXPECT_EQ(mapper().stringFromUnicode(units.data(), nullptr, encoding(5), 3), 0);
}

TEST_F(UnicodeMapperTest, EveryCodeOfEveryEncodingConvertsWithoutFault) {
    for (int e = 0; e <= 56; ++e) {
        // The step of 257 is 0x0101, so the codes run 0x0000, 0x0101 up to 0xFFFF and each byte
        // value occurs once as high and once as low byte. The counter is 32 bits wide because a
        // 16-bit one would wrap past 0xFFFF and the loop would not end.
        for (std::uint32_t code = 0; code <= 0xFFFF; code += 257) {
            mapper().toUnicode(static_cast<std::uint16_t>(code), encoding(e));
            mapper().fromUnicode(static_cast<std::uint16_t>(code), encoding(e));
        }
    }
}

TEST_F(UnicodeMapperTest, MappingTablesFillAPageInOneConversionAndCompareByKey) {
    // A page holds the 256 codes that share a high byte, so 0x41 and 0xC7 are on page 0 and 0x0141
    // is on page 1. An absent page gives an empty optional, which is different from a stored 0.
    GMappingTable arabic(encoding(9));
    EXPECT_FALSE(arabic.lookup(0x41).has_value()) << "an absent page finds nothing";
    EXPECT_TRUE(arabic.fillPage(0)) << "code page 1256 defines all 256 single bytes";
    EXPECT_EQ(arabic.lookup(0x41), 0x0041);
    EXPECT_EQ(arabic.lookup(0x80), 0x20AC);
    EXPECT_EQ(arabic.lookup(0xC7), 0x0627);
    EXPECT_FALSE(arabic.lookup(0x0141).has_value()) << "other pages stay absent";

    GMappingTable western(encoding(4));
    // One undefined code fails the fill for the whole page, yet the page then exists and answers 0
    // for valid codes such as 0x41 too.
    EXPECT_FALSE(western.fillPage(0)) << "code page 1252 leaves 0x81 undefined";
    EXPECT_TRUE(western.hasPage(0));
    EXPECT_EQ(western.lookup(0x41), 0) << "a failed fill leaves the page zero";
    EXPECT_FALSE(western.fillPage(0x82)) << "a two-byte page of a one-byte code page";

    platform::setCompanionModulePresent(false);
    GMappingTable lost(encoding(9));
    EXPECT_FALSE(lost.fillPage(0));
    EXPECT_EQ(lost.lookup(0x41), 0);
    // The module must be back before the next check, so that its failure comes from the encoding
    // and not from the missing module.
    platform::setCompanionModulePresent(true);
    EXPECT_FALSE(GMappingTable(encoding(16)).fillPage(0)) << "an encoding without a code page";

    // This table has no page filled while arabic has one, so their equality shows that pages are
    // not compared.
    GMappingTable sameKey(encoding(9));
    EXPECT_TRUE(arabic.isEqual(arabic));
    EXPECT_TRUE(arabic.isEqual(sameKey));
    EXPECT_FALSE(arabic.isEqual(western));
    EXPECT_TRUE(arabic.hasKey(encoding(9)));
    EXPECT_FALSE(arabic.hasKey(encoding(4)));

    EXPECT_TRUE(mapper().tables().empty()) << "the mapper's list starts empty";
    // The list takes a pointer to a local table, so releasing the mapper must not delete it; the
    // lookup afterwards reads the table again to show that it survives.
    mapper().tables().push_front(&arabic);
    GUnicodeMapper::releaseInstance(); // empties the links; the table is still ours
    EXPECT_EQ(arabic.lookup(0x41), 0x0041);
}

// Whether a byte leads a pair depends on the code page: 0x82 does in 932 and does not in 1252.
TEST(CompanionModuleLeadBytes, PerCodePage) {
    EXPECT_TRUE(platform::IsDBCSLeadByteEx(932, 0x82));
    EXPECT_FALSE(platform::IsDBCSLeadByteEx(932, 0xA0));
    EXPECT_TRUE(platform::IsDBCSLeadByteEx(950, 0xA4));
    EXPECT_TRUE(platform::IsDBCSLeadByteEx(1361, 0x88));
    EXPECT_FALSE(platform::IsDBCSLeadByteEx(1250, 0xA3));
    EXPECT_FALSE(platform::IsDBCSLeadByteEx(1252, 0x82));
}
} // namespace
