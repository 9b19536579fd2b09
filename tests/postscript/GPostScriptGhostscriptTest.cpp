/*
 * Sends small jobs through the PostScript writer, renders the bytes gathered in the channel with
 * Ghostscript and checks where the ink falls. onePage and twoPages run a whole job on a new
 * channel and return its bytes; tests that need steps in between drive the writer themselves.
 * Every test opens with GHOSTSCRIPT_OR_SKIP, before a job is built. To turn a dot position into a
 * pixel, the tests add the imageable origin (150, 100) and divide by 6 for 100 dpi or by 2 for 300
 * dpi, since the writer works at 600 dots per inch.
 */
#include "postscript/GPostScript.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GPassThroughCommand.h"
#include "command/GPen.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "postscript/PSLibStructure.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/TestBitmaps.h"

namespace {

// A rectangle 500 x 300 dots at (100, 100) of the imageable area, in the procedure set's calls:
// at 100 dpi it lies at (150 + 100) / 6 ... (150 + 600) / 6 across and (100 + 100) / 6 ...
// (100 + 400) / 6 down.
const std::string kRectangle = "0 AK\r\n0 F\r\nI\r\nO\r\n500 300 100 100 B\r\n";
// Rounded to whole pixels: 250 / 6 = 41.7 and 750 / 6 = 125 across, 200 / 6 = 33.3 and 500 / 6 =
// 83.3 down.
constexpr ghostscript::PixelBox kRectangleAt100Dpi{42, 33, 125, 83};

class PostScriptWriterGhostscriptTest : public PostScriptWriterTest {
protected:
    // Wraps raw PostScript in a command addressed to the writer's class. The length is narrowed to
    // 16 bits, so data must stay below 65536 bytes.
    std::int16_t passThrough(const std::string& data) {
        auto* command = new GPassThroughCommand(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                static_cast<std::uint16_t>(data.size()),
                                                GPostScript::kClassId, 0);
        // The command was built over the string's own bytes, so this comes before it is handed on.
        command->copyData();
        return send(GCommandPtr(command));
    }

    // A job of one letter page of the settings (adopted) on which draw draws.
    template <class Draw>
    std::vector<std::uint8_t> onePage(std::vector<MPersistent*> settings, Draw draw) {
        // The new channel comes before the writer starts, so the returned bytes hold this job
        // only, even when a test calls the helper in a loop.
        newChannel();
        startWriter(std::move(settings));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(send(pageStart()), 0);
        // Runs between page start and page end, with the writer already started, so the callback
        // can reach the new writer and its library.
        draw();
        EXPECT_EQ(sendPageEnd(), 0);
        EXPECT_EQ(sendEnd(), 0);
        return channel.bytes;
    }

    // A job of two letter pages, each drawing the data (adopted settings).
    std::vector<std::uint8_t> twoPages(std::vector<MPersistent*> settings,
                                       const std::string& data) {
        newChannel();
        startWriter(std::move(settings));
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(send(pageStart()), 0);
            EXPECT_EQ(passThrough(data), 0);
            EXPECT_EQ(sendPageEnd(), 0);
        }
        EXPECT_EQ(sendEnd(), 0);
        return channel.bytes;
    }
};

TEST_F(PostScriptWriterGhostscriptTest, TwoPagesRenderInTextAndBinaryMode) {
    GHOSTSCRIPT_OR_SKIP();
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        std::size_t pages;
    };
    std::vector<Case> cases;
    cases.push_back({"text", {}, 2});
    cases.push_back({"binary after Ctrl-D",
                     {new GValueAttribute(0, kAsciiOnlyId), new GValueAttribute(1, kLeadingCtrlDId),
                      new GValueAttribute(1, kTrailingCtrlDId)},
                     2});
    // Three copies of each page.
    cases.push_back(
        {"error handler, halftone and copies",
         {new GValueAttribute(1, kErrorHandlerId), new GValueAttribute(0, kPrinterHalftoneId),
          new GValueAttribute(3, kCopiesId)},
         6});
    // Not const, because the settings are moved into the job; each case can be run only once.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> job = twoPages(std::move(c.settings), kRectangle);
        // The structuring comments are checked on the document that interpretable extracts, while
        // the renderer gets the job as sent, with any Ctrl-D in it.
        const std::optional<std::vector<std::uint8_t>> document = ghostscript::interpretable(job);
        ASSERT_TRUE(document);
        EXPECT_EQ(dsc::problems(std::string(document->begin(), document->end())),
                  std::vector<std::string>{});
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages = ghostscript::render(job, &run);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        // Page numbers are reported once per page and not per copy: with three copies the list is
        // still 1, 2 although six pages are rendered.
        EXPECT_EQ(run.pagesReported, (std::vector<int>{1, 2}));
        ASSERT_EQ(pages.size(), c.pages);
        for (const ghostscript::Page& page : pages) {
            // Letter paper, 8.5 x 11 inches, at 100 dpi.
            EXPECT_EQ(page.width, 850);
            EXPECT_EQ(page.height, 1100);
            EXPECT_TRUE(ghostscript::inkWithin(page, kRectangleAt100Dpi, 2));
        }
    }
}

