// Text output of the Windows print driver: EXTTEXTOUT's measuring, opaque boxes, clips, text
// state, bars and font kinds; GETCHARWIDTH against FreeType's own reading of the font file.
#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GFillMode.h"
#include "command/GPen.h"
#include "command/GRasterPaint.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "driver/GAppFontRequest.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GFontSignature.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "image/GRGBColor.h"
#include "media/GMedia.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "platform/win16/gdi/Escapes.h"
#include "platform/win16/gdi/ExtTextData.h"
#include "tests/win16/FontRealisationFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

using namespace vectortest;
using namespace fonttest;

namespace {

// extTextOut answers this value when it does nothing. After measuring or sending text it answers
// the cell height in the high word and the width in the low word, which the tests split with >> 16
// and & 0xFFFF. An opaque box sent alone answers 1.
constexpr std::uint32_t kNotDone = 0x80000000u;
constexpr std::uint16_t kOpaque = 0x2;
constexpr std::uint16_t kClipped = 0x4;

// The RGB of a pen's or brush's colour paint.
std::uint32_t rgbOf(const GPaint* paint) {
    const auto* colour = dynamic_cast<const GColorPaint*>(paint);
    if (colour == nullptr || colour->color() == nullptr) {
        // Has bits set above the low 24, so it cannot equal a colour that a test expects.
        return 0xDEADBEEF;
    }
    const GRGBColor rgb = colour->color()->rgb();
    // Red goes in the lowest byte, the order of a Windows COLORREF: 0x336699 is red 0x99, green
    // 0x66 and blue 0x33.
    return std::uint32_t{rgb.red()} | std::uint32_t{rgb.green()} << 8 |
           std::uint32_t{rgb.blue()} << 16;
}

bool sameBox(const GBox& a, const GBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

class TextOutputTest : public FontRealisationTest {
protected:
    void SetUp() override {
        FontRealisationTest::SetUp();
        // 13 is R2_COPYPEN and 1 is a transparent background. The tests edit these bytes in place,
        // and the next call of text() hands the driver the changed record.
        mode = drawMode(13, 1);
    }
    // EXTTEXTOUT of the text in the physical font.
    std::uint32_t text(const PhysicalFont& font, const std::string& codes, std::int16_t count,
                       std::int16_t x = 100, std::int16_t y = 200, std::uint16_t options = 0,
                       const GBox* opaque = nullptr, const GBox* clip = nullptr,
                       const std::uint8_t* transform = nullptr,
                       const std::vector<std::int16_t>* widths = nullptr) {
        // The byte length of the codes and the count go in separately, so a test can pass a
        // negative count to measure or 0 for a box alone. The size of the widths is in bytes, two
        // for each entry.
        return driver->extTextOut(
            nullptr, x, y, clip, codes.data(), static_cast<std::uint32_t>(codes.size()), count,
            font.bytes.data(), mode.data(), transform, widths != nullptr ? widths->data() : nullptr,
            widths != nullptr ? 2 * widths->size() : 0, opaque, options);
    }
    // What the writer saw since the last call, the text graphic's members one by one.
    std::vector<Seen> sent() {
        // The writer's list is cleared after the move because a moved-from vector is not
        // guaranteed to be empty. Tests also call this just to drop what start() or an earlier
        // output left behind.
        std::vector<Seen> seen = std::move(writer->seen);
        writer->seen.clear();
        return seen;
    }
    const GTextStringGraphic& lastRun() const {
        // Needs at least one text already sent, as back() on an empty list is undefined.
        return static_cast<const GTextStringGraphic&>(*writer->texts.back());
    }
    // Document settings by id, then a new job.
    void restartWith(std::initializer_list<std::pair<std::int32_t, std::int16_t>> settings,
                     bool job = true) {
        auto* root = new GAttributeComposite(0);
        auto* document = new GAttributeComposite(kDocumentSettingsId);
        for (const auto& [id, value] : settings) {
            document->insert(new GValueAttribute(value, id));
        }
        root->insert(document);
        // The settings are in place before startJob, so the new job begins with them. With job
        // false no output is begun, which is enough for calls that only measure.
        driver->setDocumentSettings(root);
        driver->startJob();
        if (job) {
            driver->setJobState(GPrintDriver::kStarted);
            driver->setDocumentPending();
            // A failed ASSERT leaves this helper only; the calling test goes on.
            ASSERT_EQ(driver->beginOutput(), 0);
        }
    }
    std::unique_ptr<GFont> current(const PhysicalFont& font) {
        int kind = 0;
        return filed(font, kind);
    }
    std::int16_t cellOf(const PhysicalFont& font) {
        const std::unique_ptr<GFont> copy = current(font);
        // height() leaves out the internal leading, so the cell is the sum of the two. This is the
        // figure extTextOut puts in the high word of its answer.
        return static_cast<std::int16_t>(copy->height() + copy->internalLeading());
    }

    std::array<std::uint8_t, platform::kDrawModeSize> mode{};
};

TEST_F(TextOutputTest, NegativeCountMeasuresWithoutSending) {
    start();
    const PhysicalFont& font = realize({});
    const std::vector<std::int16_t> widths = {10, 20};
    // With widths given, the low word is their sum, 10 + 20 = 30, whatever the font's own advances
    // are.
    const std::uint32_t answer = text(font, "AB", -2, 0, 0, 0, nullptr, nullptr, nullptr, &widths);
    EXPECT_EQ(answer >> 16, static_cast<std::uint32_t>(cellOf(font)));
    EXPECT_EQ(answer & 0xFFFF, 30u);
    // Without widths the font's own, as GETCHARWIDTH answers them.
    std::array<std::int16_t, 2> own{};
    ASSERT_EQ(
        driver->getCharWidth(nullptr, own.data(), 4, 'A', 'B', font.bytes.data(), nullptr, nullptr),
        1);
    EXPECT_EQ(text(font, "AB", -2) & 0xFFFF, static_cast<std::uint32_t>(own[0] + own[1]));
    // The draw mode's character extra is spread over the characters.
    kitEncodeU16(mode.data() + platform::kDrawModeCharExtra, 3);
    // The widths' 30 plus 3 for each of the 2 characters makes 36.
    EXPECT_EQ(text(font, "AB", -2, 0, 0, 0, nullptr, nullptr, nullptr, &widths) & 0xFFFF, 36u);
    EXPECT_TRUE(writer->texts.empty());
    EXPECT_TRUE(writer->seen.empty());
}

TEST_F(TextOutputTest, CountZeroSendsTheOpaqueBoxOnlyWhenAsked) {
    start();
    const PhysicalFont& font = realize({});
    kitEncodeU32(mode.data() + platform::kDrawModeLbkColor, 0x336699);
    const GBox opaque{10, 10, 100, 50};
    const GBox clip{50, 0, 200, 30};
    // The box goes out only when the option and the box are both there: the first call lacks the
    // option, the second the box.
    EXPECT_EQ(text(font, "", 0, 0, 0, 0, &opaque, &clip), kNotDone);
    EXPECT_EQ(text(font, "", 0, 0, 0, kOpaque, nullptr, &clip), kNotDone);
    EXPECT_TRUE(writer->seen.empty());

    struct Case {
        const char* what;
        std::uint16_t options;
        const GBox* clip;
        GBox expected;
    };
    // Without kClipped the clip is passed on untouched. With it, the clip becomes the overlap with
    // the box: left max(50, 10) = 50, top max(0, 10) = 10, right min(200, 100) = 100, bottom
    // min(30, 50) = 30. With no clip given, the box serves as its own. The rectangle drawn stays
    // whole in each case; only its clip changes.
    for (const Case& c :
         {Case{"the clip as given", kOpaque, &clip, clip},
          Case{"clipped to the intersection", kOpaque | kClipped, &clip, GBox{50, 10, 100, 30}},
          Case{"clipped without a clip", kOpaque | kClipped, nullptr, opaque}}) {
        SCOPED_TRACE(c.what);
        writer->seen.clear();
        EXPECT_EQ(text(font, "", 0, 0, 0, c.options, &opaque, c.clip), 1u);
        ASSERT_EQ(writer->visits(), std::vector<std::string>{"visitRectangleGraphic"});
        EXPECT_TRUE(sameBox(writer->seen[0].box, opaque));
        EXPECT_EQ(rgbOf(static_cast<const GBrush*>(writer->seen[0].brush)->paint()), 0x336699u);
        const auto* clipSeen = dynamic_cast<const GClipToSingleRectangle*>(writer->seen[0].clip);
        ASSERT_NE(clipSeen, nullptr);
        EXPECT_TRUE(sameBox(clipSeen->rectangle(), c.expected));
        EXPECT_EQ(static_cast<const GRasterOperation*>(writer->seen[0].rasterOperation)->rop(),
                  0xF0);
    }
}

TEST_F(TextOutputTest, TextGraphicHoldsBoxTextAndBarsInOrder) {
    start();
    const PhysicalFont& font = realize({});
    const GBox opaque{90, 190, 400, 260};
    const GBox clip{0, 0, 300, 300};
    std::array<std::uint8_t, platform::kTextXformSize> transform{};
    transform[11] = 1; // underline
    transform[12] = 1; // strike-out
    // Drops what starting and realising sent, so that the four members below come from this one
    // call.
    sent();
    const std::uint32_t answer =
        text(font, "Hi", 2, 100, 200, kOpaque | kClipped, &opaque, &clip, transform.data());
    ASSERT_NE(answer, kNotDone);
    EXPECT_EQ(answer >> 16, static_cast<std::uint32_t>(cellOf(font)));
    const std::vector<Seen> members = sent();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].visit, "visitRectangleGraphic");
    EXPECT_EQ(members[1].visit, "visitTextStringGraphic");
    EXPECT_EQ(members[2].visit, "visitRectangleGraphic");
    EXPECT_EQ(members[3].visit, "visitRectangleGraphic");
    // Box and text clipped to the intersection: the text takes the box's clip.
    const auto* boxClip = dynamic_cast<const GClipToSingleRectangle*>(members[0].clip);
    ASSERT_NE(boxClip, nullptr);
    // The box reaches to 400 but the clip ends at 300, so the overlap is cut on the right alone.
    EXPECT_TRUE(sameBox(boxClip->rectangle(), GBox{90, 190, 300, 260}));
    EXPECT_EQ(members[1].clip, nullptr);
    // The text's position is the baseline: the cell's top moved down by the ascent.
    const GTextStringGraphic& run = lastRun();
    EXPECT_EQ(run.position().x, 100);
    EXPECT_EQ(run.position().y, 200 + current(font)->ascent());
    EXPECT_EQ(run.totalAdvance(), answer & 0xFFFF);
    // The bars: no pen, fill mode 0, no brush, as wide as the text, the underline lower.
    for (const Seen& bar : {members[2], members[3]}) {
        EXPECT_EQ(bar.pen->isA(), GNoPen::kClassId);
        EXPECT_EQ(static_cast<const GFillMode*>(bar.fillMode)->fillMode(), 0);
        EXPECT_EQ(bar.brush, nullptr);
        EXPECT_EQ(bar.box.left, 100);
        EXPECT_EQ(bar.box.right, 100 + run.totalAdvance());
    }
    // y grows downwards, so the larger top belongs to the lower bar: the underline is sent before
    // the strike-out, and it starts inside the cell.
    EXPECT_GT(members[2].box.top, members[3].box.top);
    EXPECT_LT(members[2].box.top, 200 + cellOf(font));
    // The text's raster operation: the language's ROP of R2_COPYPEN over a transparent
    // background.
    const auto* rop = static_cast<const GRasterOperation*>(members[1].rasterOperation);
    ASSERT_NE(rop, nullptr);
    EXPECT_EQ(rop->rop() >> 8, 0xA0);
    EXPECT_EQ(rop->ropKind(), 1);
}

