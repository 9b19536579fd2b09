/*
 * Checks the PCL that frames a page: the set-up before any drawing, and the copies and form feed
 * at its end. The tests give the writer a configuration, document settings and page settings, send
 * a page start and compare what was written, whole or in part. Paper, duplex, tray and position
 * depend on all three sets, and duplex also on the pages before. Completed jobs are then parsed
 * from their first byte by the reader, which also covers settings with no fixed expected text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GStringAttribute.h"
#include "media/GMediaPool.h"
#include "tests/pcl5/Pcl5WriterFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/Pcl5Reader.h"

namespace {
std::string bytesOf(const char* hex) {
    const std::vector<std::uint8_t> bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

// The first page's framing after the page size, for letter at 600 dpi with no matrix list.
const std::string kLetterFrame =
    pcl("ESC&l0E ESC*p11x14Y ESC*pR ESC*c5760x7680Y ESC*p0x100Y ESC*c0T");

// Maps the tray number a page asks for to the source number sent to the printer; any other tray
// has no entry.
MPersistent* trays(std::int16_t tray, std::int16_t source) {
    auto* list = new MAssociationList(kPdlTrayMapId);
    list->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(tray, 0), new GValueAttribute(source, 0)));
    return list;
}

// The number is the key and the name the value, while a page gives only the name, so the writer
// has to search this list by value.
MPersistent* mediaTypeNumbers(std::int16_t number, const char* name) {
    auto* list = new MAssociationList(kMediaTypeNumbersId);
    list->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(number, 0), new GStringAttribute(name, 0)));
    return list;
}

// A custom paper of 4000 x 6000 dots at (100, 100), imageable 3700 x 5800.
GMedia* customPaper() {
    // At 600 dpi a dot is 1.2 decipoints, so this paper is 4800 by 7200 decipoints, the numbers
    // found in the custom size command.
    return media({4000, 6000}, {3700, 5800}, {100, 100}, 0x4001);
}

bool contains(const std::string& bytes, const std::string& part) {
    return bytes.find(part) != std::string::npos;
}
} // namespace

// Follows one page from its start to the start of the next, in both the bytes and the calls on the
// channel.
TEST_F(Pcl5WriterTest, FirstLetterPageAndItsEnd) {
    startWriter({letterSizes()});
    // Drops the calls made while the writer started, so that the list below begins with the first
    // page.
    channel.calls.clear();
    ASSERT_EQ(send(pageStart({letter(), new GValueAttribute(3, kPageCopiesId)})), 0);
    // The frame of 5760 by 7680 is in decipoints, 720 to the inch: 8 by 10.67 inches, or 4800 by
    // 6400 dots.
    EXPECT_EQ(written(), pcl("ESC&l0O ESC&a0P ESC&l2A ESC&l0u0Z") + kLetterFrame);
    EXPECT_TRUE(writer->isInPage());
    ASSERT_EQ(sendPageEnd(), 0);
    // The copy count is written at the end of the page, just before the form feed, although the
    // page start carried it.
    EXPECT_EQ(written(), pcl("ESC&l3X") + "\f");
    ASSERT_EQ(send(pageStart({letter()})), 0);
    // The write sizes match the strings above: 67 bytes of framing, then 6 for the five-byte
    // copies command and the form feed. endPage comes with the start of the next page, not with
    // the page end, and the second page has written nothing to the channel yet.
    EXPECT_EQ(channel.calls,
              (std::vector<std::string>{"startPage", "rawWrite 67", "pageBreak", "rawWrite 6",
                                        "pageBreak", "endPage", "startPage"}))
        << "the second page ends the first spool page before it starts";
    ASSERT_EQ(sendPageEnd(), 0);
    EXPECT_TRUE(readPcl5(channel.bytes).ok()) << readPcl5(channel.bytes).error;
}

// Each case looks for one part of the page's output. Expected strings often span neighbouring
// commands on purpose: orientation followed directly by ESC&a0P proves that no duplex, tray or
// media command came between.
TEST_F(Pcl5WriterTest, PageSetUpCases) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> configuration;
        std::vector<MPersistent*> document;
        std::vector<MPersistent*> page; // of the page under test
        int pagesBefore;                // letter pages before it, of the document's duplex
        std::string expected;           // a part of what the page writes
        std::string absent;             // and a part it must not write
        bool referenceSheet = false;    // the media pool holds the 17384 sheet
    };
    std::vector<Case> cases;
    // The numbers cross over: duplex 2 goes out as ESC&l1S, long-edge binding, and 1 as ESC&l2S,
    // short-edge.
    cases.push_back({"duplex on the front of a sheet",
                     {letterSizes()},
                     {},
                     {letter(), new GValueAttribute(2, kDuplexId)},
                     0,
                     pcl("ESC&l0O ESC&l1S"),
                     ""});
    cases.push_back({"short-edge binding",
                     {letterSizes()},
                     {},
                     {letter(), new GValueAttribute(1, kDuplexId)},
                     0,
                     pcl("ESC&l2S"),
                     ""});
    // One page of a duplex document comes before, so the page under test is the back of that
    // sheet. A change between duplex modes is held back there.
    cases.push_back({"duplex asked on the back of a sheet",
                     {letterSizes()},
                     {new GValueAttribute(1, kDuplexId)},
                     {letter(), new GValueAttribute(2, kDuplexId)},
                     1,
                     pcl("ESC&l0O ESC&a0P"),
                     pcl("ESC&l1S")});
    // Turning duplex off is the exception: it is sent even on the back of a sheet.
    cases.push_back({"simplex asked on the back of a sheet goes out",
                     {letterSizes()},
                     {new GValueAttribute(1, kDuplexId)},
                     {letter(), new GValueAttribute(0, kDuplexId)},
                     1,
                     pcl("ESC&l0S"),
                     ""});
    cases.push_back({"duplex forbidden by bit 11",
                     {letterSizes(), capabilities({1, 2, 11})},
                     {},
                     {letter(), new GValueAttribute(2, kDuplexId)},
                     0,
                     pcl("ESC&l0O ESC&a0P"),
                     pcl("ESC&l1S")});
    // In a manual duplex pass the printer must not turn the sheet itself, so the page's wish for
    // duplex is not sent.
    cases.push_back({"manual duplex pass",
                     {letterSizes()},
                     {new GValueAttribute(1, kManualDuplexPassId)},
                     {letter(), new GValueAttribute(2, kDuplexId)},
                     0,
                     pcl("ESC&l0O ESC&a0P"),
                     pcl("ESC&l1S")});
    // The page asks for tray 7, the map turns it into 4, and the command follows the orientation.
    cases.push_back({"mapped tray",
                     {letterSizes(), trays(7, 4)},
                     {},
                     {letter(), new GValueAttribute(7, kPaperSourceId)},
                     0,
                     pcl("ESC&l0O ESC&l4H ESC&a0P"),
                     ""});
    // Tray 7 is not in the map, which knows only 1, so its own number is sent.
    cases.push_back({"tray without an entry",
                     {letterSizes(), trays(1, 4)},
                     {},
                     {letter(), new GValueAttribute(7, kPaperSourceId)},
                     0,
                     pcl("ESC&l7H"),
                     ""});
    // The name Bond is found in the list under 3, and the number is sent in place of the name.
    cases.push_back({"media-type number",
                     {letterSizes(), mediaTypeNumbers(3, "Bond")},
                     {},
                     {letter("Bond")},
                     0,
                     pcl("ESC&l0O ESC&l3M ESC&a0P"),
                     ""});
    // With no list there is no number for ESC&l#M, so the name itself is sent at the same place in
    // the page set-up.
    cases.push_back({"media-type name as it is",
                     {letterSizes()},
                     {},
                     {letter("Bond")},
                     0,
                     pcl("ESC&l0O") + bytesOf("1B 26 6E 35 57 64 42 6F 6E 64") + pcl("ESC&a0P"),
                     ""});
    // A fifth of an inch is 144 decipoints and the 100 dots are 120, so the page moves by 144 -
    // 120 = 24, along the length because the sheet lies on its side.
    cases.push_back({"landscape",
                     {letterSizes()},
                     {},
                     {media({6600, 5100}, {6400, 4800}, {100, 150}, 1, 90),
                      new GValueAttribute(90, kOrientationId)},
                     0,
                     pcl("ESC&l1O ESC&a0P ESC&l2A ESC&l0u24Z"),
                     ""});
    // The printer's page starts a quarter inch in upright and a fifth across; an imageable area
    // a sixth of an inch in moves it by the difference, along the sheet's width (u) or length.
    cases.push_back({"upright, a sixth of an inch in",
                     {letterSizes()},
                     {},
                     {media({5100, 6600}, {4900, 6400}, {100, 100}, 1)},
                     0,
                     pcl("ESC&l2A ESC&l-60u0Z ESC&l0E ESC*p13x14Y"),
                     ""});
    // The half turn flips the sign of the upright case: there 120 - 180 = -60, here 60. Reverse
    // landscape flips the landscape shift of 24 in the same way.
    cases.push_back({"upside down",
                     {letterSizes()},
                     {},
                     {media({5100, 6600}, {4900, 6400}, {100, 100}, 1, 180),
                      new GValueAttribute(180, kOrientationId)},
                     0,
                     pcl("ESC&l2O ESC&a0P ESC&l2A ESC&l60u0Z"),
                     ""});
    cases.push_back({"reverse landscape",
                     {letterSizes()},
                     {},
                     {media({6600, 5100}, {6400, 4900}, {100, 100}, 1, 270),
                      new GValueAttribute(270, kOrientationId)},
                     0,
                     pcl("ESC&l3O ESC&a0P ESC&l2A ESC&l0u-24Z"),
                     ""});
    // Same paper as the upright case, which moved by -60; with edge to edge set, the shift stays
    // 0.
    cases.push_back({"an edge-to-edge page keeps its place",
                     {letterSizes()},
                     {new GValueAttribute(1, kEdgeToEdgeId)},
                     {media({5100, 6600}, {4900, 6400}, {100, 100}, 1)},
                     0,
                     pcl("ESC&l2A ESC&l0u0Z ESC&l0E"),
                     ""});
    // With capability 10 the size is given directly, as 4800 by 7200 decipoints, followed by size
    // 101 and a command for the margins.
    cases.push_back({"custom size by its own command, with margins",
                     {letterSizes(), capabilities({1, 2, 10})},
                     {},
                     {customPaper()},
                     0,
                     pcl("ESC&a0P ESC&f4800i7200J ESC&l101A") +
                         bytesOf("1B 26 61 31 30 57 00 78 00 00 00 00 11 58 1C 20") +
                         pcl("ESC&l0E"),
                     ""});
    // Differs from the case before in the left offset only: 150 dots, a quarter inch. The margins
    // command is then left out.
    cases.push_back({"custom size with the standard margins",
                     {letterSizes(), capabilities({1, 2, 10})},
                     {},
                     {media({4000, 6000}, {3700, 5800}, {150, 100}, 0x4001)},
                     0,
                     pcl("ESC&l101A ESC&l0E"),
                     pcl("ESC&a10W")});
    // Without capability 10 the paper is described by its place on the largest sheet in the pool.
    // The spare width is 5100 - 4000 = 1100 dots, half of it is 660 decipoints, and less the 60 of
    // the upright case that gives 600.
    cases.push_back({"custom paper placed in the reference sheet",
                     {letterSizes()},
                     {},
                     {customPaper()},
                     0,
                     pcl("ESC&l101A ESC&f6960f4800G ESC&l600u0Z ESC&l0E"),
                     "",
                     true});
    // The offset of -60 dots is -72 decipoints and is sent negated, as 72. Putting a minus sign in
    // front of the number would give two signs, which the absent part rules out.
    cases.push_back({"negative registration offset keeps its sign",
                     {letterSizes(), capabilities({1, 2, 5})},
                     {},
                     {media({5100, 6600}, {5200, 6400}, {150, -60}, 1)},
                     0,
                     pcl("ESC*c0T ESC&l72Z"),
                     pcl("ESC&l--")});
    // The top offset of 100 dots is 120 decipoints and goes out negated.
    cases.push_back({"registration from the top margin",
                     {letterSizes(), capabilities({1, 2, 7})},
                     {},
                     {letter()},
                     0,
                     pcl("ESC*c0T ESC&l-120Z"),
                     ""});
    cases.push_back({"edge to edge",
                     {letterSizes()},
                     {new GValueAttribute(1, kEdgeToEdgeId)},
                     {letter()},
                     0,
                     pcl("ESC*pR ESC&a10W") + bytesOf("00 B4 00 00 00 00 16 80 1E 00") +
                         pcl("ESC&l0E ESC&a0L ESC*c5760x7680Y"),
                     ""});
    // The cases are taken by non-const reference because their lists are moved into the writer and
    // the page; each can be used once.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetChannel();
        if (c.referenceSheet) {
            // The largest sheet: 5100 x 8400 dots, portrait, 600 dpi.
            auto* pool = new GMediaPool(kMediaPoolId);
            // Added here and not in the table, since only a case that asks for it may have a pool:
            // its presence changes how custom paper is sent.
            pool->insert(media({5100, 8400}, {4900, 8200}, {100, 100}, 17384));
            c.configuration.push_back(pool);
        }
        startWriter(std::move(c.configuration), std::move(c.document));
        // Each earlier page is ended as well, so the writer's count of sheet sides is right when
        // the page under test starts.
        for (int i = 0; i < c.pagesBefore; ++i) {
            ASSERT_EQ(send(pageStart({letter()})), 0);
            ASSERT_EQ(sendPageEnd(), 0);
        }
        // Drops the start of the job and the earlier pages, so a match can only come from the page
        // under test.
        written();
        ASSERT_EQ(send(pageStart(std::move(c.page))), 0);
        const std::string bytes = written();
        EXPECT_TRUE(contains(bytes, c.expected)) << bytes;
        if (!c.absent.empty()) {
            EXPECT_FALSE(contains(bytes, c.absent)) << bytes;
        }
        ASSERT_EQ(sendPageEnd(), 0);
        // Reads everything since resetChannel, so the earlier pages are parsed as well.
        EXPECT_TRUE(readPcl5(channel.bytes).ok()) << readPcl5(channel.bytes).error;
    }
}

// The paper size is a setting the printer keeps, so the second letter page must not repeat it.
TEST_F(Pcl5WriterTest, PageSizeOnlyOnChange) {
    startWriter({letterSizes()});
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(send(pageStart({letter()})), 0);
        EXPECT_EQ(contains(written(), pcl("ESC&l2A")), page == 0) << page;
        ASSERT_EQ(sendPageEnd(), 0);
    }
    // This is the media's own id, 1; the command above carries the printer's number for it, 2.
    EXPECT_EQ(writer->currentPaperSizeId(), 1);
    // A page that names no media writes none of the paper steps.
    resetChannel();
    startWriter({letterSizes()});
    // With no media there is no size command and no shift, and the frame and its anchor are zero.
    ASSERT_EQ(send(pageStart({new GValueAttribute(1, kDefaultMediaId)})), 0);
    EXPECT_EQ(written(), pcl("ESC&l0O ESC&l0E ESC*p1x14Y ESC*pR ESC*c0x0Y ESC*p0x0Y ESC*c0T"));
}

// Feeds sizes at the 16-bit limits and settings outside their normal values. No text is expected;
// the job must parse and hold one page.
TEST_F(Pcl5WriterTest, OddMediaAndSettingsStillMakeAReadableJob) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> configuration;
        std::vector<MPersistent*> page;
    };
    std::vector<Case> cases;
    // Both kinds of page run with five sets of capabilities, so that each way of sending size,
    // margins and registration meets the extreme numbers.
    for (std::initializer_list<std::uint16_t> bits :
         {std::initializer_list<std::uint16_t>{}, {9}, {10}, {9, 10}, {3, 4, 5, 6, 7}}) {
        cases.push_back({"sizes at the limit",
                         {letterSizes(), capabilities(bits)},
                         {media({32767, 32767}, {32767, 32767}, {-32768, 32767}, 0x43E7, 270),
                          new GValueAttribute(270, kOrientationId)}});
        cases.push_back(
            {"imageable area outside the paper",
             {letterSizes(), capabilities(bits)},
             {media({100, 100}, {5000, 7000}, {-200, 9000}, 0x4001, 0),
              new GValueAttribute(-45, kOrientationId), new GValueAttribute(9, kDuplexId),
              new GValueAttribute(-3, kPageCopiesId), new GValueAttribute(-1, kPaperSourceId)}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetChannel();
        startWriter(std::move(c.configuration), {new GValueAttribute(1, kEdgeToEdgeId)});
        ASSERT_EQ(send(pageStart(std::move(c.page))), 0);
        ASSERT_EQ(sendPageEnd(), 0);
        const Pcl5Job job = readPcl5(channel.bytes);
        EXPECT_TRUE(job.ok()) << job.error << " at " << job.errorOffset;
        // Exactly one form feed: a copy count of -3 or an unusable paper must neither lose the
        // page nor add one.
        EXPECT_EQ(job.formFeeds, 1);
    }
}
