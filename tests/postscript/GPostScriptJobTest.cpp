#include "postscript/GPostScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/GClipToPath.h"
#include "command/GPathGraphic.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"

namespace {

// The device requests of a job without settings, on a sheet of 612 x 792 points (8.5 x 11 inches
// at 72 points each). The text is compared as a whole, so a key that is added or moved in the
// writer changes it. The opening bracket leaves a mark on the operand stack; if the printer
// refuses a request, "stopped" catches the error and "cleartomark" drops whatever was left above
// the mark, so the job goes on.
const std::string kSetupBlock = "[{\r\n<</DeferredMediaSelection true\r\n"
                                "/HWResolution [600 600]\r\n/PreRenderingEnhance false\r\n"
                                "/PageSize [612 792] /ImagingBBox null\r\n/NumCopies 1\r\n"
                                "/Collate false\r\n/Duplex false\r\n/PostRenderingEnhance true\r\n"
                                "/EconoMode false\r\n>> setpagedevice\r\n} stopped cleartomark\r\n";

// The origin moves to the sheet's top edge at y = 792 and the y scale is negative, so y grows
// downward from there. A dot at 600 dpi is 72 / 600 = .12 points, which the writer puts out as
// .1199. The 150 100 that follows the scale is therefore in dots, about 18 and 12 points.
const std::string kPageOne = "%%Page: 1 1\r\n%%BeginPageSetup\r\ngsave\r\n/MOVE 1 def\r\n"
                             "%%EndPageSetup\r\nAF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"
                             "150 100 AE\r\n0 AD\r\n1 1 AC\r\n"
                             "AS\r\ngrestore\r\n(%%[Page: 1]%%) =\r\n%%PageTrailer\r\n";

const std::string kTrailerEnd = "%%Pages: 1\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n";

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The search resumes one character after the last hit, not behind it, so overlapping hits count
// too: "aa" is found twice in "aaa".
long count(const std::string& text, const std::string& part) {
    long n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The setpagedevice block of the document setup.
std::string setupBlock(const std::string& job) {
    // Page setups can hold a block with the same opening, so the search begins at the document
    // setup and takes the first block from there. If the setup marker is missing, the inner find
    // gives npos, the outer one then finds nothing, and the result is an empty string.
    const std::size_t start = job.find("[{\r\n<<", job.find("%%BeginSetup"));
    const std::size_t end = job.find("} stopped cleartomark\r\n", start);
    // 23 is the length of the closing line, 21 characters and its CR LF, so the returned block
    // includes it.
    return start == std::string::npos ? std::string() : job.substr(start, end + 23 - start);
}

// The text of a page from its %%Page line to its %%EndPageSetup.
std::string pageSetup(const std::string& job, int page) {
    // The space after the number keeps page 1 from matching page 10, and the colour of the text
    // "%%Pages:" in the trailer does not match because of its "s".
    const std::string mark = "%%Page: " + std::to_string(page) + " ";
    const std::size_t start = job.find(mark);
    const std::size_t end = job.find("%%EndPageSetup", start);
    return start == std::string::npos ? std::string() : job.substr(start, end - start);
}

// An association list of the configuration: value keys (id 0) to the values (adopted).
MAssociationList* associations(std::int32_t id,
                               std::vector<std::pair<std::int16_t, MPersistent*>> rows) {
    auto* list = new MAssociationList(id);
    for (auto& [key, value] : rows) {
        list->insert(new MPersistentAssociation(new GValueAttribute(key, 0), value));
    }
    return list;
}

// Wraps each text in a string attribute of id 0 and leaves the pairing with the keys to
// associations, so both kinds of list have the same shape.
MAssociationList* strings(std::int32_t id, std::vector<std::pair<std::int16_t, const char*>> rows) {
    std::vector<std::pair<std::int16_t, MPersistent*>> values;
    for (auto& [key, text] : rows) {
        values.emplace_back(key, new GStringAttribute(std::string(text), 0));
    }
    return associations(id, values);
}

// Compares the fixed parts of the smallest job piece by piece: first line, device requests, the
// join from setup to page to trailer, and the last lines. The long string spans the section
// borders on purpose, so anything written between the end of the setup and the page, or between
// the page and the trailer, fails the test.
TEST_F(PostScriptWriterTest, OnePageJobHasItsSetupPageAndTrailer) {
    const std::string job = onePageJob();
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(job.rfind("%!PS-Adobe-3.0\r\n", 0), 0u);
    EXPECT_EQ(setupBlock(job), kSetupBlock);
    EXPECT_TRUE(has(job, "%%Title: Report\r\n"));
    EXPECT_TRUE(has(job, "/pagegstatesave gstate def\r\n%%EndSetup\r\n" + kPageOne +
                             "%%Trailer\r\n"
                             "%%BoundingBox: 0 0 612 792\r\n"));
    const std::string end = "end\r\nend\r\n" + kTrailerEnd;
    EXPECT_EQ(job.substr(job.size() - end.size()), end);
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
    // The channel's page is ended only when the job ends.
    const std::vector<std::string>& calls = channel.calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startPage"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "endPage"), 0);
    EXPECT_EQ(writer->documentStarted(), 0);
    EXPECT_EQ(writer->outputMode(), GPostScript::kNoOutput);
    EXPECT_EQ(writer->pagesStarted(), 1u);
}

// A page end alone does not end the channel's page; the next page start does that before it opens
// its own. Three pages therefore give three startPage calls but two endPage calls, and the last
// page stays open when the calls are listed.
TEST_F(PostScriptWriterTest, EveryLaterPageEndsTheChannelsPageFirst) {
    startWriter();
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(send(pageStart()), 0);
        ASSERT_EQ(sendPageEnd(), 0);
    }
    ASSERT_EQ(sendEnd(), 0);
    std::vector<std::string> pages;
    for (const std::string& call : channel.calls) {
        if (call == "startPage" || call == "endPage") {
            pages.push_back(call);
        }
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"startPage", "endPage", "startPage", "endPage",
                                               "startPage"}));
    const std::string job = text();
    EXPECT_TRUE(has(job, "%%Page: 3 3\r\n"));
    EXPECT_TRUE(has(job, "%%Pages: 3\r\n"));
    // The document setup goes out once, with the first page, however many pages follow.
    EXPECT_EQ(count(job, "%%BeginSetup"), 1);
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
}