TEST_F(TextOutputTest, OpaqueBackgroundBoxCoversTheCell) {
    start();
    const PhysicalFont& font = realize({});
    mode = drawMode(13, platform::kBkModeOpaque);
    kitEncodeU32(mode.data() + platform::kDrawModeLbkColor, 0x00FF00);
    const GBox clip{0, 0, 150, 300};
    sent();
    // The background mode alone asks for the box here, since neither an option nor an opaque box
    // is passed. It spans the measured width and the cell height from (100, 200), in the draw
    // mode's background colour. As kClipped is absent, the clip is not cut down to that box.
    const std::uint32_t answer = text(font, "Wide", 4, 100, 200, 0, nullptr, &clip);
    ASSERT_NE(answer, kNotDone);
    const std::vector<Seen> members = sent();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(
        sameBox(members[0].box, GBox{100, 200, static_cast<std::int16_t>(100 + (answer & 0xFFFF)),
                                     static_cast<std::int16_t>(200 + (answer >> 16))}));
    EXPECT_EQ(rgbOf(static_cast<const GBrush*>(members[0].brush)->paint()), 0x00FF00u);
    const auto* boxClip = dynamic_cast<const GClipToSingleRectangle*>(members[0].clip);
    ASSERT_NE(boxClip, nullptr);
    EXPECT_TRUE(sameBox(boxClip->rectangle(), clip)) << "the clip as given";
}

