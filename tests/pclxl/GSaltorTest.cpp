/*
 * Drives a GSaltor writer with document, page, path and pass-through commands and compares the
 * bytes and calls that reach a recording channel with hand-worked expectations. A typical case
 * builds a writer from configuration settings, sends a document start carrying its own settings,
 * sends further commands and closes with an end or an abort. The start's output stays in the
 * writer's stream buffer until something forces it out, so the recorded call lists depend on when
 * that happens as well as on the content. Cases that pass no channel use the one the driver layer
 * makes, while the others hand in a local StandInChannel that must outlive the job. Later groups
 * cover the stored form, copying, add-on peripherals and the release of downloaded fonts.
 */
#include "pclxl/GSaltor.h"
#include "foundation/SettingIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GClipToPath.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GAttributeComposite.h"
#include "pclxl/PclxlClasses.h"
#include "pclxl/XLVendorUnique.h"
#include "tests/pclxl/WriterJobFixture.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/DownloadStateDoubles.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/TestPeripheral.h"
#include "tests/support/TestServicesFactory.h"

namespace {
// The closing line feed matters: headerLine and afterHeader split the channel bytes at the first
// 0x0A, and the sizes of the expected writes count it.
const std::string kHeader = ") QX-PCL XL;2;0;Comment Printer driver stream Version 4.2.1.8\n";
// BeginSession 600 x 600, inch, ErrorReport 3; OpenDataSource default source, low byte first.
const char* kSessionStart =
    "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41 C0 00 F8 88 C0 01 F8 82 48";

// The channel writes of a session start alone, of a whole empty job, and of a session start
// followed by the manual-duplex marker.
const std::string kStartWrite = "rawWrite " + std::to_string(kHeader.size() + 25);
// 25 bytes of session start plus the two closing bytes 49 42 make 27. The marker write adds 126
// bytes to the 25 instead, because the session is still open at that point.
const std::string kJobWrite = "rawWrite " + std::to_string(kHeader.size() + 27);
const std::string kMarkerWrite = "rawWrite " + std::to_string(kHeader.size() + 25 + 126);

// Joins header text and binary operators into one vector, so a test can compare the whole channel
// content at once and catch stray bytes between the two parts.
std::vector<std::uint8_t> concat(const std::string& text, const std::vector<std::uint8_t>& tail) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Builds a setting list around raw pointers made by the caller. An empty member list is valid and
// gives a composite without entries, which the resolution cases use.
GAttributeComposite* composite(std::int32_t id, std::vector<MPersistent*> members) {
    auto* list = new GAttributeComposite(id);
    for (MPersistent* member : members) {
        list->insert(member);
    }
    return list;
}

// A writer that records the fonts it is asked to delete on the printer.
class FontDeletingWriter : public GSaltor {
public:
    using GSaltor::GSaltor;
    // Notes the name first and then lets the base do its normal work, so the recording changes
    // neither the status nor the printer memory accounting.
    std::int16_t deleteFont(const std::string& downloadName) override {
        deleted.push_back(downloadName);
        return GSaltor::deleteFont(downloadName);
    }
    // Names in the order of the calls, including repeats, so that both a wrong order and a double
    // deletion show up.
    std::vector<std::string> deleted;
};

// The line feed is part of the result. Without one the whole input is returned, and the test on
// end keeps the iterator from stepping past the last byte.
std::string headerLine(const std::vector<std::uint8_t>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0x0A});
    return std::string(bytes.begin(), end == bytes.end() ? end : end + 1);
}

// The bytes after the header line.
std::vector<std::uint8_t> afterHeader(const std::vector<std::uint8_t>& bytes) {
    // Gives an empty vector when there is no line feed, by the same guard as in headerLine.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0x0A});
    return std::vector<std::uint8_t>(end == bytes.end() ? end : end + 1, bytes.end());
}
} // namespace

// The smallest job: the start and the end leave in a single write, since nothing in between forces
// the buffer out. The started flag is 1 between the two and returns to 0 at the end.
TEST_F(WriterJobTest, EmptyDocumentWritesHeaderSessionAndEnd) {
    auto writer = makeWriter();
    ASSERT_EQ(send(*writer, documentStart()), 0);
    EXPECT_EQ(writer->documentStarted(), 1);
    ASSERT_EQ(sendEnd(*writer), 0);
    StandInChannel& channel = madeChannel();
    EXPECT_EQ(channel.bytes, concat(kHeader, hexBytes(std::string(kSessionStart) + " 49 42")));
    // The whole call list is compared because the order counts: the channel is opened before the
    // first write, and the page break follows the write and precedes the close.
    EXPECT_EQ(channel.calls,
              (std::vector<std::string>{"open Report", kJobWrite, "pageBreak", "close"}));
    EXPECT_EQ(layer.channelRequests, std::vector<std::string>{"7:LPT1:"});
    EXPECT_EQ(writer->documentStarted(), 0);
    EXPECT_EQ(writer->sideCounter(), 0);
}

// The configured 3 and 0 appear in the header as 3;0 even with false as the last argument of
// documentStart. The channel comes with the command, so its opening and closing are left to
// whoever supplied it.
TEST_F(WriterJobTest, WithoutPrintDriverTheHeaderAnnouncesClassTwo) {
    auto writer =
        makeWriter({new GValueAttribute(3, kClassMajorId), new GValueAttribute(0, kClassMinorId)});
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel, false)), 0);
    sendEnd(*writer);
    EXPECT_EQ(headerLine(channel.bytes),
              ") QX-PCL XL;3;0;Comment Printer driver stream Version 4.2.1.8\n");
    // The command's channel is neither opened nor closed by the writer.
    EXPECT_FALSE(writer->ownsOutputChannel());
    // Counts single call names instead of comparing the list, so the check is about open and close
    // and leaves the number of writes free.
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "close"), 0);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "open Report"), 0);
}

