// Jobs written through the library alone, interpreted by Ghostscript.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "postscript/PSLibData.h"
#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibFonts.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibStructure.h"
#include "postscript/PSLibTokens.h"
#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/RecordingPSLibClient.h"

namespace {

struct JobOptions {
    bool binary = false;
    bool ascii85 = false;
    bool errorHandler = false;
    int pages = 2;
};

// A letter-size 600-dpi job; every page gets the orientation-0 transform, the imageable
// origin (150, 100) and then what draw writes.
std::vector<std::uint8_t> job(const JobOptions& options,
                              const std::function<void(PSLibContext*)>& draw) {
    RecordingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    psLibSetTitle(&context, "Ghostscript");
    psLibSetBinaryMode(&context, options.binary);
    psLibSetAscii85(&context, options.ascii85);
    if (options.errorHandler) {
        psLibSetErrorHandler(&context, true);
    }
    psLibSetResolution(&context, 600, 600);
    psLibSetPageSize(&context, 612, 792);
    psLibWriteJobHeader(&context, true);
    for (int page = 0; page < options.pages; ++page) {
        psLibWritePageHeader(&context);
        psLibSetPageTransform(&context);
        psLibTranslate(&context, 150, 100);
        draw(&context);
        psLibWritePageTrailer(&context);
    }
    psLibWriteJobTrailer(&context, true);
    psLibFlush(&context);
    return client.bytes();
}

// A one-page 600-dpi job of the orientation on a sheet of width x height points, drawn by
// draw after the page transform.
std::vector<std::uint8_t> orientedJob(std::uint8_t orientation, bool portraitPageSize,
                                      std::uint16_t width, std::uint16_t height,
                                      const std::function<void(PSLibContext*)>& draw) {
    RecordingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    psLibSetPortraitPageSize(&context, portraitPageSize);
    psLibSetOrientation(&context, orientation);
    psLibSetResolution(&context, 600, 600);
    psLibSetPageSize(&context, width, height);
    psLibWriteJobHeader(&context, false);
    psLibWritePageHeader(&context);
    psLibSetPageTransform(&context);
    draw(&context);
    psLibWritePageTrailer(&context);
    psLibWriteJobTrailer(&context, false);
    psLibFlush(&context);
    return client.bytes();
}

// A black rectangle of 500 x 300 dots at (100, 100).
void rectangle(PSLibContext* c) {
    psLibSetColorSpace(c, 0);
    psLibSetBrushGray(c, 0);
    psLibSetNullPen(c);
    psLibNewPath(c);
    psLibRectangle(c, {100, 100}, {600, 400}, true);
}

// One block of an 8-sample-wide image of depth 1 at the point, drawn dw x dh dots.
void image(PSLibContext* c, PSLibPoint at, const std::uint8_t* rows, std::int16_t count,
           std::int16_t dw, std::int16_t dh) {
    psLibMoveTo(c, at);
    psLibBeginImage(c, 0, 1, 8, count, dw, dh);
    psLibSetDataLength(c, static_cast<std::uint32_t>(count));
    psLibImageBlock(c, 0, count, 0);
    psLibBeginDataBlock(c, 0, false);
    psLibWriteDataBlock(c, rows, static_cast<std::uint32_t>(count));
    psLibEndDataBlock(c, 0, true);
    psLibEndImage(c);
}

// The rectangle moved by the imageable origin, at 100 dpi: dots (250, 200) to (750, 500).
constexpr ghostscript::PixelBox kRectangleAt100Dpi{42, 33, 125, 83};

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

void expectClean(const ghostscript::Run& run) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.errors.empty()) << run.output;
}

// What a probing job printed between its "(>) print" and its "(<) print"; the whole output
// when the marks are missing.
std::string printed(const ghostscript::Run& run) {
    const std::size_t from = run.output.find('>');
    const std::size_t to = run.output.find('<');
    if (from == std::string::npos || to == std::string::npos || to < from) {
        return run.output;
    }
    return run.output.substr(from + 1, to - from - 1);
}

} // namespace

TEST(PSLibGhostscriptTest, TwoPagesOfARectangleInTextAndBinaryMode) {
    GHOSTSCRIPT_OR_SKIP();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const std::vector<std::uint8_t> bytes = job({.binary = binary}, rectangle);
        EXPECT_EQ(dsc::problems(text(bytes)), std::vector<std::string>{});
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages = ghostscript::render(bytes, &run);
        expectClean(run);
        EXPECT_EQ(run.pagesReported, (std::vector<int>{1, 2}));
        ASSERT_EQ(pages.size(), 2u);
        for (const ghostscript::Page& page : pages) {
            EXPECT_TRUE(ghostscript::inkWithin(page, kRectangleAt100Dpi, 2));
        }
        EXPECT_EQ(ghostscript::inkBoxes(bytes).size(), 2u);
        // Pages for a person to look at.
        const std::filesystem::path look =
            std::filesystem::path(::testing::TempDir()) / (binary ? "ps-binary" : "ps-text");
        expectClean(ghostscript::renderForAPerson(bytes, look));
        EXPECT_TRUE(std::filesystem::exists(look / "page-002.png"));
    }
}

