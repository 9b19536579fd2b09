// The colour settings: their codes and defaults, the accessors' ranges, the class-checked
// readers of setting 295, the code lookups through a writer's configuration, and the
// attribute-tree nodes 4, 19 and 20.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/color/TintwiseLookup.h"
#include "raster/color/TintwiseSettingsAccess.h"
#include "tests/raster/color/ColorTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {
class TintwiseSettings : public ColorTest {};

// The code an accessor answers, or -1 when it refuses; the output byte starts at 0xEE.
template <class Get> int answerOf(Get get) {
    // 0xEE is 238, a value none of the expected codes has. An accessor that accepts its indexes
    // but leaves the byte alone therefore answers 238, distinct from the -1 of a refusal.
    std::uint8_t code = 0xEE;
    // Both arms become int, so a byte of 0xFF would answer 255 and not pass for -1.
    return get(code) ? code : -1;
}

// Hangs the setting two levels down, in composite 246 inside root 0, so that the readers have to
// search below the root's own members. The setting must be a heap object; callers hold just the
// root, in a unique_ptr.
GAttributeComposite* settingsWith(MPersistent* setting) {
    auto* settings = new GAttributeComposite(0);
    auto* job = new GAttributeComposite(246);
    job->insert(setting);
    settings->insert(job);
    return settings;
}
} // namespace