// Ctrl-D is the byte 0x04, and the binary quoting starts with 0x01 and "M". When a job has both,
// the Ctrl-D comes first, outside the quoted part. The quoting starts only where the ASCII setting
// is 0; both an absent setting and 1 leave the job plain.
TEST_F(PostScriptWriterTest, ControlDAroundTheJobAndBinaryQuotingStart) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        const char* start;
        bool trailingCtrlD;
    };
    std::vector<Case> cases;
    cases.push_back({"no Ctrl-D", {}, "%!PS", false});
    cases.push_back({"577 = 1", {new GValueAttribute(1, kLeadingCtrlDId)}, "\x04%!PS", false});
    cases.push_back(
        {"binary after Ctrl-D",
         {new GValueAttribute(1, kLeadingCtrlDId), new GValueAttribute(0, kAsciiOnlyId)},
         "\x04\x01M%!PS",
         false});
    cases.push_back(
        {"binary without Ctrl-D", {new GValueAttribute(0, kAsciiOnlyId)}, "\x01M%!PS", false});
    cases.push_back(
        {"574 = 1 stays ASCII",
         {new GValueAttribute(1, kLeadingCtrlDId), new GValueAttribute(1, kAsciiOnlyId)},
         "\x04%!PS",
         false});
    cases.push_back({"578 = 1", {new GValueAttribute(1, kTrailingCtrlDId)}, "%!PS", true});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        newChannel();
        const std::string job = onePageJob(c.settings);
        EXPECT_EQ(job.rfind(c.start, 0), 0u);
        // Checked in every case, so a leading Ctrl-D must not bring a trailing one with it.
        EXPECT_EQ(job.back() == '\x04', c.trailingCtrlD);
    }
}

