// The rectangle-reducing filter alone: what leaves it for given rectangles (boxes, colours and
// raster operations of the rebuilt rectangles, in order), the bound on held rectangles, the
// options, rectangles that cannot be reduced, and a pixel oracle over random sequences.
#include "filters/GReducingFilter.h"

#include "command/CommandClasses.h"
#include "command/GBrush.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "driver/PageFilterSeam.h"
#include "filters/FiltersClasses.h"
#include "foundation/FoundationClasses.h"
#include "image/GRGBColor.h"
#include "image/ImageClasses.h"
#include "tests/support/ReducingRectangles.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Rectangles go through a real filter, and whatever it gives back goes to a recorder, so a held
// rectangle stays invisible until something releases it. A page end or a rectangle that cannot be
// held makes the filter let go of what it has, in painting order, and taken() then returns the
// record and empties it for the next step. Most tests compare that record with boxes worked out by
// hand. The random test instead paints the input and the output on two canvases and compares the
// pixels, which covers combinations the fixed cases leave out.
class ReducingFilterTest : public ::testing::Test {
protected:
    ReducingFilterTest() {
        // The document start goes to the filter alone, so the recorder is still empty when a test
        // begins.
        filter.processCommand(
            GCommandPtr(new GDocumentStart("Job", "job", "", nullptr, nullptr, 0)));
    }
    void send(GCommand* command) {
        // The raw pointer is wrapped here, so callers pass a new command and do not delete it.
        recorder.processCommand(filter.processCommand(GCommandPtr(command)));
    }
    void send(const SolidRect& r) { send(newRectangle(r)); }
    void pageEnd() { send(new GPageEnd(nullptr, 0)); }
    void pageStart() { send(new GPageStart(nullptr, 0)); }
    // The rectangles (and page end) that left, then forgets them.
    std::vector<SeenRectangle> taken() { return std::exchange(recorder.seen, {}); }

    GReducingFilter filter{"Reducing", nullptr, nullptr, GReducingFilter::kClassId};
    RectangleRecorder recorder;
};

// Only box, colour and raster operation are filled in. Comparing with the result says nothing
// about clip or outline, since clipped and outlined rectangles also compare equal to it, so tests
// check those two fields separately.
SeenRectangle rect(GBox box, std::uint32_t colour, std::uint16_t rop = 0xF0) {
    SolidRect r;
    r.box = box;
    r.colour = colour;
    r.rop = rop;
    return {r, false};
}
const SeenRectangle kPageEnd{{}, true};

TEST_F(ReducingFilterTest, GoldenMerges) {
    // A white copy inside a red copy: the red one leaves as its four strips around the white.
    send({{0, 0, 100, 100}, kRed});
    send({{40, 40, 60, 60}, kWhite});
    EXPECT_TRUE(recorder.seen.empty());
    // The white square plus four red strips make 5. The strips cover 2400 + 2400 + 4000 + 800 =
    // 9600 units, which is the red 10000 less the 400 under the white, so nothing is painted
    // twice.
    EXPECT_EQ(filter.pendingCount(), 5);
    pageEnd();
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{
                           rect({0, 40, 40, 100}, kRed), rect({40, 40, 60, 60}, kWhite),
                           rect({60, 40, 100, 100}, kRed), rect({0, 0, 100, 40}, kRed),
                           rect({40, 60, 60, 100}, kRed), kPageEnd}));

    // The same XOR rectangle twice in one colour cancels.
    send({{10, 10, 30, 30}, kBlue, 0x5A});
    send({{10, 10, 30, 30}, kBlue, 0x5A});
    // Two equal XORs give back what was underneath, so both can be dropped at once, before the
    // page ends.
    EXPECT_FALSE(filter.hasPendingRectangles());
    pageEnd();
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{kPageEnd}));

    // Overlapping by one unit does not count: both stay whole.
    send({{0, 0, 10, 10}, kRed});
    send({{9, 0, 20, 10}, kBlue});
    pageEnd();
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{rect({0, 0, 10, 10}, kRed),
                                                   rect({9, 0, 20, 10}, kBlue), kPageEnd}));

    // An older rectangle inside a newer copy is dropped; inverted boxes are normalized.
    send({{20, 20, 30, 30}, kRed});
    // The corners are given in reverse. Read as 0, 0, 50, 50 the box covers the red one
    // completely; taken literally it would cover nothing.
    send({{50, 50, 0, 0}, kBlue});
    pageEnd();
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{rect({0, 0, 50, 50}, kBlue), kPageEnd}));

    // A red XOR over a black copy: the overlap becomes a red copy.
    send({{0, 0, 10, 10}, kBlack});
    // Over black the XOR result is known to be the red itself, so x from 5 to 10 can become a
    // plain copy. From 10 to 15 the background is unknown, so that part has to stay an XOR.
    send({{5, 0, 15, 10}, kRed, 0x5A});
    pageEnd();
    EXPECT_EQ(taken(),
              (std::vector<SeenRectangle>{rect({0, 0, 5, 10}, kBlack), rect({5, 0, 10, 10}, kRed),
                                          rect({10, 0, 15, 10}, kRed, 0x5A), kPageEnd}));
}