// A turned run's box lies under its turned cells: a rectangle at a right angle, else a polygon
// whose corners are the cells' (rounded to the nearest unit).
TEST_F(TextOutputTest, OpaqueBackgroundBoxOfATurnedRunLiesUnderItsCells) {
    start();
    mode = drawMode(13, platform::kBkModeOpaque);
    kitEncodeU32(mode.data() + platform::kDrawModeLbkColor, 0x00FF00);
    // Tenths of a degree, counter-clockwise. At 90 degrees the text runs up the page and the depth
    // of the cells points to the right, so the box goes from 200 - advance to 200 in y and from
    // 100 to 100 + cell in x.
    for (const std::int16_t escapement : {900, 450}) {
        SCOPED_TRACE(escapement);
        const PhysicalFont& font = realize({.escapement = escapement});
        sent();
        const std::uint32_t answer = text(font, "Wide", 4, 100, 200);
        ASSERT_NE(answer, kNotDone);
        const double advance = answer & 0xFFFF;
        const double cell = answer >> 16;
        const std::vector<Seen> members = sent();
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(rgbOf(static_cast<const GBrush*>(members[0].brush)->paint()), 0x00FF00u);
        if (escapement == 900) {
            EXPECT_EQ(members[0].visit, "visitRectangleGraphic");
            EXPECT_TRUE(sameBox(members[0].box, GBox{100, static_cast<std::int16_t>(200 - advance),
                                                     static_cast<std::int16_t>(100 + cell), 200}));
            continue;
        }
        EXPECT_EQ(members[0].visit, "visitPolygonGraphic");
        // From the reference point along the baseline, then down the cells and back; the
        // polygon closes with its last corner put first.
        const double c = std::cos(std::acos(-1.0) / 4);
        // Rounds to the nearest unit for negative values too, where a plain cast would cut towards
        // zero. The one factor c serves both axes because sine and cosine of 45 degrees are equal.
        const auto at = [](double v) { return static_cast<std::int16_t>(std::floor(v + 0.5)); };
        const std::vector<GPoint> corners = {
            {at(100 + cell * c), at(200 + cell * c)},
            {100, 200},
            {at(100 + advance * c), at(200 - advance * c)},
            {at(100 + advance * c + cell * c), at(200 - advance * c + cell * c)},
            {at(100 + cell * c), at(200 + cell * c)}};
        ASSERT_EQ(members[0].vertices.size(), corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(members[0].vertices[i].x, corners[i].x) << i;
            EXPECT_EQ(members[0].vertices[i].y, corners[i].y) << i;
        }
    }
}

TEST_F(TextOutputTest, TextStateColoursAndTheirReuse) {
    start();
    const PhysicalFont& font = realize({});
    // Sends a single character and returns the one member seen for it. The empty Seen keeps the
    // lambda from indexing an empty list, since a failed EXPECT does not stop it.
    const auto run = [&](const char* codes) {
        sent();
        text(font, codes, 1);
        std::vector<Seen> members = sent();
        EXPECT_EQ(members.size(), 1u);
        return members.empty() ? Seen{} : members[0];
    };
    kitEncodeU32(mode.data() + platform::kDrawModeLTextColor, 0x123456);
    const Seen first = run("a");
    ASSERT_NE(first.pen, nullptr);
    EXPECT_EQ(rgbOf(static_cast<const GPen*>(first.pen)->paint()), 0x123456u);
    EXPECT_EQ(static_cast<const GPen*>(first.pen)->width(), 1);
    const Seen second = run("b");
    // Compares addresses, not colours: a new pen in the same colour would fail here.
    EXPECT_EQ(second.pen, first.pen) << "the same colour keeps its pen";
    EXPECT_EQ(second.brush, first.brush);
    EXPECT_EQ(driver->currentPen(), nullptr) << "the next vector output hands its own on";

    // With setting 0x249 at 1 the tested colours print black except pure white. 0xFEFFFF is a
    // single step off white, in its blue byte, and already turns black.
    restartWith({{0x249, 1}});
    for (const auto& [colour, printed] :
         {std::pair{0x123456u, 0u}, std::pair{0xFFFFFFu, 0xFFFFFFu}, std::pair{0xFEFFFFu, 0u}}) {
        kitEncodeU32(mode.data() + platform::kDrawModeLTextColor, colour);
        const Seen forced = run("c");
        ASSERT_NE(forced.pen, nullptr);
        EXPECT_EQ(rgbOf(static_cast<const GPen*>(forced.pen)->paint()), printed) << colour;
        EXPECT_EQ(rgbOf(static_cast<const GBrush*>(forced.brush)->paint()), printed) << colour;
    }
    // While a path is recorded only the text is dropped.
    driver->setPathDepth(1);
    const GBox opaque{0, 0, 10, 10};
    sent();
    // The box still goes out and the call counts as done, so the answer is not kNotDone although
    // the text is missing.
    EXPECT_NE(text(font, "d", 1, 0, 0, kOpaque, &opaque), kNotDone);
    EXPECT_EQ(writer->visits(), std::vector<std::string>{"visitRectangleGraphic"});
    driver->setPathDepth(0);
}