TEST_F(PostScriptWriterTest, SetupStringsFromTheConfigurationOrTheNegativeImage) {
    // A function rather than a value, so that each of the two jobs gets list objects of its own.
    const auto configuration = [] {
        return std::vector<MPersistent*>{
            strings(kFirstSetupStringsId, {{1, "<< /First 1 >> setpagedevice"}}),
            strings(kSecondSetupStringsId, {{4, "<< /Second 4 >> setpagedevice"}})};
    };
    // The values are keys into the two lists: 1 picks the "/First 1" text and 4 the "/Second 4"
    // text, which go out in that order ahead of the colour model.
    const std::vector<MPersistent*> chosen = {new GValueAttribute(1, kFirstSetupLineId),
                                              new GValueAttribute(4, kSecondSetupLineId)};
    const std::string plain = onePageJob(chosen, configuration());
    EXPECT_TRUE(has(plain, "%%BeginSetup\r\n<< /First 1 >> setpagedevice\r\n"
                           "<< /Second 4 >> setpagedevice\r\n"
                           "<</ProcessColorModel /DeviceGray>> setpagedevice\r\n"));
    EXPECT_FALSE(has(plain, "settransfer"));

    newChannel();
    // The negative image wins over two other settings. Its own two lines take the place of the
    // chosen strings, and the job turns gray although colour space 0 by itself asks for
    // DeviceCMYK. The transfer function maps a gray value v to 1 - v, and erasepage then paints
    // the page through it.
    const std::string negative = onePageJob(
        {new GValueAttribute(1, kFirstSetupLineId), new GValueAttribute(4, kSecondSetupLineId),
         new GValueAttribute(0, kColorSpaceId), new GValueAttribute(1, kNegativeImageId)},
        configuration());
    EXPECT_TRUE(has(negative, "%%BeginSetup\r\n<< /CMYKInkSet 0 >> setpagedevice\r\n"
                              "<< /SpotColorMatching false >> setpagedevice\r\n"
                              "<</ProcessColorModel /DeviceGray>> setpagedevice\r\n"));
    EXPECT_FALSE(has(negative, "/First"));
    EXPECT_TRUE(has(negative, "{1 exch sub} settransfer erasepage\r\n"));
    EXPECT_EQ(writer->colorMode(), 0);
}

TEST_F(PostScriptWriterTest, DocumentSettingsBecomeOptionsAndRequests) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    std::vector<Case> cases;
    cases.push_back({"colour output",
                     {new GValueAttribute(0, kColorSpaceId)},
                     {"<</ProcessColorModel /DeviceCMYK>> setpagedevice"},
                     {}});
    cases.push_back({"error handler",
                     {new GValueAttribute(1, kErrorHandlerId)},
                     {"%%BeginResource: file QX_PS_ErrorHandler", "languagelevel where"},
                     {}});
    // The matrix sends x to 612 - x, so the left edge lands on the right one and the image stays
    // on a sheet 612 points wide.
    cases.push_back({"mirror",
                     {new GValueAttribute(1, kMirrorImageId)},
                     {"AF\r\n[-1 0 0 1 612 0] concat\r\n"},
                     {}});
    cases.push_back({"quality, EconoMode, duplex, REt",
                     {new GValueAttribute(2, kBitsPerPixelId), new GValueAttribute(1, kEconomodeId),
                      new GValueAttribute(1, kDuplexId), new GValueAttribute(0, kEnhancementId)},
                     {"/PreRenderingEnhance true", "/EconoMode true", "/Duplex true /Tumble true",
                      "/PostRenderingEnhance false"},
                     {}});
    cases.push_back({"copies 3",
                     {new GValueAttribute(3, kCopiesId)},
                     {"/NumCopies 3\r\n/Collate true\r\n"},
                     {}});
    // A count below zero drops the NumCopies key but still writes Collate as false; 3 copies write
    // both keys, with Collate true.
    cases.push_back({"negative copies",
                     {new GValueAttribute(-2, kCopiesId)},
                     {"/Collate false"},
                     {"/NumCopies"}});
    cases.push_back(
        {"edge to edge", {new GValueAttribute(1, kEdgeToEdgeId)}, {"/ExtendedPrintArea true"}, {}});
    cases.push_back({"edge to edge negative",
                     {new GValueAttribute(-1, kEdgeToEdgeId)},
                     {},
                     {"/ExtendedPrintArea"}});
    cases.push_back(
        {"printer halftone", {new GValueAttribute(1, kPrinterHalftoneId)}, {}, {"setscreen"}});
    // Angle and frequency are in tenths: 300 gives 30.0 and 850 gives 85.0. currentscreen pushes
    // the old frequency, angle and spot procedure on top of the new pair; the first "exch pop"
    // drops the old angle, the second the old frequency. setscreen then gets the new frequency and
    // angle with the printer's own spot procedure.
    cases.push_back(
        {"halftone of the job",
         {new GValueAttribute(0, kPrinterHalftoneId), new GValueAttribute(300, kScreenAngleId),
          new GValueAttribute(850, kScreenFrequencyId)},
         {"85.0 30.0 currentscreen exch pop exch pop setscreen\r\n"},
         {}});
    // The 16 bits are read as unsigned before the division by ten: -1 becomes 65535 and is written
    // as 6553.5, while 32767 gives 3276.7.
    cases.push_back(
        {"halftone at the limits",
         {new GValueAttribute(2, kPrinterHalftoneId), new GValueAttribute(-1, kScreenAngleId),
          new GValueAttribute(32767, kScreenFrequencyId)},
         {"3276.7 6553.5 currentscreen"},
         {}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        newChannel();
        const std::string job = onePageJob(c.settings);
        for (const std::string& part : c.present) {
            EXPECT_TRUE(has(job, part)) << part;
        }
        for (const std::string& part : c.absent) {
            EXPECT_FALSE(has(job, part)) << part;
        }
        EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
    }
}

