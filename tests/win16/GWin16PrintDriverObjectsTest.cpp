/*
 * Checks how a Win16 print driver turns logical pens and brushes into 12-byte physical blocks, and
 * how it answers enumeration, colour and device information calls. A test usually builds a logical
 * object, realises it into a block, then looks the block up through the driver to see which pen or
 * brush object stands behind it. The block is only a handle: the object lives on the driver's
 * side, so a block stops resolving once its object is deleted, whatever bytes it still holds. The
 * driver and printer come from the shared fixture. Tests that need another resolution or colour
 * space build a second printer and must start a job on its driver before using it.
 */
#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GHatchPattern.h"
#include "command/GPen.h"
#include "command/GRasterPaint.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMgr.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "tests/win16/VectorOutputFixture.h"
#include "win16/PhysicalObjectBlock.h"

#include <gtest/gtest.h>

#include <random>

using namespace vectortest;

namespace {

// A null pen or one of another class gives an empty vector, as dynamic_cast yields null for both.
// A wrong class then shows up as a failed comparison instead of a crash.
std::vector<std::int16_t> dashesOf(const MPersistent* pen) {
    const auto* dashed = dynamic_cast<const GDashedPen*>(pen);
    if (dashed == nullptr) {
        return {};
    }
    return std::vector<std::int16_t>(dashed->dashArray(),
                                     dashed->dashArray() + dashed->dashCount());
}

// The logical objects an enumeration offered.
struct Offered {
    std::vector<std::array<std::uint8_t, 12>> objects;
    // The default lies far above the 14 pens and 10 brushes the enumerations offer, so a test that
    // leaves it alone accepts all of them.
    int stopAfter = 1000;
};

// Enumeration callback; data must point to an Offered. It copies ten bytes, so the last two of
// each entry stay zero. The answer 1 asks for more and 0 refuses: with stopAfter = 1 the first
// object makes the size 1, 1 < 1 fails, and the answer is 0.
std::int16_t collect(const std::uint8_t* object, void* data) {
    auto* offered = static_cast<Offered*>(data);
    std::array<std::uint8_t, 12> copy{};
    std::copy(object, object + 10, copy.begin());
    offered->objects.push_back(copy);
    return static_cast<int>(offered->objects.size()) < offered->stopAfter ? 1 : 0;
}

} // namespace

using RealisedObjectsTest = VectorOutputTest;

TEST_F(RealisedObjectsTest, PenBlockHoldsItsAddressThePenAndTheTag) {
    const auto logical = logicalPen(0, 0, 0x123456);
    // Without a block to fill, the call only reports the size the caller has to provide.
    EXPECT_EQ(driver->realizeObject(nullptr, gdi::object::kPen, logical.data(), nullptr, nullptr),
              12u);
    const PenBlock block = realizePen(0, 0, 0x123456);
    EXPECT_EQ(kitDecodeU32(block.data() + 8), 0x50424248u);
    // The first four bytes are also the key under which the resource manager files the pen.
    const FARREF self = kitDecodeU32(block.data());
    auto* pen = dynamic_cast<GPen*>(driver->resourceManager()->penAt(self));
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->isA(), GPen::kClassId);
    EXPECT_EQ(pen->width(), 1); // width 0 draws one pixel wide
    // The logical colour holds red in its lowest byte, so 0x123456 splits into red 0x56, green
    // 0x34 and blue 0x12.
    const GRGBColor colour = static_cast<GColorPaint*>(pen->paint())->color()->rgb();
    EXPECT_EQ(colour.red(), 0x56);
    EXPECT_EQ(colour.blue(), 0x12);
    EXPECT_EQ(driver->realisedPen(block.data()), pen);
    // Another tag counts as absent.
    PenBlock retagged = block;
    // The change is made to a copy and touches a single tag byte; reference and pen stay intact,
    // so the null answer can come only from the tag.
    retagged[8] = 'X';
    EXPECT_EQ(driver->realisedPen(retagged.data()), nullptr);
    // A pen block is refused where a brush is expected, although its pen is still alive.
    EXPECT_EQ(driver->realisedBrush(block.data()), nullptr);
}

