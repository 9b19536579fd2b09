// Paints and hatch patterns, and how pens and brushes reach them: the second dispatch to the
// writer, shared raster-paint bodies in memory and in a stream, owned colours, the hatch rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GHatchPattern.h"
#include "command/GJoint.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/RecordingPaintWriter.h"
#include "tests/support/StoredForms.h"

namespace {
// The hatch pattern takes the stroke colour first, so kBlack becomes palette entry 0 and kWhite
// entry 1.
const GRGBColor kBlack(0, 0, 0, 255);
const GRGBColor kWhite(255, 255, 255, 255);

// Nobody holds the returned paint yet: the caller has to hand it to a pen, a brush or another
// owner. The first 1 after the pattern is the flag that isResolutionScaled() answers from.
GRasterPaint* hatchPaint(std::int16_t style) {
    return new GRasterPaint(GHatchPattern(style, kBlack, kWhite), 1, 1);
}

class Paints : public CommandTest {};

// Compares the recorded calls in order: the attribute's own visit comes first, and a plain pen or
// brush with a paint adds a second call, chosen by the class of that paint. The dashed pen holds a
// colour too but makes just the one call.
TEST_F(Paints, AttributesReachTheirOwnVisitAndPaintsTheWriter) {
    struct DispatchCase {
        GAttribute* attribute;
        std::vector<std::string> calls;
    };
    auto* colour = new GColorPaint(new GRGBColor(10, 20, 30, 255));
    auto* raster = hatchPaint(2);
    // The rows share two paints: colour has three holders, raster two. The whole table is built
    // before the loop deletes its first attribute, so the counts keep raster alive through the
    // third row and colour through the dashed pen in the eighth.
    const DispatchCase cases[] = {
        {new GPen(1, colour, 160), {"visitPen", "setPenColor"}},
        {new GPen(1, raster, 160), {"visitPen", "setPenRaster"}},
        {new GBrush(raster, 154), {"visitBrush", "setBrushRaster"}},
        {new GBrush(colour, 154), {"visitBrush", "setBrushColor"}},
        {new GPen(1, nullptr, 160), {"visitPen"}},
        {new GNoPen(160), {"visitNoPen"}},
        {new GNoBrush(154), {"visitNoBrush"}},
        {new GDashedPen(nullptr, 0, 1, colour, 0, 160), {"visitDashedPen"}},
        {new GCap(0, 166), {"visitCap"}},
        {new GJoint(1, 172), {"visitJoint"}},
        {new GMiterJoint(3.0f, 172), {"visitMiterJoint"}},
        {new GFillMode(0, 182), {"visitFillMode"}},
        {new GRasterOperation(0xF0, 0, 183), {"visitRasterOperation"}},
    };
    for (const DispatchCase& c : cases) {
        // Deletes the row's attribute at the end of the pass, and with it one hold on the paint.
        // An ASSERT in this loop would leave the attributes of later rows unfreed.
        std::unique_ptr<GAttribute> attribute(c.attribute);
        RecordingPaintWriter writer;
        writer.answer = 7;
        EXPECT_EQ(attribute->applyToPeripheral(writer), 7);
        EXPECT_EQ(writer.names(), c.calls);
        EXPECT_EQ(writer.visits[0].object, attribute.get());
        // Rows with two calls hold a plain pen or brush, so testing for the pen class is enough to
        // pick the cast. The writer has to be given the held paint itself, not a copy.
        if (c.calls.size() > 1) {
            auto* held = attribute->isKindOf(GPen::kClassId)
                             ? static_cast<GPen&>(*attribute).paint()
                             : static_cast<GBrush&>(*attribute).paint();
            EXPECT_EQ(writer.visits[1].object, held);
        }
    }
}

// countWord() counts the holders beyond the first: pen alone gives 0, the copied pen makes it 1
// and the brush 2. Leaving the block destroys those two and brings it back to 0.
TEST_F(Paints, PensAndBrushesShareTheirPaint) {
    auto* paint = hatchPaint(1);
    GPen pen(1, paint, 160);
    {
        GPen copied(pen);
        GBrush brush(paint, 154);
        EXPECT_EQ(copied.paint(), paint);
        EXPECT_EQ(paint->countWord(), 2);
    }
    EXPECT_EQ(paint->countWord(), 0);
    // pen is the only holder here, so letting go of the old paint before taking the new one would
    // delete the very paint being set.
    pen.setPaint(paint);
    EXPECT_EQ(paint->countWord(), 0);
    pen.setPaint(nullptr);
    EXPECT_EQ(pen.paint(), nullptr);
}

// The tag lives in the shared body, so a tag set through one copy is read through the other.
TEST_F(Paints, RasterPaintCopiesShareTheBodyAndItsTag) {
    auto paint = std::make_unique<GRasterPaint>(GHatchPattern(0, kBlack, kWhite), 0, 0);
    auto copied = std::unique_ptr<GRasterPaint>(paint->copy());
    EXPECT_EQ(copied->body(), paint->body());
    copied->setTag(12);
    EXPECT_EQ(paint->tag(), 12);
    // The raw pointer stays valid after paint is gone because copied still holds the body: the
    // count falls from 1, two holders, to 0, one holder.
    const GRasterPaintImp* body = paint->body();
    EXPECT_EQ(body->countWord(), 1);
    paint.reset();
    EXPECT_EQ(body->countWord(), 0);
    EXPECT_EQ(copied->tag(), 12);
}

// Without a body there is nowhere to keep a tag, so setTag is lost and tag() answers 0. Asking for
// the pattern creates a body around an empty bitmap, and from then on the tag sticks. The check
// for a null body therefore has to come before the call to pattern().
TEST_F(Paints, RasterPaintWithoutBody) {
    GRasterPaint paint;
    paint.setTag(5);
    EXPECT_EQ(paint.tag(), 0);
    EXPECT_EQ(paint.body(), nullptr);
    EXPECT_TRUE(paint.pattern().isNull());
    ASSERT_NE(paint.body(), nullptr);
    paint.setTag(5);
    EXPECT_EQ(paint.tag(), 5);
}

// A bundle whose pen and brush hold two paints over one body: the body is written once and
// reads back as one body that both paints hold.
TEST_F(Paints, BodySharedInAStreamReadsBackCountedOncePerHolder) {
    auto* first = hatchPaint(3);
    first->setTag(2);
    auto* second = new GRasterPaint(*first);
    GGraphicBundle bundle;
    bundle.setPen(new GPen(1, first, 0));
    bundle.setBrush(new GBrush(second, 0));
    // The cast makes both entries short, since a braced list in a range-for must have one element
    // type.
    for (short kind : {kBinaryFileKind, short(kKitPortableStream)}) {
        std::vector<std::uint8_t> bytes = storeAs(kind, &bundle);
        // The computed size has to count the shared body once, as the writer does; counting it for
        // both paints would exceed the bytes stored.
        if (kind == kBinaryFileKind) {
            EXPECT_EQ(kitRecursiveStoreSize(&bundle), bytes.size());
        }
        std::unique_ptr<MPersistent> back = restoreAs(kind, bytes);
        auto* read = dynamic_cast<GGraphicBundle*>(back.get());
        ASSERT_NE(read, nullptr);
        auto* pen = dynamic_cast<GPen*>(read->pen());
        auto* brush = dynamic_cast<GBrush*>(read->brush());
        ASSERT_NE(pen, nullptr);
        ASSERT_NE(brush, nullptr);
        auto* penPaint = dynamic_cast<GRasterPaint*>(pen->paint());
        auto* brushPaint = dynamic_cast<GRasterPaint*>(brush->paint());
        ASSERT_NE(penPaint, nullptr);
        ASSERT_NE(brushPaint, nullptr);
        EXPECT_NE(penPaint, brushPaint);
        ASSERT_EQ(penPaint->body(), brushPaint->body());
        // A count of 1 stands for both paints. With 0, deleting one paint would take the body away
        // from the other.
        EXPECT_EQ(penPaint->body()->countWord(), 1);
        EXPECT_EQ(brushPaint->tag(), 2);
        EXPECT_TRUE(read->isEqualTo(bundle));
    }
}

// Unlike raster paints, a copied colour paint gets a colour object of its own, so replacing it
// leaves the source's red at 1.
TEST_F(Paints, ColourPaintCopiesOwnTheirColour) {
    GColorPaint paint(new GRGBColor(1, 2, 3, 255));
    GColorPaint copied(paint);
    ASSERT_NE(copied.color(), nullptr);
    EXPECT_NE(copied.color(), paint.color());
    copied.setColor(new GRGBColor(9, 9, 9, 255));
    EXPECT_EQ(static_cast<GRGBColor*>(paint.color())->red(), 1);
    // Setting the colour already held must not delete it, or the paint would keep a dangling
    // pointer.
    GColor* held = copied.color();
    copied.setColor(held);
    EXPECT_EQ(copied.color(), held);
}

// Stored references of the wrong kind are dropped: a raster paint whose body is a colour, a
// colour paint whose colour is a bitmap. The rest of the record is read.
TEST_F(Paints, ReferencesOfTheWrongKindAreDropped) {
    GRasterPaint raster(GBitmap(), 1, 0);
    GColorPaint colour(new GRGBColor(4, 5, 6, 255));
    std::vector<std::uint8_t> rasterBytes = storeOnFile(&raster);
    std::vector<std::uint8_t> colourBytes = storeOnFile(&colour);
    GRGBColor wrongBody(1, 1, 1, 1);
    GBitmap wrongColour;
    std::vector<std::uint8_t> bodyBytes = storeOnFile(&wrongBody);
    std::vector<std::uint8_t> bitmapBytes = storeOnFile(&wrongColour);
    // Raster paint: ... version | body | scaled | driver. The body reference ends 4 bytes
    // before the end; the colour reference is the last thing of a colour paint.
    std::size_t bodyAt = 4 + 2 + 12 + 4 + 4;
    // 26 bytes stand before the body reference. The new record is these bytes, the stored colour
    // in place of the body, and the old tail.
    std::vector<std::uint8_t> bad(rasterBytes.begin(), rasterBytes.begin() + bodyAt);
    // A record stored on its own starts with 4 bytes that a nested object does not have, so they
    // are skipped.
    bad.insert(bad.end(), bodyBytes.begin() + 4, bodyBytes.end());
    bad.insert(bad.end(), rasterBytes.end() - 4, rasterBytes.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bad, &failed);
    EXPECT_FALSE(failed);
    auto* readRaster = dynamic_cast<GRasterPaint*>(back.get());
    ASSERT_NE(readRaster, nullptr);
    EXPECT_EQ(readRaster->body(), nullptr);
    // This flag stands after the body, so reading it correctly shows that the wrong object was
    // consumed to its end before being dropped.
    EXPECT_TRUE(readRaster->isResolutionScaled());

    std::size_t colourAt = 4 + 2 + 12 + 4 + 4;
    bad.assign(colourBytes.begin(), colourBytes.begin() + colourAt);
    bad.insert(bad.end(), bitmapBytes.begin() + 4, bitmapBytes.end());
    // Assigning to back deletes the raster paint, so readRaster must not be used from here on.
    back = restoreAs(kBinaryFileKind, bad, &failed);
    EXPECT_FALSE(failed);
    auto* readColour = dynamic_cast<GColorPaint*>(back.get());
    ASSERT_NE(readColour, nullptr);
    EXPECT_EQ(readColour->color(), nullptr);
}

// Clear bits make the strokes: 0x3F is 00111111, two stroke pixels at the left. In style 2 that
// pair moves one pixel right per row, 0x3F, 0x9F, 0xCF, until 0x7E, 01111110, wraps it around the
// edges so that neighbouring tiles join.
TEST_F(Paints, HatchRowsAndPalette) {
    struct HatchCase {
        std::int16_t style;
        std::vector<std::uint8_t> rows;
    };
    // The cross is styles 0 and 1 laid over each other: two full rows and the two left columns.
    // Style 5 asks for it, and 7 and -1 fall back to it.
    const std::vector<std::uint8_t> cross = {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
    const HatchCase cases[] = {
        {0, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}},
        {2, {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E}},
        {3, {0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F, 0x7E}},
        {4, {0x27, 0x8F, 0x8F, 0x27, 0x72, 0xF8, 0xF8, 0x72}},
        {5, cross},
        {7, cross},
        {-1, cross},
    };
    const GRGBColor line(200, 0, 0, 255);
    const GRGBColor background(0, 0, 90, 255);
    for (const HatchCase& c : cases) {
        SCOPED_TRACE(c.style);
        GHatchPattern hatch(c.style, line, background);
        ASSERT_FALSE(hatch.isNull());
        EXPECT_EQ(hatch.bounds(), (GBox{0, 0, 8, 8}));
        EXPECT_EQ(hatch.bitsPerPixel(), 1);
        EXPECT_FALSE(hatch.isBottomUp());
        std::vector<std::uint8_t> rows;
        for (std::int16_t row = 0; row < 8; ++row) {
            // Eight pixels of one bit fill exactly one byte, so a single byte is buffer enough for
            // a row.
            std::uint8_t byte = 0;
            EXPECT_EQ(hatch.readRow(&byte, 0, 8, row, GBitmap::kReadGray), 1);
            rows.push_back(byte);
        }
        EXPECT_EQ(rows, c.rows);
        ASSERT_NE(hatch.palette(), nullptr);
        ASSERT_EQ(hatch.palette()->entries(), 2);
        EXPECT_TRUE(hatch.palette()->at(0)->isEqualTo(line));
        EXPECT_TRUE(hatch.palette()->at(1)->isEqualTo(background));
    }
}

TEST_F(Paints, StoredBitmapIdReadsBackAsABitmap) {
    GHatchPattern hatch(4, kBlack, kWhite);
    // Copying into a GBitmap leaves the hatch class behind, so the record reads back as exactly
    // GBitmap. typeid checks that, where a dynamic_cast would also accept a derived class.
    GBitmap plain(hatch);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&plain));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), typeid(GBitmap));
    EXPECT_TRUE(back->isEqualTo(plain));
    EXPECT_EQ(typeid(*std::unique_ptr<KitCollectable>(registry.create("GHatchPattern"))),
              typeid(GHatchPattern));
}

// In a bundle, a pen of another class of the pen family takes the place of the pen.
TEST_F(Paints, DashedPenReplacesPenInABundle) {
    GGraphicBundle bundle;
    // Brush, pen and cap land at 0, 1 and 2. With the pen in the middle, index 1 tells a
    // replacement in place from a removal followed by an append.
    bundle.setBrush(new GBrush(nullptr, 0));
    bundle.setPen(new GPen(1, nullptr, 0));
    bundle.setCap(new GCap(0, 0));
    ASSERT_EQ(bundle.entries(), 3);
    auto* dashed = new GDashedPen(nullptr, 0, 2, nullptr, 0, 0);
    bundle.setPen(dashed);
    EXPECT_EQ(bundle.entries(), 3);
    EXPECT_EQ(bundle.pen(), dashed);
    EXPECT_EQ(bundle.members().at(1), dashed);
}
} // namespace