// Both settings are needed for 3;0. One missing half, or the application flag, brings the
// announced class back to 2;0, while a complete 2 and 1 is announced unchanged.
TEST_F(WriterJobTest, ProtocolClassFromConfigurationAndApplicationFlags) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> configured; // 561 and 562 when given
        std::uint32_t appFlags;
        const char* classText;
        bool supports30;
    };
    const Case cases[] = {
        {"3.0 configured", {3, 0}, 0, ";3;0;", true},
        {"application flag 0x2000", {3, 0}, 0x2000, ";2;0;", false},
        {"562 missing", {3}, 0, ";2;0;", false},
        {"2.1 configured", {2, 1}, 0, ";2;1;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each pass because core is shared by the writers of the loop. Without it the
        // 0x2000 of the second case would leak into the third.
        core.setFlags(c.appFlags);
        std::vector<MPersistent*> settings;
        for (std::size_t i = 0; i < c.configured.size(); ++i) {
            // The position decides the id: index 0 becomes 561 and index 1 becomes 562. The list
            // {3} therefore leaves 562 absent.
            settings.push_back(new GValueAttribute(c.configured[i], 561 + std::int32_t(i)));
        }
        auto writer = makeWriter(settings);
        StandInChannel channel;
        ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
        sendEnd(*writer);
        // Searching for the class text joined to "Comment" ties the match to the class fields in
        // front of the comment.
        EXPECT_NE(headerLine(channel.bytes).find(std::string(c.classText) + "Comment"),
                  std::string::npos);
        EXPECT_EQ(writer->supportsLanguageVersion(3, 0) != 0, c.supports30);
        // Version 2.0 is answered with 1 in each case, also for a writer that announces 2;1 or
        // 3;0, so a higher class includes the lower one.
        EXPECT_EQ(writer->supportsLanguageVersion(2, 0), 1);
        // With 1130 absent the comment check looks for '!'.
        EXPECT_EQ(writer->checkCommentText("a!b"), 1);
        EXPECT_EQ(writer->checkCommentText("ab"), 0);
    }
}

// With the value 1 the text itself no longer counts: "ab" passes for class 3 and "a!b" fails
// without it. The value 2 goes back to looking for the '!'. No job is started, so the answers come
// from the configuration alone.
TEST_F(WriterJobTest, CommentCheckWithMode1130AsksForClassThree) {
    auto modern =
        makeWriter({new GValueAttribute(1, kCommentModeId), new GValueAttribute(3, kClassMajorId),
                    new GValueAttribute(0, kClassMinorId)});
    EXPECT_EQ(modern->checkCommentText("ab"), 1);
    auto older = makeWriter({new GValueAttribute(1, kCommentModeId)});
    EXPECT_EQ(older->checkCommentText("a!b"), 0);
    auto otherMode = makeWriter({new GValueAttribute(2, kCommentModeId)});
    EXPECT_EQ(otherMode->checkCommentText("a!b"), 1);
}

// The part of the setting from its first semicolon on is appended to the fixed text. For "Build
// 7;Office;x" that drops "Build 7" and keeps ";Office;x". A setting without a semicolon adds
// nothing, and the version text of the default header is gone as well.
TEST_F(WriterJobTest, HeaderCommentFromSetting956) {
    struct Case {
        const char* setting;
        const char* comment;
    };
    const Case cases[] = {
        {"Build 7;Office;x", " Printer driver stream ;Office;x"},
        {"no semicolon", " Printer driver stream"},
        {"", " Printer driver stream"},
        {"ends;", " Printer driver stream ;"},
        // A line break in the setting cannot end the header line.
        {"a;b\r\nc", " Printer driver stream ;b  c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        auto writer = makeWriter();
        StandInChannel channel;
        ASSERT_EQ(send(*writer,
                       documentStart({new GStringAttribute(std::string(c.setting), kDriverTextId)},
                                     &channel)),
                  0);
        sendEnd(*writer);
        // The expected line is rebuilt in full, so the single space before the semicolon and the
        // two spaces that replace CR and LF are checked too.
        EXPECT_EQ(headerLine(channel.bytes),
                  std::string(") QX-PCL XL;2;0;Comment") + c.comment + "\n");
    }
}

TEST_F(WriterJobTest, PlainStreamHeaderHasAnEmptyComment) {
    auto writer = makeWriter();
    StandInChannel channel;
    send(*writer, documentStart({}, &channel));
    // Writes a second header into a stream that already has one from the start. The first has text
    // after "Comment", so the search for "Comment" directly followed by a line feed can match only
    // this one.
    writer->writeStreamHeader(1);
    sendEnd(*writer);
    const std::string all = text(channel.bytes);
    EXPECT_NE(all.find(") QX-PCL XL;2;0;Comment\n"), std::string::npos);
}

// Each case pins the beginning of the session start. 300 is hex 012C and appears as 2C 01 for both
// axes. A resolution list lacking the y value is ignored as a whole, so both axes stay at 600 (58
// 02). Error report 0 turns C0 03 into C0 01, while 1 and 9 both give the default C0 03.
TEST_F(WriterJobTest, SessionAttributesFromDocumentSettings) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        const char* sessionStart;
    };
    std::vector<Case> cases;
    cases.push_back({"resolution 300",
                     {composite(249, {new GValueAttribute(300, kXResolutionId),
                                      new GValueAttribute(300, kYResolutionId)})},
                     "D1 2C 01 2C 01 F8 89 C0 00 F8 86 C0 03 F8 8F 41"});
    cases.push_back({"resolution without y",
                     {composite(249, {new GValueAttribute(300, kXResolutionId)})},
                     "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41"});
    cases.push_back({"resolution without members",
                     {composite(249, {})},
                     "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41"});
    cases.push_back({"error report 0",
                     {new GValueAttribute(0, kErrorReportId)},
                     "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 01 F8 8F 41"});
    cases.push_back({"error report 1",
                     {new GValueAttribute(1, kErrorReportId)},
                     "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41"});
    cases.push_back({"error report 9",
                     {new GValueAttribute(9, kErrorReportId)},
                     "D1 58 02 58 02 F8 89 C0 00 F8 86 C0 03 F8 8F 41"});
    // A case's setting objects are created once and handed to a single start, so a case cannot be
    // run a second time with the same list.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = makeWriter();
        StandInChannel channel;
        ASSERT_EQ(send(*writer, documentStart(c.settings, &channel)), 0);
        sendEnd(*writer);
        const std::vector<std::uint8_t> body = afterHeader(channel.bytes);
        const std::vector<std::uint8_t> expected = hexBytes(c.sessionStart);
        // Must stay an ASSERT: the comparison below forms an iterator expected.size() bytes into
        // body, which would run past the end of a shorter one.
        ASSERT_GE(body.size(), expected.size());
        EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + expected.size()),
                  expected);
    }
}