// The two resolutions count only as a pair. If either is missing, zero or negative, both fall back
// to 600, so x = 300 without a usable y still gives 600 x 600. The scale follows the result: 72 /
// 300 = .24 is written as .2399.
TEST_F(PostScriptWriterTest, ResolutionsOfZeroOrBelowCountAsAbsent) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> members; // of 249; none: 249 absent
        bool group;
        std::uint16_t x;
        std::uint16_t y;
        const char* scale;
    };
    std::vector<Case> cases;
    cases.push_back({"absent", {}, false, 600, 600, ".1199 -.1199 AC"});
    cases.push_back({"without members", {}, true, 600, 600, ".1199 -.1199 AC"});
    cases.push_back(
        {"300 x 300",
         {new GValueAttribute(300, kXResolutionId), new GValueAttribute(300, kYResolutionId)},
         true,
         300,
         300,
         ".2399 -.2399 AC"});
    cases.push_back({"without y",
                     {new GValueAttribute(300, kXResolutionId)},
                     true,
                     600,
                     600,
                     ".1199 -.1199 AC"});
    cases.push_back(
        {"x of 0",
         {new GValueAttribute(0, kXResolutionId), new GValueAttribute(300, kYResolutionId)},
         true,
         600,
         600,
         ".1199 -.1199 AC"});
    cases.push_back(
        {"negative y",
         {new GValueAttribute(300, kXResolutionId), new GValueAttribute(-300, kYResolutionId)},
         true,
         600,
         600,
         ".1199 -.1199 AC"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        newChannel();
        std::vector<MPersistent*> settings;
        if (c.group) {
            settings.push_back(composite(kResolutionId, c.members));
        }
        const std::string job = onePageJob(settings);
        EXPECT_EQ(writer->xResolution(), c.x);
        EXPECT_EQ(writer->yResolution(), c.y);
        EXPECT_TRUE(
            has(job, "/HWResolution [" + std::to_string(c.x) + " " + std::to_string(c.y) + "]"));
        // The offset keeps its 150 100 in dots at either resolution; only the scale in front of it
        // changes.
        EXPECT_TRUE(has(job, std::string("AE\r\n") + c.scale + "\r\n150 100 AE"));
    }
}