TEST(PSLibGhostscriptTest, EveryEmitterRendersInEachDataEncoding) {
    GHOSTSCRIPT_OR_SKIP();
    const auto everything = [](PSLibContext* c) {
        const PSLibBox box{100, 100, 400, 300};
        psLibSetRop(c, 0xCC);
        psLibSetTransparency(c, 0);
        psLibSetFillMode(c, 1);
        psLibSetClipMode(c, 1);
        psLibSetLineCap(c, 1);
        psLibSetLineJoin(c, 3);
        psLibSetMiterLimit(c, 10);
        psLibSetLineWidth(c, 4);
        const std::int16_t dash[] = {20, 10};
        psLibSetDash(c, dash, 2);
        psLibSetDash(c, nullptr, 0);
        psLibSetColorSpace(c, 1);
        psLibSetPenRgb(c, 0, 0, 0);
        psLibSetBrushRgb(c, 10, 20, 30);
        psLibNewPath(c);
        psLibArc(c, box, {400, 200}, {250, 100}, 0);
        psLibPaintPath(c);
        psLibChord(c, box, {400, 200}, {100, 200});
        psLibPaintPath(c);
        psLibPie(c, box, {400, 200}, {250, 300});
        psLibPaintPath(c);
        psLibSetPenGray(c, 0);
        psLibSetBrushGray(c, 128);
        psLibEllipse(c, box);
        psLibPaintPath(c);
        psLibRoundRectangle(c, box, 40, 30);
        psLibPaintPath(c);
        psLibRoundRectangle(c, box, 0, 0);
        psLibPaintPath(c);
        psLibMoveTo(c, {500, 500});
        psLibPolyLine(c, 2);
        for (const std::int32_t v : {600, 500, 600, 600}) {
            psLibWriteInt(c, v);
        }
        psLibPolyBezier(c, 3);
        for (const std::int32_t v : {650, 650, 700, 600, 750, 650}) {
            psLibWriteInt(c, v);
        }
        psLibClosePath(c);
        psLibPaintPath(c);
        psLibSetNullPen(c);
        psLibScanLine(c, 800, 100, 2);
        for (const std::int32_t v : {0, 50, 20, 30}) {
            psLibWriteInt(c, v);
        }
        psLibEndScanLines(c);
        psLibSetNullBrush(c);
        psLibClipRectangle(c, {0, 0}, {2000, 3000}, 0);
        psLibNewPath(c);
        psLibRectangle(c, {0, 0}, {2000, 3000}, false);
        psLibClipPath(c, 0);
        psLibInitClip(c);
        psLibNoOp(c);

        const std::uint8_t bits[] = {0xF0, 0x0F, 0xAA, 0x55, 0xF0, 0x0F, 0xAA, 0x55};
        psLibSetColorSpace(c, 0);
        image(c, {100, 1000}, bits, 2, 80, 20);

        psLibSetRop(c, 0xB8);
        psLibSetBrushGray(c, 0);
        image(c, {300, 1000}, bits, 2, 80, 20);
        psLibSetRop(c, 0xCC);

        const std::uint8_t palette[] = {0, 0, 0, 255, 255, 255};
        psLibSetPalette(c, 1, 1, palette, 6);
        image(c, {500, 1000}, bits, 2, 80, 20);

        psLibSetColorSpace(c, 0);
        psLibBeginPatternImage(c, 0, 1, 8, 8, 64, 64, 0);
        psLibSetDataLength(c, 8);
        psLibPatternBlock(c, 0, 8, 0);
        psLibBeginDataBlock(c, 0, false);
        psLibWriteDataBlock(c, bits, 8);
        psLibEndDataBlock(c, 0, true);
        psLibSetPatternBrush(c, 3);
        psLibNewPath(c);
        psLibRectangle(c, {100, 1200}, {600, 1500}, true);
        psLibSetPatternPen(c, 3);
        psLibSetNullPen(c);
    };
    for (const JobOptions options :
         {JobOptions{.pages = 1}, JobOptions{.ascii85 = true, .pages = 1},
          JobOptions{.binary = true, .pages = 1}}) {
        SCOPED_TRACE(options.binary ? "binary" : options.ascii85 ? "ASCII85" : "hexadecimal");
        const std::vector<std::uint8_t> bytes = job(options, everything);
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages = ghostscript::render(bytes, &run);
        expectClean(run);
        ASSERT_EQ(pages.size(), 1u);
        // The pattern-filled rectangle and the images carry ink; the data of every block was
        // consumed, so the page trailer after them ran.
        EXPECT_TRUE(ghostscript::inkInside(pages[0], {42, 233, 125, 266}));
        EXPECT_TRUE(ghostscript::inkInside(pages[0], {41, 183, 55, 187}));
        EXPECT_EQ(run.pagesReported, std::vector<int>{1});
    }
}