TEST_F(WriterJobTest, VendorOperatorFollowsOpenDataSource) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({new GValueAttribute(5, kVendorId)}, &channel)), 0);
    sendEnd(*writer);
    TestOutputStream vendor;
    // The expected bytes come from the same function on a separate stream. The test thus fixes the
    // place of the operator, after 48 and before 49 42, and leaves its encoding open.
    xlVendorUnique2002(vendor.context, 5);
    const std::vector<std::uint8_t> vendorBytes = vendor.bytes();
    std::vector<std::uint8_t> expected = hexBytes(kSessionStart);
    expected.insert(expected.end(), vendorBytes.begin(), vendorBytes.end());
    expected.push_back(0x49);
    expected.push_back(0x42);
    EXPECT_EQ(afterHeader(channel.bytes), expected);
}

// Shows which setting wins for the raster compression. Setting 297 is taken as it is, here 7.
// Quality 1 replaces it by 4 and quality 2 gives 512. Quality 0 defers to 1012, where absent gives
// 4, 2 gives 512 and 5 leaves the 7 alone. Quality 3 also keeps the 7.
TEST_F(WriterJobTest, WriterFieldsFromDocumentSettings) {
    struct Case {
        const char* name;
        std::vector<MPersistent*> settings;
        std::int16_t colorOutput;
        std::int16_t compression;
        std::int16_t duplex;
    };
    std::vector<Case> cases;
    cases.push_back({"defaults", {}, 0, 1, 0});
    // The colour flag is inverted against the setting's number: colour space 0 switches colour
    // output to 1, while 2 leaves it at the default 0.
    cases.push_back({"colour space 0", {new GValueAttribute(0, kColorSpaceId)}, 1, 1, 0});
    cases.push_back({"colour space 2", {new GValueAttribute(2, kColorSpaceId)}, 0, 1, 0});
    cases.push_back({"compression 297", {new GValueAttribute(7, kCompressionId)}, 0, 7, 0});
    cases.push_back({"quality 1 without 1023",
                     {new GValueAttribute(7, kCompressionId), new GValueAttribute(1, kQualityId)},
                     0,
                     4,
                     0});
    cases.push_back({"quality 0, 1012 absent", {new GValueAttribute(0, kQualityId)}, 0, 4, 0});
    cases.push_back(
        {"quality 0, 1012 = 2",
         {new GValueAttribute(0, kQualityId), new GValueAttribute(2, kQualityCompressionId)},
         0,
         512,
         0});
    cases.push_back({"quality 0, 1012 = 5",
                     {new GValueAttribute(7, kCompressionId), new GValueAttribute(0, kQualityId),
                      new GValueAttribute(5, kQualityCompressionId)},
                     0,
                     7,
                     0});
    cases.push_back({"quality 2", {new GValueAttribute(2, kQualityId)}, 0, 512, 0});
    cases.push_back({"quality 3",
                     {new GValueAttribute(7, kCompressionId), new GValueAttribute(3, kQualityId)},
                     0,
                     7,
                     0});
    cases.push_back({"duplex 2", {new GValueAttribute(2, kDuplexId)}, 0, 1, 2});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = makeWriter();
        StandInChannel channel;
        ASSERT_EQ(send(*writer, documentStart(c.settings, &channel)), 0);
        EXPECT_EQ(writer->colorOutput(), c.colorOutput);
        EXPECT_EQ(writer->rasterCompression(), c.compression);
        EXPECT_EQ(writer->currentDuplex(), c.duplex);
        // A job start leaves the media source at -1, whatever the settings of the case.
        EXPECT_EQ(writer->currentMediaSource(), -1);
        sendEnd(*writer);
    }
    // Each pass makes one writer and starts one job, and the count rises by one per pass. The core
    // object lives across the loop, so the total equals the number of cases.
    EXPECT_EQ(core.presetsApplied, static_cast<int>(cases.size()));
}

// The counterpart of the "quality 1 without 1023" case above: with the setting present in the
// device tree and equal to 1, the compression becomes 0 instead of 4.
TEST_F(WriterJobTest, QualityOneAsksThePrinterConfiguration) {
    core.setDeviceTree(deviceTreeWithSetting(new GValueAttribute(1, kUncompressedRasterId)));
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({new GValueAttribute(1, kQualityId)}, &channel)), 0);
    EXPECT_EQ(writer->rasterCompression(), 0);
    EXPECT_EQ(writer->qualityMode(), 1);
}