// Setting 0 is the one that leads to mode 8; a setting of 8 is not passed on but falls under
// "other" and gives 1, as does a negative value. The force-bitmaps flag changes the outcome for 0
// from 8 to 1.
TEST_F(PostScriptWriterTest, TrueTypeDownloadModeAndOtherFontSettings) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        std::uint32_t flags;
        std::int16_t mode;
    };
    std::vector<Case> cases;
    cases.push_back({"absent: the table's other", {}, 0, 1});
    cases.push_back(
        {"0 without a resolution value", {new GValueAttribute(0, kTrueTypeDownloadId)}, 0, 8});
    cases.push_back({"2", {new GValueAttribute(2, kTrueTypeDownloadId)}, 0, 2});
    cases.push_back({"8 is other", {new GValueAttribute(8, kTrueTypeDownloadId)}, 0, 1});
    cases.push_back({"negative", {new GValueAttribute(-7, kTrueTypeDownloadId)}, 0, 1});
    cases.push_back(
        {"force bitmaps", {new GValueAttribute(0, kTrueTypeDownloadId)}, 0x40000000, 1});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the writer starts and in every case, so the flag of one case does not reach
        // the next.
        core.setFlags(c.flags);
        startWriter(c.settings);
        EXPECT_EQ(writer->trueTypeDownloadMode(), c.mode);
        EXPECT_EQ(writer->forceBitmapFonts(), c.flags != 0 ? 1 : 0);
        EXPECT_EQ(writer->residentFontRestriction(), 2);
    }
    // The restriction is 2 when its setting is absent; a given value is kept as it is, even a
    // negative one.
    startWriter({new GValueAttribute(-5, kResidentFontsOnlyId)});
    EXPECT_EQ(writer->residentFontRestriction(), -5);
}

// One setting feeds two values that differ at the edges. ascii85Data() is 0 for the setting 0 and
// 1 otherwise, also when it is absent; the library's ascii85 is true for exactly 1. So 5 gives 1
// and false. In the image tests, setting 0 also goes with hexadecimal data that is not run-length
// coded.
TEST_F(PostScriptWriterTest, Ascii85ChoiceAndPatternScaling) {
    startWriter();
    EXPECT_EQ(writer->ascii85Data(), 1);
    EXPECT_FALSE(writer->library()->ascii85);
    EXPECT_EQ(writer->patternScaling(), 1);
    startWriter({new GValueAttribute(0, kAscii85Id), new GValueAttribute(0, kScaledResolutionId)});
    EXPECT_EQ(writer->ascii85Data(), 0);
    EXPECT_FALSE(writer->library()->ascii85);
    EXPECT_EQ(writer->patternScaling(), 0);
    startWriter({new GValueAttribute(1, kAscii85Id)});
    EXPECT_EQ(writer->ascii85Data(), 1);
    EXPECT_TRUE(writer->library()->ascii85);
    startWriter({new GValueAttribute(5, kAscii85Id)});
    EXPECT_EQ(writer->ascii85Data(), 1);
    EXPECT_FALSE(writer->library()->ascii85);
}

// The job runs at 600 dpi. With 300, 600 and 1200 on offer the exact match is taken; with 300 and
// 1200 the last in the list is, not the nearest. Without a list there is no matrix, so callers
// must expect null.
TEST_F(PostScriptWriterTest, DitherMatrixOfTheJobsResolutionElseTheLast) {
    // Static, so that the lambda below can use it without a capture.
    static const std::uint8_t cells[] = {1};
    const auto matrices = [](std::vector<std::uint16_t> resolutions) {
        auto* list = new MPersistentComposite(kDitherMatricesId);
        for (std::uint16_t resolution : resolutions) {
            list->insert(new GDitherMatrix(1, 1, cells, resolution));
        }
        return list;
    };
    startWriter({}, {matrices({300, 600, 1200})});
    ASSERT_NE(writer->ditherMatrix(), nullptr);
    EXPECT_EQ(writer->ditherMatrix()->xResolution(), 600);
    startWriter({}, {matrices({300, 1200})});
    ASSERT_NE(writer->ditherMatrix(), nullptr);
    EXPECT_EQ(writer->ditherMatrix()->xResolution(), 1200);
    startWriter();
    EXPECT_EQ(writer->ditherMatrix(), nullptr);
}

