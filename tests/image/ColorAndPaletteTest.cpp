// Colours, their arithmetic and stored form, palettes and the pointer vector.
#include <gtest/gtest.h>

#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {

// Takes the alpha explicitly at every call, because the arithmetic operators set it to 255 instead
// of carrying an operand's alpha over.
void expectColor(const GRGBColor& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.red(), r);
    EXPECT_EQ(c.green(), g);
    EXPECT_EQ(c.blue(), b);
    EXPECT_EQ(c.alpha(), a);
}

// Each component is kept modulo 256 with no saturation or carry into its neighbour: 200 + 100 =
// 300 gives 44, and 100 - 200 = -100 gives 156. The operands' alphas, 7 and 9, never reach a
// result.
TEST(RGBColor, ArithmeticWrapsPerComponentWithAlpha255) {
    const GRGBColor a(200, 100, 50, 7);
    const GRGBColor b(100, 200, 250, 9);
    expectColor(a + b, 44, 44, 44, 255);
    expectColor(a - b, 100, 156, 56, 255);
    expectColor(a * b, (200 * 100) & 255, (100 * 200) & 255, (50 * 250) & 255, 255);
    // Division truncates: 100 / 200 is 0, 200 / 100 is 2, 250 / 50 is 5.
    expectColor(b / a, 0, 2, 5, 255);
    expectColor(a + std::uint16_t(0x0137), 255, 155, 105, 255); // the low 8 bits: 0x37
    expectColor(a / std::uint16_t(3), 66, 33, 16, 255);
    // A scalar on the left is cut to its low 8 bits too: 0x1FF counts as 255, so red is 255 - 200
    // = 55.
    expectColor(std::uint16_t(0x1FF) - a, 55, 155, 205, 255);
    expectColor(std::uint16_t(250) / a, 1, 2, 5, 255);
    GRGBColor c = a;
    c *= GRGBColor(2, 3, 4, 0);
    expectColor(c, 144, 44, 200, 255);
    // Works on the wrapped product: 144 - 200 = -56 gives 200, 44 - 200 = -156 gives 100.
    c -= std::uint16_t(200);
    expectColor(c, 200, 100, 0, 255);
}

TEST(RGBColor, DivisionByZeroGivesZero) {
    const GRGBColor a(200, 100, 50, 255);
    // Only the components with a zero divisor become 0; green still divides, 100 / 10 = 10.
    expectColor(a / GRGBColor(0, 10, 0, 255), 0, 10, 0, 255);
    expectColor(a / std::uint16_t(0x100), 0, 0, 0, 255); // low 8 bits 0
    expectColor(std::uint16_t(9) / GRGBColor(0, 3, 0, 0), 0, 3, 0, 255);
}

TEST(RGBColor, ConstructorsAccessorsAndEquality) {
    expectColor(GRGBColor(), 0, 0, 0, 0);
    const GRGBTriple triple{1, 2, 3};
    expectColor(GRGBColor(&triple, 4), 1, 2, 3, 4);
    expectColor(GRGBColor(nullptr, 4), 0, 0, 0, 4);
    // Negation wraps as well, 1 to 255 and 255 to 1, and yields a triple, so the alpha is dropped.
    const GRGBTriple negated = -GRGBColor(1, 0, 255, 9);
    EXPECT_EQ(negated.red, 255);
    EXPECT_EQ(negated.green, 0);
    EXPECT_EQ(negated.blue, 1);
    GRGBColor c;
    c.set(9, 8, 7, 6);
    std::uint8_t r, g, b, a;
    c.get(r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{9, 8, 7, 6}));
    EXPECT_TRUE(c.isEqualTo(GRGBColor(9, 8, 7, 6)));
    EXPECT_FALSE(c.isEqualTo(GRGBColor(9, 8, 7, 5)));
    EXPECT_TRUE(c.isKindOf(53));
    EXPECT_TRUE(c.isKindOf(51));
    EXPECT_TRUE(c.isKindOf(751));
}

class ColorStore : public ImageClassesTest {};

TEST_F(ColorStore, ColourHasItsGoldenBytes) {
    GRGBColor c(1, 2, 3, 4);
    // The serial number is part of the stored root part, so it must be cleared before comparing
    // with fixed bytes.
    c.setSerialNumber(0);
    const auto bytes = storeOnFile(&c);
    EXPECT_EQ(hexString(bytes), hexString(hexBytes("88 88 00 00 35 00 | 01 00 00 00 00 00 00 00 "
                                                   "00 00 00 00 | 01 00 00 00 | 01 00 00 00 | "
                                                   "01 02 03 04")));
    // Root part 12, two versions of 4 each and 4 components; the magic and class id, 6 bytes more,
    // are not counted.
    EXPECT_EQ(c.binaryStoreSize(), 24u);
    auto restored = restoreFromFile<GRGBColor>(bytes);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isEqual(&c));
}

TEST_F(ColorStore, ColourOfAnotherVersionKeepsItsValues) {
    GRGBColor c(1, 2, 3, 4);
    auto bytes = storeOnFile(&c);
    // Past magic and class id (6), the root part (12) and the first version (4), so byte 22.
    bytes[6 + 16] = 2; // own version
    auto restored = restoreFromFile<GRGBColor>(bytes);
    ASSERT_NE(restored, nullptr);
    // The restore still yields an object, but with the default colour's zeros, not the stream's 1,
    // 2, 3, 4.
    expectColor(*restored, 0, 0, 0, 0);
}