// The strings of list 986 bypass the stream buffer, so the buffered session start has to be
// flushed first or they would overtake it. They are sent twice, once at the start and once at the
// end before 49 42. The number between them is not a string and is skipped.
TEST_F(WriterJobTest, RawStringsGoToTheChannelAfterTheSessionStartAndBeforeItsEnd) {
    auto writer = makeWriter();
    ASSERT_EQ(send(*writer,
                   documentStart({composite(986, {new GStringAttribute(std::string("@A\n"), 0),
                                                  new GValueAttribute(4, 0),
                                                  new GStringAttribute(std::string("BC"), 0)})})),
              0);
    ASSERT_EQ(sendEnd(*writer), 0);
    StandInChannel& channel = madeChannel();
    // The page breaks follow the two buffered writes, of the session start and of the final two
    // bytes. The four direct string writes of 3, 2, 3 and 2 bytes get none.
    EXPECT_EQ(channel.calls,
              (std::vector<std::string>{"open Report", kStartWrite, "pageBreak", "rawWrite 3",
                                        "rawWrite 2", "rawWrite 3", "rawWrite 2", "rawWrite 2",
                                        "pageBreak", "close"}));
    EXPECT_EQ(channel.bytes, concat(kHeader, hexBytes(std::string(kSessionStart) +
                                                      " 40 41 0A 42 43 40 41 0A 42 43 49 42")));
}

// One channel write carries at most 65535 bytes, so 70000 is split into 65535 and 4465.
TEST_F(WriterJobTest, ALongRawStringGoesOutInPieces) {
    auto writer = makeWriter();
    StandInChannel channel;
    const std::string longText(70000, 'x');
    ASSERT_EQ(send(*writer,
                   documentStart({composite(986, {new GStringAttribute(longText, 0)})}, &channel)),
              0);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "rawWrite 65535"), 1);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "rawWrite 4465"), 1);
    // The job is still open here, so the total holds the text once. The repeat at the document end
    // and the closing bytes have not been sent.
    EXPECT_EQ(channel.bytes.size(), kHeader.size() + 25 + 70000);
}

TEST_F(WriterJobTest, FailedChannelWriteIsLatchedAndAnsweredOnce) {
    auto writer = makeWriter();
    StandInChannel channel;
    // Write 1 is the flushed session start and write 2 is the string "AB", so the failure falls in
    // the middle of the document start and "CD" is never tried.
    channel.failingRawWrite = 2;
    channel.rawWriteStatus = 7;
    GCommandPtr answer = writer->processCommand(
        documentStart({composite(986, {new GStringAttribute(std::string("AB"), 0),
                                       new GStringAttribute(std::string("CD"), 0)})},
                      &channel));
    ASSERT_EQ(answer->isA(), GErrorCommand::kClassId);
    // The channel's own status reaches the caller unchanged, wrapped in an error command that also
    // keeps the command that failed.
    EXPECT_EQ(statusOf(answer), 7);
    EXPECT_EQ(dynamic_cast<GErrorCommand&>(*answer).failedCommand()->isA(),
              GDocumentStart::kClassId);
    // This flag is the latch: once it is 0, later commands answer 0 without touching the channel.
    // A caller learns of the failure from the first answer and must not take the later zeros as
    // success.
    EXPECT_EQ(writer->writeEnabled(), 0);
    const std::vector<std::string> callsAtFailure = channel.calls;
    // The rest of the job: nothing more reaches the channel and nothing fails again.
    const std::uint8_t bytes[] = {'A', 'B'};
    EXPECT_EQ(send(*writer, GCommandPtr(new GPassThroughCommand(bytes, 2, 767, 0))), 0);
    EXPECT_EQ(sendEnd(*writer), 0);
    EXPECT_EQ(sendAbort(*writer), 0);
    EXPECT_EQ(channel.calls, callsAtFailure);
    // The failing write is the last call. Neither the end nor the abort adds a close or an abort
    // call afterwards.
    EXPECT_EQ(channel.calls, (std::vector<std::string>{kStartWrite, "pageBreak", "rawWrite 2"}));
}

TEST_F(WriterJobTest, FailedChannelWriteInsideAPathIsAnsweredByThePathOrItsClip) {
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clip to path" : "path");
        auto writer = makeWriter();
        StandInChannel channel;
        ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart())), 0);
        // Counted from the writes made so far, so the test does not depend on how many writes the
        // document and page starts needed.
        channel.failingRawWrite = channel.rawWrites + 1;
        channel.rawWriteStatus = 7;
        // Enough members to fill the buffer, so that its write fails inside the path.
        auto* path = new GPathGraphic();
        for (int i = 0; i < 4000; ++i) {
            path->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
        }
        std::vector<std::int16_t> answers;
        if (clip) {
            // The clip takes over the same heap path that the other branch gives to a GCommandPtr,
            // and it is applied straight to the writer instead of going through processCommand.
            GClipToPath region(path, 1, 2, 0);
            answers.push_back(static_cast<std::int16_t>(region.applyToPeripheral(*writer)));
        } else {
            answers.push_back(send(*writer, GCommandPtr(path)));
        }
        answers.push_back(send(*writer, GCommandPtr(new GPageEnd())));
        answers.push_back(sendEnd(*writer));
        // The status 7 comes out once, from the path or its clip. The page end and the document
        // end then answer 0.
        EXPECT_EQ(answers, (std::vector<std::int16_t>{7, 0, 0}));
    }
}

TEST_F(WriterJobTest, StreamErrorIsReportedOnceAs602) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    // Plants the error in the stream by hand. It surfaces with the next command, although that one
    // carries language 768, which this writer does not output.
    recordOutputError(writer->stream(), kOutputErrorOperatorUndefined);
    const std::uint8_t bytes[] = {'A'};
    EXPECT_EQ(send(*writer, GCommandPtr(new GPassThroughCommand(bytes, 1, 768, 0))), 602);
    EXPECT_EQ(send(*writer, GCommandPtr(new GPassThroughCommand(bytes, 1, 768, 0))), 0);
    // The next job has a sound stream again.
    sendEnd(*writer);
    StandInChannel next;
    ASSERT_EQ(send(*writer, documentStart({}, &next)), 0);
    ASSERT_EQ(sendEnd(*writer), 0);
    EXPECT_EQ(next.bytes, concat(kHeader, hexBytes(std::string(kSessionStart) + " 49 42")));
}