// The tray map turns a paper source into a printer value: 1 gives MediaPosition 2, 4 gives 253,
// which asks for manual feed and position 3, and 5 gives 255, which asks for no position. Source 9
// is not in the map and asks for none either. The five pages run in one job because a page
// requests what differs from the state before it.
TEST_F(PostScriptWriterTest, PageCopiesOrientationAndTray) {
    startWriter({new GValueAttribute(3, kCopiesId)},
                {associations(kPdlTrayMapId, {{1, new GValueAttribute(2, 0)},
                                              {4, new GValueAttribute(253, 0)},
                                              {5, new GValueAttribute(255, 0)}})});
    const auto page = [&](std::vector<MPersistent*> settings) {
        settings.push_back(letter());
        settings.push_back(pageTransform());
        EXPECT_EQ(send(pageStart(settings)), 0);
        EXPECT_EQ(sendPageEnd(), 0);
    };
    page({new GValueAttribute(1, kPaperSourceId)});
    page({new GValueAttribute(1, kPaperSourceId), new GValueAttribute(2, kPageCopiesId)});
    page({new GValueAttribute(4, kPaperSourceId), new GValueAttribute(90, kOrientationId)});
    page({new GValueAttribute(5, kPaperSourceId), new GValueAttribute(45, kOrientationId)});
    page({new GValueAttribute(9, kPaperSourceId), new GValueAttribute(180, kOrientationId)});
    ASSERT_EQ(sendEnd(), 0);
    const std::string job = text();
    EXPECT_TRUE(has(setupBlock(job),
                    "/ManualFeed false\r\n/MediaPosition 2\r\n/NumCopies 3\r\n/Collate true\r\n"));
    // The first page's requests went out with the document setup, so its own setup has none.
    EXPECT_FALSE(has(pageSetup(job, 1), "setpagedevice"));
    EXPECT_TRUE(
        has(pageSetup(job, 2), "[{\r\n<</NumCopies 2\r\n/Collate false\r\n>> setpagedevice"));
    EXPECT_TRUE(has(pageSetup(job, 3),
                    "/PageSize [792 612] /ImagingBBox null\r\n/ManualFeed true\r\n"
                    "/MediaPosition 3\r\n"));
    // The landscape PageSize turns the sheet: no rotation.
    EXPECT_TRUE(has(job, "%%EndPageSetup\r\nAF\r\n0 612 AE\r\n.1199 -.1199 AC\r\n"));
    // An angle of 45 counts as upright, and the size is requested again because page 3 had turned
    // the sheet.
    EXPECT_TRUE(has(pageSetup(job, 4), "/PageSize [612 792]"));
    EXPECT_FALSE(has(pageSetup(job, 4), "MediaPosition"));
    EXPECT_FALSE(has(pageSetup(job, 5), "MediaPosition"));
    // For 180 degrees the sheet keeps its size: the origin moves to the lower right corner, x =
    // 612 and y = 0, and the axes turn there.
    EXPECT_TRUE(has(job, "%%EndPageSetup\r\nAF\r\n612 0 AE\r\n180 AD\r\n"));
    // The writer remembers the paper source as the page gave it, here 9, and not a mapped value.
    EXPECT_EQ(writer->lastTray(), 9);
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
}

TEST_F(PostScriptWriterTest, MediaTypeOnChangeAndPageSizeFromTheMedia) {
    startWriter();
    const auto page = [&](GMedia* media) {
        EXPECT_EQ(send(pageStart({media})), 0);
        EXPECT_EQ(sendPageEnd(), 0);
    };
    // Two equal pages in a row show that the type is requested only when it changes. Its
    // parentheses are escaped, since they delimit strings in PostScript.
    page(letter("Glossy (heavy)"));
    page(letter("Glossy (heavy)"));
    // A4 at 300 dpi: 2480 x 3508 dots.
    page(new GMedia("A4", {2480, 3508}, {2400, 3400}, {40, 54}, 0, 9, 300, 300, kDefaultMediaId, 0,
                    nullptr, "Plain"));
    ASSERT_EQ(sendEnd(), 0);
    const std::string job = text();
    // The first page's requests go out with the document setup.
    EXPECT_TRUE(has(setupBlock(job), "/MediaType (Glossy \\(heavy\\))\r\n"));
    EXPECT_FALSE(has(pageSetup(job, 2), "MediaType"));
    // Dots become points rounded to the nearest: 2480 / 300 * 72 = 595.2 gives 595, and 3508 / 300
    // * 72 = 841.92 gives 842.
    EXPECT_TRUE(
        has(pageSetup(job, 3), "/PageSize [595 842] /ImagingBBox null\r\n/MediaType (Plain)\r\n"));
    EXPECT_EQ(writer->lastMediaType(), "Plain");
    // Width and height are the largest over all pages, each taken by itself: 612 from the letter
    // pages and 842 from the A4 page, though no sheet has both.
    EXPECT_TRUE(has(job, "%%BoundingBox: 0 0 612 842\r\n"));
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
}

