// The job wrapper: the header and trailer around a job on its channel, the switches that
// change them, aborts, hostile names, failing writes, and the wrapper's class and stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "job/GPJL.h"
#include "job/JobClasses.h"
#include "media/GMedia.h"
#include "tests/job/PJLTestSupport.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestPeripheral.h"

namespace {
// Drives a GPJL wrapper with document start, end and abort commands and compares the bytes and
// calls that reach a recording channel. WrapperJob supplies that channel through the start
// command, while two later tests leave it out, so that the wrapper has to ask the driver layer for
// one. A trailer appears only after a start, and tests clear the recorded bytes in between to see
// it alone. The services scope holds the clock and the flags that change the header.
const std::string kUEL = "\x1B%-12345X";

// A wrapper with its document set and language name, and a channel opened by the printer.
struct WrapperJob {
    // The language name goes into the wrapper's current state and the document set is applied
    // before a command runs, as the header draws on both. The channel is opened here and its calls
    // are then cleared, so the first recorded call in a test is one the wrapper made.
    explicit WrapperJob(GState* document, std::string name = "Report", std::string secondTitle = "",
                        MJobServices* driver = nullptr)
        : documentSet(document) {
        pjl.currentState()->insert(new GStringAttribute("PCLXL", kLanguageNameId));
        pjl.applyAttributeSet(documentSet.get());
        channel.open(name);
        start = GCommandPtr(new GDocumentStart(name, secondTitle, "LPT1:", driver, nullptr, 0));
        static_cast<GDocumentStart&>(*start).setOutputChannel(&channel);
        channel.calls.clear();
    }
    // The start command points at the channel member, so the channel is taken out before the
    // members are destroyed.
    ~WrapperJob() { static_cast<GDocumentStart&>(*start).takeOutputChannel(); }

    GCommandPtr begin() { return pjl.processCommand(start); }
    // The end command names the job "Report" whatever the start was called; the trailer still
    // carries the name from the start, as the test with hostile names shows.
    GCommandPtr end() { return pjl.processCommand(GCommandPtr(new GDocumentEnd("Report", "", 0))); }
    std::string header() {
        begin();
        return channel.bytes;
    }

    // Declared ahead of the wrapper, so the services and the driver layer exist before it is made
    // and outlast it.
    PJLServicesScope scope;
    StandInDriverLayer layer;
    GCountedSmrtPtr<GState> documentSet;
    GPJL pjl{106};
    MemoryPrintChannel channel;
    GCommandPtr start;
};

std::uint16_t errorCodeOf(const GCommandPtr& command) {
    const auto* error = dynamic_cast<const GErrorCommand*>(command.get());
    return error != nullptr ? static_cast<std::uint16_t>(error->errorCode()) : 0;
}
} // namespace

TEST(GPJL, AMinimalJob) {
    WrapperJob job(documentSetOf({}));
    EXPECT_EQ(errorCodeOf(job.begin()), 0);
    const std::string header = kUEL + "@PJL JOB NAME=\"Report\"\r\n"
                                      "@PJL COMMENT \"OS Info:Win9x;4.10;7.10;\"\r\n"
                                      "@PJL SET JOBATTR=\"JobAcct4=20261221090507\"\r\n"
                                      "@PJL SET JOBNAME=\"Report\"\r\n"
                                      "@PJL SET RESOLUTION=600\r\n"
                                      "@PJL ENTER LANGUAGE=PCLXL\r\n";
    EXPECT_EQ(job.channel.bytes, header);
    // The first call carries the size of the whole header, so the header leaves in a single write.
    // Tests that make write 1 or 2 fail count on this.
    EXPECT_EQ(job.channel.calls.front(), "write " + std::to_string(header.size()));
    EXPECT_EQ(std::count(job.channel.calls.begin(), job.channel.calls.end(), "newPage"), 1);
    EXPECT_EQ(job.channel.calls.back(), "newPage");
    EXPECT_TRUE(job.pjl.isInDocument());

    job.channel.bytes.clear();
    EXPECT_EQ(errorCodeOf(job.end()), 0);
    EXPECT_EQ(job.channel.bytes, kUEL + "@PJL EOJ NAME=\"Report\"\r\n" + kUEL);
    EXPECT_TRUE(job.channel.isOpen()) << "the printer closes a channel it brought";
    EXPECT_FALSE(job.pjl.isInDocument());
}