TEST_F(TextOutputTest, BarsAreRectanglesAtRightAnglesElsePolygons) {
    start();
    struct Case {
        float angle;
        GBox box;
    };
    // Position (100, 200), offset 2 below an ascent of 40 (s = 38), thickness 3 (e = 41),
    // width 50.
    for (const Case& c : {Case{0, {100, 238, 150, 241}}, Case{90, {138, 150, 141, 200}},
                          Case{180, {50, 159, 100, 162}}, Case{270, {59, 200, 62, 250}}}) {
        // At 90 degrees the distance from the cell's top points to the right: x runs from 100 + 38
        // to 100 + 41, and the width goes up from 200 to 150. At 180 degrees the distances are
        // taken off y, 200 - 41 = 159 to 162, and at 270 off x, 100 - 41 = 59 to 62.
        std::unique_ptr<GGraphicCommand> bar(
            driver->decorationBar(GPoint{100, 200}, 2, 3, 50, GAngle(c.angle), 40));
        ASSERT_EQ(bar->isA(), GRectangleGraphic::kClassId) << c.angle;
        EXPECT_TRUE(sameBox(static_cast<GVectorGraphic*>(bar.get())->boundingBox(), c.box))
            << c.angle;
    }
    // At 45 degrees s adds 38 x 0.7071 = 26.87 to both axes, so P0 is (126.87, 226.87), rounded to
    // (127, 227). The width adds 35.36 to x and takes it off y, which gives P1 as (162.23,
    // 191.51), rounded to (162, 192). P3 uses e instead: 41 x 0.7071 = 28.99 gives (129, 229).
    std::unique_ptr<GGraphicCommand> bar(
        driver->decorationBar(GPoint{100, 200}, 2, 3, 50, GAngle(45.0f), 40));
    ASSERT_EQ(bar->isA(), GPolygonGraphic::kClassId);
    const GPointArray& points = *static_cast<GVectorGraphic*>(bar.get())->points();
    // P0 = (x + s sin a, y + s cos a), P1 = P0 + W (cos a, -sin a), P2 and P3 the same at e;
    // the polygon closes with P3 put first.
    const std::vector<std::pair<int, int>> expected = {
        {129, 229}, {127, 227}, {162, 192}, {164, 194}, {129, 229}};
    ASSERT_EQ(points.length(), expected.size());
    for (std::uint16_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(points.at(i)->x, expected[i].first) << i;
        EXPECT_EQ(points.at(i)->y, expected[i].second) << i;
    }
}