TEST_F(ReducingFilterTest, UnreducibleAndUncombinableRectanglesFlushAndFollow) {
    // These are a path clip, an outline, and a blue XOR lying on a red copy. In each case the held
    // rectangle has to leave first, or the painting order would change.
    for (SolidRect other : {SolidRect{{5, 5, 8, 8}, kBlue, 0xF0, RectClip::Path},
                            SolidRect{{5, 5, 8, 8}, kBlue, 0xF0, RectClip::None, {}, true},
                            SolidRect{{5, 5, 8, 8}, kBlue, 0x5A}}) {
        send({{0, 0, 10, 10}, kRed});
        send(other);
        // The newcomer is not kept either; it follows the released rectangle at once.
        EXPECT_FALSE(filter.hasPendingRectangles());
        std::vector<SeenRectangle> out = taken();
        // The size is asserted because the lines below index into the list.
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], rect({0, 0, 10, 10}, kRed));
        EXPECT_EQ(out[1].rect.box, other.box);
        EXPECT_EQ(out[1].rect.clip == RectClip::Path, other.clip == RectClip::Path);
        EXPECT_EQ(out[1].rect.outline, other.outline);
    }
}

TEST_F(ReducingFilterTest, HoldsAtMostAThousand) {
    for (std::int16_t k = 0; k < 1000; ++k) {
        const auto x = static_cast<std::int16_t>((k % 100) * 10);
        const auto y = static_cast<std::int16_t>((k / 100) * 10);
        // The squares are 5 wide on a pitch of 10, so none touch and none can be merged. The last
        // one, k = 999, lands at 990, 90.
        send({{x, y, static_cast<std::int16_t>(x + 5), static_cast<std::int16_t>(y + 5)}, kRed});
    }
    EXPECT_EQ(filter.pendingCount(), 1000);
    // An outlined rectangle cannot be held, so it pushes out all 1000 in the order they came and
    // leaves as number 1001.
    send({{0, 0, 3, 3}, kBlue, 0xF0, RectClip::None, {}, true});
    std::vector<SeenRectangle> out = taken();
    ASSERT_EQ(out.size(), 1001u);
    EXPECT_EQ(out[999], rect({990, 90, 995, 95}, kRed));
    EXPECT_EQ(out[1000], rect({0, 0, 3, 3}, kBlue));
    EXPECT_TRUE(out[1000].rect.outline);

    // Cuts never leave more than the bound held either.
    for (std::int16_t k = 0; k < 999; ++k) {
        // Bars 2 wide on a pitch of 3 leave gaps, so all 999 stay separate.
        send({{static_cast<std::int16_t>(k * 3), 0, static_cast<std::int16_t>(k * 3 + 2), 100},
              kRed});
    }
    // The band crosses every bar and would split each into a part on either side: 2 * 999 + 1 =
    // 1999 pieces. The filter therefore has to release some along the way. The check is an upper
    // limit, as the exact number left does not matter.
    send({{0, 40, 3000, 60}, kBlue});
    EXPECT_LE(filter.pendingCount(), 1000);
}