TEST(GPJL, HostileNamesStayInsideTheirQuotes) {
    // Quote, CR, LF and ESC each become one ~, while the tab and the byte E9 pass through
    // unchanged, so the length stays the same.
    const std::string name = "a\"b\r\nc\x1B%-12345X\t\xE9";
    const std::string sanitized = "a~b~~c~%-12345X\t\xE9";
    const std::string title = "x\"\r\n@PJL SET HOLD=OFF";
    WrapperJob job(documentSetOf({{287, 2}}, {{282, "mine"}, {975, "u\"\r\n@PJL X"}}), name, title);
    // A value of 0 keeps the closing UEL, as the last check of this test expects; 1 drops it.
    job.pjl.configuration()->insert(new GValueAttribute(0, kNoClosingUELId));
    // With the source at 0, JOBNAME takes the second title and not "mine" from setting 282. The
    // constructor applied the set before this value was in it, hence the second
    // applyAttributeSet().
    job.documentSet->insert(new GValueAttribute(0, kJobNameSourceId));
    job.pjl.applyAttributeSet(job.documentSet.get());
    const std::string header = job.header();
    EXPECT_NE(header.find("@PJL JOB NAME=\"" + sanitized + "\"\r\n"), std::string::npos);
    EXPECT_NE(header.find("@PJL SET JOBNAME=\"x~~~@PJL SET HOLD=OFF\"\r\n"), std::string::npos);
    EXPECT_NE(header.find("@PJL COMMENT \"Username: u~~~@PJL X\"\r\n"), std::string::npos);
    // Every line starts with "@PJL ": the UEL of the first line stands in front of it.
    std::size_t lines = 0;
    // Cuts the header at each CR LF; a tail without one fails the assertion. The UEL at the very
    // front is removed first, so that the search for ESC also covers the rest of the first line.
    for (std::size_t at = 0; at < header.size(); ++lines) {
        const std::size_t next = header.find("\r\n", at);
        ASSERT_NE(next, std::string::npos);
        std::string line = header.substr(at, next - at);
        if (at == 0) {
            ASSERT_EQ(line.rfind(kUEL, 0), 0u);
            line.erase(0, kUEL.size());
        }
        EXPECT_EQ(line.rfind("@PJL ", 0), 0u) << line;
        EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
        at = next + 2;
    }
    EXPECT_GT(lines, 5u);
    job.channel.bytes.clear();
    job.end();
    EXPECT_EQ(job.channel.bytes, kUEL + "@PJL EOJ NAME=\"" + sanitized + "\"\r\n" + kUEL);
}

TEST(GPJL, CopiesLongEdgeDuplexAndAPrivateStoredJob) {
    TestDriver driver;
    driver.setDeviceTree(deviceTreeWithSetting(new GValueAttribute(1, kDuplexUnitId)));
    MJobServices* printDriver = StandInDriverLayer::driverAt(driver);
    // Setting 247 gives the copies, 253 = 2 the long edge, and 287 = 4 the private hold with 284
    // as its key; 282 names the job and 440 the user.
    WrapperJob job(documentSetOf({{247, 3}, {253, 2}, {287, 4}},
                                 {{282, "Plans"}, {284, "1234"}, {440, "Ann"}}),
                   "Report", "", printDriver);
    job.layer.driverCores[printDriver] = &driver;
    const std::string header = job.header();
    const std::string expected =
        "@PJL SET JOBATTR=\"JobAcct4=20261221090507\"\r\n" +
        setLines({"QTY=3", "DUPLEX=ON", "BINDING=LONGEDGE", "HOLD=ON", "HOLDTYPE=PRIVATE",
                  "HOLDKEY=\"1234\"", "USERNAME=\"Ann\"", "JOBNAME=\"Plans\"", "RESOLUTION=600"}) +
        "@PJL ENTER LANGUAGE=PCLXL\r\n";
    // With a header shorter than the expected text the subtraction below would wrap, and substr()
    // would throw instead of showing the difference.
    ASSERT_GE(header.size(), expected.size());
    EXPECT_EQ(header.substr(header.size() - expected.size()), expected);
}