TEST_F(PostScriptWriterGhostscriptTest, EmptyPagesRenderBlank) {
    GHOSTSCRIPT_OR_SKIP();
    // The command is still sent on both pages, with a length of 0.
    const std::vector<std::uint8_t> job = twoPages({}, "");
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(job, &run);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(pages.size(), 2u);
    for (const ghostscript::Page& page : pages) {
        // The box is empty, so ink anywhere on the page fails the check.
        EXPECT_TRUE(ghostscript::noInkOutside(page, {0, 0, 0, 0}));
    }
}

TEST_F(PostScriptWriterGhostscriptTest, ApplicationDataInDefaultCoordinates) {
    GHOSTSCRIPT_OR_SKIP();
    core.setFlags(1);
    startWriter();
    ASSERT_EQ(send(pageStart()), 0);
    GValueAttribute encapsulated(1, kEncapsulatedPostScriptId);
    // Given to the writer directly and not sent as a command, after the page has started, so it
    // applies to the data that follows on this page.
    writer->visitValueAttribute(encapsulated);
    // An inch square an inch from the sheet's lower left corner, in points.
    ASSERT_EQ(passThrough("newpath 72 72 moveto 144 72 lineto 144 144 lineto 72 144 lineto "
                          "closepath fill\r\n"),
              0);
    // Leaves the application's output mode before the page is ended.
    writer->switchOutputMode(GPostScript::kDriverGraphics);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(channel.bytes, &run);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(pages.size(), 1u);
    // The square at 100 dpi: 100 ... 200 across, 1100 - 200 ... 1100 - 100 down.
    EXPECT_TRUE(ghostscript::inkWithin(pages[0], {100, 900, 200, 1000}, 1));
}

TEST_F(PostScriptWriterGhostscriptTest, ApplicationJobPassesUnchanged) {
    GHOSTSCRIPT_OR_SKIP();
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(send(pageStart()), 0);
    // The data is a complete program with its own showpage. Exactly one page comes out, so the
    // writer's page start and end must not add another.
    ASSERT_EQ(passThrough("%!PS\nnewpath 72 72 moveto 144 144 lineto 8 setlinewidth stroke\n"
                          "showpage\n"),
              0);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(channel.bytes, &run);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(pages.size(), 1u);
    // The line runs from pixel (100, 1000) to (200, 900). It is 8 points wide with butt ends, so
    // its corners reach 4 x 0.707 = 2.8 points, about 4 pixels, past those ends; the box allows 5.
    EXPECT_TRUE(ghostscript::inkInside(pages[0], {95, 895, 205, 1005}));
}