TEST_F(TextOutputTest, MissingCodesSwitchAResidentFontToADownloadedKind) {
    for (const bool asBitmaps : {false, true}) {
        SCOPED_TRACE(asBitmaps ? "TrueType as bitmaps" : "outlines");
        auto* language = new ResidentWriter();
        // The length 4 is spelled out because the string holds zero bytes, at which a plain C
        // string would end. Z is the code the resident font lacks: below, AB leaves the font
        // resident and AZ does not.
        language->list = std::string("\x01\x00Z\x00", 4);
        start({4, 5, 9, 14, 18}, language);
        PhysicalFont& font = realize({});
        ASSERT_EQ(font.block().kindFlag(0), 1);
        // Setting 0x125 picks the kind the font changes to: 1 gives bitmaps, kind 2, and 0 gives
        // outlines, kind 1. No output is begun, because the calls below only measure, and
        // measuring alone is enough to cause the switch.
        restartWith({{0x125, asBitmaps ? 1 : 0}}, false);

        EXPECT_NE(text(font, "AB", -2), kNotDone);
        EXPECT_EQ(font.block().kindFlag(1) + font.block().kindFlag(2), 0) << "resident";
        EXPECT_NE(text(font, "AZ", -2), kNotDone);
        const int kind = asBitmaps ? 2 : 1;
        EXPECT_EQ(font.block().kindFlag(kind), 1);
        const std::unique_ptr<GFont> made(
            dynamic_cast<GFont*>(driver->resourceManager()->copyFont(font.block().key(), kind)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->isA(), asBitmaps ? GBitmapFont::kClassId : GTTFont::kClassId);
        EXPECT_EQ(made->description()->faceName, asBitmaps ? "ArialNDBM" : "ArialNDTTO");
        EXPECT_EQ(made->transformRecord()->renderFlags, 1u);
        // A second text of that kind reuses the font.
        EXPECT_NE(text(font, "ZZ", -2), kNotDone);
        const std::unique_ptr<GFont> again(
            dynamic_cast<GFont*>(driver->resourceManager()->copyFont(font.block().key(), kind)));
        // copyFont is called twice and gives two objects to own, so it is the shared body that
        // shows the second text made no new font.
        EXPECT_EQ(again->body(), made->body());
        driver->deleteFont(font.bytes.data());
    }
}

TEST_F(TextOutputTest, CharacterWidthsAreTheFilesAdvancesAtTheRealisedSize) {
    start();
    const PhysicalFont& font = realize({});
    // 95 entries cover the codes 32 to 126. An entry the driver failed to fill would keep its -1
    // and show up in the comparison.
    std::vector<std::int16_t> widths(95, -1);
    ASSERT_EQ(driver->getCharWidth(nullptr, widths.data(), 2 * 95, 32, 126, font.bytes.data(),
                                   nullptr, nullptr),
              1);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // DejaVu Sans must be installed at this path, and the default face of realize() has to resolve
    // to the same file, or the widths would be compared with those of another font.
    ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
    const std::int32_t em = current(font)->height();
    for (FT_ULong code = 32; code <= 126; ++code) {
        // FT_LOAD_NO_SCALE keeps advances in the font's design units, so the scaling to the em
        // happens here without FreeType's own rounding. For instance, an advance of 1024 at 2048
        // units per em and an em of 100 gives 50. The tolerance of half a unit allows for rounding
        // to whole widths, and 1e-9 for floating-point error.
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_SCALE), 0);
        const double advance =
            static_cast<double>(face->glyph->metrics.horiAdvance) * em / face->units_per_EM;
        EXPECT_NEAR(widths[code - 32], advance, 0.5 + 1e-9) << static_cast<char>(code);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(TextOutputTest, BadInputAnswersTheFailureValues) {
    start();
    const PhysicalFont& font = realize({});
    const std::vector<std::int16_t> twoWidths = {5, 5};
    // Counts beyond the string's bytes or the widths given.
    EXPECT_EQ(driver->extTextOut(nullptr, 0, 0, nullptr, "ab", 2, 3, font.bytes.data(), mode.data(),
                                 nullptr, nullptr, 0, nullptr, 0),
              kNotDone);
    // The two widths take 4 bytes, too few for three characters. The negative count shows that a
    // call that only measures is checked as well.
    EXPECT_EQ(driver->extTextOut(nullptr, 0, 0, nullptr, "abc", 3, -3, font.bytes.data(),
                                 mode.data(), nullptr, twoWidths.data(), 4, nullptr, 0),
              kNotDone);
    EXPECT_EQ(driver->extTextOut(nullptr, 0, 0, nullptr, "abc", 3, 2, font.bytes.data(),
                                 mode.data(), nullptr, nullptr, 0, nullptr, 0x10),
              kNotDone)
        << "two glyph indices need four bytes";
    // Fonts without a private block, or not filed.
    std::vector<std::uint8_t> bare = font.bytes;
    // The two copies fail for different reasons: bare is entered in the reference table but has
    // its bits offset zeroed, while unfiled keeps its offset and is not entered.
    kitEncodeU32(bare.data() + platform::FontInfo::kBitsOffset, 0);
    const FARREF bareReference = platform::FarReferenceTable::global().add(
        bare.data(), platform::FontInfo::kReferenceKind, bare.size());
    std::vector<std::uint8_t> unfiled = font.bytes;
    std::array<std::int16_t, 4> widths{7, 7, 7, 7};
    // The list's type is spelled out because its elements differ in type, nullptr among them, and
    // it could not be deduced. Text, count and code range are valid here, so the font alone causes
    // the failure.
    for (const std::uint8_t* physical :
         std::initializer_list<const std::uint8_t*>{bare.data(), unfiled.data(), nullptr}) {
        EXPECT_EQ(driver->extTextOut(nullptr, 0, 0, nullptr, "ab", 2, 2, physical, mode.data(),
                                     nullptr, nullptr, 0, nullptr, 0),
                  kNotDone);
        EXPECT_EQ(
            driver->getCharWidth(nullptr, widths.data(), 8, 65, 66, physical, nullptr, nullptr), 0);
    }
    // The entry goes while bare still exists, or the global table would be left referring to freed
    // bytes.
    platform::FarReferenceTable::global().remove(bareReference);
    // GETCHARWIDTH: inverted, huge and too large for the buffer; nothing written.
    EXPECT_EQ(driver->getCharWidth(nullptr, widths.data(), 8, 66, 65, font.bytes.data(), nullptr,
                                   nullptr),
              0);
    // 0 to 0xFFFF is 65536 codes, a count that wraps to 0 in 16 bits. The call after this one asks
    // for 5 widths, which is 10 bytes where 8 are given.
    EXPECT_EQ(driver->getCharWidth(nullptr, widths.data(), 8, 0, 0xFFFF, font.bytes.data(), nullptr,
                                   nullptr),
              0);
    EXPECT_EQ(driver->getCharWidth(nullptr, widths.data(), 8, 65, 69, font.bytes.data(), nullptr,
                                   nullptr),
              0);
    EXPECT_EQ(widths, (std::array<std::int16_t, 4>{7, 7, 7, 7}));
    // The export checks the sizes before any route.
    EXPECT_EQ(STRBLT(nullptr, 0, 0, nullptr, "ab", 1, 2, nullptr, mode.data(), nullptr), kNotDone);
    EXPECT_TRUE(writer->texts.empty());
}

// The font escapes take an EXTTEXTDATA block of far references to their data, physical font
// and draw mode.
class FontEscapeTest : public TextOutputTest {
protected:
    // The reference table is global, so entries left in it would outlive the draw mode and the
    // records they refer to. References of fonts are not in this list, because extTextData takes
    // over the ones made when the fonts were realised.
    void TearDown() override {
        for (const FARREF reference : references) {
            platform::FarReferenceTable::global().remove(reference);
        }
        TextOutputTest::TearDown();
    }
    std::array<std::uint8_t, exttextdata::kSize>
    extTextData(const PhysicalFont* font, std::uint8_t* data = nullptr, std::size_t dataSize = 0) {
        // A part that is not passed leaves a zero reference in the block. Data and draw mode are
        // entered anew on each call and noted for TearDown, so the caller's data must live at
        // least until the escape has run.
        std::array<std::uint8_t, exttextdata::kSize> block{};
        kitEncodeU16(block.data(), exttextdata::kSize);
        platform::FarReferenceTable& table = platform::FarReferenceTable::global();
        if (data != nullptr) {
            kitEncodeU32(
                block.data() + exttextdata::kData,
                references.emplace_back(table.add(data, exttextdata::kDataKind, dataSize)));
        }
        if (font != nullptr) {
            kitEncodeU32(block.data() + exttextdata::kFont, font->reference);
        }
        kitEncodeU32(block.data() + exttextdata::kDrawMode,
                     references.emplace_back(
                         table.add(mode.data(), exttextdata::kDrawModeKind, mode.size())));
        return block;
    }
    std::int16_t escape(std::int16_t number, const std::array<std::uint8_t, 18>& input,
                        std::uint8_t* output = nullptr, std::uint32_t outputSize = 0) {
        return driver->escape(
            number, {input.data(), static_cast<std::uint32_t>(input.size()), output, outputSize});
    }
    std::int16_t download(const PhysicalFont& font, std::uint16_t mode) {
        // The download mode travels in through the output buffer, which this escape reads. The
        // parameter hides the fixture's draw mode inside this method, but extTextData still uses
        // the member.
        std::array<std::uint8_t, 2> output{};
        kitEncodeU16(output.data(), mode);
        return escape(gdi::escape::kDownloadFace, extTextData(&font), output.data(), 2);
    }
    std::string faceName(const PhysicalFont& font, std::uint32_t size = 16) {
        // The 0xEE filling tells an output the escape left alone from one it wrote to. When the
        // answer is not 1, it is returned as text instead of a name, so a refused call reads as "0
        // untouched".
        std::vector<std::uint8_t> output(size, 0xEE);
        const std::int16_t answer =
            escape(gdi::escape::kGetFaceName, extTextData(&font), output.data(), size);
        return answer == 1 ? std::string(reinterpret_cast<const char*>(output.data()))
                           : std::to_string(answer) + (output[0] == 0xEE ? " untouched" : "");
    }
    const GDownloadFace& face(std::size_t index) const {
        return static_cast<const GDownloadFace&>(*writer->faces.at(index));
    }

    std::vector<FARREF> references;
};

TEST_F(FontEscapeTest, DownloadFacesAreNumberedAndSentOnce) {
    start();
    const PhysicalFont& first = realize({});
    const PhysicalFont& second = realize({.face = "Courier New"});
    // Mode 0 answers 1 and sends nothing. Mode 1 sends the face, and the later call with mode 2
    // finds it already sent. The second font, asked for with mode 2 first, is sent by that call.
    // The two get the numbers 1 and 2, which their names carry as three digits: F001000 and
    // F002000.
    EXPECT_EQ(download(first, 0), 1);
    EXPECT_TRUE(writer->faces.empty()) << "mode 0 only asks";
    EXPECT_EQ(download(first, 1), 0);
    ASSERT_EQ(writer->faces.size(), 1u);
    EXPECT_EQ(face(0).fontNumber(), 1);
    EXPECT_EQ(face(0).font()->cacheNumber(), 1);
    EXPECT_EQ(download(first, 2), 0);
    EXPECT_EQ(writer->faces.size(), 1u) << "a face is sent once";
    EXPECT_EQ(download(second, 2), 0);
    ASSERT_EQ(writer->faces.size(), 2u);
    EXPECT_EQ(face(1).fontNumber(), 2);
    EXPECT_EQ(download(second, 3), 0);
    EXPECT_EQ(faceName(first), "F001000");
    EXPECT_EQ(faceName(second), "F002000");

    // The name takes the number a font gets; an output too small for it gets nothing.
    while (driver->resourceManager()->fontNumber() < 12) {
        driver->resourceManager()->advanceFontNumber();
    }
    // The counter has been moved on to 12, and this font gets that number. Its name has 7
    // characters and a closing zero, so an output of 7 bytes is one too small.
    const PhysicalFont& twelfth = realize({});
    EXPECT_EQ(faceName(twelfth, 7), "0 untouched");
    EXPECT_EQ(faceName(twelfth), "F012000");
    EXPECT_EQ(faceName(twelfth), "F012000") << "the number stays";
    EXPECT_EQ(writer->faces.size(), 2u) << "GETFACENAME sends nothing";
}

TEST_F(FontEscapeTest, BitmapFontOfATrueTypeFaceDownloadsAsOutlines) {
    start();
    const PhysicalFont& font = realize({.width = 40});
    ASSERT_EQ(font.block().kindFlag(2), 1) << "a width without width scaling gives bitmaps";
    // Downloading changes what is filed for the font: the outline kind takes the place of the
    // bitmap kind, without the font being realised again by the test.
    EXPECT_EQ(download(font, 1), 0);
    ASSERT_EQ(writer->faces.size(), 1u);
    EXPECT_EQ(face(0).font()->isA(), GTTFont::kClassId);
    EXPECT_EQ(face(0).fontNumber(), 1);
    EXPECT_EQ(font.block().kindFlag(2), 0);
    EXPECT_EQ(font.block().kindFlag(1), 1);
}

TEST_F(FontEscapeTest, JustificationValuesReplaceTheDrawModes) {
    start();
    const PhysicalFont& font = realize({});
    const std::vector<std::int16_t> widths = {10, 20};
    // Both values differ from what the escape writes, 0 for the character extra and 1 for the
    // break error, so the checks below show that it wrote them.
    kitEncodeU16(mode.data() + platform::kDrawModeCharExtra, 5);
    kitEncodeU16(mode.data() + platform::kDrawModeBreakErr, 7);
    // 3 extra units over 2 characters, no breaks.
    std::array<std::uint8_t, exttextdata::kAllJustSize> record{};
    kitEncodeU16(record.data() + exttextdata::kCharExtra, 3);
    kitEncodeU16(record.data() + exttextdata::kCharCount, 2);
    EXPECT_EQ(
        escape(gdi::escape::kSetAllJustValues, extTextData(nullptr, record.data(), record.size())),
        1);
    EXPECT_EQ(kitDecodeU16(mode.data() + platform::kDrawModeCharExtra), 0);
    EXPECT_EQ(kitDecodeU16(mode.data() + platform::kDrawModeBreakErr), 1);
    ASSERT_NE(driver->text().support, nullptr);
    // The record's 3 is added for each of the two characters, 30 + 2 x 3 = 36. The draw mode's
    // earlier 5 would have given 40.
    EXPECT_EQ(text(font, "AB", -2, 0, 0, 0, nullptr, nullptr, nullptr, &widths) & 0xFFFF, 36u);

    record.fill(0);
    EXPECT_EQ(
        escape(gdi::escape::kSetAllJustValues, extTextData(nullptr, record.data(), record.size())),
        1);
    EXPECT_EQ(driver->text().support, nullptr) << "zero counts clear it";
    // The draw mode's extra stays at the 0 written by the first escape and does not go back to 5,
    // so the plain sum of the widths is left.
    EXPECT_EQ(text(font, "AB", -2, 0, 0, 0, nullptr, nullptr, nullptr, &widths) & 0xFFFF, 30u);

    // Without a record, or with a record too short, the draw mode is cleared and 1 answered;
    // a short EXTTEXTDATA answers 0.
    EXPECT_EQ(escape(gdi::escape::kSetAllJustValues, extTextData(nullptr, record.data(), 6)), 1);
    const std::array<std::uint8_t, 18> block = extTextData(&font);
    // 17 bytes is one short of the block's 18. The last of these calls passes a whole block but no
    // output buffer, which is where the download escape finds its mode.
    EXPECT_EQ(driver->escape(gdi::escape::kSetAllJustValues, {block.data(), 17, nullptr, 0}), 0);
    EXPECT_EQ(driver->escape(gdi::escape::kGetFaceName, {block.data(), 17, nullptr, 0}), 0);
    EXPECT_EQ(driver->escape(gdi::escape::kDownloadFace, {block.data(), 18, nullptr, 0}), 0);
}

// The watermark's text: the font realised on the application's DC and captured, the text
// centred on the media's imageable area.
class AppFontTextTest : public TextOutputTest {
protected:
    void SetUp() override {
        TextOutputTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before the driver is started.
        if (IsSkipped()) {
            return;
        }
        start();
        dc = platform::createApplicationDC();
        platform::setDeviceCaps(dc, 2550, 3300);
        // An extra other than 0 lets a test see that the driver puts the context back as it found
        // it.
        platform::SetTextCharacterExtra(dc, 4);
        driver->setApplicationDC(dc);
        // While realizeAppFont has its font selected, this realises the same logical font in the
        // driver. It does not call captureFont itself: the realisation is what hands the bytes to
        // the waiting call, as the check below that physical points at them shows. Selections at
        // other times just succeed.
        platform::setFontSelectionHook([this](platform::HDC, platform::HFONT font) {
            if (driver->isRealizingFont()) {
                const std::vector<std::uint8_t>& logical = *platform::fontLogicalFont(font);
                captured = &realizeLogical(logical);
            }
            return true;
        });
        GAppFontRequest request;
        request.height = -100;
        request.weight = 400;
        request.faceName = "Arial";
        value = driver->realizeAppFont(request, GPoint{1, 0}, physical);
        ASSERT_NE(value, 0u);
        ASSERT_EQ(physical, captured->bytes.data());
    }
    void TearDown() override {
        // The hooks hold this and, in one test, locals by reference, so they are cleared before
        // anything is torn down. After a skip nothing was realised, value is still 0 and the
        // release is left out.
        platform::setFontSelectionHook(nullptr);
        platform::setTextOutHook(nullptr);
        if (driver != nullptr && value != 0) {
            driver->releaseAppFont(value);
        }
        TextOutputTest::TearDown();
    }
    PhysicalFont& realizeLogical(const std::vector<std::uint8_t>& logical) {
        // The list holds pointers, so the returned reference stays valid when later fonts are
        // added.
        auto& font = *fonts.emplace_back(std::make_unique<PhysicalFont>());
        // Without an output the first call only answers the size needed; the second fills a buffer
        // of that size. The bytes are entered in the reference table in between and must not be
        // resized afterwards, because the table was given their address.
        font.size = driver->realizeObject(nullptr, kFontStyle, logical.data(), nullptr, nullptr);
        font.bytes.assign(font.size, 0);
        font.reference = platform::FarReferenceTable::global().add(
            font.bytes.data(), platform::FontInfo::kReferenceKind, font.bytes.size());
        driver->realizeObject(nullptr, kFontStyle, logical.data(), font.bytes.data(), nullptr);
        return font;
    }
    std::unique_ptr<GCommand> make(const std::string& codes) {
        // The margins are even on this sheet: (2550 - 2400) / 2 = 75 and (3300 - 3200) / 2 = 50.
        // The caller owns the result, which is null when value is not the captured one.
        const GMedia media("Letter", GPoint{2550, 3300}, GPoint{2400, 3200}, GPoint{75, 50}, 0, 1,
                           300, 300, 0, 0, nullptr, nullptr);
        return std::unique_ptr<GCommand>(driver->makeAppFontText(
            codes, value, physical, GRGBColor(128, 128, 128, 255), media, 0));
    }
    static const GTextStringGraphic& runOf(const GCommand& graphic) {
        // The casts are unchecked, so graphic must be a text graphic whose first member is a text
        // run. The reference is good only while graphic lives.
        const auto& composite = static_cast<const GTextGraphic&>(graphic);
        return static_cast<const GTextStringGraphic&>(*composite.members().members().at(0));
    }

    platform::HDC dc = 0;
    std::uint32_t value = 0;
    const std::uint8_t* physical = nullptr;
    const PhysicalFont* captured = nullptr;
};

TEST_F(AppFontTextTest, TextIsCentredOnThePage) {
    const std::unique_ptr<GCommand> graphic = make("DRAFT");
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->isA(), GTextGraphic::kClassId);
    ASSERT_EQ(static_cast<const GTextGraphic&>(*graphic).entries(), 1);
    const GTextStringGraphic& run = runOf(*graphic);
    EXPECT_EQ(run.textString()->length(), 5);
    EXPECT_EQ(run.textString()->codeAt(0), 'D');
    // Positions count from the corner of the imageable area, 2400 by 3200, so the centre is (1200,
    // 1600) and the margins do not come in. The cell's top lies half a cell above 1600, and adding
    // the ascent gives the baseline.
    const std::unique_ptr<GFont> font = current(*captured);
    // Half the advance left of the centre; the cell's middle on the centre line.
    EXPECT_EQ(run.position().x, 1200 - run.totalAdvance() / 2);
    EXPECT_EQ(run.position().y,
              1600 + font->ascent() - (font->height() + font->internalLeading()) / 2);
    const auto* bundle = static_cast<const GGraphicBundle*>(run.state());
    EXPECT_EQ(bundle->pen()->isA(), GNoPen::kClassId);
    const auto* clip = dynamic_cast<const GClipToSingleRectangle*>(bundle->clip());
    ASSERT_NE(clip, nullptr);
    // The clip covers the whole sheet, not just the imageable area used for centring.
    EXPECT_TRUE(sameBox(clip->rectangle(), GBox{0, 0, 2550, 3300}));
    EXPECT_EQ(clip->objectId(), 0xB1);
    EXPECT_EQ(static_cast<const GRasterOperation*>(bundle->rasterOperation())->rop() >> 8, 0xA0);
    auto* paint = dynamic_cast<GRasterPaint*>(static_cast<const GBrush*>(bundle->brush())->paint());
    ASSERT_NE(paint, nullptr);
    EXPECT_TRUE(sameBox(paint->pattern().bounds(), GBox{0, 0, 16, 16}))
        << "the colour's dither pattern";
    // The application's DC is as it was.
    EXPECT_EQ(platform::GetTextCharacterExtra(dc), 4);
    EXPECT_EQ(driver->textHookFlag(), 0);
    // Another value than the captured one makes nothing.
    value ^= 1;
    EXPECT_EQ(make("DRAFT"), nullptr);
    // Flipping the same bit again restores the captured value, which TearDown needs to release the
    // font.
    value ^= 1;
}

