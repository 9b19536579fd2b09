/*
 * Sends whole commands through the writer, from page start to page end, and checks the bytes, the
 * returned status and the calls the output channel receives. The configuration passed to
 * startWriter supplies the name maps, the document settings supply job-wide values, and each page
 * start brings its own set of media, source, orientation or duplex. What is sent for a page
 * depends on the pages before it, since media source, media type and duplex mode are left out when
 * unchanged, so the pages inside a test cannot be reordered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GEllipseGraphic.h"
#include "command/GGraphicBundle.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GRectangleGraphic.h"
#include "command/GStartScanLine.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "media/GMedia.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/pclxl/XLGolden.h"

namespace {
// Orientation 0, then the size name as an array of 6 characters, 43 to begin the page, and after
// it the clip mode, which belongs to the page's own graphics state.
const std::string kLetterStart =
    "C0 00 F8 28 C8 C1 06 00 4C 45 54 54 45 52 F8 25 43 C0 00 F8 54 7F";
const std::string kPageEnd = "C1 01 00 F8 31 44";
const std::string kTray5 = "C2 05 20 78 71 F8 91 C8 C1 05 00 54 52 41 59 35 F8 26 46";

// Configuration 192: size id 1 is named LETTER.
MPersistent* mediaNames() {
    // The writer looks a size id up here and sends the string. The entry for 0x4000 also serves
    // custom ids; without it a custom size goes out in inches.
    auto* names = new MAssociationList(192);
    names->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(1, 0), new GSelectionString("LETTER", 0)));
    names->insertAssociation(new MPersistentAssociation(new GValueAttribute(0x4000, 0),
                                                        new GSelectionString("CUSTOM", 0)));
    return names;
}

// Sizes are in dots at the given resolution, so 5100 x 6600 at 600 is 8.5 x 11 inches. The same
// size serves as both extents, and without a type no media type is sent.
GMedia* media(std::int16_t width, std::int16_t height, std::int16_t orientation,
              std::int16_t sizeId, std::uint16_t resolution = 600, const char* type = nullptr) {
    return new GMedia("paper", {width, height}, {width, height}, {0, 0}, orientation, sizeId,
                      resolution, resolution, 259, 0, nullptr, type);
}

GMedia* letter() {
    return media(5100, 6600, 0, 1);
}

// A page start of the settings (adopted).
GCommandPtr pageStart(std::vector<MPersistent*> settings) {
    auto* set = new GState(kPageSetId);
    for (MPersistent* setting : settings) {
        set->insert(setting);
    }
    return GCommandPtr(new GPageStart(set, 0));
}

bool contains(const std::vector<std::uint8_t>& bytes, const std::string& hex) {
    const std::vector<std::uint8_t> pattern = hexBytes(hex);
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

long countOf(const std::vector<std::string>& calls, const char* call) {
    return std::count(calls.begin(), calls.end(), call);
}
} // namespace

// Source 1 adds no bytes, as the configuration has no source map. Ending a page in the stream does
// not end it at the channel: after the first page start endPage has not been called, and its first
// call is seen only after the second page start.
TEST_F(WriterPageTest, LetterPageFromConfiguredName) {
    startWriter({mediaNames()});
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(1, kPaperSourceId), letter(),
                                       new GValueAttribute(0, kOrientationId)})),
              0);
    EXPECT_EQ(written(), hexBytes(kLetterStart));
    EXPECT_TRUE(writer->isInPage());
    EXPECT_EQ(countOf(channel.calls, "startPage"), 1);
    EXPECT_EQ(countOf(channel.calls, "endPage"), 0);

    ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
    EXPECT_EQ(written(), hexBytes(kPageEnd));
    EXPECT_EQ(writer->currentMedia(), nullptr);

    // From the second page on the channel ends the previous page first.
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(1, kPaperSourceId), letter(),
                                       new GValueAttribute(0, kOrientationId)})),
              0);
    written();
    EXPECT_EQ(countOf(channel.calls, "startPage"), 2);
    EXPECT_EQ(countOf(channel.calls, "endPage"), 1);
    ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
}

// The copy count arrives with the page start but belongs to the page end, so the writer has to
// keep it in between: 3 leaves as 03 00 before 44.
TEST_F(WriterPageTest, PageCopiesAndMissingSettings) {
    startWriter();
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(3, kPageCopiesId),
                                       new GValueAttribute(45, kOrientationId)})),
              0);
    // No media, no name map, no source: the orientation alone, 45 degrees going out as 0.
    EXPECT_EQ(written(), hexBytes("C0 00 F8 28 43 C0 00 F8 54 7F"));
    ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
    EXPECT_EQ(written(), hexBytes("C1 03 00 F8 31 44"));
}

// The name map lacks an entry for 0x4000, so the size goes out as two 32-bit floats in inches. The
// medium of 6600 x 5100 dots at orientation 90 gives 5100 / 600 = 8.5 and 6600 / 600 = 11: the
// sides are swapped because medium and page are both turned.
TEST_F(WriterPageTest, LargeCapacityTrayAndCustomSizes) {
    auto* names = new MAssociationList(192);
    names->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(1, 0), new GSelectionString("LETTER", 0)));
    startWriter({names});
    const auto customPage = [] {
        return pageStart({new GValueAttribute(28, kPaperSourceId), media(6600, 5100, 90, 0x4001),
                          new GValueAttribute(90, kOrientationId)});
    };
    const std::string customStart = kTray5 + " C0 01 F8 28 D5 00 00 08 41 00 00 30 41 F8 2F "
                                             "C0 00 F8 30 43 C0 00 F8 54 7F";
    ASSERT_EQ(send(*writer, customPage()), 0);
    EXPECT_EQ(written(), hexBytes(customStart));
    EXPECT_EQ(writer->currentMediaSource(), 28);
    send(*writer, GCommandPtr(new GPageEnd()));
    written();
    // A custom size changes the source on every page.
    ASSERT_EQ(send(*writer, customPage()), 0);
    EXPECT_EQ(written(), hexBytes(customStart));
    send(*writer, GCommandPtr(new GPageEnd()));

    // A portrait medium on a page of orientation 90 is measured across.
    ASSERT_EQ(send(*writer,
                   pageStart({new GValueAttribute(28, kPaperSourceId), media(5100, 6600, 0, 0x4001),
                              new GValueAttribute(90, kOrientationId)})),
              0);
    // Here only the page is turned, not the medium, so the sides come in the other order: 11 (00
    // 00 30 41) before 8.5 (00 00 08 41).
    EXPECT_TRUE(contains(written(), "D5 00 00 30 41 00 00 08 41 F8 2F"));
    send(*writer, GCommandPtr(new GPageEnd()));

    // A medium without resolution is measured at the job's.
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(28, kPaperSourceId),
                                       media(5100, 6600, 0, 0x4001, 0),
                                       new GValueAttribute(0, kOrientationId)})),
              0);
    // A resolution of 0 cannot be a divisor; with the job's 600 the result is again 8.5 x 11.
    EXPECT_TRUE(contains(written(), "D5 00 00 08 41 00 00 30 41 F8 2F"));
    send(*writer, GCommandPtr(new GPageEnd()));
}

// With a standard size the tray bytes go out only when the source changes, so the second page
// starts with the orientation at once. Custom sizes repeat them on each page.
TEST_F(WriterPageTest, StandardPagesFromTheLargeTraySendItOnce) {
    startWriter({mediaNames()});
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(28, kPaperSourceId), letter()})), 0);
        EXPECT_EQ(written(), hexBytes((page == 0 ? kTray5 + " " : std::string()) + kLetterStart))
            << page;
        send(*writer, GCommandPtr(new GPageEnd()));
        written();
    }
    // The custom-size id 0x4100 is named as 0x4000.
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(28, kPaperSourceId),
                                       media(100, 100, 0, 0x4100)})),
              0);
    // This map does name 0x4000, so the page sends the name CUSTOM and not the inches of the test
    // before.
    EXPECT_TRUE(contains(written(), "C8 C1 06 00 43 55 53 54 4F 4D F8 25 43"));
}

// The two maps treat a missing entry differently: a source that is not in its map becomes 0, while
// a type that is not in its map goes out under its own name. Source 2 is mapped to 4, and Heavy to
// CARD. The orientation comes first, then source, type and size name.
TEST_F(WriterPageTest, MediaSourceAndTypeFromTheConfigurationMaps) {
    auto* sources = new MAssociationList(85);
    sources->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(2, 0), new GValueAttribute(4, 0)));
    auto* types = new MAssociationList(1306);
    types->insertAssociation(new MPersistentAssociation(new GStringAttribute("Heavy", 0),
                                                        new GStringAttribute("CARD", 0)));
    startWriter({mediaNames(), sources, types});
    const auto page = [](std::int16_t source, const char* type) {
        return pageStart(
            {new GValueAttribute(source, kPaperSourceId), media(5100, 6600, 0, 1, 600, type)});
    };
    ASSERT_EQ(send(*writer, page(2, "Plain")), 0);
    EXPECT_EQ(written(), hexBytes("C0 00 F8 28 C0 04 F8 26 C8 C1 05 00 50 6C 61 69 6E F8 27 "
                                  "C8 C1 06 00 4C 45 54 54 45 52 F8 25 43 C0 00 F8 54 7F"));
    send(*writer, GCommandPtr(new GPageEnd()));
    written();
    // The same source and type: neither goes out again.
    ASSERT_EQ(send(*writer, page(2, "Plain")), 0);
    EXPECT_EQ(written(), hexBytes(kLetterStart));
    send(*writer, GCommandPtr(new GPageEnd()));
    written();
    // An unmapped source sends 0; a mapped type sends the printer's name.
    ASSERT_EQ(send(*writer, page(7, "Heavy")), 0);
    EXPECT_EQ(written(), hexBytes("C0 00 F8 28 C0 00 F8 26 C8 C1 04 00 43 41 52 44 F8 27 "
                                  "C8 C1 06 00 4C 45 54 54 45 52 F8 25 43 C0 00 F8 54 7F"));
}

// Duplex settings 1 and 2 leave as F8 35 with 0 and 1, and setting 0 leaves as F8 34. A page is
// compared with the mode in force, which starts as the document's. Pages are counted from a front
// side, so in the third case the change from 1 to 2 falls on the back of the first sheet and is
// not sent, while the change to 0 on the third page is.
TEST_F(WriterPageTest, DuplexModeOnlyWhereThePageChangesIt) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> document;
        std::vector<std::int16_t> pages; // the duplex setting of each page
        std::vector<const char*> modes;  // what each page sends, or ""
    };
    std::vector<Case> cases;
    cases.push_back({"pages that match the document",
                     {new GValueAttribute(1, kDuplexId)},
                     {1, 1, 1},
                     {"", "", ""}});
    cases.push_back({"changes on even sides and to simplex",
                     {},
                     {1, 1, 0, 2},
                     {"C0 00 F8 35", "", "C0 00 F8 34", "C0 01 F8 35"}});
    cases.push_back({"no switch to duplex on a back side",
                     {new GValueAttribute(1, kDuplexId)},
                     {1, 2, 0},
                     {"", "", "C0 00 F8 34"}});
    cases.push_back({"setting 1123 forbids them",
                     {new GValueAttribute(1, kManualDuplexPassId)},
                     {1, 2, 0},
                     {"", "", ""}});
    for (Case& c : cases) {
        // Each case needs a fresh start: the first case ends after three pages, and a count
        // carried on from there would make the next first page a back side.
        startWriter({mediaNames()}, c.document);
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            ASSERT_EQ(
                send(*writer, pageStart({letter(), new GValueAttribute(c.pages[i], kDuplexId)})),
                0);
            const std::vector<std::uint8_t> bytes = written();
            const bool simplex = contains(bytes, "F8 34");
            const bool duplex = contains(bytes, "F8 35");
            if (*c.modes[i] == '\0') {
                EXPECT_FALSE(simplex || duplex) << c.name << " page " << i;
            } else {
                // The mode has to stand between the orientation and the size name; C8 C1 06 00 is
                // the start of the 6-character name.
                EXPECT_TRUE(
                    contains(bytes, std::string("C0 00 F8 28 ") + c.modes[i] + " C8 C1 06 00"))
                    << c.name << " page " << i;
            }
            send(*writer, GCommandPtr(new GPageEnd()));
            written();
        }
    }
}

// The channel is asked before any page byte is written, so its failure is returned unchanged, here
// 9, and leaves no half-begun page in the stream.
TEST_F(WriterPageTest, FailingChannelPageStartWritesNothing) {
    startWriter({mediaNames()});
    channel.startPageStatus = 9;
    EXPECT_EQ(send(*writer, pageStart({letter()})), 9);
    EXPECT_TRUE(written().empty());
}

// Uses makeWriter and the complete channel.bytes instead of startWriter and written(), because the
// job header and the session start are part of what is compared. The header is plain text; the
// binary body follows its newline directly.
TEST_F(WriterPageTest, WholePrintablePage) {
    writer = makeWriter({mediaNames()});
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    ASSERT_EQ(send(*writer, pageStart({new GValueAttribute(1, kPaperSourceId), letter(),
                                       new GValueAttribute(0, kOrientationId)})),
              0);
    ASSERT_EQ(send(*writer, GCommandPtr(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0))), 0);
    ASSERT_EQ(send(*writer, GCommandPtr(new GEllipseGraphic({10, 20, 30, 40}, 0, nullptr, 0))), 0);
    ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
    ASSERT_EQ(sendEnd(*writer), 0);

    const std::string header = ") QX-PCL XL;2;0;Comment Printer driver stream Version 4.2.1.8\n";
    std::vector<std::uint8_t> expected(header.begin(), header.end());
    const std::vector<std::uint8_t> body = hexBytes(
        // BeginSession, OpenDataSource.
        "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41 C0 00 F8 88 C0 01 F8 82 48 " +
        kLetterStart +
        " 85 E3 00 00 00 00 64 00 64 00 F8 42 A1 86"
        " 85 E3 0A 00 14 00 1E 00 28 00 F8 42 99 86 " +
        kPageEnd +
        // CloseDataSource, EndSession.
        " 49 42");
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(channel.bytes, expected);
    EXPECT_EQ(countOf(channel.calls, "startPage"), 1);
}

// The printer starts every page from its default graphics state: the state the page before
// left goes out again after BeginPage, the page transform first, with the next graphic
// command, also when that command carries the very same attributes.
TEST_F(WriterPageTest, TheStateOfThePageBeforeGoesOutAgainAfterBeginPage) {
    startWriter({mediaNames()});
    // All four rectangles share this one bundle, so a comparison with the state of the command
    // before finds no change, even across the page end.
    GCountedSmrtPtr<GGraphicBundle> state(new GGraphicBundle());
    state->setPen(new GPen(3, new GColorPaint(new GRGBColor(0, 0, 0, 0)), 0));
    state->setBrush(new GBrush(new GColorPaint(new GRGBColor(255, 255, 255, 0)), 0));
    state->setClip(new GClipToSingleRectangle({0, 0, 500, 500}, 0, 0, 0));
    const auto box = [&] {
        auto* command = new GRectangleGraphic({10, 10, 200, 100}, nullptr, 0);
        command->adoptState(state.get());
        return GCommandPtr(command);
    };
    const auto page = [&] {
        EXPECT_EQ(send(*writer,
                       pageStart({letter(), new GTransformAttribute(0, {50, 60}, {1.0F, 1.0F})})),
                  0);
        // Drops the bytes of the page start, so the result holds only what the two rectangles
        // caused.
        written();
        EXPECT_EQ(send(*writer, box()), 0);
        EXPECT_EQ(send(*writer, box()), 0);
        std::vector<std::uint8_t> bytes = written();
        EXPECT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
        return bytes;
    };
    const std::vector<std::uint8_t> first = page();
    // Page transform; pen (solid line, width 3, black); brush (white); clip: even-odd mode,
    // the rectangle as the interior.
    const std::string stateBytes =
        "74 D3 32 00 3C 00 F8 2A 75 C3 00 00 F8 29 76 D5 00 00 80 3F 00 00 80 3F F8 2B 77"
        " C0 00 F8 4E 70 C1 03 00 F8 4B 7A C0 01 F8 03 6A C0 00 F8 09 79"
        " C0 01 F8 03 6A C0 FF F8 09 63"
        " C0 01 F8 54 7F E3 00 00 00 00 F4 01 F4 01 F8 42 C0 00 F8 53 68";
    const std::string rectangle = " 85 E3 0A 00 0A 00 C8 00 64 00 F8 42 A1 86";
    // The second rectangle of a page adds no state bytes, hence one stateBytes and two rectangles.
    EXPECT_EQ(first, hexBytes(stateBytes + rectangle + rectangle)) << "once on a page";
    EXPECT_EQ(page(), first) << "the second page";
}

// An abort inside a page ends the page without a copy before the session ends; inside a
// scan-line block the block ends first.
TEST_F(WriterPageTest, AnAbortInsideAPageEndsItWithoutACopy) {
    // The copy count 00 00 is what keeps the unfinished page from being printed. After 44 the data
    // source and the session are closed, so the stream is complete even on an abort. B8 has to
    // come before the page end.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a page", "C1 00 00 F8 31 44 49 42"},
        {"a scan-line block", "B8 C1 00 00 F8 31 44 49 42"},
    };
    for (const auto& [inside, end] : cases) {
        SCOPED_TRACE(inside);
        startWriter({mediaNames()});
        ASSERT_EQ(send(*writer, pageStart({letter()})), 0);
        if (std::string(inside) == "a scan-line block") {
            ASSERT_EQ(send(*writer, GCommandPtr(new GStartScanLine())), 0);
        }
        written();
        EXPECT_EQ(sendAbort(*writer), 0);
        EXPECT_EQ(written(), hexBytes(end));
    }
}