TEST_F(ReducingFilterTest, OptionsOtherThanTwoStopMerging) {
    filter.setOptions(2);
    send({{0, 0, 100, 100}, kRed});
    send({{0, 0, 100, 100}, kBlue});
    pageEnd();
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{rect({0, 0, 100, 100}, kBlue), kPageEnd}));
    // setOptions adds bits to those already set and returns the value from before: 2 goes in
    // first, then 1, and the options read 3.
    EXPECT_EQ(filter.setOptions(1), 2u);
    EXPECT_EQ(filter.testOptions(0xFF), 3u);
    send({{0, 0, 100, 100}, kRed});
    send({{0, 0, 100, 100}, kBlue});
    // No page end was sent, so both rectangles passed straight through without being held.
    EXPECT_EQ(taken(), (std::vector<SeenRectangle>{rect({0, 0, 100, 100}, kRed),
                                                   rect({0, 0, 100, 100}, kBlue)}));
}

TEST_F(ReducingFilterTest, RectangleClippedAwayPassesAsItIs) {
    send({{0, 0, 100, 100}, kRed});
    // The clip and the box have no common area, so there is nothing to reduce. The red one is
    // released first, and this one follows with its own box and clip untouched.
    send({{0, 0, 100, 100}, kWhite, 0xF0, RectClip::Box, {200, 200, 300, 300}});
    std::vector<SeenRectangle> out = taken();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], rect({0, 0, 100, 100}, kRed));
    EXPECT_EQ(out[1], rect({0, 0, 100, 100}, kWhite));
    EXPECT_EQ(out[1].rect.clipBox, (GBox{200, 200, 300, 300}));

    // A clip that cuts the box keeps what it shows, and its clip.
    send({{0, 0, 100, 100}, kRed, 0xF0, RectClip::Box, {50, 0, 300, 300}});
    pageEnd();
    out = taken();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], rect({50, 0, 100, 100}, kRed));
    EXPECT_EQ(out[0].rect.clip, RectClip::Box);
}

TEST_F(ReducingFilterTest, ExtremeCoordinatesAndNewDocuments) {
    // x1 - 1 at -32768 must not wrap into an overlap.
    send({{-32768, -32768, -32768, -32768}, kRed});
    send({{0, 0, 10, 10}, kBlue});
    EXPECT_EQ(filter.pendingCount(), 2);
    // A new document forgets the interrupted one's rectangles.
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "job", "", nullptr, nullptr, 0)));
    EXPECT_FALSE(filter.hasPendingRectangles());
    // This box is 65535 units wide, more than 16 signed bits can hold, so a width computed in that
    // type would overflow. The blue band spans the full width, so only the strips on its two sides
    // in y remain, and no empty strips appear at the left and right.
    send({{-32768, -32768, 32767, 32767}, kRed});
    send({{-32768, 0, 32767, 10}, kBlue});
    pageEnd();
    EXPECT_EQ(taken(),
              (std::vector<SeenRectangle>{rect({-32768, -32768, 32767, 0}, kRed),
                                          rect({-32768, 0, 32767, 10}, kBlue),
                                          rect({-32768, 10, 32767, 32767}, kRed), kPageEnd}));
}

TEST_F(ReducingFilterTest, SeamAnswersForTheFilter) {
    // Has to come before installed() is read, so that the reference below is to the seam that
    // knows the filter.
    installFiltersSeams();
    const PageFilterSeam& seam = PageFilterSeam::installed();
    EXPECT_FALSE(seam.hasPendingRectangles(filter));
    send({{0, 0, 10, 10}, kRed});
    EXPECT_TRUE(seam.hasPendingRectangles(filter));
    // The recorder is no reducing filter, and the seam answers false for it rather than failing.
    EXPECT_FALSE(seam.hasPendingRectangles(recorder));
    // The seam is shared by the whole process, so it is taken out again for the tests that run
    // after this one.
    removeFiltersSeams();
}