// A page that fails after its rectangle: without the handler the page is lost; with it the
// page comes out and an error page after it.
TEST(PSLibGhostscriptTest, TheErrorHandlerPrintsOnePageMore) {
    GHOSTSCRIPT_OR_SKIP();
    const auto failing = [](PSLibContext* c) {
        rectangle(c);
        psLibWriteString(c, "nosuchoperator\r\n");
    };
    ghostscript::Run without;
    EXPECT_EQ(ghostscript::render(job({.pages = 1}, failing), &without).size(), 0u);
    EXPECT_FALSE(without.errors.empty()) << without.output;
    ghostscript::Run with;
    const std::vector<std::uint8_t> bytes = job({.errorHandler = true, .pages = 1}, failing);
    EXPECT_EQ(dsc::problems(text(bytes)), std::vector<std::string>{});
    const std::vector<ghostscript::Page> pages = ghostscript::render(bytes, &with);
    ASSERT_EQ(pages.size(), 2u) << with.output;
    EXPECT_TRUE(ghostscript::inkWithin(pages[0], kRectangleAt100Dpi, 2));
    EXPECT_TRUE(ghostscript::inkInside(pages[1], {0, 0, pages[1].width, pages[1].height}));
}

TEST(PSLibGhostscriptTest, RopDestinationDiscardsThePathAndCopyPaintsIt) {
    GHOSTSCRIPT_OR_SKIP();
    for (const std::uint16_t rop : {0xAA, 0xCC}) {
        const auto draw = [rop](PSLibContext* c) {
            psLibSetRop(c, rop);
            rectangle(c);
        };
        const std::vector<ghostscript::Page> pages = ghostscript::render(job({.pages = 1}, draw));
        ASSERT_EQ(pages.size(), 1u);
        const bool painted =
            ghostscript::inkInside(pages[0], {0, 0, pages[0].width, pages[0].height});
        EXPECT_EQ(painted, rop == 0xCC) << rop;
    }
}

// 1-bit data 0xF0 (0 black) stretched to 480 dots: under 0xB8 the 0 bits are painted in the
// brush colour, under 0x22 the 1 bits; under 0x88 the black 0 bits, the white ones leaving the
// page as it was (the raster bands' ROP).
TEST(PSLibGhostscriptTest, MaskRopsPaintOneBitImagesWithTheirDecodeArrays) {
    GHOSTSCRIPT_OR_SKIP();
    for (const std::uint16_t rop : {0xB8, 0x22, 0x88}) {
        const auto draw = [rop](PSLibContext* c) {
            const std::uint8_t bits[] = {0xF0};
            psLibSetRop(c, rop);
            psLibSetColorSpace(c, 0);
            psLibSetBrushGray(c, 0);
            image(c, {0, 0}, bits, 1, 480, 120);
        };
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages =
            ghostscript::render(job({.pages = 1}, draw), &run);
        expectClean(run);
        ASSERT_EQ(pages.size(), 1u);
        // The image spans dots 150-630 and 100-220: 25-105 by 17-37 at 100 dpi.
        const ghostscript::PixelBox left{27, 19, 63, 35};
        const ghostscript::PixelBox right{67, 19, 103, 35};
        EXPECT_EQ(ghostscript::inkInside(pages[0], left), rop == 0x22) << rop;
        EXPECT_EQ(ghostscript::inkInside(pages[0], right), rop != 0x22) << rop;
    }
}

// Landscape pages on a portrait sheet: both rotations keep the page on the sheet.
TEST(PSLibGhostscriptTest, RotatedPagesOnAPortraitSheetStayOnIt) {
    GHOSTSCRIPT_OR_SKIP();
    for (const std::uint8_t orientation : {1, 3}) {
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages =
            ghostscript::render(orientedJob(orientation, true, 792, 612, rectangle), &run);
        expectClean(run);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].width, 850);
        // 500 x 300 dots in landscape are 50 dots wide and 83 high on the portrait sheet.
        const ghostscript::PixelBox ink = ghostscript::inkExtent(pages[0]);
        EXPECT_NEAR(ink.right - ink.left, 50, 2) << int{orientation};
        EXPECT_NEAR(ink.bottom - ink.top, 83, 2) << int{orientation};
    }
}