// The break rule depends on the channel's running byte count. Starting at 20000, five flushes
// reach 60960, so the count stays below 100000 and each flush gets a break. In the second case 14
// flushes take it from 100000 to 214688 with just two breaks.
TEST_F(WriterJobTest, PageBreaksFollowTheChannelCount) {
    struct Case {
        const char* name;
        std::uint32_t startCount;
        int flushes;
        int breaks;
    };
    // Flushes of 8192 bytes each.
    const Case cases[] = {
        {"below 100000: after every flush", 20000, 5, 5},
        // 100000 + 8192 * 13 = 206496 is the first count more than 100000 above the break at
        // 108192.
        {"from 100000 on", 100000, 14, 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = makeWriter();
        StandInChannel channel;
        ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
        // Forgets what the start did. The count is set afterwards for the same reason, as anything
        // written earlier would shift the thresholds.
        channel.calls.clear();
        channel.byteCount = c.startCount;
        std::vector<std::uint8_t> buffer(8192, 0x20);
        for (int i = 0; i < c.flushes; ++i) {
            // Calls the writer's flush routine directly, so each turn is exactly one flush of 8192
            // bytes and the stream's own buffering plays no part.
            writer->writeBufferToChannel(writer->stream(), 0, buffer.data(), 8192);
        }
        EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "pageBreak"), c.breaks);
    }
}

// A length of 0 must cause neither a write nor a page break. At this low byte count a real flush
// would be followed by a break.
TEST_F(WriterJobTest, EmptyBufferGoesNowhere) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    channel.calls.clear();
    std::uint8_t byte = 0;
    writer->writeBufferToChannel(writer->stream(), 0, &byte, 0);
    EXPECT_TRUE(channel.calls.empty());
}

TEST_F(WriterJobTest, ManualDuplexMarkerEndsOneWriteAndEndsThePage) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    const std::size_t before = channel.bytes.size();
    ASSERT_EQ(send(*writer, GCommandPtr(new GManualDuplexFirstHalf())), 0);
    // Three leading bytes, 120 times 48 and three trailing bytes add up to 126, the number used in
    // kMarkerWrite.
    const std::vector<std::uint8_t> marker = hexBytes("C8 C0 78 48*120 F8 81 47");
    ASSERT_EQ(marker.size(), 126u);
    ASSERT_GE(channel.bytes.size(), before + 126);
    EXPECT_EQ(std::vector<std::uint8_t>(channel.bytes.end() - 126, channel.bytes.end()), marker);
    // One write holds the pending session start and the marker together, so the marker is the last
    // thing in it. The page is ended after that write, never before, or the marker would fall on
    // the next page.
    EXPECT_EQ(channel.calls, (std::vector<std::string>{kMarkerWrite, "pageBreak", "endPage"}));
    // The status of endPage becomes the answer of the command, even though the marker itself was
    // written without an error.
    channel.endPageStatus = 9;
    EXPECT_EQ(send(*writer, GCommandPtr(new GManualDuplexFirstHalf())), 9);
}

// Data for language 768 is accepted with 0 and dropped, and it does not even flush the waiting
// session start. Data for 767 forces the session start out first, while its own bytes wait in the
// buffer until the end.
TEST_F(WriterJobTest, PassThroughOnlyForItsOwnLanguage) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    const std::uint8_t bytes[] = {'A', 'B'};
    ASSERT_EQ(send(*writer, GCommandPtr(new GPassThroughCommand(bytes, 2, 768, 0))), 0);
    EXPECT_TRUE(channel.calls.empty());
    ASSERT_EQ(send(*writer, GCommandPtr(new GPassThroughCommand(bytes, 2, 767, 0))), 0);
    EXPECT_EQ(channel.calls, (std::vector<std::string>{kStartWrite, "pageBreak"}));
    ASSERT_EQ(sendEnd(*writer), 0);
    // The two data bytes 41 42 are not copied bare: operator bytes come before them, with the
    // count 2 as four bytes, low byte first.
    EXPECT_EQ(afterHeader(channel.bytes),
              hexBytes(std::string(kSessionStart) + " BF FA 02 00 00 00 41 42 49 42"));
}

// An abort still closes the stream properly with 49 42 before the channel is told. A second abort
// finds no started document, adds no bytes and just passes one more abort to the channel.
TEST_F(WriterJobTest, AbortEndsTheStreamOnce) {
    auto writer = makeWriter();
    ASSERT_EQ(send(*writer, documentStart()), 0);
    ASSERT_EQ(sendAbort(*writer), 0);
    StandInChannel& channel = madeChannel();
    EXPECT_EQ(channel.bytes, concat(kHeader, hexBytes(std::string(kSessionStart) + " 49 42")));
    EXPECT_EQ(channel.calls.back(), "abort");
    EXPECT_EQ(writer->documentStarted(), 0);
    const std::vector<std::string> calls = channel.calls;
    EXPECT_EQ(sendAbort(*writer), 0);
    EXPECT_EQ(channel.bytes.size(), kHeader.size() + 27);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "abort"), 2);
    // Exactly one call more than after the first abort, which rules out a further write or page
    // break.
    EXPECT_EQ(channel.calls.size(), calls.size() + 1);
}

// Both commands must cope with a writer that never had a channel or a document.
TEST_F(WriterJobTest, AbortOrEndWithoutStartDoesNotCrash) {
    auto writer = makeWriter();
    EXPECT_EQ(sendAbort(*writer), 0);
    EXPECT_EQ(writer->documentStarted(), 0);
    // No channel was ever had: the end's bytes are dropped and the missing channel answered.
    EXPECT_EQ(sendEnd(*writer), GPrintingLanguage::kNoOutputChannel);
}