TEST(ReducingFilterStoredFormTest, StoresVersionAndHoldsNothingBack) {
    KitClassRegistry registry;
    // The rows have to be registered before the restore below, which finds the filter's class by
    // its stored id.
    registry.addRows(foundationClassRows());
    registry.addRows(imageClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    GReducingFilter filter("Reducing", nullptr, nullptr, GReducingFilter::kClassId);
    EXPECT_EQ(GReducingFilter::rasterKindOf(0xF0), 13);
    EXPECT_EQ(GReducingFilter::rasterKindOf(0x5A), 7);
    EXPECT_EQ(GReducingFilter::rasterKindOf(0xCC), 1);
    EXPECT_EQ(GReducingFilter::rasterKindOf(0x00), 1);
    EXPECT_EQ(GReducingFilter::rasterKindOf(0xFF), 16);
    filter.setOptions(2);
    // No document start came before this rectangle, and it is held all the same.
    filter.processCommand(GCommandPtr(newRectangle({{0, 0, 10, 10}, kRed})));
    ASSERT_TRUE(filter.hasPendingRectangles());
    std::unique_ptr<GReducingFilter> copied(filter.copy());
    // A copy takes over the options but not the held rectangles, which stay with the original and
    // would otherwise be painted twice.
    EXPECT_EQ(copied->testOptions(0xFFFF), 2u);
    EXPECT_FALSE(copied->hasPendingRectangles());

    const std::vector<std::uint8_t> bytes = storeOnFile(&filter);
    ASSERT_GE(bytes.size(), 4u);
    // The record ends with a 1 in four bytes, low byte first. The rectangle held at this moment
    // leaves no trace after it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->isA(), GReducingFilter::kClassId);
    const auto& read = static_cast<const GReducingFilter&>(*back);
    // The options are not part of the stored form: the 2 set above reads as 0 after the restore,
    // although the copy kept it.
    EXPECT_EQ(read.testOptions(0xFFFF), 0u);
    EXPECT_FALSE(read.hasPendingRectangles());
    EXPECT_TRUE(read.isKindOf(760) && read.isKindOf(753) && read.isKindOf(751));
}

TEST_F(ReducingFilterTest, RandomSequencesPaintTheSamePixels) {
    constexpr int kGrid = 24;
    constexpr int kMargin = 4;
    // The fixed seed gives the same sequences on every run, so the number in a failure message is
    // enough to find the case again.
    std::mt19937 random(1234);
    const std::array<std::uint32_t, 4> colours = {kRed, kWhite, kBlue, kBlack};
    // 0xF0 is listed twice so that plain copies, which merge most readily, come up more often.
    const std::array<std::uint16_t, 6> rops = {0xF0, 0x5A, 0xCC, 0x00, 0xFF, 0xF0};
    const auto coordinate = [&] {
        // The remainder runs from 0 to 31, giving coordinates from -4 to 27. On a canvas of 24
        // some boxes reach over the edges, and others come out inverted or empty.
        return static_cast<std::int16_t>(static_cast<int>(random() % (kGrid + 2 * kMargin)) -
                                         kMargin);
    };
    for (int sequence = 0; sequence < 10000; ++sequence) {
        PrinterCanvas expected(kGrid);
        PrinterCanvas actual(kGrid);
        // A page start clears the state left by the previous sequence, so each one stands alone.
        pageStart();
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k) {
            SolidRect r;
            // Values in braces are evaluated from left to right, so the random draws fall on the
            // same corners with every compiler.
            r.box = {coordinate(), coordinate(), coordinate(), coordinate()};
            r.colour = colours[random() % colours.size()];
            // About one rectangle in eight gets any operation from 0 to 255, which also tries
            // those the filter cannot combine.
            r.rop = random() % 8 == 0 ? static_cast<std::uint16_t>(random() % 256)
                                      : rops[random() % rops.size()];
            r.clip = static_cast<RectClip>(random() % 3);
            r.clipBox = {coordinate(), coordinate(), coordinate(), coordinate()};
            // Painting each rectangle directly, in the order it is sent, gives the picture that
            // the filter's output has to match.
            expected.paint(r);
            send(r);
            ASSERT_LE(filter.pendingCount(), 1000);
        }
        pageEnd();
        // The list holds rectangles released early as well as those the page end let go. Page ends
        // themselves paint nothing and are skipped.
        for (const SeenRectangle& seen : taken()) {
            if (!seen.pageEnd) {
                actual.paint(seen.rect);
            }
        }
        ASSERT_EQ(expected.pixels, actual.pixels) << "sequence " << sequence;
    }
}

} // namespace