// A 4 x 4 bitmap (0 bits black) drawn 120 dots a pixel at (600, 600): every pixel's cell on
// the page at 100 dpi, in every data encoding of the job.
TEST_F(PostScriptWriterGhostscriptTest, ImagesInEveryEncodingPutTheirPixelsInPlace) {
    GHOSTSCRIPT_OR_SKIP();
    // Only the upper four bits of each byte are pixels. The rows read black black white white,
    // black and three white, all white, three white and black; no flip or turn gives the same
    // picture, so a wrong orientation shows.
    const std::vector<std::vector<std::uint8_t>> rows = {{0x30}, {0x70}, {0xF0}, {0xE0}};
    const GBitmap bitmap = bitmapOfRows(rows, 4, 1);
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        // Marks the case that also switches the library to ASCII85 by hand. The attribute value 0
        // alone gives plain hexadecimal, as in the second case, so ASCII85 without run-length
        // needs both.
        bool ascii85 = false;
    };
    std::vector<Case> cases;
    cases.push_back({"hexadecimal, run-length", {}});
    cases.push_back({"hexadecimal", {new GValueAttribute(0, kAscii85Id)}});
    cases.push_back({"ASCII85, run-length", {new GValueAttribute(1, kAscii85Id)}});
    cases.push_back({"ASCII85", {new GValueAttribute(0, kAscii85Id)}, true});
    cases.push_back({"binary, run-length", {new GValueAttribute(0, kAsciiOnlyId)}});
    cases.push_back(
        {"binary", {new GValueAttribute(0, kAsciiOnlyId), new GValueAttribute(0, kAscii85Id)}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> job = onePage(std::move(c.settings), [&] {
            if (c.ascii85) {
                psLibSetAscii85(writer->library(), true);
            }
            // The target box is 480 dots wide and high, 120 for each of the 4 pixels.
            GRasterGraphic graphic(bitmap, nullptr, bitmap.bounds(), {600, 600, 1080, 1080},
                                   GBitmap());
            EXPECT_EQ(graphic.applyToPeripheral(*writer), 0);
        });
        ghostscript::Run run;
        const std::vector<ghostscript::Page> pages = ghostscript::render(job, &run);
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        ASSERT_EQ(pages.size(), 1u);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool black = ((rows[y][0] >> (7 - x)) & 1) == 0;
                // The cell's centre: dots 660 + 120 x across and down, moved by the imageable
                // origin (150, 100), at 100 dpi.
                EXPECT_EQ(pages[0].ink((150 + 660 + 120 * x) / 6, (100 + 660 + 120 * y) / 6), black)
                    << x << ", " << y;
            }
        }
        // The image covers 125 to 205 across and 116.7 to 196.7 down; the box leaves two to three
        // pixels around it.
        EXPECT_TRUE(ghostscript::noInkOutside(pages[0], {123, 114, 208, 199}));
    }
}

// An 8 x 8 application pattern, enlarged to cells of 32 dots at 600 dpi, tiles a rectangle
// from the page's origin: every bit of every cell at 300 dpi.
TEST_F(PostScriptWriterGhostscriptTest, PatternBrushesTileTheirCells) {
    GHOSTSCRIPT_OR_SKIP();
    // The first four rows are black on the left half, and a single black row stands between white
    // ones near the bottom, so a cell that is mirrored or upside down is noticed.
    const std::vector<std::vector<std::uint8_t>> rows = {{0x0F}, {0x0F}, {0x0F}, {0x0F},
                                                         {0xFF}, {0xFF}, {0x00}, {0xFF}};
    const std::vector<std::uint8_t> job = onePage({}, [&] {
        GBrush brush(new GRasterPaint(bitmapOfRows(rows, 8, 1), 0, 0), 0);
        brush.applyToPeripheral(*writer);
        // Without a pen no outline is drawn, which would otherwise put ink over the cells at the
        // border.
        GNoPen pen;
        pen.applyToPeripheral(*writer);
        // 640 is 20 x 32, so the rectangle begins on a cell boundary counted from the page's
        // origin and holds 20 x 20 whole cells.
        GRectangleGraphic rectangle({640, 640, 1280, 1280}, nullptr, 0);
        rectangle.applyToPeripheral(*writer);
    });
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(job, &run, 300);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(pages.size(), 1u);
    int wrong = 0;
    for (int cell = 0; cell < 20 * 20; ++cell) {
        for (int v = 0; v < 8; ++v) {
            for (int u = 0; u < 8; ++u) {
                const bool black = ((rows[v][0] >> (7 - u)) & 1) == 0;
                // The cell number gives column and row, each pattern bit is 4 dots wide, and 2
                // more reach its centre. Cell 21 with u = 3 gives 640 + 32 + 12 + 2 = 686, which
                // is pixel (150 + 686) / 2 = 418.
                const int x = 640 + 32 * (cell % 20) + 4 * u + 2;
                const int y = 640 + 32 * (cell / 20) + 4 * v + 2;
                // Mismatches are counted so that a bad render gives one failure and not up to
                // 25600.
                wrong += pages[0].ink((150 + x) / 2, (100 + y) / 2) != black;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The rectangle covers 395 to 715 across and 370 to 690 down; the box is one pixel wider on
    // each side.
    EXPECT_TRUE(ghostscript::noInkOutside(pages[0], {394, 369, 716, 691}));
}

} // namespace