TEST_F(RealisedObjectsTest, DashPatternsFollowTheResolution) {
    // The printer of the tests works at 600 x 600.
    EXPECT_EQ(dashesOf(driver->realisedPen(realizePen(1, 1).data())),
              (std::vector<std::int16_t>{60, 30}));
    EXPECT_EQ(dashesOf(driver->realisedPen(realizePen(2, 1).data())),
              (std::vector<std::int16_t>{15, 30}));
    EXPECT_EQ(dashesOf(driver->realisedPen(realizePen(3, 1).data())),
              (std::vector<std::int16_t>{15, 30, 60, 30}));
    EXPECT_EQ(dashesOf(driver->realisedPen(realizePen(4, 1).data())),
              (std::vector<std::int16_t>{60, 30, 15, 30, 15, 30}));
    // The resolution belongs to the printer, so a second printer and driver are needed, and the
    // pen has to be realised on that second driver. The expected lengths fit the mean resolution
    // of 450: 60 * 450 / 600 = 45, and 30 * 450 / 600 = 22.5, cut to 22.
    Printer other;
    resolution(other, 600, 300);
    useShapeWriter(other);
    const std::unique_ptr<Driver> second = makeDriver(other);
    startJob(*second);
    EXPECT_EQ(dashesOf(second->realisedPen(realizePenOn(*second, 1, 1).data())),
              (std::vector<std::int16_t>{45, 22}));
}

TEST_F(RealisedObjectsTest, PenStylesAndWidths) {
    struct Case {
        std::int16_t style;
        std::int16_t width;
        std::uint16_t classId;
        std::int16_t penWidth;
    };
    // Style 5 and a negative width both give the empty pen with width 0, while width 0 is raised
    // to 1. Styles 6, 7 and -2 fall back to a solid pen and keep their width.
    const Case cases[] = {
        {0, 5, GPen::kClassId, 5},       {6, 2, GPen::kClassId, 2},
        {5, 3, GNoPen::kClassId, 0},     {0, -1, GNoPen::kClassId, 0},
        {1, 0, GDashedPen::kClassId, 1}, {7, 4, GPen::kClassId, 4}, // drawn solid
        {-2, 1, GPen::kClassId, 1},
    };
    for (const Case& c : cases) {
        const PenBlock block = realizePen(c.style, c.width);
        // The cast succeeds for solid, dashed and empty pens alike, so the class has to be told
        // apart through isA().
        const auto* pen = dynamic_cast<const GPen*>(driver->realisedPen(block.data()));
        ASSERT_NE(pen, nullptr) << c.style;
        EXPECT_EQ(pen->isA(), c.classId) << c.style;
        EXPECT_EQ(pen->width(), c.penWidth) << c.style;
    }
}

TEST_F(RealisedObjectsTest, AnyLogicalPenOrBrushIsRealisedAndDeleted) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i) {
        const auto style = static_cast<std::int16_t>(random());
        const auto width = static_cast<std::int16_t>(random());
        // The remainder keeps the sign of style, so values from -11 to 11 reach the driver, among
        // them negative and unknown ones.
        const auto pen = logicalPen(style % 12, width);
        PenBlock block{};
        EXPECT_EQ(
            driver->realizeObject(nullptr, gdi::object::kPen, pen.data(), block.data(), nullptr),
            12u);
        // Deleting is allowed to change the block, so the copy preserves the reference and tag as
        // they were while the pen lived.
        const PenBlock kept = block;
        // Every third brush takes the full 16-bit style; the others stay between -11 and 11, where
        // the known styles are hit often.
        const auto brush = logicalBrush(static_cast<std::int16_t>(i % 3 == 0 ? style : style % 12),
                                        random(), static_cast<std::int16_t>(random()), random());
        PenBlock brushBlock{};
        driver->realizeObject(nullptr, gdi::object::kBrush, brush.data(), brushBlock.data(),
                              nullptr);
        EXPECT_NE(driver->realisedBrush(brushBlock.data()), nullptr);
        // Drawing first puts both objects to use, so the deletions below also cover objects the
        // driver has just drawn with.
        output(gdi::output::kPolyline, {{0, 0}, {5, 5}}, block.data(), brushBlock.data());
        output(gdi::output::kRectangle, {{0, 0}, {5, 5}}, block.data(), brushBlock.data());
        EXPECT_EQ(
            driver->realizeObject(nullptr, -gdi::object::kPen, block.data(), nullptr, nullptr), 1u);
        EXPECT_EQ(driver->realizeObject(nullptr, -gdi::object::kBrush, brushBlock.data(), nullptr,
                                        nullptr),
                  1u);
        // The copy still carries a valid tag, so null here shows that the lookup depends on the
        // live object and not on the bytes of the block.
        EXPECT_EQ(driver->realisedPen(kept.data()), nullptr);
    }
    // Kinds 0 and 4 name no object; the answer is 0 and the null pointers do no harm.
    EXPECT_EQ(driver->realizeObject(nullptr, 0, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(driver->realizeObject(nullptr, 4, nullptr, nullptr, nullptr), 0u);
}

TEST_F(RealisedObjectsTest, BrushStylesAndAnswers) {
    struct Case {
        std::int16_t style;
        std::uint32_t answer;
        std::uint16_t classId;
    };
    // Styles 1, 4, 9 and -1 all end as the empty brush, so an unknown style still yields a block
    // that can be looked up. Only the hatched style 2 answers 0x8000 instead of 0x8002.
    const Case cases[] = {
        {0, 0x8002, GBrush::kClassId},   {1, 0x8002, GNoBrush::kClassId},
        {2, 0x8000, GBrush::kClassId},   {4, 0x8002, GNoBrush::kClassId},
        {9, 0x8002, GNoBrush::kClassId}, {-1, 0x8002, GNoBrush::kClassId},
    };
    for (const Case& c : cases) {
        std::uint32_t answer = 0;
        const PenBlock block = realizeBrush(c.style, 0x0000FF, 1, 0xFFFFFF, &answer);
        EXPECT_EQ(answer, c.answer) << c.style;
        EXPECT_EQ(kitDecodeU32(block.data() + 8), 0x42424248u);
        const MPersistent* brush = driver->realisedBrush(block.data());
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->isA(), c.classId) << c.style;
    }
    const auto logical = logicalBrush(0, 0);
    EXPECT_EQ(driver->realizeObject(nullptr, gdi::object::kBrush, logical.data(), nullptr, nullptr),
              12u);
}