TEST_F(TintwiseSettings, CodesAndAccessorRanges) {
    GTintwiseAttribute plain(5), alternate(227);
    GTintwiseEnhancedAttribute enhanced(295);
    GTintwiseEnhancedAttributeVer2 ver2(295);
    // Takes the first-generation base, so the enhanced classes fit as well and getItem reaches
    // their base bytes. getValue, used by the next lambda, reads other fields: kind 2, item 0 of
    // ver2 is 31 here and 91 there.
    const auto item = [](const GTintwiseAttribute& a, int kind, int item) {
        return answerOf([&](std::uint8_t& c) { return a.getItem(kind, item, c); });
    };
    const auto value = [](const MTintwiseEnhancedValues& a, int kind, int item) {
        return answerOf([&](std::uint8_t& c) { return a.getValue(kind, item, c); });
    };
    struct Case {
        int got, expected;
    };
    // For getItem, item 0 is the colour map and 1 the halftone, with kinds 0 to 2. For getValue,
    // the items are 0 neutral grays, 1 halftone, 2 edge control and 3 RGB or sRGB colour, with
    // kinds 0 to 3, 3 being the page. A true answer means that the indexes were in range, not that
    // the byte was written.
    const Case cases[] = {
        // First generation: colour maps 15, 21, 31, or 16, 22, 32 under id 227; halftones.
        {item(plain, 0, 0), 15},
        {item(plain, 1, 0), 21},
        {item(plain, 2, 0), 31},
        {item(alternate, 0, 0), 16},
        {item(alternate, 1, 0), 22},
        {item(alternate, 2, 0), 32},
        {item(plain, 0, 1), 40},
        {item(plain, 1, 1), 50},
        {item(plain, 2, 1), 62},
        // Item 2 is accepted and leaves the byte; kind 3 or item 3 is refused.
        {item(plain, 0, 2), 0xEE},
        {item(plain, 3, 0), -1},
        {item(plain, 0, 3), -1},
        {item(plain, -1, 0), -1},
        // The enhanced classes keep the first generation's defaults in their base bytes.
        {item(ver2, 2, 0), 31},
        {item(enhanced, 0, 1), 40},
        // Enhanced defaults; edge control and RGB colour ignore the kind.
        {value(enhanced, 0, 0), 70},
        {value(enhanced, 1, 0), 80},
        {value(enhanced, 2, 0), 91},
        {value(enhanced, 0, 1), 41},
        {value(enhanced, 1, 1), 51},
        {value(enhanced, 2, 1), 61},
        {value(enhanced, 0, 2), 95},
        {value(enhanced, 3, 2), 95},
        {value(enhanced, 1, 3), 98},
        {value(enhanced, 3, 3), 98},
        // Item 4, and a per-kind item for the page: accepted, byte untouched.
        {value(enhanced, 0, 4), 0xEE},
        {value(enhanced, 3, 0), 0xEE},
        {value(enhanced, 3, 1), 0xEE},
        {value(enhanced, 4, 0), -1},
        {value(enhanced, 0, 5), -1},
        {value(enhanced, -1, 2), -1},
        // Third generation: sRGB per kind, edge control for any kind.
        {value(ver2, 0, 3), 100},
        {value(ver2, 1, 3), 103},
        {value(ver2, 2, 3), 106},
        {value(ver2, 3, 3), 0xEE},
        {value(ver2, 2, 2), 95},
        {value(ver2, 2, 0), 91},
        {value(ver2, 3, 4), 0xEE},
        {value(ver2, 4, 2), -1},
        {value(ver2, 1, 5), -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    }
}

TEST_F(TintwiseSettings, SettersTouchOnlyTheirField) {
    GTintwiseEnhancedAttributeVer2 ver2(295);
    EXPECT_TRUE(ver2.setValue(1, 3, 105));
    // The sixth number after the id is the sRGB value of kind 1, now 105 instead of 103. The other
    // nine are the defaults.
    GTintwiseEnhancedAttributeVer2 graphicsOnly(295, 70, 41, 100, 80, 51, 105, 91, 61, 106, 95);
    EXPECT_TRUE(ver2.isEqualTo(graphicsOnly));
    // For sRGB the page kind writes all three fields: 100, 105, 106 become 105, 105, 105. Reading
    // has no counterpart, as getValue(3, 3) leaves its byte untouched.
    EXPECT_TRUE(ver2.setValue(3, 3, 105));
    EXPECT_TRUE(ver2.isEqualTo(
        GTintwiseEnhancedAttributeVer2(295, 70, 41, 105, 80, 51, 105, 91, 61, 105, 95)));
    // Item 4, a per-kind item for the page and refused indexes change nothing.
    const GTintwiseEnhancedAttributeVer2 before(ver2);
    EXPECT_TRUE(ver2.setValue(2, 4, 1));
    EXPECT_TRUE(ver2.setValue(3, 0, 1));
    EXPECT_FALSE(ver2.setValue(4, 0, 1));
    EXPECT_FALSE(ver2.setValue(0, 5, 1));
    EXPECT_TRUE(ver2.isEqualTo(before));
    EXPECT_TRUE(ver2.setValue(1, 2, 93));
    // Edge control was written under kind 1 and is read under kind 3, since there is one field for
    // all. The tree gets a copy because ver2 lives on the stack. The temporary unique_ptr keeps
    // the tree alive until the full expression ends.
    EXPECT_EQ(readTintwiseVer2(3, 2, std::unique_ptr<MPersistent>(settingsWith(ver2.copy())).get()),
              93);

    GTintwiseEnhancedAttribute enhanced(295);
    const GTintwiseEnhancedAttribute original(enhanced);
    // Both calls are in range but reach no field: the page has no halftone of its own, and item 4
    // lies past the last field.
    EXPECT_TRUE(enhanced.setValue(3, 1, 52));
    EXPECT_TRUE(enhanced.setValue(0, 4, 52));
    EXPECT_TRUE(enhanced.isEqualTo(original));
    EXPECT_TRUE(enhanced.setValue(2, 3, 99));
    EXPECT_TRUE(
        enhanced.isEqualTo(GTintwiseEnhancedAttribute(295, 70, 41, 80, 51, 91, 61, 95, 99)));

    GTintwiseAttribute plain(5);
    // Lowers the halftone of kind 2 from 62 to 61. The next call is accepted without effect, and
    // the one after is refused because kinds end at 2 in this class.
    EXPECT_TRUE(plain.setItem(2, 1, 61));
    EXPECT_TRUE(plain.setItem(0, 2, 1));
    EXPECT_FALSE(plain.setItem(3, 0, 1));
    EXPECT_TRUE(plain.isEqualTo(GTintwiseAttribute(5, 15, 40, 21, 50, 31, 61)));
    // A default object holds the defaults of attribute id 0.
    EXPECT_TRUE(GTintwiseAttribute().isEqualTo(GTintwiseAttribute(0)));
    EXPECT_TRUE(GTintwiseEnhancedAttributeVer2().isEqualTo(GTintwiseEnhancedAttributeVer2(0)));
}

// Each reader takes only the class whose fields it reads; anything else under 295 is -1.
TEST_F(TintwiseSettings, ReadersCheckTheClassUnder295) {
    // Two trees test different misses: this one has nothing under 295, its attribute being 294,
    // while value has the right id on the wrong class.
    std::unique_ptr<MPersistent> none(settingsWith(new GValueAttribute(1, 294)));
    std::unique_ptr<MPersistent> ver2(settingsWith(new GTintwiseEnhancedAttributeVer2(295)));
    std::unique_ptr<MPersistent> enhanced(settingsWith(new GTintwiseEnhancedAttribute(295)));
    std::unique_ptr<MPersistent> first(settingsWith(new GTintwiseAttribute(295)));
    std::unique_ptr<MPersistent> value(settingsWith(new GValueAttribute(3, 295)));
    struct Case {
        std::int16_t got, expected;
    };
    // The enhanced classes are first-generation objects too, so readTintwiseItem accepts them and
    // answers their base bytes, 15 and 62. readTintwiseEnhanced and readTintwiseVer2 refuse each
    // other's class. In the ByMode calls the first argument picks the class: 3 reads the enhanced
    // setting and 4 the Ver2 one, so 4 on an enhanced setting gives -1.
    const Case cases[] = {
        {readTintwiseVer2(0, 3, none.get()), -1},
        {static_cast<std::int16_t>(static_cast<std::uint16_t>(readTintwiseVer2(0, 3, none.get()))),
         static_cast<std::int16_t>(0xFFFF)},
        {readTintwiseVer2(0, 0, nullptr), -1},
        {readTintwiseEnhanced(3, 2, ver2.get()), -1},
        {readTintwiseItem(0, 0, ver2.get()), 15},
        {readTintwiseItem(2, 1, enhanced.get()), 62},
        {readTintwiseItem(1, 0, first.get()), 21},
        {readTintwiseItem(3, 0, first.get()), -1},
        {readTintwiseItem(0, 0, value.get()), -1},
        {readTintwiseVer2(0, 0, value.get()), -1},
        {readTintwiseVer2(0, 0, enhanced.get()), -1},
        {readTintwiseVer2(0, 0, first.get()), -1},
        {readTintwiseEnhanced(0, 0, first.get()), -1},
        {readTintwiseVer2(4, 0, ver2.get()), -1},
        // The colour filter's fixed forms.
        {tintwiseColourMap(2, first.get()), 31},
        {tintwiseHalftone(1, first.get()), 50},
        {tintwiseHalftoneByMode(3, 1, enhanced.get()), 51},
        {tintwiseHalftoneByMode(4, 2, ver2.get()), 61},
        {tintwiseHalftoneByMode(4, 2, enhanced.get()), -1},
        {tintwiseNeutralGrays(3, 2, enhanced.get()), 91},
        {tintwiseEdgeControl(4, ver2.get()), 95},
        {tintwiseEdgeControl(1, enhanced.get()), -1},
        {tintwiseRgbColour(enhanced.get()), 98},
        {tintwiseSrgbColour(1, ver2.get()), 103},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    }
}

TEST_F(TintwiseSettings, CodeLookupsThroughTheConfiguration) {
    GConfiguration configuration(0);
    // Pairs code 42 with the value 7 and code 50 with a string, so each of the two lookups meets
    // one partner of the wrong type.
    auto* halftones = new MAssociationList(533);
    halftones->insert(
        new MPersistentAssociation(new GValueAttribute(42, 0), new GValueAttribute(7, 0)));
    halftones->insert(
        new MPersistentAssociation(new GValueAttribute(50, 0), new GStringAttribute("smooth", 0)));
    // Puts the list one configuration deeper than the one handed to the lookups, which must
    // descend to find it.
    auto* inner = new GConfiguration(1);
    inner->insert(halftones);
    configuration.insert(inner);
    // A member under a list id that is not a list.
    configuration.insert(new GValueAttribute(5, 537));

    EXPECT_EQ(mapTintwiseCode(533, &configuration, 42), 7);
    EXPECT_EQ(GHalftone(42, 0).mappedValue(&configuration), 7);
    // 0 stands for each kind of miss in these checks: a code not listed, a partner that is not a
    // value, a member that is not a list, no such member and no configuration. The caller can't
    // tell them apart.
    EXPECT_EQ(GHalftone(41, 0).mappedValue(&configuration), 0);
    EXPECT_EQ(mapTintwiseCode(533, &configuration, 50), 0); // a string, not a value
    EXPECT_EQ(mapTintwiseCode(537, &configuration, 42), 0);
    EXPECT_EQ(mapTintwiseCode(543, &configuration, 42), 0);
    EXPECT_EQ(mapTintwiseCode(533, nullptr, 42), 0);

    // Starts non-empty so that a failed lookup handing back the old content would not match the
    // expected empty string.
    std::string text = "old";
    EXPECT_EQ(lookupValueString(text, 533, &configuration, 50), "smooth");
    EXPECT_EQ(lookupValueString(text, 533, &configuration, 42), ""); // a value, not a string
    EXPECT_EQ(lookupValueString(text, 537, &configuration, 42), "");
    EXPECT_EQ(lookupValueString(text, 533, &configuration, 99), "");
}

namespace {
// Defaults holding the three settings with their default values.
class ColorDefaults : public GAttributeTreeDefaultsSource {
public:
    // Uses the ids of the tree written in the test below, so that a setting whose node can't be
    // read is replaced by the default object of the same id.
    MPersistent* createBaseSettings() override {
        auto* base = new GAttributeComposite(0x200);
        base->insert(new GTintwiseAttribute(227));
        base->insert(new GTintwiseEnhancedAttribute(294));
        base->insert(new GTintwiseEnhancedAttributeVer2(295));
        return base;
    }
    const MPersistent* printerConfiguration() const override { return nullptr; }
};

std::vector<std::uint8_t> written(GAttributeTreeCodec& codec, const MPersistent& tree, short mode) {
    // The buffer is shared by all calls, so the result has to be a copy: the next call overwrites
    // these bytes.
    static char buffer[4096];
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    EXPECT_EQ(codec.write(&tree, *out.stream(), out, mode), 1);
    // A negative position would put the end of the range before its start; it counts as 0 and
    // gives an empty vector.
    return std::vector<std::uint8_t>(buffer, buffer + std::max(0, out.position()));
}

std::unique_ptr<MPersistent> readBack(GAttributeTreeCodec& codec,
                                      const std::vector<std::uint8_t>& bytes, short mode) {
    ColorDefaults defaults;
    GBasicIStreamManager in(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size()), kKitBinaryStream);
    return std::unique_ptr<MPersistent>(codec.read(*in.stream(), in, defaults, mode));
}
} // namespace

