// The ten colour classes: registration and kind chains, golden stored forms, the announced
// size and the round trip on every stream kind, other versions and truncated records,
// equality and dispatch to the peripheral.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "tests/raster/color/ColorTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/StoredForms.h"

namespace {
// One row feeds three loops: the registry and kind checks, the round trip and the damaged records.
// make returns a new heap object that the caller must own. Its values must differ from the
// defaults, since the round trip expects the object read back to be unequal to a fresh one.
struct ClassCase {
    const char* name;
    std::uint16_t id;
    std::vector<std::uint16_t> kinds;    // isKindOf answers TRUE
    std::vector<std::uint16_t> notKinds; // isKindOf answers FALSE
    std::function<MPersistent*()> make;  // with values other than the defaults
};

// The first three rows lack kind 754, which later decides where a stored record keeps its version.
// GHalftone and GHalftoneEnhanced share id 790, so just the name tells their rows apart.
const std::vector<ClassCase> kClasses = {
    {"GTintwiseAttribute",
     792,
     {792, 753, 751},
     {754, 797, 1201},
     [] { return new GTintwiseAttribute(295, 1, 2, 3, 4, 5, 6); }},
    {"GTintwiseEnhancedAttribute",
     797,
     {797, 753, 751},
     {792, 754, 1201},
     [] { return new GTintwiseEnhancedAttribute(295, 71, 42, 81, 52, 90, 62, 93, 97); }},
    {"GTintwiseEnhancedAttributeVer2",
     1201,
     {1201, 753, 751},
     {792, 754, 797},
     [] {
         // After the id come three values each for kinds 0, 1 and 2, then edge control. Each is
         // off its default (71 for 70, 108 for 106), so a field that was not restored shows up.
         return new GTintwiseEnhancedAttributeVer2(295, 71, 42, 101, 81, 52, 104, 90, 62, 108, 96);
     }},
    {"GColorMap", 791, {791, 754, 753, 751}, {792}, [] { return new GColorMap(21, 7); }},
    {"GHalftone", 790, {790, 754, 753, 751}, {792}, [] { return new GHalftone(50, 7); }},
    {"GHalftoneEnhanced",
     790,
     {790, 754, 753, 751},
     {792},
     [] { return new GHalftoneEnhanced(51, 7); }},
    {"GNeutralGrays", 798, {798, 754, 753, 751}, {797}, [] { return new GNeutralGrays(81, 7); }},
    {"GSRGBColor", 800, {800, 754, 753, 751}, {797}, [] { return new GSRGBColor(97, 7); }},
    {"GEdgeControl", 799, {799, 754, 753, 751}, {797}, [] { return new GEdgeControl(96, 7); }},
    {"GSRGBExtension",
     1202,
     {1202, 754, 753, 751},
     {1201},
     [] { return new GSRGBExtension(105, 7); }},
};

const short kStreamKinds[] = {kBinaryFileKind, kKitPortableStream, kKitBinaryStream,
                              kKitEndianTaggedStream};

class ColorClasses : public ColorTest {};

std::string hexOf(std::string_view text) {
    return hexString(hexBytes(text));
}

// Clears the serial numbers in the caller's object itself, not in a copy, so that they cannot vary
// the bytes compared with the fixed golden text.
std::string storedHex(MPersistent* object) {
    object->clearSerialNumbers();
    return hexString(storeOnFile(object));
}
} // namespace

TEST_F(ColorClasses, RegisteredWithTheirKindChains) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KitCollectable> byName(registry.create(c.name));
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->isA(), c.id);
        std::unique_ptr<MPersistent> object(c.make());
        for (std::uint16_t kind : c.kinds) {
            EXPECT_TRUE(object->isKindOf(kind)) << kind;
        }
        for (std::uint16_t kind : c.notKinds) {
            EXPECT_FALSE(object->isKindOf(kind)) << kind;
        }
    }
    // Both 790 classes register; the id reads back as the one listed first.
    std::unique_ptr<KitCollectable> halftone(registry.create(790));
    // isA answers 790 for either class, so it takes the C++ type to show which one the id lookup
    // made.
    EXPECT_NE(dynamic_cast<GHalftone*>(halftone.get()), nullptr);
}

