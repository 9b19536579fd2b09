// The graphic-attribute base: its kind chain, equality and stored part, through a small
// subclass as the graphics-state classes make them.
#include <gtest/gtest.h>

#include <new>

#include "foundation/GGraphicAttribute.h"
#include "foundation/GValueAttribute.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
// Supplies the overrides needed to create objects of the base; its own id, 999, differs from the
// ids the test asks about.
class Marker : public GGraphicAttribute {
public:
    using GGraphicAttribute::GGraphicAttribute;
    // The nothrow form returns null when memory runs out, so a caller has to check the result.
    Marker* newSpecies() const override { return new (std::nothrow) Marker; }
    Marker* copy() const override { return new (std::nothrow) Marker(*this); }
    std::uint16_t isA() const override { return 999; }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
};
} // namespace

TEST(GGraphicAttribute, KindChainEqualityAndStoredPart) {
    Marker marker(4);
    EXPECT_TRUE(marker.isKindOf(754));
    EXPECT_TRUE(marker.isKindOf(753));
    EXPECT_TRUE(marker.isKindOf(751));
    EXPECT_FALSE(marker.isKindOf(757));
    EXPECT_TRUE(marker.isEqualTo(Marker(4)));
    EXPECT_FALSE(marker.isEqualTo(Marker(5)));
    // The value 4 is the same as the marker's, so only the differing class can make them unequal.
    EXPECT_FALSE(marker.isEqualTo(GValueAttribute(0, 4))) << "another class";

    // Cleared before saving so that the bytes can be compared with fixed hex text.
    marker.clearSerialNumbers();
    EXPECT_EQ(hexString(saveGutsOnFile(marker)),
              "01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00");
    EXPECT_EQ(marker.binaryStoreSize(), 22u);
    KitBinaryFile file(saveGutsOnFile(Marker(6)));
    // Made without an id, so the 6 checked below has to come from the stored bytes.
    Marker read;
    EXPECT_TRUE(read.restoreGuts(file));
    EXPECT_EQ(read.objectId(), 6);
}