TEST_F(TintwiseSettings, TreeNodesCarryEverySetting) {
    GAttributeTreeNodeTable table;
    addColorNodeTypes(table);
    GAttributeTreeCodec codec(table);
    GAttributeComposite tree(0x200);
    // The values differ from those in ColorDefaults. A setting filled in from the defaults instead
    // of the stream would therefore fail the comparison after reading.
    tree.insert(new GTintwiseAttribute(227, 1, 2, 3, 4, 5, 6));
    tree.insert(new GTintwiseEnhancedAttribute(294, 71, 42, 81, 52, 90, 62, 93, 97));
    tree.insert(new GTintwiseEnhancedAttributeVer2(295, 71, 42, 101, 81, 52, 104, 90, 62, 108, 96));

    std::vector<std::uint8_t> bytes = written(codec, tree, GAttributeTreeCodec::kCompactMode);
    std::string prefix;
    for (int i = 0; i < 20; ++i) {
        prefix += "73 ";
    }
    // After twenty 73 bytes and a seven-byte opening node, each setting has its node type (04, 13
    // for 19, 14 for 20), a version and its id, low byte first: E3 00 is 227 and 26 01 is 294. The
    // values take one byte each, 47 being 71, where the class's own stored record uses two.
    EXPECT_EQ(hexString(bytes),
              hexString(hexBytes(prefix + "01 01 00 00 02 2B 00 |"
                                          "04 01 00 E3 00 01 02 03 04 05 06 |"
                                          "13 01 00 26 01 47 2A 51 34 5A 3E 5D 61 |"
                                          "14 01 00 27 01 47 2A 65 51 34 68 5A 3E 6C 60 | 00")));
    for (short mode : {GAttributeTreeCodec::kCompactMode, GAttributeTreeCodec::kFullMode}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<MPersistent> back = readBack(codec, written(codec, tree, mode), mode);
        ASSERT_NE(back, nullptr);
        for (std::int32_t id : {227, 294, 295}) {
            const MPersistent* read = back->findById(id);
            ASSERT_NE(read, nullptr) << id;
            EXPECT_TRUE(read->isEqualTo(*tree.findById(id))) << id;
        }
    }

    // Another version reads as nothing: the defaults fill its place.
    std::string stream = hexString(bytes);
    std::vector<std::uint8_t> other = bytes;
    // Byte 28 is the 20 leading bytes, the 7 of the opening node and the type byte further on. The
    // node carries colour maps 1, 3 and 5, but the object found under 227 has the defaults 16, 22
    // and 32.
    other[20 + 7 + 1] = 2; // the V of the type-4 node
    std::unique_ptr<MPersistent> back = readBack(codec, other, GAttributeTreeCodec::kCompactMode);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->findById(227)->isEqualTo(GTintwiseAttribute(227)));

    // Taken out again, the classes have no node type.
    removeColorNodeTypes(table);
    // Checks both ways into the table, by class id and by node type number; an entry left in
    // either would keep the node type half registered.
    EXPECT_EQ(table.forClass(GTintwiseAttribute::kClassId).form,
              GAttributeTreeNodeTable::Form::None);
    EXPECT_EQ(table.type(20).form, GAttributeTreeNodeTable::Form::None);
}