TEST_F(RealisedObjectsTest, HatchIndexesMapToHatchPatterns) {
    // Each pair is a logical hatch index and the pattern style expected for it. Indexes 4 and 5
    // are swapped, and those outside 0 to 5 share pattern 4 with index 5.
    const std::pair<std::int16_t, std::int16_t> mapping[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5},
                                                             {5, 4}, {6, 4}, {9, 4}, {-1, 4}};
    // These match the colour 0 and the background 0xFFFFFF handed to realizeBrush below; other
    // values would make the bitmaps differ.
    const GRGBColor line(0, 0, 0, 255);
    const GRGBColor background(255, 255, 255, 255);
    for (const auto& [hatch, style] : mapping) {
        const PenBlock block = realizeBrush(2, 0, hatch, 0xFFFFFF);
        auto* brush = dynamic_cast<GBrush*>(driver->realisedBrush(block.data()));
        ASSERT_NE(brush, nullptr);
        auto* paint = dynamic_cast<GRasterPaint*>(brush->paint());
        ASSERT_NE(paint, nullptr);
        EXPECT_TRUE(paint->isResolutionScaled()); // the hatch keeps its own colours
        const GBitmap expected = GHatchPattern(style, line, background);
        EXPECT_TRUE(paint->pattern().isEqual(&expected)) << hatch;
    }
}

TEST_F(RealisedObjectsTest, DeletingTheCurrentBrushForgetsIt) {
    // Not const, because the deletion writes into the block: the four bytes at offset 4 must read
    // zero afterwards.
    PenBlock block = realizeBrush(0, 0);
    // A realised brush becomes the current one only by being drawn with, so this call has to come
    // before the deletion.
    output(gdi::output::kRectangle, {{0, 0}, {5, 5}}, nullptr, block.data());
    EXPECT_EQ(driver->currentBrush(), driver->realisedBrush(block.data()));
    EXPECT_EQ(driver->realizeObject(nullptr, -gdi::object::kBrush, block.data(), nullptr, nullptr),
              1u);
    EXPECT_EQ(driver->currentBrush(), nullptr);
    EXPECT_EQ(kitDecodeU32(block.data() + 4), 0u);
}

TEST_F(RealisedObjectsTest, PenEnumerationOffersFourteenPens) {
    Offered offered;
    EXPECT_EQ(driver->enumObj(nullptr, 1, collect, &offered), 1);
    ASSERT_EQ(offered.objects.size(), 14u);
    // Seven styles are offered in two colours each, the even entry black and the odd one white:
    // entry 5 has style 5 / 2 = 2 and is white. The style lies at offset 0, the width at 2 and the
    // colour at 6.
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(kitDecodeU16(offered.objects[i].data()), i / 2);
        EXPECT_EQ(kitDecodeU16(offered.objects[i].data() + 2), 1);
        EXPECT_EQ(kitDecodeU32(offered.objects[i].data() + 6), i % 2 == 0 ? 0u : 0xFFFFFFu);
    }
    Offered first;
    first.stopAfter = 1;
    // The refusal ends the enumeration at once and its 0 becomes the result. An unknown kind, by
    // contrast, answers 1 without calling back.
    EXPECT_EQ(driver->enumObj(nullptr, 1, collect, &first), 0);
    EXPECT_EQ(first.objects.size(), 1u);
    Offered none;
    EXPECT_EQ(driver->enumObj(nullptr, 3, collect, &none), 1);
    EXPECT_TRUE(none.objects.empty());
}