// The number stored with a listed size decides: below 0x4000 the page size is turned with the
// page, at 0x4000 or more it stays portrait, as it does for a size that is not listed. The id
// 0x4100 is looked up as 0x4000, whose entry holds 12, so it is turned. At 270 degrees a portrait
// request is 612 wide and a turned one 792.
TEST_F(PostScriptWriterTest, PortraitPageSizeByTheSizeList) {
    struct Case {
        const char* name;
        std::int16_t sizeId;
        bool portrait;
    };
    const Case cases[] = {
        {"size not listed", 2, true},
        {"listed below 0x4000", 1, false},
        {"listed at 0x4000 or more", 7, true},
        {"custom size counts as the first", 0x4100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newChannel();
        startWriter({},
                    {associations(kSupportedSizesId, {{1, new GSelectionString("LETTER", 2)},
                                                      {7, new GSelectionString("CUSTOM", 0x4000)},
                                                      {0x4000, new GValueAttribute(12, 0)}})});
        GMedia* media = new GMedia("sheet", {5100, 6600}, {4800, 6400}, {150, 100}, 0, c.sizeId,
                                   600, 600, kDefaultMediaId, 0, nullptr, nullptr);
        ASSERT_EQ(send(pageStart({media, new GValueAttribute(1, kPortraitPageSizeId),
                                  new GValueAttribute(270, kOrientationId)})),
                  0);
        EXPECT_EQ(writer->library()->portraitPageSize, c.portrait);
        EXPECT_EQ(writer->library()->requests.pageWidth, c.portrait ? 612 : 792);
    }
}

TEST_F(PostScriptWriterTest, PageStringsOfTheColourControl) {
    const auto configuration = [] {
        return std::vector<MPersistent*>{
            strings(kColourMapListId, {{1, "1 map"}, {2, "2 map"}, {3, "3 map"}, {9, "9 map"}}),
            strings(kHalftoneListId, {{4, "4 ht"}, {5, "5 ht"}, {6, "6 ht"}})};
    };
    // The arguments alternate between a key of the colour map list and one of the halftone list.
    // Base 1 gives 1, 4, 2, 5, 3, 6, all of them listed. Base 9 gives 9, 12, 10, 13, 11, 14, of
    // which only 9 is listed; each of the other five leaves an empty line, so six lines go out
    // either way.
    const auto control = [](std::int32_t id, std::uint16_t base) {
        return new GTintwiseAttribute(id, base, base + 3, base + 1, base + 4, base + 2, base + 5);
    };
    struct Case {
        const char* name;
        std::int16_t choice;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"the job's control", 0, "1 map\r\n4 ht\r\n2 map\r\n5 ht\r\n3 map\r\n6 ht\r\n",
         "1 map\r\n4 ht\r\n"},
        {"choice 10: the default on the first page", 10, "9 map\r\n\r\n\r\n\r\n\r\n\r\n",
         "1 map\r\n4 ht\r\n"},
        {"choice 9: the default after the first page", 9, "1 map\r\n4 ht\r\n", "9 map\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newChannel();
        startWriter({control(kTintwiseSettingsId, 1), control(kColourControlDefaultId, 9),
                     new GValueAttribute(c.choice, kColourControlChoiceId)},
                    configuration());
        for (int page = 0; page < 2; ++page) {
            ASSERT_EQ(send(pageStart()), 0);
            ASSERT_EQ(sendPageEnd(), 0);
        }
        const std::string job = text();
        EXPECT_TRUE(has(pageSetup(job, 1), std::string("gsave\r\n") + c.first));
        EXPECT_TRUE(has(pageSetup(job, 2), std::string("gsave\r\n") + c.second));
    }
}

// The failure shows up in the answer to the command whose write failed, here the page end, and
// then never again: the later commands answer 0. The channel gets no third write, even though a
// second page and the document end follow.
TEST_F(PostScriptWriterTest, FailingSecondWriteIsAnsweredOnceAndSilencesTheChannel) {
    channel.failingRawWrite = 2;
    channel.rawWriteStatus = 0x1234;
    startWriter();
    std::vector<std::int16_t> answers;
    answers.push_back(send(pageStart()));
    answers.push_back(sendPageEnd());
    answers.push_back(send(pageStart()));
    answers.push_back(sendPageEnd());
    answers.push_back(sendEnd());
    // The job header fills the first buffer; the page end writes the second.
    EXPECT_EQ(answers, (std::vector<std::int16_t>{0, 0x1234, 0, 0, 0}));
    EXPECT_EQ(channel.rawWrites, 2u);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "pageBreak"), 1);
    EXPECT_EQ(writer->writeEnabled(), 0);
}