// Covers two ways to have no channel: the layer makes none, or it makes one that cannot be used,
// which is then deleted at once. Both answer 601 and leave the command and the writer without a
// channel pointer.
TEST_F(WriterJobTest, NoUsableChannelAnswers601AndTheAbortWritesNothing) {
    struct Case {
        const char* name;
        bool makes;
        bool usable;
    };
    const Case cases[] = {{"no channel", false, true}, {"unusable channel", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.makesChannels = c.makes;
        layer.makesUsableChannels = c.usable;
        // The layer is shared by both passes, so its lists are emptied to let the counts below
        // refer to one case.
        layer.madeChannels.clear();
        layer.deletedChannels.clear();
        auto writer = makeWriter();
        // Kept in a variable because the command is examined after it has been processed.
        GCommandPtr start = documentStart();
        EXPECT_EQ(send(*writer, start), 601);
        // The document counts as started although its start failed. It is the following abort that
        // sets the flag back to 0.
        EXPECT_EQ(writer->documentStarted(), 1);
        EXPECT_EQ(dynamic_cast<GDocumentStart&>(*start).outputChannel(), nullptr);
        EXPECT_EQ(writer->outputChannel(), nullptr);
        EXPECT_EQ(layer.deletedChannels.size(), c.makes ? 1u : 0u) << "deleted at once";
        EXPECT_EQ(sendAbort(*writer), 0);
        EXPECT_EQ(sendAbort(*writer), 0);
        EXPECT_EQ(writer->documentStarted(), 0);
        for (const auto& made : layer.madeChannels) {
            EXPECT_TRUE(made->calls.empty());
            EXPECT_TRUE(made->bytes.empty());
        }
    }
}

TEST_F(WriterJobTest, FailingOpenIsAnswered) {
    layer.madeChannels.clear();
    auto writer = makeWriter();
    // The channel made next fails its open: open it through a registry that sets the status.
    struct FailingOpenLayer : StandInDriverLayer {
        // The channel itself is created, so the answer is this status 5 and not the 601 for a
        // missing channel.
        std::uint16_t openChannel(GPrintChannel&, const std::string&) const override { return 5; }
    } failing;
    EXPECT_EQ(send(*writer, documentStart()), 5);
    EXPECT_EQ(sendAbort(*writer), 0);
}

TEST_F(WriterJobTest, FailingCloseReplacesTheStatus) {
    auto writer = makeWriter();
    ASSERT_EQ(send(*writer, documentStart()), 0);
    // Can be set only after the start, because the start is what makes the channel. The end's own
    // result would be 0, so the 4 must come from the close.
    madeChannel().closeStatus = 4;
    EXPECT_EQ(sendEnd(*writer), 4);
}

// A second start without an end gives up the first channel, which the layer deletes, and makes
// another. The end then closes the second one.
TEST_F(WriterJobTest, TwoStartsInARow) {
    auto writer = makeWriter();
    ASSERT_EQ(send(*writer, documentStart()), 0);
    ASSERT_EQ(send(*writer, documentStart()), 0);
    EXPECT_EQ(layer.deletedChannels.size(), 1u);
    ASSERT_EQ(sendEnd(*writer), 0);
    EXPECT_EQ(madeChannel(1).calls.back(), "close");
}

TEST_F(WriterJobTest, WorkSpaceSettingSizesTheBudget) {
    auto writer = makeWriter({new GValueAttribute(8, kWorkSpaceId)});
    // Reserved before the start, to show that the start sets the used amount back to 0.
    writer->memoryBudget().reserve(100);
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    // The setting counts in units of 10485 bytes, so 8 gives 83880. The two calls below answer the
    // bytes still free: 82880 after taking 1000 and 83280 after giving back 400.
    EXPECT_EQ(writer->memoryBudget().total(), 8u * 10485);
    EXPECT_EQ(writer->memoryBudget().used(), 0u);
    EXPECT_EQ(writer->reservePrinterMemory(1000), 8u * 10485 - 1000);
    EXPECT_EQ(writer->releasePrinterMemory(400), 8u * 10485 - 600);

    auto negative = makeWriter({new GValueAttribute(-8, kWorkSpaceId)});
    ASSERT_EQ(send(*negative, documentStart({}, &channel)), 0);
    // The product is -83880 and wraps in the unsigned total to 4294883416. A negative setting is
    // therefore neither refused nor clamped to 0.
    EXPECT_EQ(negative->memoryBudget().total(), static_cast<std::uint32_t>(-8 * 10485));

    auto without = makeWriter();
    without->memoryBudget().reset(5000);
    without->memoryBudget().reserve(100);
    ASSERT_EQ(
        send(*without, documentStart({new GValueAttribute(3, kDownloadOverheadId)}, &channel)), 0);
    // Without the work space setting the earlier total of 5000 survives the start, but the used
    // amount is still cleared.
    EXPECT_EQ(without->memoryBudget().total(), 5000u);
    EXPECT_EQ(without->memoryBudget().used(), 0u);
    EXPECT_EQ(without->memoryBudget().flag(), 3);
}

// Codes run from 1 to 16 and others wrap round by 16: 0 gives the value of 16, 17 that of 1, and
// -1 that of 15.
TEST_F(WriterJobTest, Rop3ForRop2) {
    auto writer = makeWriter();
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {1, 0},    {2, 5},    {4, 15},   {5, 80},  {9, 160}, {13, 240},
        {14, 245}, {15, 252}, {16, 255}, {0, 255}, {17, 0},  {-1, 252}};
    for (auto [rop2, rop3] : cases) {
        // The qualified name calls the base implementation directly and passes by any override in
        // the writer.
        EXPECT_EQ(writer->GPrintingLanguage::rop3ForRop2(rop2), rop3) << rop2;
    }
}