TEST_F(ColorStore, PaletteStoresItsColoursAndReadsBackEqual) {
    GPaletteTable palette;
    palette.setSerialNumber(0);
    const auto bytes = storeOnFile(&palette);
    // root, version, count 2, then two colours of 2 + 24 bytes
    EXPECT_EQ(bytes.size(), 4u + 2 + 18 + 2 * 26);
    EXPECT_EQ(palette.binaryStoreSize(), bytes.size() - 6);
    // The 16-bit count, low byte first, follows magic, class id, root part and version: 4 + 2 + 12
    // + 4 = 22.
    EXPECT_EQ(hexString({bytes.begin() + 22, bytes.begin() + 24}), "02 00");
    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        auto restored = restoreFromStream<GPaletteTable>(kind, storeOnStream(kind, &palette));
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(restored->isEqual(&palette));
    }
}

TEST_F(ColorStore, PaletteOfAnotherVersionIsLeftAsItWas) {
    GPaletteTable empty(KitPtrOrderedVector<GColor>{});
    auto bytes = storeOnFile(&empty);
    bytes[6 + 12] = 2; // the palette's version
    // restoreGuts is called directly here, so the file must start after the magic and class id.
    KitBinaryFile file(std::vector<std::uint8_t>(bytes.begin() + 6, bytes.end()));
    GPaletteTable palette;
    EXPECT_FALSE(palette.restoreGuts(file));
    // An unknown version is refused without marking the stream as failed, and the two default
    // colours stay.
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(palette.entries(), 2);
}

TEST(PaletteTable, DefaultCopiesAndGray) {
    GPaletteTable palette;
    ASSERT_EQ(palette.entries(), 2);
    expectColor(palette.at(0)->rgb(), 255, 255, 255, 255);
    expectColor(palette.at(1)->rgb(), 0, 0, 0, 255);
    EXPECT_EQ(palette.at(2), nullptr);
    EXPECT_TRUE(palette.isGray());
    EXPECT_TRUE(GPaletteTable(KitPtrOrderedVector<GColor>{}).isGray());

    KitPtrOrderedVector<GColor> colors;
    GRGBColor red(255, 0, 0, 255);
    colors.append(&red);
    GPaletteTable reds(colors);
    ASSERT_EQ(reds.entries(), 1);
    // The palette holds its own copy, which is why a colour on the stack can be passed in.
    EXPECT_NE(reds.at(0), &red);
    EXPECT_FALSE(reds.isGray());

    GPaletteTable copy(reds);
    EXPECT_TRUE(copy.isEqual(&reds));
    EXPECT_NE(copy.at(0), reds.at(0));
    copy = palette;
    EXPECT_TRUE(copy.isEqual(&palette));
    // Self-assignment must not lose the colours before they are copied.
    copy = copy;
    EXPECT_EQ(copy.entries(), 2);
    GPaletteTable other;
    other.setObjectId(7);
    EXPECT_FALSE(other.isEqual(&palette)); // another object id
}

TEST(PaletteTable, CapacityGrowsBySixtyFour) {
    GPaletteTable palette;
    EXPECT_EQ(palette.capacity(), 64u);
    // With the two default colours, 63 more make 65, the first count that no longer fits in 64.
    for (int i = 0; i < 63; ++i) {
        palette.append(new GRGBColor(1, 2, 3, 255));
    }
    EXPECT_EQ(palette.capacity(), 128u);
    EXPECT_EQ(palette.entries(), 65);
}

TEST(PtrOrderedVector, OperationsCompareByValue) {
    GRGBColor red(255, 0, 0, 255), green(0, 255, 0, 255), red2(255, 0, 0, 255);
    KitPtrOrderedVector<GColor> v;
    v.append(&red);
    v.append(&green);
    // The vector is now red2, red, green; position 9 lies past the end, so the next insert is
    // refused and changes nothing.
    EXPECT_TRUE(v.insertAt(0, &red2));
    EXPECT_FALSE(v.insertAt(9, &red2));
    EXPECT_EQ(v.entries(), 3);
    EXPECT_EQ(v.index(&red), 0); // red2 equals red
    EXPECT_EQ(v.occurrencesOf(&red), 2);
    GRGBColor blue(0, 0, 255, 255);
    EXPECT_EQ(v.index(&blue), KitPtrOrderedVector<GColor>::kNoPosition);
    // Lookup goes by value, but removal hands back the very pointer stored at that position.
    EXPECT_EQ(v.removeAt(1), &red);
    EXPECT_EQ(v.removeAt(5), nullptr);
    EXPECT_EQ(v.remove(&green), &green);
    v.append(&red);
    v.append(&green);
    // Holds red2, red, green again; both reds go, since red2 matches by value.
    EXPECT_EQ(v.removeAll(&red), 2);
    EXPECT_EQ(v.entries(), 1);
    EXPECT_EQ(v.at(0), &green);

    KitPtrOrderedVector<GColor> owned;
    for (int i = 0; i < 70; ++i) {
        owned.append(new GRGBColor());
    }
    EXPECT_EQ(owned.capacity(), 128u);
    // Deletes the elements, so they must come from new, unlike the stack colours in v; the
    // capacity also falls back to 64.
    owned.clearAndDestroy();
    EXPECT_EQ(owned.entries(), 0);
    EXPECT_EQ(owned.capacity(), 64u);
}

} // namespace