TEST(GPJL, SwitchesAndExtraLines) {
    {
        // With setting 579 at 0 the wrapper makes no call on the channel at all, not even for the
        // end and the abort.
        WrapperJob job(documentSetOf({{579, 0}}));
        EXPECT_EQ(errorCodeOf(job.begin()), 0);
        job.end();
        job.pjl.processCommand(GCommandPtr(new GJobAbort(0)));
        EXPECT_EQ(job.channel.bytes, "");
        EXPECT_TRUE(job.channel.calls.empty());
    }
    {
        WrapperJob job(documentSetOf({}));
        job.pjl.configuration()->insert(new GValueAttribute(1, kNoClosingUELId));
        job.begin();
        job.channel.bytes.clear();
        job.end();
        EXPECT_EQ(job.channel.bytes, kUEL + "@PJL EOJ NAME=\"Report\"\r\n");
    }
    {
        WrapperJob job(documentSetOf({}));
        job.begin();
        job.channel.bytes.clear();
        EXPECT_EQ(errorCodeOf(job.pjl.processCommand(GCommandPtr(new GJobAbort(0)))), 0);
        EXPECT_EQ(job.channel.bytes, kUEL + "@PJL EOJ NAME=\"Report\"\r\n" + kUEL)
            << "an aborted job is closed by its trailer";
        EXPECT_FALSE(job.pjl.isInDocument());
        job.channel.bytes.clear();
        // The first abort left the document, so the second finds none to close and writes nothing.
        job.pjl.processCommand(GCommandPtr(new GJobAbort(0)));
        EXPECT_EQ(job.channel.bytes, "") << "once";
    }
    {
        auto* document = documentSetOf({});
        // Extra lines appear twice: as the last lines before ENTER LANGUAGE in the header, and
        // between the leading UEL and the EOJ line in the trailer.
        auto* extra = new GAttributeComposite(kExtraLinesId);
        extra->insert(new GStringAttribute("@PJL SET ONE=1", 0));
        extra->insert(new GStringAttribute("@PJL SET TWO=2", 0));
        document->insert(extra);
        WrapperJob job(document);
        const std::string lines = "@PJL SET ONE=1\r\n@PJL SET TWO=2\r\n";
        const std::string header = job.header();
        const std::string last = lines + "@PJL ENTER LANGUAGE=PCLXL\r\n";
        EXPECT_EQ(header.substr(header.size() - last.size()), last);
        job.channel.bytes.clear();
        job.end();
        EXPECT_EQ(job.channel.bytes, kUEL + lines + "@PJL EOJ NAME=\"Report\"\r\n" + kUEL);
    }
    {
        WrapperJob job(documentSetOf({}));
        // The flag takes effect although it is set after the wrapper was made, as long as the job
        // has not begun; no page break then follows the header.
        job.scope.services.thai = true;
        job.begin();
        EXPECT_EQ(std::count(job.channel.calls.begin(), job.channel.calls.end(), "newPage"), 0);
        EXPECT_FALSE(job.pjl.pageBreakAfterHeader());
    }
}

TEST(GPJL, FailuresAndCommandsItDoesNotHandle) {
    {
        WrapperJob job(documentSetOf({}));
        job.channel.failingWrite = 1;
        job.channel.failureStatus = 7;
        EXPECT_EQ(errorCodeOf(job.begin()), 7);
        EXPECT_FALSE(job.pjl.isInDocument());
        // The header was write 1, so the next write, the trailer's, is made to fail. The end
        // answers 7 although the failed start left isInDocument() false.
        job.channel.failingWrite = 2;
        EXPECT_EQ(errorCodeOf(job.end()), 7);
    }
    {
        // An end or an abort without a start, a job without a language name or a clock, and
        // a command the wrapper does not handle.
        WrapperJob job(documentSetOf({}));
        std::unique_ptr<MPersistent> language(job.pjl.currentState()->removeById(kLanguageNameId));
        job.scope.services.clockWorks = false;
        const GCommandPtr page(new GPageEnd(0));
        EXPECT_EQ(job.pjl.processCommand(page).get(), page.get());
        EXPECT_EQ(errorCodeOf(job.pjl.processCommand(GCommandPtr(new GJobAbort(0)))), 0);
        EXPECT_EQ(errorCodeOf(job.end()), 0);
        EXPECT_EQ(job.channel.bytes, "");
        const std::string header = job.header();
        EXPECT_EQ(header.find("ENTER LANGUAGE"), std::string::npos);
        EXPECT_EQ(header.find("JobAcct4"), std::string::npos);
    }
}

