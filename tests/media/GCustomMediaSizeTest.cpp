// Custom sizes: the unit conversions with their rounding, dots, saturation instead of wrap,
// equality across units and the stored form.
#include <gtest/gtest.h>

#include <memory>

#include "media/GCustomMediaSize.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {
class GCustomMediaSizeTest : public MediaRegistryTest {};

constexpr std::uint16_t kHundredths = GCustomMediaSize::kHundredthsOfInch;
constexpr std::uint16_t kMm = GCustomMediaSize::kMillimetres;
constexpr std::uint16_t kTenThousandths = GCustomMediaSize::kTenThousandthsOfInch;
constexpr std::uint16_t kMicrometres = GCustomMediaSize::kMicrometres;

// Sends one value through as both width and height and returns the width, so these cases say
// nothing about the height.
std::uint32_t converted(std::uint16_t from, std::uint16_t to, std::uint32_t value) {
    return GCustomMediaSize::convertUnits(from, to, GMediaDimensions{value, value}).width;
}
} // namespace

TEST_F(GCustomMediaSizeTest, ConversionsRoundHalvesUp) {
    struct Case {
        std::uint16_t from, to;
        std::uint32_t value, expected;
    };
    // Expected values are the exact quotient rounded to the nearest whole unit, with halves going
    // up. For example 850 hundredths are 215.9 mm, giving 216, and 1100 are 279.4 mm, giving 279.
    // The pairs 50/49 and 500/499 sit on either side of the half. 85000 mm are 33464566.9
    // ten-thousandths, which still fits 32 bits and must come out exact, although multiplying
    // before dividing can need a wider intermediate.
    const Case cases[] = {
        {kHundredths, kMm, 850, 216},
        {kHundredths, kMm, 1100, 279},
        {kMm, kHundredths, 279, 1098},
        {kMm, kHundredths, 210, 827},
        {kMm, kTenThousandths, 1, 394},
        {kTenThousandths, kHundredths, 50, 1},
        {kTenThousandths, kHundredths, 49, 0},
        {kMicrometres, kMm, 500, 1},
        {kMicrometres, kMm, 499, 0},
        {kHundredths, kMicrometres, 1, 254},
        {kMicrometres, kHundredths, 254, 1},
        {kHundredths, kTenThousandths, 850, 85000},
        {kMm, kMicrometres, 210, 210000},
        {kTenThousandths, kMm, 1969, 5},       // 5.0013
        {kTenThousandths, kMicrometres, 1, 3}, // 2.54
        {kMicrometres, kTenThousandths, 4233, 1667},
        {kMm, kMm, 7, 7},
        {kHundredths, 4, 850, 850}, // an unknown unit on either side changes nothing
        {9, kMm, 850, 850},
        // Products beyond 32 bits saturate instead of wrapping.
        {kMm, kTenThousandths, 4294967295u, 4294967295u},
        {kMm, kTenThousandths, 85000, 33464567},
        {kMm, kTenThousandths, 100000, 39370079},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converted(c.from, c.to, c.value), c.expected)
            << c.from << " -> " << c.to << " of " << c.value;
    }
}

TEST_F(GCustomMediaSizeTest, SetUnitConvertsAndLosesPrecisionOnTheWayBack) {
    GCustomMediaSize letter(0x4001, "Letter", kHundredths, 850, 1100, 0);
    // `dimensionsIn` converts for the caller and leaves the object alone; `setUnit` below rewrites
    // the stored numbers.
    EXPECT_EQ(letter.dimensionsIn(kMm), (GMediaDimensions{216, 279}));
    EXPECT_EQ(letter.dimensions(), (GMediaDimensions{850, 1100})) << "stored values stay";
    letter.setUnit(kMm);
    EXPECT_EQ(letter.unit(), kMm);
    EXPECT_EQ(letter.dimensions(), (GMediaDimensions{216, 279}));
    // Rounding has already replaced the original size, so the return trip starts from 216 x 279
    // mm. That gives 850.4 and 1098.4 hundredths: the width happens to recover, while the height
    // ends at 1098 instead of 1100.
    letter.setUnit(kHundredths);
    EXPECT_EQ(letter.dimensions(), (GMediaDimensions{850, 1098}));

    // Here the numbers are taken as already being in the new unit, so 1 and 2 are stored
    // unchanged.
    letter.setUnitAndDimensions(kMicrometres, 1, 2);
    EXPECT_EQ(letter.unit(), kMicrometres);
    EXPECT_EQ(letter.dimensions(), (GMediaDimensions{1, 2})) << "no conversion";
}

