// Trays and bins: levels, the tray's own medium, equality, dispatch and their stored forms,
// version 1 included.
#include <gtest/gtest.h>

#include <memory>

#include "media/GBin.h"
#include "media/GMedia.h"
#include "media/GTray.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitRecursiveStore.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
// Covers the two kinds of paper source and destination side by side, since they share the level
// rules and the leading part of the stored form. A tray additionally owns a medium, so its tests
// follow that object through copying, release and adoption, and through the flag that announces it
// in the record.
class GTrayBinTest : public MediaRegistryTest {};

std::unique_ptr<GMedia> letter() {
    return std::make_unique<GMedia>("Letter", GPoint{5100, 6600}, GPoint{4900, 6400},
                                    GPoint{100, 100}, 0, 1, 600, 600, 190, 0, nullptr, "Plain");
}

GTray upperTray() {
    // The medium is built anew for each call because the tray takes ownership of it. 12 is the
    // display string's resource id, 250 the capacity and 100 the level.
    return GTray(12, "Upper", 2, 3, 4, 250, 100, letter(), "Tray 2", "strings", 0x50);
}

// Other visits fall through to the base class, which lists them in visits, so an empty list shows
// that nothing else was called.
class TrayVisitor : public RecordingAttributeVisitor {
public:
    std::uint16_t visitTray(GTray& tray) override {
        visited = &tray;
        return 4;
    }
    GTray* visited = nullptr;
};
} // namespace

TEST_F(GTrayBinTest, LevelsAsPercentageAndAsCount) {
    struct Case {
        std::int32_t value;
        bool asPercentage;
        int stored;
        std::int32_t level;
    };
    // The tray starts with capacity 250 and level 7, so 7 afterwards means the call was refused.
    // Percentages are cut, not rounded: 33 percent of 250 is 82.5 and gives 82. 100 percent
    // reaches the full 250, but a count has to stay below the capacity, so 249 passes and 250 does
    // not.
    const Case cases[] = {
        {100, true, 1, 250}, {50, true, 1, 125},   {33, true, 1, 82},  {0, true, 1, 0},
        {101, true, 0, 7},   {249, false, 1, 249}, {250, false, 0, 7}, {0, false, 1, 0},
    };
    for (const Case& c : cases) {
        GTray tray("T", 1, 0, 0, 250, 7, nullptr, 0);
        EXPECT_EQ(tray.setLevel(c.value, c.asPercentage), c.stored) << c.value;
        EXPECT_EQ(tray.level(), c.level) << c.value << (c.asPercentage ? "%" : "");
    }
    GBin unknown("B", 1, 0);
    EXPECT_EQ(unknown.capacity(), -1);
    // With a capacity of -1 there is nothing to measure against, so even 0 is refused in both
    // forms and the level stays at -1.
    for (std::int32_t value : {0, 1, 100}) {
        EXPECT_EQ(unknown.setLevel(value, true), 0) << value;
        EXPECT_EQ(unknown.setLevel(value, false), 0) << value;
    }
    EXPECT_EQ(unknown.level(), -1);

    GBin large("B", 1, 0, 0, 2000000000, -1, 0, 0, 0);
    // 50 * 2000000000 is 100000000000, far above the 32-bit range, so the product needs a wider
    // type before the division by 100.
    EXPECT_EQ(large.setLevel(50, true), 1);
    EXPECT_EQ(large.level(), 1000000000) << "no 32-bit overflow";
}

TEST_F(GTrayBinTest, ATrayOwnsAndCopiesItsMedium) {
    auto source = std::make_unique<GTray>(upperTray());
    GTray copy(*source);
    ASSERT_NE(copy.media(), nullptr);
    EXPECT_NE(copy.media(), source->media());
    // Destroying the source first makes sure that the copy's medium does not depend on the
    // original's lifetime.
    source.reset();
    EXPECT_EQ(copy.media()->name(), "Letter");

    GTray assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.isEqualTo(copy));
    // Assigning a tray to itself must not delete its medium before copying it.
    assigned = assigned;
    EXPECT_NE(assigned.media(), nullptr);

    std::unique_ptr<GMedia> taken = assigned.releaseMedia();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(assigned.media(), nullptr);
    EXPECT_FALSE(assigned.isEqualTo(copy)) << "one with and one without a medium";
    assigned.adoptMedia(std::move(taken));
    EXPECT_TRUE(assigned.isEqualTo(copy));
    // The media are compared by content: equal trays hold different objects, and changing one of
    // them through the pointer makes the trays unequal.
    assigned.media()->setMediaType("Transparency");
    EXPECT_FALSE(assigned.isEqualTo(copy));
}