// The buffer fills and its write fails inside a path's members: the path, or the clip to it,
// answers the failure once.
TEST_F(PostScriptWriterTest, FailingWriteInsideAPathIsAnsweredByThePathOrItsClip) {
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clip to path" : "path");
        newChannel();
        channel.failingRawWrite = 2;
        channel.rawWriteStatus = 0x1234;
        startWriter();
        ASSERT_EQ(send(pageStart()), 0);
        // Pins down the starting point: one write is done, so the second, failing one has to come
        // from the path's members. The 2000 rectangles are there to fill the buffer before the
        // path ends.
        ASSERT_EQ(channel.rawWrites, 1u);
        auto* path = new GPathGraphic();
        for (int i = 0; i < 2000; ++i) {
            path->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
        }
        std::vector<std::int16_t> answers;
        if (clip) {
            // The clip is applied to the writer directly instead of being sent, so its result is
            // narrowed to the type of the other answers.
            GClipToPath region(path, 1, 2, 0);
            answers.push_back(static_cast<std::int16_t>(region.applyToPeripheral(*writer)));
        } else {
            answers.push_back(send(GCommandPtr(path)));
        }
        answers.push_back(sendPageEnd());
        answers.push_back(sendEnd());
        EXPECT_EQ(answers, (std::vector<std::int16_t>{0x1234, 0, 0}));
        EXPECT_EQ(channel.rawWrites, 2u);
    }
}

// The writer is made without the fixture's channel, so it gets one from the layer when the
// document starts; the fixture's own channel must stay untouched. The page line has to be among
// the bytes, which shows that buffered output goes out before the channel is aborted.
TEST_F(PostScriptWriterTest, AbortFlushesAStartedDocumentAndAbortsTheChannel) {
    StandInChannel& own = channel;
    writer = makeWriter();
    auto* start =
        new GDocumentStart("Report", "job", "LPT1:", &core, new GState(kDocumentSetId), 0);
    ASSERT_EQ(send(GCommandPtr(start)), 0);
    ASSERT_EQ(send(pageStart()), 0);
    ASSERT_EQ(send(GCommandPtr(new GJobAbort())), 0);
    ASSERT_EQ(layer.madeChannels.size(), 1u);
    StandInChannel& made = *layer.madeChannels[0];
    EXPECT_TRUE(has(std::string(made.bytes.begin(), made.bytes.end()), "%%Page: 1 1"));
    EXPECT_EQ(made.calls.back(), "abort");
    EXPECT_EQ(writer->documentStarted(), 0);
    EXPECT_TRUE(own.calls.empty());
    // Without a started document nothing is written.
    const std::size_t writes = made.rawWrites;
    // The first abort ended the document, so a second one succeeds and leaves the count of writes
    // as it was.
    ASSERT_EQ(send(GCommandPtr(new GJobAbort())), 0);
    EXPECT_EQ(made.rawWrites, writes);
}

} // namespace
