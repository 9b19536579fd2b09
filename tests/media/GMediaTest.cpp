// The medium: defaults, its stored form byte by byte, reading other versions and cut records,
// equality, the derived margins in 16-bit arithmetic, dispatch and angle normalisation.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {
// Checks a medium through its accessors and its stored bytes. Most tests start from one sample
// medium whose bytes are written out by hand, so a changed field order or width shows up as a byte
// difference. The inherited fixture registers the foundation and media classes, which creation by
// name and restoring from bytes rely on.
class GMediaTest : public MediaRegistryTest {};

// Landscape Letter at 600 x 300 dpi with 100-dot margins.
GMedia landscape() {
    // The two resolutions differ, and the size id is negative, so that fields stored in exchanged
    // places or with a lost sign change the bytes. The imageable size comes before the origin in
    // this argument list.
    GMedia media("A4", GPoint{6600, 5100}, GPoint{6400, 4900}, GPoint{100, 100}, 90, -2, 600, 300,
                 190, 7, "x", "Plain");
    media.setSerialNumber(5);
    return media;
}

// Numbers are little-endian and strings follow a 16-bit length: C8 19 is 0x19C8 = 6600, and 02 00
// 41 34 is "A4". The order differs from the constructor's: the size id, -2 as FE FF, comes last,
// after the media type. The bars merely separate the groups for the reader.
constexpr const char* kLandscapeGuts =
    "01 00 00 00 BE 00 00 00 05 00 00 00 | 01 00 00 00 01 00 | 01 00 00 00 | 02 00 41 34 |"
    "C8 19 EC 13 | 00 19 24 13 | 64 00 64 00 | 5A 00 | 58 02 2C 01 | 07 00 | 01 00 78 |"
    "05 00 50 6C 61 69 6E | FE FF";

// Every other visit returns 90 and leaves the pointer null, so a medium sent to the wrong visit is
// caught by both the result and the pointer.
class VisitRecorder : public MAttributeVisitor {
public:
    std::uint16_t visitValueAttribute(GValueAttribute&) override { return 90; }
    std::uint16_t visitStringAttribute(GStringAttribute&) override { return 90; }
    std::uint16_t visitEnumAttribute(GEnumAttribute&) override { return 90; }
    std::uint16_t visitRangeAttribute(GRangeAttribute&) override { return 90; }
    std::uint16_t visitTransformAttribute(GTransformAttribute&) override { return 90; }
    std::uint16_t visitMedia(GMedia& media) override {
        visited = &media;
        return 17;
    }
    GMedia* visited = nullptr;
};
} // namespace

TEST_F(GMediaTest, DefaultIsAttribute190At600Dpi) {
    GMedia media;
    EXPECT_EQ(media.objectId(), kMediaId);
    EXPECT_EQ(media.xResolution(), 600);
    EXPECT_EQ(media.yResolution(), 600);
    EXPECT_EQ(media.paperSize(), (GPoint{0, 0}));
    EXPECT_EQ(media.orientation(), 0);
    EXPECT_EQ(media.sizeId(), 0);
    EXPECT_EQ(media.auxValue(), 0);
    EXPECT_TRUE(media.name().empty() && media.auxName().empty() && media.mediaType().empty());
    std::unique_ptr<KitCollectable> made(registry.create("GMedia"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), 1002);
    EXPECT_TRUE(media.isKindOf(1002) && media.isKindOf(753) && media.isKindOf(751));
    EXPECT_FALSE(media.isKindOf(757));

    // Null for the auxiliary name and the media type is accepted and reads back as an empty
    // string.
    GMedia empty("", GPoint{}, GPoint{}, GPoint{}, 0, 0, 600, 600, 190, 0, nullptr, nullptr);
    EXPECT_TRUE(empty.auxName().empty() && empty.mediaType().empty());
}

TEST_F(GMediaTest, StoredFormFollowsTheFieldOrder) {
    GMedia media = landscape();
    EXPECT_EQ(hexString(saveGutsOnFile(media)), hexString(hexBytes(kLandscapeGuts)));
    EXPECT_EQ(media.binaryStoreSize(), hexBytes(kLandscapeGuts).size());
    expectRoundTrips(media, "landscape");
    expectRoundTrips(GMedia(), "default");
    expectCutsFailCleanly(media, "landscape");
}