// The procedure set's variables after a few calls, printed by the interpreter.
TEST(PSLibGhostscriptTest, ProcedureSetStateAfterItsCalls) {
    GHOSTSCRIPT_OR_SKIP();
    const auto probe = [](PSLibContext* c) {
        psLibWriteString(c, "(>) print\r\n");
        // An ellipse after an arc of direction 0 leaves ARCDIR at 1.
        psLibArc(c, {0, 0, 100, 100}, {100, 50}, {50, 0}, 0);
        psLibEllipse(c, {0, 0, 100, 100});
        psLibWriteString(c, "ARCDIR ==\r\n");
        // Without a pen the second point joins the first figure; with one it starts anew.
        psLibSetNullPen(c);
        psLibNewPath(c);
        psLibMoveTo(c, {10, 10});
        psLibWriteString(c, "MOVE ==\r\n");
        psLibSetPenGray(c, 0);
        psLibNewPath(c);
        psLibMoveTo(c, {10, 10});
        psLibWriteString(c, "MOVE ==\r\n");
        psLibSetColorSpace(c, 0);
        psLibWriteString(c, "IMGDECODE ==\r\n");
        psLibSetColorSpace(c, 1);
        psLibWriteString(c, "IMGDECODE ==\r\n");
        const std::uint8_t palette[] = {0, 0, 0, 255, 255, 255};
        psLibSetPalette(c, 1, 1, palette, 6);
        psLibWriteString(c, "IMGSPACE 2 get ==\r\n");
        // The pen and brush records survive a restore of pp_save.
        psLibSetNullBrush(c);
        psLibWriteString(c, "/pp_save save def\r\n");
        psLibSetBrushGray(c, 0);
        psLibWriteString(c, "pp_save restore xlattr BRUSH_TYPE get ==\r\n(<) print\r\n");
    };
    const ghostscript::Run run = ghostscript::check(job({.pages = 1}, probe));
    expectClean(run);
    EXPECT_EQ(printed(run), "1\n0\n1\n[0 1]\n[0 1 0 1 0 1]\n1\n1\n");
}

// Text through the set's font and show procedures: a resident font by name, the same font
// reencoded on first use, plain, pseudo-bold and with widths.
TEST(PSLibGhostscriptTest, TextProceduresShowResidentAndReencodedFonts) {
    GHOSTSCRIPT_OR_SKIP();
    const auto text = [](PSLibContext* c) {
        psLibSetBrushGray(c, 0);
        psLibWriteString(c, "[200 0 0 -200 0 0] 0 /Times-Roman DF\r\n"
                            "100 300 Q (Hi) 0 SH\r\n"
                            "mappings 1 ISOLatin1Encoding put\r\n"
                            "[200 0 0 -200 0 0] 30 (Times-Roman001) DF\r\n"
                            "100 700 Q (Hi) [100 100] 0 XS\r\n"
                            "/pseudoBold 2 def 100 1100 Q (Hi) 1 SH\r\n"
                            "[200 0 0 -200 0 0] 0 (Times-Roman001) DF\r\n"
                            "100 1500 Q (Hi) [100 100] 1 YS (Hi) [10 10 10 10] 0 XYS\r\n");
    };
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(job({.pages = 1}, text), &run);
    expectClean(run);
    ASSERT_EQ(pages.size(), 1u);
    // Upright glyphs stand on their base line: ink above y = 300 dots (67 at 100 dpi), none
    // below it.
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {40, 50, 90, 66}));
    EXPECT_FALSE(ghostscript::inkInside(pages[0], {40, 68, 90, 100}));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {40, 200, 90, 266}));
}