// The font list is available without configuration, and repeated calls return the same object. A
// list found in the configuration is used itself, not copied, as the equal pointers show.
TEST_F(WriterJobTest, ResidentFontListAndBaseQueries) {
    auto writer = makeWriter();
    GDeviceFontListComposite* list = writer->deviceFontList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(writer->deviceFontList(), list);
    auto* configured = new GDeviceFontListComposite();
    auto withList = makeWriter({configured});
    EXPECT_EQ(withList->deviceFontList(), configured);
    EXPECT_TRUE(writer->isKindOf(GSaltor::kClassId));
    EXPECT_TRUE(writer->isKindOf(GPrintingLanguage::kKindId));
    EXPECT_TRUE(writer->isKindOf(GPeripheralComposite::kClassId));
    EXPECT_TRUE(writer->isKindOf(GPeripheral::kKindId));
    EXPECT_TRUE(writer->isKindOf(MPersistent::kKindId));
    EXPECT_EQ(writer->checkCommentText("x"), 0);
}

class SaltorStoreTest : public WriterJobTest {
protected:
    // Storing and restoring needs a class registry that knows the foundation, command and writer
    // classes, as restored objects are created through it.
    SaltorStoreTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(pclxlClassRows());
    }
    // Declared before the scope that refers to it, so the registry is built first and destroyed
    // last. Swapping the two members would break both.
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(SaltorStoreTest, StoredFormRoundTrips) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(
        send(*writer, documentStart({composite(249, {new GValueAttribute(300, kXResolutionId),
                                                     new GValueAttribute(1200, kYResolutionId)}),
                                     new GValueAttribute(0, kColorSpaceId)},
                                    &channel)),
        0);
    const std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    // The last 28 bytes: the base's version and four words, the writer's version and six.
    const std::vector<std::uint8_t> tail(guts.end() - 28, guts.end());
    // In the first row the base's version is followed by the words 1, 0, 0 and 0. In the second
    // the writer's version is followed by 1, 0, 1, 300 (2C 01), 1200 (B0 04) and 1. Two versions
    // of four bytes and ten words of two bytes make the 28.
    EXPECT_EQ(tail, hexBytes("01 00 00 00 01 00 00 00 00 00 00 00 "
                             "01 00 00 00 01 00 00 00 01 00 2C 01 B0 04 01 00"));
    EXPECT_EQ(writer->binaryStoreSize(), writer->GPeripheralComposite::binaryStoreSize() + 28);
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(writer.get()));
    // A plain view of the object that back owns, so it is valid only as long as back lives.
    auto* restored = dynamic_cast<GSaltor*>(back.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->documentStarted(), 1);
    EXPECT_EQ(restored->xResolution(), 300);
    EXPECT_EQ(restored->yResolution(), 1200);
    EXPECT_EQ(restored->colorOutput(), 1);
    EXPECT_EQ(restored->writeEnabled(), 1);
    // The restored writer must be ready for use, so its stream, download pool and code mapper have
    // to exist as well as the stored numbers.
    EXPECT_NE(restored->stream(), nullptr);
    EXPECT_NE(restored->downloadStatePool(), nullptr);
    EXPECT_NE(restored->codeMapper(), nullptr);
}

TEST_F(SaltorStoreTest, OtherVersionsKeepTheDefaults) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(
        send(*writer, documentStart({composite(249, {new GValueAttribute(300, kXResolutionId),
                                                     new GValueAttribute(300, kYResolutionId)})},
                                    &channel)),
        0);
    std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    struct Case {
        const char* name;
        std::size_t versionFromEnd;
        std::int16_t started;
    };
    // The offsets follow from the stored tail: the writer's part takes the last 16 bytes and the
    // base's part the 12 before it, which puts the base version 28 from the end. An unknown writer
    // version is met after the base was read, so started is already 1. An unknown base version
    // stops earlier and leaves 0.
    const Case cases[] = {{"writer version 2", 16, 1}, {"base version 2", 28, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = guts;
        // Changes the low byte of the version from 1 to 2 and leaves the rest of the data intact,
        // so the version alone causes the refusal.
        bytes[bytes.size() - c.versionFromEnd] = 2;
        GSaltor fresh;
        KitBinaryFile file(bytes);
        EXPECT_FALSE(fresh.restoreGuts(file));
        EXPECT_EQ(fresh.documentStarted(), c.started);
        EXPECT_EQ(fresh.xResolution(), 0);
        EXPECT_EQ(fresh.writeEnabled(), 1);
    }
}

// A copy takes over the settings and the state of the job but gets a stream of its own and no
// output channel. Equality passes over these differences, since both copies still compare equal.
TEST_F(WriterJobTest, CopiesAndAssignment) {
    auto writer = makeWriter();
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({new GValueAttribute(0, kColorSpaceId)}, &channel)), 0);
    ASSERT_EQ(sendEnd(*writer), 0);
    GSaltor copied(*writer);
    EXPECT_TRUE(copied.isEqualTo(*writer));
    EXPECT_NE(copied.stream(), writer->stream());
    EXPECT_EQ(copied.xResolution(), 600);
    EXPECT_EQ(copied.outputChannel(), nullptr);
    GSaltor assigned;
    assigned = *writer;
    EXPECT_TRUE(assigned.isEqualTo(*writer));
    EXPECT_EQ(assigned.colorOutput(), 1);
    EXPECT_NE(assigned.downloadStatePool(), nullptr);
    EXPECT_EQ(assigned.driver(), nullptr);
}

class SaltorCountry66Test : public PlatformTest {
protected:
    // The services factory set up by the test has to go before the platform is torn down, or it
    // would remain for the tests that follow.
    void TearDown() override {
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }
};