TEST_F(AppFontTextTest, GlyphIndexFontsTakeTheCodesTheDriversTextOutCaptures) {
    // The captured font as one addressed by glyph indices.
    const FontPrivateBlock block = captured->block();
    int kind = 0;
    const std::unique_ptr<GFont> filedFont = filed(*captured, kind);
    GFontSignature description = *filedFont->description();
    description.encoding = 1;
    // Files a font under the key and kind of the captured one, so a lookup finds this font, alike
    // but for its encoding.
    driver->resourceManager()->addFont(
        block.key(),
        new GTTFont(GWin16PrintDriver::physicalFontView(captured->bytes.data()), description,
                    *filedFont->transformRecord(), driver.get()),
        static_cast<std::uint32_t>(kind));
    // The graphics interface hands the driver the glyph indices (here the code less 29).
    std::vector<std::string> seen;
    // Making the text graphic draws the string through the platform, and this hook calls back into
    // extTextOut with glyph indices, marked by option 0x10. An answer of 0 there means the indices
    // were captured: it is neither kNotDone nor a measured size.
    platform::setTextOutHook([&](platform::HDC, platform::HFONT, INT16 x, INT16 y, UINT16,
                                 const char* text, UINT16 count, const INT16*) {
        seen.emplace_back(text, count);
        std::vector<std::uint8_t> indices(2 * count);
        for (UINT16 i = 0; i < count; ++i) {
            // Each index takes two bytes, low byte first: A becomes 65 - 29 = 36 and B becomes 37.
            // The cast to unsigned keeps codes above 127 from turning negative.
            kitEncodeU16(indices.data() + 2 * i, static_cast<std::uint8_t>(text[i]) - 29);
        }
        return driver->extTextOut(
                   nullptr, x, y, nullptr, reinterpret_cast<const char*>(indices.data()),
                   static_cast<std::uint32_t>(indices.size()), static_cast<std::int16_t>(count),
                   physical, mode.data(), nullptr, nullptr, 0, nullptr, 0x10) == 0;
    });
    const std::unique_ptr<GCommand> graphic = make("AB");
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"AB"});
    const GTextStringGraphic& run = runOf(*graphic);
    EXPECT_EQ(run.textString()->encoding(), 1);
    ASSERT_EQ(run.textString()->length(), 2);
    EXPECT_EQ(run.textString()->codeAt(0), 'A' - 29);
    EXPECT_EQ(run.textString()->codeAt(1), 'B' - 29);
    // The captured indices are gone once the graphic is made, so none are left over for a later
    // text.
    EXPECT_TRUE(driver->textRecord().buffer.empty());
    EXPECT_TRUE(writer->texts.empty()) << "the capture draws nothing";
}