TEST(GPJL, MediaStoreAndStoredForm) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(mediaClassRows());
    registry.addRows(jobClassRows());
    KitClassRegistry::Scope scope(registry);
    GPJL pjl(106);
    EXPECT_TRUE(pjl.isKindOf(769) && pjl.isKindOf(770) && pjl.isKindOf(760) && pjl.isKindOf(753) &&
                pjl.isKindOf(751));
    for (std::int32_t id : {kGraphicSetId, kPageSetId, kDocumentSetId}) {
        EXPECT_NE(pjl.currentState()->findById(id), nullptr) << id;
        EXPECT_NE(pjl.defaultState()->findById(id), nullptr) << id;
    }
    GMedia media;
    EXPECT_EQ(pjl.visitMedia(media), 0);
    EXPECT_EQ(pjl.mediaStore().entries(), 1);
    expectRoundTrips(pjl, "wrapper");
    WrapperJob job(documentSetOf({}));
    job.pjl.visitMedia(media);
    job.begin();
    // Visiting a media adds one entry to the store; starting a job empties it, so entries from
    // before the job do not remain.
    EXPECT_EQ(job.pjl.mediaStore().entries(), 0);
    EXPECT_EQ(job.pjl.jobName(), "Report");
}

TEST(GPJL, AChannelOfItsOwnIsOpenedAndClosedAlsoAfterAFailedTrailer) {
    PJLServicesScope scope;
    ChannelDriverLayer layer;
    GPJL pjl(106);
    GCommandPtr start(new GDocumentStart("Report", "LPT1:", nullptr, 0));
    EXPECT_EQ(errorCodeOf(pjl.processCommand(start)), 0);
    // The start brought no channel, so the wrapper had the driver layer make one, opened it under
    // the job's name and gave the start a pointer to it.
    ASSERT_EQ(layer.channels.size(), 1u);
    MemoryPrintChannel& made = *layer.channels[0];
    // Write 1, the header, is already done and the trailer is write 2. It fails with status 1, yet
    // the channel is closed exactly once.
    made.failingWrite = 2;
    EXPECT_TRUE(pjl.ownsOutputChannel());
    EXPECT_EQ(static_cast<GDocumentStart&>(*start).outputChannel(), &made);
    EXPECT_EQ(made.calls.front(), "open Report");
    EXPECT_EQ(errorCodeOf(pjl.processCommand(GCommandPtr(new GDocumentEnd("Report", "", 0)))), 1);
    EXPECT_EQ(std::count(made.calls.begin(), made.calls.end(), "close"), 1);
    EXPECT_FALSE(made.isOpen());
    static_cast<GDocumentStart&>(*start).takeOutputChannel();
}

TEST(GPJL, WithoutAUsableChannelOfItsOwnTheStartAnswers601AndHoldsNone) {
    for (bool makes : {false, true}) {
        SCOPED_TRACE(makes ? "an unusable channel" : "no channel");
        PJLServicesScope scope;
        ChannelDriverLayer layer;
        // The two rounds differ in whether the layer hands back nothing or a channel that cannot
        // be used. In both the wrapper asks once, answers kNoOutputChannel and leaves no pointer
        // in itself or in the start.
        layer.makesChannels = makes;
        layer.makesUsableChannels = false;
        GPJL pjl(106);
        GCommandPtr start(new GDocumentStart("Report", "LPT1:", nullptr, 0));
        EXPECT_EQ(errorCodeOf(pjl.processCommand(start)), GPJL::kNoOutputChannel);
        EXPECT_EQ(layer.channelRequests, std::vector<std::string>{"0:LPT1:"});
        EXPECT_EQ(pjl.outputChannel(), nullptr);
        EXPECT_EQ(static_cast<GDocumentStart&>(*start).outputChannel(), nullptr);
        EXPECT_EQ(layer.deletedChannels.size(), makes ? 1u : 0u) << "deleted at once";
        for (const auto& channel : layer.channels) {
            EXPECT_TRUE(channel->calls.empty()) << "neither opened nor written";
        }
        EXPECT_EQ(errorCodeOf(pjl.processCommand(GCommandPtr(new GJobAbort(0)))), 0);
    }
}

TEST(GPJL, ALongUserNameInUtf8IsCutOnlyInTheStorageLine) {
    const std::string twenty = "abcdefghijklmnopqrst";
    WrapperJob job(documentSetOf({{1027, 1}}, {{975, twenty}}));
    const std::string header = job.header();
    EXPECT_NE(header.find("@PJL COMMENT \"Username: " + twenty + "\"\r\n"), std::string::npos);
    EXPECT_NE(header.find("JobAcct1=" + twenty + "\""), std::string::npos);
    // The 20-letter name is cut to its first 16 letters here, a to p, while the comment and
    // JobAcct1 keep all 20. Setting 1027 = 1 brings the UTF8 line.
    EXPECT_NE(header.find(setLines({"STRINGCODESET=UTF8", "USERNAME=\"abcdefghijklmnop\""})),
              std::string::npos);
}