namespace {

// A rectangle as the driver sends it once its pen, raster operation and clip are in force: its
// state set holds only what changed.
GCommand* withOnlyBrush(GBox box, std::uint32_t colour) {
    auto* bundle = new GGraphicBundle();
    // The lowest byte of the colour is red, the next green, the third blue: 0x0000FF becomes 255,
    // 0, 0.
    bundle->setBrush(new GBrush(new GColorPaint(new GRGBColor(colour & 0xFF, (colour >> 8) & 0xFF,
                                                              (colour >> 16) & 0xFF, 255)),
                                0));
    return new GRectangleGraphic(box, bundle, 0);
}

TEST_F(ReducingFilterTest, StateSetsOfChangesAreReadWithWhatIsInForce) {
    pageStart();
    send({{0, 0, 100, 100}, kRed, 0xF0, RectClip::Box, {0, 0, 80, 100}});
    send(withOnlyBrush({40, 40, 60, 60}, kWhite));
    // The second rectangle has no pen, operation or clip of its own and is held only because the
    // first one set them. The clip first cuts the red box to 80 wide, and the white square then
    // leaves four strips of it.
    EXPECT_EQ(filter.pendingCount(), 5);
    // An outlined rectangle (the recorder reads its raster operation) releases them; the last
    // one rebuilt is red, so it gets back the white brush in force.
    auto* outline = new GGraphicBundle();
    outline->setPen(new GPen());
    outline->setRasterOperation(new GRasterOperation(0xF0, 0, 0));
    send(new GRectangleGraphic({0, 0, 10, 10}, outline, 0));
    const std::vector<SeenRectangle> seen = taken();
    EXPECT_EQ(seen, (std::vector<SeenRectangle>{
                        rect({0, 40, 40, 100}, kRed), rect({40, 40, 60, 60}, kWhite),
                        rect({60, 40, 80, 100}, kRed), rect({0, 0, 80, 40}, kRed),
                        rect({40, 60, 60, 100}, kRed), rect({0, 0, 10, 10}, kWhite)}));
    // Leaves out the last entry, the outlined rectangle, which is checked on its own below.
    // Writing k + 1 avoids the wrap that size() - 1 would give on an empty list.
    for (std::size_t k = 0; k + 1 < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].rect.clip, RectClip::Box) << "each rebuilt rectangle carries the clip";
        EXPECT_FALSE(seen[k].rect.outline);
    }
    EXPECT_EQ(seen.back().rect.clip, RectClip::None) << "the printer holds the clip in force";
    EXPECT_TRUE(seen.back().rect.outline);

    // A new page starts from nothing in force: a rectangle without a pen is not held.
    pageEnd();
    pageStart();
    // Drops what the page end and page start left in the recorder.
    taken();
    // The pointer is kept so that the next check can tell the same command from a rebuilt one.
    GCommandPtr unheld(withOnlyBrush({0, 0, 10, 10}, kRed));
    EXPECT_EQ(filter.processCommand(unheld).get(), unheld.get());
    EXPECT_FALSE(filter.hasPendingRectangles());
}

} // namespace