TEST_F(GTrayBinTest, EqualityAndDispatch) {
    GTray tray = upperTray();
    GTray other = upperTray();
    // Evens out the serial numbers of two separately built trays, so the comparison rests on their
    // contents.
    other.setSerialNumber(tray.serialNumber());
    EXPECT_TRUE(tray.isEqualTo(other));
    // The texts are the same as before; the resource id is 13 instead of 12.
    other.setDisplayString(GDisplayString(13, "Tray 2", "strings"));
    EXPECT_FALSE(tray.isEqualTo(other));

    GBin bin("Face down", 1, 0, 0, 500, -1, 1, 0, 0x60);
    GBin binCopy(bin);
    EXPECT_TRUE(bin.isEqualTo(binCopy));
    binCopy.setBinKind(0);
    EXPECT_FALSE(bin.isEqualTo(binCopy));
    binCopy = bin;
    binCopy.setName("Face up");
    EXPECT_FALSE(bin.isEqualTo(binCopy));
    EXPECT_FALSE(bin.isEqualTo(tray));

    TrayVisitor peripheral;
    EXPECT_EQ(tray.applyToPeripheral(peripheral), 4);
    EXPECT_EQ(peripheral.visited, &tray);
    // A bin has no visit of its own: the call returns 1 and the visitor records nothing, whereas
    // the tray passes on the visitor's result, 4.
    EXPECT_EQ(bin.applyToPeripheral(peripheral), 1);
    EXPECT_TRUE(peripheral.visits.empty());

    for (std::uint16_t kind : {753, 751}) {
        EXPECT_TRUE(tray.isKindOf(kind) && bin.isKindOf(kind));
    }
    EXPECT_TRUE(tray.isKindOf(1001) && !tray.isKindOf(1009));
    EXPECT_TRUE(bin.isKindOf(1009) && !bin.isKindOf(1001));
}

TEST_F(GTrayBinTest, BinStoredForm) {
    GBin bin("Up", 2, 3, 4, 250, -1, 1, 5, 0x40);
    bin.setSerialNumber(6);
    GDisplayString display(9, "Out", nullptr);
    display.setSerialNumber(7);
    bin.setDisplayString(display);
    // Capacity and level take 32 bits, FA 00 00 00 for 250 and four FF for -1, while the
    // neighbouring fields take 16. The display string is nested with its own class prefix, 12 03
    // for 0x0312 = 786. Its null argument is stored as a zero length ahead of the text "Out", and
    // its resource id 9 ends the record.
    const char* guts = "01 00 00 00 40 00 00 00 06 00 00 00 | 01 00 00 00 01 00 | 02 00 00 00 |"
                       "02 00 55 70 | 02 00 | 03 00 | 04 00 | FA 00 00 00 | FF FF FF FF |"
                       "01 00 | 05 00 | 88 88 00 00 12 03 | 01 00 00 00 00 00 00 00 07 00 00 00 |"
                       "01 00 00 00 | 00 00 | 03 00 4F 75 74 | 09 00";
    EXPECT_EQ(hexString(saveGutsOnFile(bin)), hexString(hexBytes(guts)));
    expectRoundTrips(bin, "bin");
    expectCutsFailCleanly(bin, "bin");
}

TEST_F(GTrayBinTest, TrayStoredForm) {
    GTray tray = upperTray();
    std::vector<std::uint8_t> guts = saveGutsOnFile(tray);
    // After the shared part: the medium flag 1 and the medium as class 1002.
    std::size_t shared = 12 + 6 + 4 + 7 + 14;
    ASSERT_GT(guts.size(), shared + 8);
    EXPECT_EQ(hexString({guts.begin() + shared, guts.begin() + shared + 8}),
              "01 00 88 88 00 00 EA 03");
    expectRoundTrips(tray, "tray with a medium");
    expectRoundTrips(GTray("Manual", 4, 0x51), "empty tray");
    expectCutsFailCleanly(tray, "tray");

    // A flag other than 1 stores no medium.
    GTray empty("Manual", 4, 0x51);
    std::vector<std::uint8_t> bytes = storeOnFile(&empty);
    // The same sum as above plus the 6-byte class prefix, because these bytes are the whole file,
    // and with 8 for "Manual" with its length.
    std::size_t flag = 6 + 12 + 6 + 4 + 8 + 14;
    ASSERT_EQ(bytes[flag], 0);
    bytes[flag] = 2;
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GTray*>(back.get())->media(), nullptr);
}

TEST_F(GTrayBinTest, AVersionOneRecordKeepsTheDisplayString) {
    GTray stored("Lower", 3, 0, 0, 500, 10, letter(), 0x52);
    std::vector<std::uint8_t> bytes = storeOnFile(&stored);
    // Version 1 ends before the display string.
    std::size_t version = 4 + 2 + 12 + 6;
    bytes[version] = 1;
    bytes.resize(bytes.size() - (2 + stored.displayString().binaryStoreSize()));

    // Restoring into a tray that already has values shows which fields the old record leaves
    // alone: the name, capacity and level are replaced, while the display string stays "Tray 2"
    // with id 12.
    GTray tray = upperTray();
    KitBinaryFile file(bytes);
    ASSERT_TRUE(kitRestoreInto(file, tray));
    EXPECT_EQ(tray.name(), "Lower");
    EXPECT_EQ(tray.capacity(), 500);
    EXPECT_EQ(tray.level(), 10);
    EXPECT_EQ(tray.displayString().text(), "Tray 2");
    EXPECT_EQ(tray.displayString().resourceId(), 12);

    bytes[version] = 3; // an unknown version: the fields keep their defaults
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GTray*>(back.get())->name(), "");
    EXPECT_EQ(static_cast<GTray*>(back.get())->capacity(), -1);
}
