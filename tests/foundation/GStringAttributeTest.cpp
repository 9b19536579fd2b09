// String attributes, display strings and display-string attributes: equality, dispatch and the
// stored forms, with a nested object of another class.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GDisplayString.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
class GStringAttributeTest : public FoundationRegistryTest {};
} // namespace

TEST_F(GStringAttributeTest, StoredFormOnTheStreamAndOnTheFile) {
    GStringAttribute paper("A4", 5);
    paper.clearSerialNumbers();
    // The stream form has 3A, the class id, then the body between 7B and 7D; the file form has the
    // magic and class id and no closing mark. Both bodies hold the base part with object id 5 and
    // end with the text, but the stream has the 16-bit 2 twice before the letters and the file
    // once.
    EXPECT_EQ(hexString(storeOnStream(kKitBinaryStream, &paper)),
              "3A 08 03 7B 01 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00 02 "
              "00 02 00 41 34 7D");
    EXPECT_EQ(hexString(storeOnFile(&paper)),
              "88 88 00 00 08 03 01 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 "
              "00 02 00 41 34");
}

TEST_F(GStringAttributeTest, TextsCompareExactlyAndNullGivesEmpty) {
    EXPECT_FALSE(GStringAttribute("A4", 5).isEqualTo(GStringAttribute("a4", 5)));
    EXPECT_TRUE(GStringAttribute("A4", 5).isEqualTo(GStringAttribute(std::string("A4"), 5)));
    GStringAttribute name("x", 1);
    name.setChangedFlag(0);
    name.setValue(static_cast<const char*>(nullptr));
    EXPECT_EQ(name.value(), "");
    // The flag was lowered above, and setting a text does not raise it again.
    EXPECT_EQ(name.changedFlag(), 0);
    EXPECT_EQ(GStringAttribute(static_cast<const char*>(nullptr), 1).value(), "");
}

TEST_F(GStringAttributeTest, DisplayStringsStoreModuleTextThenResource) {
    GDisplayString display(7, "Tray", "mod");
    display.clearSerialNumbers();
    // The texts and the resource id are stored in the reverse of the constructor's order: mod with
    // its length 3, Tray with its length 4, then 7, with each length and the id in 16 bits.
    EXPECT_EQ(hexString(saveGutsOnFile(display)),
              "01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 03 00 6D 6F 64 04 00 54 72 61 79 "
              "07 00");
    // Null texts become empty ones, so with the same resource id this equals a default display
    // string.
    GDisplayString nulls(3, nullptr, nullptr);
    GDisplayString defaults;
    defaults.setResourceId(3);
    EXPECT_TRUE(nulls.isEqualTo(defaults));
    EXPECT_FALSE(display.isEqualTo(GDisplayString(7, "Tray", "MOD")));
}

TEST_F(GStringAttributeTest, OnlyStringAttributesAreDispatched) {
    RecordingAttributeVisitor peripheral;
    peripheral.statusById = {{5, 9}};
    GStringAttribute text("A4", 5);
    EXPECT_EQ(text.applyToPeripheral(peripheral), 9);
    GDisplayStringAttribute label(5, 1, "x", "");
    // This attribute has object id 5 too, for which the visitor would answer 9; the 0 and the
    // single recorded visit show that it is not passed on.
    EXPECT_EQ(label.applyToPeripheral(peripheral), 0);
    ASSERT_EQ(peripheral.visits.size(), 1u);
    EXPECT_EQ(peripheral.visits[0].kind, "string");
}

TEST_F(GStringAttributeTest, EmbeddedDisplayStringIsNestedAndReadInPlace) {
    GDisplayStringAttribute label(4, 0, nullptr, nullptr);
    GDisplayString upper(301, "Upper", "");
    // The nested display string is stored with a base part of its own, so its serial has to be
    // zero as well for the bytes to be fixed.
    upper.setSerialNumber(0);
    label.setDisplayString(upper);
    label.clearSerialNumbers();
    // The nested object starts with its class id word 0x0312 and has no magic. It ends with the
    // length 5, the text and 2D 01, which is 0x012D = 301.
    EXPECT_EQ(hexString(storeOnFile(&label)),
              "88 88 00 00 13 03 01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00 01 00 "
              "01 00 00 00 12 03 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 "
              "05 00 55 70 70 65 72 2D 01");
    EXPECT_EQ(label.binaryStoreSize(), ownPartInStore(label).size());

    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        std::unique_ptr<MPersistent> back = restoreFromStream(kind, storeOnStream(kind, &label));
        auto* restored = dynamic_cast<GDisplayStringAttribute*>(back.get());
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->displayString().text(), "Upper");
        EXPECT_EQ(restored->displayString().resourceId(), 301);
    }
}

TEST_F(GStringAttributeTest, ANestedObjectOfAnotherClassFailsAndKeepsTheDisplayString) {
    // The attribute part, version, then a value attribute where the display string belongs.
    GValueAttribute intruder(1, 1);
    // restoreGuts reads a body only, so these bytes begin without the label's magic and class id.
    // The nested object is then the first one in the file and carries the magic itself, followed
    // by the intruder's class id 0x02FB.
    std::vector<std::uint8_t> bytes = hexBytes(
        "01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00 88 88 00 00 FB 02");
    std::vector<std::uint8_t> fields = saveGutsOnFile(intruder);
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    KitBinaryFile file(bytes);
    GDisplayStringAttribute label(4, 9, "Keep", "m");
    EXPECT_FALSE(label.restoreGuts(file));
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(label.displayString().text(), "Keep");
    EXPECT_EQ(label.displayString().resourceId(), 9);

    // A back-reference in its place fails too.
    KitBinaryFile reference(hexBytes("01 00 00 00 04 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 "
                                     "00 00 88 88 00 00 FF FF 00 00"));
    EXPECT_FALSE(label.restoreGuts(reference));
    EXPECT_EQ(label.displayString().text(), "Keep");
}