TEST_F(GCustomMediaSizeTest, SizeInDotsTruncatesAndSaturates) {
    GCustomMediaSize letter(0x4001, "Letter", kHundredths, 850, 1100, 0);
    // Dots are inches times resolution, with separate resolutions for the two axes: 8.5 x 600 =
    // 5100 and 11 x 600 = 6600. A zero resolution gives zero dots.
    EXPECT_EQ(letter.sizeInDots(600, 600), (GMediaDimensions{5100, 6600}));
    EXPECT_EQ(letter.sizeInDots(300, 1200), (GMediaDimensions{2550, 13200}));
    EXPECT_EQ(letter.sizeInDots(0, 0), (GMediaDimensions{0, 0}));
    GCustomMediaSize odd(0x4002, "", kTenThousandths, 1667, 19999, 0);
    // Unlike the unit conversions, fractions are cut off: 0.1667 x 600 = 100.02 becomes 100, and
    // 1.9999 x 1 becomes 1 where rounding would give 2.
    EXPECT_EQ(odd.sizeInDots(600, 1), (GMediaDimensions{100, 1}));
    GCustomMediaSize huge(0x4003, "", kTenThousandths, 4294967295u, 1, 0);
    // About 429496.7 inches at 65535 dpi exceeds 32 bits by far, so the width stops at the largest
    // value.
    EXPECT_EQ(huge.sizeInDots(65535, 600).width, 4294967295u);
}

TEST_F(GCustomMediaSizeTest, ConstructorFromDotsGoesThroughHundredths) {
    // The arguments after the name are the two resolutions, the unit to store, the dots and the
    // object id. 5100 dots at 600 are 850 hundredths and 3300 dots at 300 are 1100, which then
    // become 216 x 279 mm.
    GCustomMediaSize fromDots(0x4001, "A", 600, 300, kMm, 5100, 3300, 7);
    EXPECT_EQ(fromDots.unit(), kMm);
    EXPECT_EQ(fromDots.dimensions(), (GMediaDimensions{216, 279}));
    EXPECT_EQ(fromDots.objectId(), 7);
    // A resolution of zero must not reach a division; the size becomes 0 x 0.
    GCustomMediaSize noResolution(0x4001, "A", 0, 0, kHundredths, 5100, 3300, 7);
    EXPECT_EQ(noResolution.dimensions(), (GMediaDimensions{0, 0}));
}

TEST_F(GCustomMediaSizeTest, EqualityComparesMicrometresAcrossUnits) {
    // One hundredth of an inch is exactly 254 micrometres, so both objects describe the same size
    // without any rounding. Id and name match too, which leaves the unit as the difference under
    // test.
    GCustomMediaSize inches(0x4001, "Card", kHundredths, 1, 1, 0);
    GCustomMediaSize micrometres(0x4001, "Card", kMicrometres, 254, 254, 0);
    EXPECT_TRUE(inches.isEqualTo(micrometres));
    EXPECT_TRUE(micrometres.isEqualTo(inches));
    // Names are compared with regard to case, so "card" and "Card" differ even when the sizes
    // agree.
    GCustomMediaSize renamed(0x4001, "card", kMicrometres, 254, 254, 0);
    EXPECT_FALSE(inches.isEqualTo(renamed));
    GCustomMediaSize otherId(0x4002, "Card", kHundredths, 1, 1, 0);
    EXPECT_FALSE(inches.isEqualTo(otherId));
    GCustomMediaSize taller(0x4001, "Card", kMicrometres, 254, 508, 0);
    EXPECT_FALSE(inches.isEqualTo(taller));
    GCustomMediaSize sameUnit(0x4001, "Card", kHundredths, 1, 2, 0);
    EXPECT_FALSE(inches.isEqualTo(sameUnit));
}

TEST_F(GCustomMediaSizeTest, StoredForm) {
    GCustomMediaSize size(0x4001, "Big", kHundredths, 850, 1100, 0x30);
    size.setSerialNumber(4);
    // Numbers are stored with the low byte first. After the 18 leading bytes and the four-byte
    // version come the size id 0x4001, the name as a two-byte length and its characters, the unit,
    // then 850 (0x352) and 1100 (0x44C). Reordering fields would make existing stored data
    // unreadable.
    const char* guts = "01 00 00 00 30 00 00 00 04 00 00 00 | 01 00 00 00 01 00 | 01 00 00 00 |"
                       "01 40 | 03 00 42 69 67 | 00 00 | 52 03 00 00 | 4C 04 00 00";
    EXPECT_EQ(hexString(saveGutsOnFile(size)), hexString(hexBytes(guts)));
    expectRoundTrips(size, "custom size");
    expectCutsFailCleanly(size, "custom size");

    // Another version keeps the defaults apart from the attribute part.
    std::vector<std::uint8_t> bytes = hexBytes("88 88 00 00 07 03");
    std::vector<std::uint8_t> fields = hexBytes(guts);
    // Offset 18 is the first byte of this class's own version, after the 12 and 6 bytes ahead of
    // it. The object id lies before that point and is still restored, while size id, name and
    // dimensions keep their defaults.
    fields[18] = 2;
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* read = dynamic_cast<GCustomMediaSize*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->objectId(), 0x30);
    EXPECT_EQ(read->sizeId(), 0);
    EXPECT_TRUE(read->name().empty());
    EXPECT_EQ(read->dimensions(), (GMediaDimensions{0, 0}));
}