TEST_F(SaltorCountry66Test, NoPageBreaksWithCountryCode66) {
    struct Country66Factory : TestServicesFactory {
        bool isThaiLocale() override { return true; }
    };
    new Country66Factory();
    StandInDriverLayer layer;
    GSaltor writer("XL", nullptr, nullptr, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                   GPeripheral::kNoAddOns);
    StandInChannel channel;
    auto* start = new GDocumentStart("Report", "job", "LPT1:", nullptr, nullptr, 0);
    // Hands the channel over with the command, because this test builds its start by hand and not
    // through the WriterJobTest helpers.
    start->setOutputChannel(StandInDriverLayer::channelAt(channel));
    // An accepted command comes back as itself, while a failure would come back as a
    // GErrorCommand, so comparing the class id is enough.
    ASSERT_EQ(writer.processCommand(GCommandPtr(start))->isA(), GDocumentStart::kClassId);
    EXPECT_EQ(writer.spoolPageBreaks(), 0);
    std::vector<std::uint8_t> buffer(8192, 0x20);
    // Three flushes make 24576 bytes, far below 100000, where each flush would normally be
    // followed by a page break.
    for (int i = 0; i < 3; ++i) {
        writer.writeBufferToChannel(writer.stream(), 0, buffer.data(), 8192);
    }
    writer.processCommand(GCommandPtr(new GDocumentEnd()));
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "pageBreak"), 0);
    // Three direct flushes and one at the document end, which carries the session start that had
    // been waiting in the buffer together with the closing bytes.
    EXPECT_EQ(channel.rawWrites, 4u);
}

TEST_F(WriterJobTest, AddOnsSeeEndsFirstAndOtherCommandsOnlyWhenTheWriterAccepted) {
    auto writer = makeWriter();
    auto* addOn = new RecordingPeripheral();
    // The writer takes the add-on, and the raw pointer stays in use here to read its record and to
    // set its answer.
    writer->insert(addOn);
    StandInChannel channel;
    ASSERT_EQ(send(*writer, documentStart({}, &channel)), 0);
    EXPECT_EQ(addOn->names(), std::vector<std::string>{"visitDocumentStart"});
    // The writer refuses: the add-on does not see the command.
    channel.endPageStatus = 9;
    EXPECT_EQ(send(*writer, GCommandPtr(new GManualDuplexFirstHalf())), 9);
    EXPECT_EQ(addOn->names().size(), 1u);
    // The add-on refuses a page end and a document end before the writer sees them.
    addOn->answer = 5;
    EXPECT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 5);
    EXPECT_EQ(sendEnd(*writer), 5);
    EXPECT_EQ(addOn->names(),
              (std::vector<std::string>{"visitDocumentStart", "visitPageEnd", "visitDocumentEnd"}));
    // The document is still open and its channel not closed, since the refused end never reached
    // the writer.
    EXPECT_EQ(writer->documentStarted(), 1);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "close"), 0);
}

TEST_F(WriterJobTest, AddOnsShareTheWritersStateAndFeedItsConfiguration) {
    auto writer = makeWriter({new GValueAttribute(3, kClassMajorId)});
    auto* addOn = new RecordingPeripheral();
    // The setting has to be in the add-on's configuration before the insert below, as that is the
    // step that brings it into the writer's configuration.
    addOn->configuration()->insert(new GValueAttribute(0, kClassMinorId));
    writer->insert(addOn);
    EXPECT_EQ(addOn->currentState(), writer->currentState());
    EXPECT_EQ(addOn->defaultState(), writer->defaultState());
    // Both protocol settings are now in the writer's configuration.
    EXPECT_NE(writer->configuration()->findById(kClassMajorId), nullptr);
    EXPECT_NE(writer->configuration()->findById(kClassMinorId), nullptr);
    // Exactly one entry per id: the merge adds the minor value and does not double the major one.
    EXPECT_EQ(writer->configuration()->entries(), 2);
    std::int16_t major = 0;
    std::int16_t minor = 0;
    writer->languageVersion(major, minor);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 0);
}

// The document end releases every download of the job through the writer, in the pool's order.
TEST_F(WriterJobTest, DocumentEndDeletesTheDownloadedFonts) {
    // Declared before the font handles, which hold a pointer to it and are therefore destroyed
    // first.
    FontDeletingWriter writer("XL", nullptr, new GConfiguration(kConfigurationId), 101,
                              kAddOnSettingId, GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    ASSERT_EQ(send(writer, documentStart()), 0);
    struct Download {
        const char* name;
        std::int16_t type;
        std::uint32_t bytes;
    };
    // The four entries differ in whether a deletion is due. "0TT" and "1BM" have bytes on the
    // printer and are deleted. "resident" has type 1 and "2TT" has no bytes, so no deletion is
    // asked for them.
    const Download downloads[] = {
        {"0TT", 3, 9000}, {"1BM", 2, 300}, {"resident", 1, 50}, {"2TT", 3, 0}};
    std::vector<std::unique_ptr<GDLState>> fontHandles;
    for (const Download& download : downloads) {
        auto state = std::make_unique<TestDLState>(&writer);
        state->setType(download.type);
        state->setName(download.name);
        state->addDownloadedBytes(download.bytes);
        // The pool receives a clone while the original stays in fontHandles, so a handle to each
        // download is still alive when the document ends.
        writer.downloadStatePool()->addState(GFontSignature{}, GFontTransform{}, state->clone());
        fontHandles.push_back(std::move(state));
    }
    // 9000 + 300 + 50 + 0 = 9350. The bytes are charged once per download, and cloning a state
    // does not charge them again.
    EXPECT_EQ(writer.memoryBudget().used(), 9350u);
    ASSERT_EQ(sendEnd(writer), 0);
    EXPECT_EQ(writer.deleted, (std::vector<std::string>{"0TT", "1BM"}));
    // The 50 bytes of "resident" are given back too, although that font was not deleted.
    EXPECT_EQ(writer.memoryBudget().used(), 0u);
    EXPECT_EQ(writer.downloadStatePool()->totalDownloadedBytes(), 0u);
}