TEST_F(ColorClasses, GoldenStoredForms) {
    GTintwiseEnhancedAttributeVer2 ver2(295);
    // The record opens with six bytes ending in the class id, low byte first: B1 04 is 1201. Then
    // come the 18-byte attribute part with id 295 (27 01), the four-byte class version and ten
    // two-byte values, 46 00 being 70. The announced size leaves out the first six bytes: 18 + 4 +
    // 20 = 42.
    EXPECT_EQ(storedHex(&ver2),
              hexOf("88 88 00 00 B1 04 | 01 00 00 00 27 01 00 00 00 00 00 00 |"
                    "01 00 00 00 01 00 | 01 00 00 00 |"
                    "46 00 29 00 64 00 50 00 33 00 67 00 5B 00 3D 00 6A 00 5F 00"));
    EXPECT_EQ(ver2.binaryStoreSize(), 42u);

    GColorMap map(21, 791);
    EXPECT_EQ(storedHex(&map), hexOf("88 88 00 00 17 03 | 01 00 00 00 17 03 00 00 00 00 00 00 |"
                                     "01 00 00 00 01 00 | 01 00 00 00 | 01 00 00 00 | 15 00"));
    // The graphic part adds four bytes before the class version: 18 + 4 + 4 + 2 = 28.
    EXPECT_EQ(map.binaryStoreSize(), 28u);

    // The enhanced generation writes the attribute part, then its own values only.
    GTintwiseEnhancedAttribute enhanced(5);
    EXPECT_EQ(storedHex(&enhanced),
              hexOf("88 88 00 00 1D 03 | 01 00 00 00 05 00 00 00 00 00 00 00 | 01 00 00 00 01 00 |"
                    "01 00 00 00 | 46 00 29 00 50 00 33 00 5B 00 3D 00 5F 00 62 00"));
    GTintwiseAttribute first(5);
    // Colour maps and halftones alternate by kind: 15 40, 21 50, 31 62. Id 227 would put 16, 22
    // and 32 in the map places.
    EXPECT_EQ(storedHex(&first),
              hexOf("88 88 00 00 18 03 | 01 00 00 00 05 00 00 00 00 00 00 00 | 01 00 00 00 01 00 |"
                    "01 00 00 00 | 0F 00 28 00 15 00 32 00 1F 00 3E 00"));
}

TEST_F(ColorClasses, StoreSizeAndRoundTripOnEveryStreamKind) {
    for (const ClassCase& c : kClasses) {
        std::unique_ptr<MPersistent> object(c.make());
        // binaryStoreSize leaves out the six opening bytes of the record; kitRecursiveStoreSize
        // includes them.
        EXPECT_EQ(object->binaryStoreSize() + 6, storeOnFile(object.get()).size()) << c.name;
        EXPECT_EQ(kitRecursiveStoreSize(object.get()), storeOnFile(object.get()).size()) << c.name;
        for (short kind : kStreamKinds) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            std::vector<std::uint8_t> bytes = storeAs(kind, object.get());
            ASSERT_FALSE(bytes.empty());
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, bytes, &failed);
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_EQ(back->isA(), c.id);
            EXPECT_TRUE(back->isEqualTo(*object));
            EXPECT_EQ(back->objectId(), object->objectId());
            // Every value came back: the read object differs from a default one.
            std::unique_ptr<MPersistent> fresh(static_cast<MPersistent*>(object->newSpecies()));
            // The settings classes compare ids too. Without this line the inequality below could
            // come from the id alone and would prove nothing about the values.
            fresh->setObjectId(object->objectId());
            EXPECT_FALSE(back->isEqualTo(*fresh));
        }
    }
}

// Another class version keeps the values of a new object (the defaults); a record cut short
// reads as nothing.
TEST_F(ColorClasses, OtherVersionKeepsDefaultsAndTruncatedRecordsReadAsNull) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MPersistent> object(c.make());
        std::vector<std::uint8_t> bytes = storeOnFile(object.get());
        // The class's own version follows the attribute part (at 6 + 18), or the graphic part.
        std::size_t versionAt = object->isKindOf(754) ? 6 + 22 : 6 + 18;
        // Turns the low byte of the version from 1 into 2. That is byte 24 for a settings class
        // and byte 28 where the graphic part comes first.
        bytes[versionAt] = 2;
        std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
        ASSERT_NE(back, nullptr);
        std::unique_ptr<MPersistent> fresh(static_cast<MPersistent*>(object->newSpecies()));
        // The attribute part lies before the version and is still read, so the id survives while
        // the values fall back to the defaults.
        fresh->setObjectId(object->objectId());
        EXPECT_TRUE(back->isEqualTo(*fresh));

        std::vector<std::uint8_t> whole = storeOnFile(object.get());
        // One byte less splits the last two-byte value, two bytes less drop it whole, and 10 bytes
        // end inside the attribute part.
        for (std::size_t size : {whole.size() - 1, whole.size() - 2, std::size_t{10}}) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + size);
            EXPECT_EQ(restoreAs(kBinaryFileKind, cut), nullptr) << size;
        }
    }
    // Checks the number itself: the record holds 105, but under version 9 the object keeps its
    // default of 98.
    GSRGBColor stored(105, 800);
    std::vector<std::uint8_t> bytes = storeOnFile(&stored);
    bytes[6 + 22] = 9;
    auto back = restoreAs(kBinaryFileKind, bytes);
    ASSERT_NE(dynamic_cast<GSRGBColor*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<GSRGBColor&>(*back).value(), 98);
}