// Application PostScript on a landscape page without a portrait sheet: the sheet is wider
// than high, so initmatrix turns the default coordinates to portrait and leaves the operand
// stack as it found it.
TEST(PSLibGhostscriptTest, InitmatrixOnAWideSheetGivesPortraitCoordinatesAndAnEmptyStack) {
    GHOSTSCRIPT_OR_SKIP();
    const auto application = [](PSLibContext* c) {
        const std::string text = "initmatrix (>) print count == (<) print 0 0 100 50 rectfill\r\n";
        psLibWritePassThrough(c, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    ghostscript::Run run;
    const std::vector<ghostscript::InkBox> boxes =
        ghostscript::inkBoxes(orientedJob(1, false, 612, 792, application), &run);
    expectClean(run);
    EXPECT_NE(run.output.find(">0\n<"), std::string::npos) << run.output;
    // 100 x 50 points in portrait coordinates are 50 wide and 100 high at the right edge of the
    // 792-wide sheet (742 0 792 100), the bounding box rounded out by a point.
    EXPECT_EQ(boxes, (std::vector<ghostscript::InkBox>{{741, 0, 793, 101}}));
}

// A brush procedure that fills a rectangle and a pen procedure that strokes one: defining them
// draws nothing; calling them draws each where its body says.
TEST(PSLibGhostscriptTest, ABrushAndAPenDefinedAndCalledFillAndStrokeTheirRectangles) {
    GHOSTSCRIPT_OR_SKIP();
    const auto define = [](PSLibContext* c) {
        psLibBeginBrushDefinition(c);
        psLibWriteString(c, "0 setgray 100 100 500 300 rectfill ");
        psLibEndDefinition(c);
        psLibBeginPenDefinition(c);
        psLibWriteString(c, "0 setgray 12 setlinewidth 100 600 500 300 rectstroke ");
        psLibEndDefinition(c);
    };
    ghostscript::Run run;
    std::vector<ghostscript::Page> pages = ghostscript::render(job({.pages = 1}, define), &run);
    expectClean(run);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(ghostscript::inkInside(pages[0], {0, 0, pages[0].width, pages[0].height}));

    const auto call = [define](PSLibContext* c) {
        define(c);
        psLibCallBrush(c);
        psLibCallPen(c);
    };
    pages = ghostscript::render(job({.pages = 1}, call), &run);
    expectClean(run);
    ASSERT_EQ(pages.size(), 1u);
    // The fill covers dots (250, 200) to (750, 500); the stroke runs round (250, 700) to
    // (750, 1000), 12 dots wide, and leaves its inside blank.
    const ghostscript::PixelBox fill{41, 33, 126, 84};
    const ghostscript::PixelBox stroke{40, 115, 127, 169};
    EXPECT_TRUE(ghostscript::noInkOutside(pages[0], {fill, stroke}));
    EXPECT_TRUE(ghostscript::inkWithin(pages[0], {41, 33, 126, 168}, 2));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {50, 40, 115, 75}));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {60, 116, 100, 118}));
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {41, 130, 43, 150}));
    EXPECT_FALSE(ghostscript::inkInside(pages[0], {45, 120, 122, 165}));
}

// Every symbol-set vector the library writes is an array of the interpreter's, holding the
// glyph names of its code page.
TEST(PSLibGhostscriptTest, SymbolSetVectorsDefineTheirArrays) {
    GHOSTSCRIPT_OR_SKIP();
    const auto vectors = [](PSLibContext* c) {
        for (const std::uint16_t set : {180, 293, 620, 629, 621, 306, 5}) {
            psLibWriteSymbolEncoding(c, set);
        }
        psLibWriteString(c, "(>) print SymbolEncoding180 length == SymbolEncoding180 208 get == "
                            "SymbolEncoding293 163 get == SymbolEncoding620 192 get == "
                            "SymbolEncoding629 128 get == SymbolEncoding629 160 get == "
                            "SymbolEncoding621 length == SymbolEncoding000 length == "
                            "/SymbolEncoding306 where == (<) print\r\n");
    };
    const ghostscript::Run run = ghostscript::check(job({.pages = 1}, vectors));
    expectClean(run);
    EXPECT_EQ(printed(run), "256\n/Gbreve\n/Lslash\n/Aogonek\n/Euro\n/.notdef\n0\n0\nfalse\n");
}

// A font defined on the printer and removed by name is gone from the font directory.
TEST(PSLibGhostscriptTest, ARemovedFontLeavesTheFontDirectory) {
    GHOSTSCRIPT_OR_SKIP();
    const auto removal = [](PSLibContext* c) {
        psLibWriteString(c, "/Times-Roman findfont dup length dict begin "
                            "{ 1 index /FID ne { def } { pop pop } ifelse } forall "
                            "currentdict end /F1 exch definefont pop\r\n"
                            "(>) print FontDirectory /F1 known ==\r\n");
        psLibRemoveFont(c, "F1");
        psLibWriteString(c, "FontDirectory /F1 known == (<) print\r\n");
    };
    const ghostscript::Run run = ghostscript::check(job({.pages = 1}, removal));
    expectClean(run);
    EXPECT_EQ(printed(run), "true\nfalse\n");
}