TEST_F(RealisedObjectsTest, BrushEnumerationOffersTenBrushes) {
    Offered offered;
    EXPECT_EQ(driver->enumObj(nullptr, 2, collect, &offered), 1);
    ASSERT_EQ(offered.objects.size(), 10u);
    // In a logical brush the style lies at offset 0, the colour at 2 and the hatch at 6.
    const auto style = [&](std::size_t i) { return kitDecodeU16(offered.objects[i].data()); };
    const auto colour = [&](std::size_t i) { return kitDecodeU32(offered.objects[i].data() + 2); };
    const auto hatch = [&](std::size_t i) { return kitDecodeU16(offered.objects[i].data() + 6); };
    EXPECT_EQ(colour(1), 0xFFFFFFu);
    for (std::size_t i = 2; i < 8; ++i) {
        EXPECT_EQ(style(i), 0);
        // The hatch runs from 0 to 5 over entries 2 to 7, though their style is 0.
        EXPECT_EQ(hatch(i), i - 2);
    }
    EXPECT_EQ(style(8), 3);
    EXPECT_EQ(hatch(8), 5);
    EXPECT_EQ(colour(9), 0xFFFFFFu);
    // A refusal of the first brush still offers the pattern brush.
    Offered first;
    first.stopAfter = 1;
    EXPECT_EQ(driver->enumObj(nullptr, 2, collect, &first), 0);
    ASSERT_EQ(first.objects.size(), 2u);
    EXPECT_EQ(kitDecodeU16(first.objects[1].data()), 3);
}

TEST_F(RealisedObjectsTest, ColourInfoGivesGrayInEachByte) {
    std::array<std::uint8_t, 4> physical{};
    // Red weighs 30 parts in 100: 255 * 30 / 100 = 76.5, cut to 76 or 0x4C and repeated in three
    // bytes. The physical colour still receives the unconverted value.
    EXPECT_EQ(driver->colorInfo(nullptr, 0x0000FF, physical.data()), 0x4C4C4Cu);
    EXPECT_EQ(kitDecodeU32(physical.data()), 0x0000FFu);
    EXPECT_EQ(driver->colorInfo(nullptr, 0xFFFFFF, nullptr), 0xFFFFFFu);
    EXPECT_EQ(driver->colorInfo(nullptr, 0x00FF00, nullptr), 0x969696u); // 255 * 59 / 100
    // A colour job keeps the colour.
    Printer colour;
    // The old setting is taken out before the new one goes in, so that only one with this id
    // remains. The removed object is handed to the caller, who deletes it.
    delete colour.documentTemplate->removeById(kColorSpaceId);
    colour.documentTemplate->insert(value(kColorSpaceId, 0));
    useShapeWriter(colour);
    const std::unique_ptr<Driver> second = makeDriver(colour);
    startJob(*second);
    ASSERT_EQ(second->colourSpaceMode(), 1);
    EXPECT_EQ(second->colorInfo(nullptr, 0x0000FF, physical.data()), 0x0000FFu);
    EXPECT_EQ(kitDecodeU32(physical.data()), 0x0000FFu);
}

TEST_F(RealisedObjectsTest, FixedAnswers) {
    EXPECT_EQ(driver->fastBorder(nullptr, 1, 1, 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(driver->setAttribute(nullptr, 0, 0, 0), 0);
}

TEST_F(RealisedObjectsTest, LastCharacterCodes) {
    std::array<std::uint8_t, 51> font{};
    font[30] = 0x7E;
    // Five of the character sets have a fixed two-byte answer that ignores byte 30 of the font.
    // Set 0 returns that byte, 0x7E.
    const std::pair<std::uint8_t, std::uint16_t> table[] = {{0x80, 0xFCFC}, {0x81, 0xFEFE},
                                                            {0x86, 0xFEFE}, {0x88, 0xFEFE},
                                                            {0x82, 0xF9FE}, {0x00, 0x7E}};
    for (const auto& [charSet, code] : table) {
        font[19] = charSet;
        EXPECT_EQ(driver->lastCharCode(font.data()), code);
    }
}

TEST_F(RealisedObjectsTest, GraphicsInformationTakesTheCapabilityBit) {
    // Asks the driver anew at each call, so changes to the printer between calls show up in the
    // bit.
    const auto caps1 = [&] { return word(inquire(*driver), gdi::info::kDpCaps1) & 0x40; };
    EXPECT_EQ(caps1(), 0);
    printer.configuration->insert(value(kCaps1SettingId, 1));
    // The setting alone is not enough. The bit appears once the capability is present too, and
    // goes again when the setting changes from 1 to 2.
    EXPECT_EQ(caps1(), 0);
    printer.capabilities->insert(new GCapabilities(0x89, 8, {2}));
    EXPECT_EQ(caps1(), 0x40);
    delete printer.configuration->removeById(kCaps1SettingId);
    printer.configuration->insert(value(kCaps1SettingId, 2));
    EXPECT_EQ(caps1(), 0);
}