TEST_F(ColorClasses, Equality) {
    // Settings: attribute ids count for isEqualTo, not for isEqual.
    GTintwiseEnhancedAttribute a(295), b(296);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqualTo(b));
    b.setObjectId(295);
    EXPECT_TRUE(a.isEqualTo(b));
    // Item 2 is edge control, a single field for all kinds, so kind 3 is accepted and 95 becomes
    // 96.
    b.setValue(3, 2, 96);
    EXPECT_FALSE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqual(b));
    // Another generation under the same id is another class.
    GTintwiseEnhancedAttributeVer2 v(295);
    EXPECT_FALSE(a.isEqualTo(v));
    // Its first-generation bytes are neither compared nor changed through its accessors.
    GTintwiseEnhancedAttributeVer2 w(295);
    // Sets the base byte for kind 0, item 0 from 15 to 1. v still holds 15 there and yet compares
    // equal.
    w.setItem(0, 0, 1);
    EXPECT_TRUE(v.isEqualTo(w));
    std::uint8_t code = 0;
    EXPECT_TRUE(w.getItem(0, 0, code));
    EXPECT_EQ(code, 1);

    // One-value classes: class and value, whatever the attribute ids.
    EXPECT_TRUE(GColorMap(15, 1).isEqualTo(GColorMap(15, 2)));
    EXPECT_FALSE(GColorMap(15, 1).isEqualTo(GColorMap(16, 1)));
    // Both sides hold value 70 and attribute id 798. What differs is the class id, 798 against
    // 799.
    EXPECT_FALSE(GNeutralGrays(70).isEqualTo(GEdgeControl(70, 798)));
    // Both classes answer 790 to isA, so they compare equal although their C++ types differ.
    EXPECT_TRUE(GHalftone(40).isEqualTo(GHalftoneEnhanced(40)));
}

TEST_F(ColorClasses, DefaultsOfTheOneValueClasses) {
    struct Case {
        std::unique_ptr<GTintwiseAttr> object;
        std::uint16_t id, value;
    };
    Case cases[] = {
        {std::make_unique<GColorMap>(), 791, 15},
        {std::make_unique<GHalftone>(), 790, 40},
        {std::make_unique<GHalftoneEnhanced>(), 790, 40},
        {std::make_unique<GNeutralGrays>(), 798, 70},
        {std::make_unique<GSRGBColor>(), 800, 98},
        {std::make_unique<GEdgeControl>(), 799, 93},
        {std::make_unique<GSRGBExtension>(), 1202, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->objectId(), c.id);
        EXPECT_EQ(c.object->isA(), c.id);
        EXPECT_EQ(c.object->value(), c.value);
    }
}

TEST_F(ColorClasses, EachOneValueClassCallsItsOwnVisit) {
    RecordingPeripheral peripheral;
    peripheral.answer = 7;
    // The attribute id is 0, yet the halftone visit is called: dispatch follows the class, not the
    // id. The visit's answer, 7, comes back through applyToPeripheral.
    GHalftone halftone(42, 0);
    EXPECT_EQ(halftone.applyToPeripheral(peripheral), 7);
    GColorMap map;
    GHalftoneEnhanced enhanced;
    GNeutralGrays grays;
    GSRGBColor srgb;
    GEdgeControl edge;
    GSRGBExtension extension;
    // The list type is spelled out because pointers to six different classes give no common type
    // to deduce.
    for (GAttribute* attribute :
         std::initializer_list<GAttribute*>{&map, &enhanced, &grays, &srgb, &edge, &extension}) {
        attribute->applyToPeripheral(peripheral);
    }
    ASSERT_EQ(peripheral.visits.size(), 7u);
    EXPECT_EQ(peripheral.names(),
              (std::vector<std::string>{"visitHalftone", "visitColorMap", "visitHalftoneEnhanced",
                                        "visitNeutralGrays", "visitSRGBColor", "visitEdgeControl",
                                        "visitSRGBExtension"}));
    EXPECT_EQ(peripheral.visits[0].object, &halftone);
    // The settings classes are found by id, never dispatched.
    GTintwiseEnhancedAttributeVer2 settings(295);
    // The peripheral would still answer 7, so 0 shows that no visit was made.
    EXPECT_EQ(settings.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(peripheral.visits.size(), 7u);
}