TEST_F(GMediaTest, AnotherVersionKeepsTheDefaultsButReadsTheAttributePart) {
    // The prefix that precedes an object's own bytes in the file; its last two bytes, EA 03, are
    // class id 0x03EA = 1002.
    std::vector<std::uint8_t> bytes = hexBytes("88 88 00 00 EA 03");
    std::vector<std::uint8_t> guts = hexBytes(kLandscapeGuts);
    // Offset 18 lies behind the 12 and 6 bytes of the inherited parts. Their values are read
    // before this word is looked at, which is why serial number 5 survives while the medium's
    // fields stay at their defaults.
    guts[18] = 2; // the medium's own version word
    bytes.insert(bytes.end(), guts.begin(), guts.end());
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* media = dynamic_cast<GMedia*>(back.get());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->serialNumber(), 5u);
    GMedia defaults;
    defaults.setSerialNumber(5);
    EXPECT_TRUE(media->isEqualTo(defaults));
}

TEST_F(GMediaTest, EqualityComparesEveryFieldExactly) {
    GMedia media = landscape();
    std::unique_ptr<GMedia> copy(media.copy());
    EXPECT_TRUE(copy->isEqualTo(media));

    // Differs from the sample in the x resolution alone, 601 against 600; the next one differs in
    // the case of the name alone.
    GMedia otherResolution("A4", GPoint{6600, 5100}, GPoint{6400, 4900}, GPoint{100, 100}, 90, -2,
                           601, 300, 190, 7, "x", "Plain");
    GMedia otherCase("a4", GPoint{6600, 5100}, GPoint{6400, 4900}, GPoint{100, 100}, 90, -2, 600,
                     300, 190, 7, "x", "Plain");
    EXPECT_FALSE(otherResolution.isEqualTo(media));
    EXPECT_FALSE(otherCase.isEqualTo(media));

    copy->setMediaType("plain");
    EXPECT_FALSE(copy->isEqualTo(media));
    // A fresh copy before each change leaves one single difference to explain the inequality.
    copy.reset(media.copy());
    copy->setAuxValue(8);
    EXPECT_FALSE(copy->isEqualTo(media));
    copy.reset(media.copy());
    copy->setSizeId(1);
    EXPECT_FALSE(copy->isEqualTo(media));
}

TEST_F(GMediaTest, DerivedValuesUse16BitArithmetic) {
    GMedia media("Letter", GPoint{5100, 6600}, GPoint{4900, 6350}, GPoint{100, 150}, 0, 1, 600, 600,
                 190, 0, nullptr, nullptr);
    // The corner is origin plus imageable size, 100 + 4900 and 150 + 6350; the far margins are
    // paper minus corner, 5100 - 5000 and 6600 - 6500.
    EXPECT_EQ(media.imageableRect(), (GBox{100, 150, 5000, 6500}));
    EXPECT_EQ(media.lowerRightCorner(), (GPoint{5000, 6500}));
    EXPECT_EQ(media.lowerRightMargins(), (GPoint{100, 100}));

    GMedia huge("", GPoint{-32768, 0}, GPoint{32767, 32767}, GPoint{1, 2}, 0, 0, 600, 600, 190, 0,
                nullptr, nullptr);
    // The sums wrap: 1 + 32767 becomes -32768 and 2 + 32767 becomes -32767. The margins then
    // follow from the wrapped corner: -32768 - (-32768) = 0 and 0 - (-32767) = 32767.
    EXPECT_EQ(huge.lowerRightCorner(), (GPoint{-32768, -32767}));
    EXPECT_EQ(huge.lowerRightMargins(), (GPoint{0, 32767}));
}

TEST_F(GMediaTest, DispatchGoesToTheMediaVisit) {
    GMedia media = landscape();
    VisitRecorder peripheral;
    EXPECT_EQ(media.applyToPeripheral(peripheral), 17);
    EXPECT_EQ(peripheral.visited, &media);
}

TEST(NormalizeDegrees, BringsAnglesInto0To359) {
    // The extremes need more than one turn added or taken away: 91 turns are 32760, so -32768
    // leaves -8, which becomes 352, and 32767 leaves 7.
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {-90, 270}, {360, 0}, {450, 90}, {0, 0}, {359, 359}, {-360, 0}, {-32768, 352}, {32767, 7},
    };
    for (auto [angle, normal] : cases) {
        EXPECT_EQ(normalizeDegrees(angle), normal) << angle;
    }
}
