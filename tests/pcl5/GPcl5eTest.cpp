/*
 * Takes the PCL 5 writer through the life of a job and checks its bytes, its answers and its calls
 * on the output channel. Commands go in through send or processCommand, the writer collects output
 * in a buffer, and a flush passes that buffer to a recording channel which can be told to fail at
 * a chosen write. The first tests cover job start and end, channel failures, page breaks,
 * pass-through data and aborts; the later ones cover capability bits, cursor moves, the stored
 * form and copying. Most tests need startWriter first, because a writer without a started document
 * behaves differently.
 */
#include "pcl5/GPcl5e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GStringAttribute.h"
#include "pcl5/Pcl5Classes.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "tests/pcl5/Pcl5WriterFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/Pcl5Reader.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
std::string bytesOf(const char* hex) {
    const std::vector<std::uint8_t> bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

MPersistent* resolution(std::int16_t x, std::int16_t y) {
    return composite(kResolutionId, {new GValueAttribute(x, kXResolutionId),
                                     new GValueAttribute(y, kYResolutionId)});
}

long countOf(const std::vector<std::string>& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

// The job start at the default 600 dpi with the default capabilities. Cases whose settings only
// add commands append them to this text.
const std::string kReset600 = pcl("ESC E ESC*l1R ESC&u600D ESC*t600R");
} // namespace

TEST_F(Pcl5WriterTest, JobStartResetsAndSetsUnits) {
    // The attribute pointers are handed to a writer when the case runs, so a case can be used once
    // only.
    struct Case {
        const char* name;
        std::vector<MPersistent*> configuration;
        std::vector<MPersistent*> document;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Spelled out in hex, this case does not depend on the pcl helper that builds kReset600,
    // although both stand for the same bytes.
    cases.push_back({"no settings, no capability set",
                     {},
                     {},
                     bytesOf("1B 45 1B 2A 6C 31 52 1B 26 75 36 30 30 44 1B 2A 74 36 30 30 52")});
    cases.push_back({"quality and vendor",
                     {},
                     {new GValueAttribute(2, kPrintQualityId), new GValueAttribute(1, kVendorId)},
                     kReset600 + pcl("ESC*o2M ESC&b1F")});
    // The data bytes 0A 06 00 01 are the same ones that pass-through output later uses to switch
    // back on after foreign data.
    cases.push_back({"job information",
                     {},
                     {new GValueAttribute(1, kJobInformationId)},
                     kReset600 + bytesOf("1B 2A 6F 34 57 0A 06 00 01")});
    cases.push_back(
        {"1200 dpi", {}, {resolution(1200, 1200)}, pcl("ESC E ESC*l1R ESC&u1200D ESC*t1200R")});
    // A given capability set replaces the defaults. This one holds bit 2 alone, so ESC*l1R, which
    // depends on bit 1, drops out while the units stay.
    cases.push_back({"without bit 1",
                     {capabilities({2})},
                     {resolution(1200, 1200)},
                     pcl("ESC E ESC&u1200D ESC*t1200R")});
    // 32767 is the largest value a 16-bit signed attribute can hold.
    cases.push_back({"the largest resolution",
                     {},
                     {resolution(32767, 32767)},
                     pcl("ESC E ESC*l1R ESC&u32767D ESC*t32767R")});
    // The y value of 600 is valid here, so it is the x value alone that makes the writer fall back
    // to 600.
    for (std::int16_t bad : {0, -600}) {
        cases.push_back({"resolution at or below 0", {}, {resolution(bad, 600)}, kReset600});
    }
    // With x absent the given 300 for y is not used either; both commands carry 600.
    cases.push_back({"one resolution only",
                     {},
                     {composite(kResolutionId, {new GValueAttribute(300, kYResolutionId)})},
                     kReset600});
    cases.push_back({"the 986 strings raw, non-strings passed over",
                     {},
                     {composite(kRawStringsId,
                                {new GStringAttribute("@PJL X\n", 0), new GValueAttribute(5, 0)})},
                     kReset600 + "@PJL X\n"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetChannel();
        // A new writer for each case keeps the settings of one case from reaching the next.
        writer = makeWriter(std::move(c.configuration));
        ASSERT_EQ(send(documentStart(std::move(c.document))), 0);
        EXPECT_EQ(written(), c.bytes);
        EXPECT_EQ(writer->sideCounter(), 0);
        EXPECT_TRUE(writer->isInDocument());
    }
}

TEST_F(Pcl5WriterTest, JobEndSendsNoResetAndFlushes) {
    // Job information is switched on so that the end has something it could switch off; the end is
    // still expected to add no bytes.
    startWriter({}, {new GValueAttribute(1, kJobInformationId)});
    ASSERT_EQ(send(GCommandPtr(new GDocumentEnd())), 0);
    EXPECT_EQ(written(), "");
    EXPECT_EQ(writer->documentStarted(), 0);
    // The reader gets the channel's complete bytes, since the last look at the output was empty
    // and would prove nothing.
    EXPECT_TRUE(readPcl5(channel.bytes).ok()) << readPcl5(channel.bytes).error;
}

TEST_F(Pcl5WriterTest, AFailedChannelIsAnsweredOnceAndThenSilent) {
    // Writes are counted from 1: the first carries the reset, the second the string "first". The
    // string "second" must not be tried, which the count of 2 below confirms.
    channel.failingRawWrite = 2;
    channel.rawWriteStatus = 9;
    writer = makeWriter();
    // The reset went out, the first string failed: the start itself answers the failure once.
    EXPECT_EQ(send(documentStart({composite(kRawStringsId, {new GStringAttribute("first", 0),
                                                            new GStringAttribute("second", 0)})})),
              9);
    EXPECT_EQ(channel.rawWrites, 2u);
    EXPECT_EQ(writer->writeEnabled(), 0);
    // The number of calls so far marks where the silent part begins, so that only later calls are
    // searched for a page break.
    const std::size_t calls = channel.calls.size();
    EXPECT_EQ(send(pageStart({letter()})), 0) << "answered by the document start";
    const std::uint8_t data[] = {'x'};
    // The id 788 addresses this writer, so the data would be written if the channel were still
    // usable.
    EXPECT_EQ(send(GCommandPtr(new GPassThroughCommand(data, 1, 788, 0))), 0);
    EXPECT_EQ(sendPageEnd(), 0);
    EXPECT_EQ(send(GCommandPtr(new GDocumentEnd())), 0);
    EXPECT_EQ(channel.rawWrites, 2u) << "nothing more reaches the channel";
    const std::vector<std::string> later(channel.calls.begin() + static_cast<long>(calls),
                                         channel.calls.end());
    EXPECT_EQ(countOf(later, "pageBreak"), 0);
}

TEST_F(Pcl5WriterTest, AFailureInsideAPathIsAnsweredByThePath) {
    startWriter();
    ASSERT_EQ(send(pageStart({letter()})), 0);
    // The next raw write fails, whichever command causes it. The page start is still in the buffer
    // at this point.
    channel.failingRawWrite = channel.rawWrites + 1;
    channel.rawWriteStatus = 9;
    // Enough members to fill the buffer, so that its write fails inside the path.
    auto* path = new GPathGraphic();
    for (int i = 0; i < 4000; ++i) {
        path->insert(new GRectangleGraphic({0, 0, 100, 100}, nullptr, 0));
    }
    // A braced list is evaluated from left to right, so the path, the page end and the document
    // end are sent in that order. The failure belongs to the path, and the two later commands
    // answer 0.
    const std::vector<std::int16_t> answers{send(GCommandPtr(path)), sendPageEnd(),
                                            send(GCommandPtr(new GDocumentEnd()))};
    EXPECT_EQ(answers, (std::vector<std::int16_t>{9, 0, 0}));
}

TEST_F(Pcl5WriterTest, TheFailureBecomesOneErrorCommand) {
    startWriter();
    channel.failingRawWrite = channel.rawWrites + 1;
    channel.rawWriteStatus = 9;
    const GCommandPtr answer = writer->processCommand(pageStart({letter()}));
    // The page start is written but not flushed; its end flushes and fails.
    EXPECT_EQ(statusOf(answer), 0);
    // Here processCommand is called directly to look at the answer object itself: the failure has
    // to arrive as a GErrorCommand that carries the channel's status 9.
    const GCommandPtr failed = writer->processCommand(GCommandPtr(new GPageEnd()));
    ASSERT_NE(dynamic_cast<const GErrorCommand*>(failed.get()), nullptr);
    EXPECT_EQ(statusOf(failed), 9);
    EXPECT_EQ(sendPageEnd(), 0) << "reported once";
}

TEST_F(Pcl5WriterTest, PageBreaksFollowTheByteCount) {
    struct Case {
        const char* name;
        std::uint32_t startCount;
        int flushes;
        long breaks;
    };
    // Five flushes take 20000 to 20000 + 5 * 8192 = 60960, still below 100000, so each one breaks.
    // In the second case 14 flushes carry 114688 bytes, and only two of them break.
    const Case cases[] = {{"below 100000: every flush", 20000, 5, 5},
                          {"from 100000 on: every 100000 bytes", 100000, 14, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetChannel();
        startWriter();
        // The count is set after startWriter, because the job start may itself write to the
        // channel, and the calls are cleared for the same reason.
        channel.byteCount = c.startCount;
        channel.calls.clear();
        const std::string page(8192, 'x');
        for (int i = 0; i < c.flushes; ++i) {
            writer->flushBuffer(writer->outputBuffer(), 0,
                                reinterpret_cast<std::uint8_t*>(const_cast<char*>(page.data())),
                                8192);
        }
        EXPECT_EQ(countOf(channel.calls, "pageBreak"), c.breaks);
    }
    std::uint8_t byte = 0;
    channel.calls.clear();
    writer->flushBuffer(writer->outputBuffer(), 0, &byte, 0);
    EXPECT_TRUE(channel.calls.empty()) << "an empty flush does nothing";
}

TEST_F(Pcl5WriterTest, PassThroughOnlyForThisWriter) {
    startWriter({}, {new GValueAttribute(1, kJobInformationId)});
    const std::uint8_t data[] = {'D', 'A', 'T', 'A'};
    // Data for another id is skipped without an error: the answer is 0 and no byte is written.
    for (std::int16_t other : {767, 768}) {
        ASSERT_EQ(send(GCommandPtr(new GPassThroughCommand(data, 4, other, 0))), 0);
        EXPECT_EQ(written(), "") << other;
    }
    ASSERT_EQ(send(GCommandPtr(new GPassThroughCommand(data, 4, 788, 0))), 0);
    // Job information is on, so the data is enclosed: the item ending in 00 switches it off before
    // DATA and the one ending in 01 switches it on again.
    EXPECT_EQ(written(), bytesOf("1B 2A 6F 34 57 0A 06 00 00") + "DATA" +
                             bytesOf("1B 2A 6F 34 57 0A 06 00 01"));
}

TEST_F(Pcl5WriterTest, ManualDuplexFirstHalfEndsTheChannelPage) {
    startWriter();
    channel.calls.clear();
    ASSERT_EQ(send(GCommandPtr(new GManualDuplexFirstHalf())), 0);
    EXPECT_EQ(written(), std::string(200, '\0'));
    // The order counts: the 200 zero bytes must have reached the channel before the page break and
    // the end of the page.
    EXPECT_EQ(channel.calls, (std::vector<std::string>{"rawWrite 200", "pageBreak", "endPage"}));
}

TEST_F(Pcl5WriterTest, AbortOnlyEndsAStartedDocument) {
    writer = makeWriter();
    // Without a started document an abort answers 0 and must not touch the channel.
    EXPECT_EQ(send(GCommandPtr(new GJobAbort())), 0);
    EXPECT_TRUE(channel.calls.empty());
    startWriter();
    ASSERT_EQ(send(pageStart({letter()})), 0);
    channel.calls.clear();
    EXPECT_EQ(send(GCommandPtr(new GJobAbort())), 0);
    EXPECT_EQ(writer->documentStarted(), 0);
    // The abort may flush what is waiting but must not make an empty write.
    EXPECT_EQ(countOf(channel.calls, "rawWrite 0"), 0);
    EXPECT_FALSE(written().empty()) << "the page written so far is flushed";
}

TEST_F(Pcl5WriterTest, InvertedThresholdsStayTheJobsOwn) {
    std::uint8_t cells[4] = {10, 20, 30, 40};
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    matrices->insert(new GDitherMatrix(2, 2, cells, 600));
    writer = makeWriter({matrices});
    // The second job is the real check. Thresholds are inverted as 256 - t, so 10 becomes 246 and
    // 40 becomes 216. Inverting the configured matrix in place would turn 246 back into 10 in the
    // second job.
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        ASSERT_EQ(send(documentStart({new GValueAttribute(3, kColorSpaceId)})), 0);
        ASSERT_NE(writer->ditherMatrix(), nullptr);
        EXPECT_EQ(writer->ditherMatrix()->width(), 2);
        EXPECT_EQ(writer->ditherMatrix()->threshold(0, 0), 246);
        EXPECT_EQ(writer->ditherMatrix()->threshold(1, 1), 216);
        send(GCommandPtr(new GDocumentEnd()));
    }
    // The writer owns the composite but does not move it, so the pointer still reaches the
    // configured matrix.
    const auto* configured = dynamic_cast<const GDitherMatrix*>(matrices->members().at(0));
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->threshold(0, 0), 10) << "the configuration's matrix is untouched";
    // Without a matrix for the resolution: the shared 16 x 16 one.
    ASSERT_EQ(send(documentStart({resolution(300, 300)})), 0);
    EXPECT_EQ(writer->ditherMatrix()->width(), 16);
}

TEST_F(Pcl5WriterTest, CapabilityWordsByBit) {
    auto defaults = makeWriter();
    EXPECT_FALSE(defaults->capability(GPcl5e::kLargeFontBit));
    EXPECT_TRUE(defaults->capability(GPcl5e::kPrinterResetBit));
    EXPECT_TRUE(defaults->capability(GPcl5e::kMergeControlBit));
    EXPECT_FALSE(defaults->capability(GPcl5e::kRectangleBit));
    EXPECT_FALSE(defaults->capability(GPcl5e::kNoDuplexBit));
    // This set leaves out the printer reset and merge control bits. Both are on by default, so
    // reading them as clear shows that a given set replaces the defaults and is not added to them.
    auto all = makeWriter({capabilities({0, 3, 4, 8, 9, 10, 11})});
    for (auto bit : {GPcl5e::kLargeFontBit, GPcl5e::kPlacementSwapBit, GPcl5e::kPlacementSideBit,
                     GPcl5e::kRectangleBit, GPcl5e::kCustomFrameBit, GPcl5e::kCustomSizeBit,
                     GPcl5e::kNoDuplexBit}) {
        EXPECT_TRUE(all->capability(bit)) << bit;
    }
    EXPECT_FALSE(all->capability(GPcl5e::kPrinterResetBit));
    EXPECT_FALSE(all->capability(GPcl5e::kMergeControlBit));
    // A set of 8 bits: the bits beyond it read as clear.
    auto shortSet = makeWriter({capabilities({1, 2}, 8)});
    EXPECT_FALSE(shortSet->capability(GPcl5e::kNoDuplexBit));
    EXPECT_FALSE(shortSet->capability(GPcl5e::kCustomSizeBit));
}

TEST_F(Pcl5WriterTest, CursorMovesOnlyWhatChanged) {
    startWriter();
    struct Case {
        std::int16_t x, y;
        bool forceX, forceY;
        const char* bytes;
    };
    // The rows build on one another, each starting from the cursor the one before left, so they
    // cannot be reordered. When both coordinates are sent they share one sequence, with a small x
    // and a capital Y to end it.
    const Case cases[] = {
        {10, 20, false, false, "ESC*p10x20Y"}, // both unknown at first
        {10, 20, false, false, ""},
        {11, 20, false, false, "ESC*p11X"},
        {11, -5, false, false, "ESC*p-5Y"},
        {11, -5, true, false, "ESC*p11X"},
        {11, -5, true, true, "ESC*p11x-5Y"},
    };
    for (const Case& c : cases) {
        writer->moveCursor(c.x, c.y, c.forceX, c.forceY);
        EXPECT_EQ(written(), pcl(c.bytes)) << c.x << "," << c.y;
    }
    std::string text = "ab";
    std::size_t position = 1;
    // The move is written into the text from position 1 on, so the b is overwritten and lost, and
    // the position then stands at the new end. The writer's own output is not touched.
    writer->appendCursorMove(12, -5, false, false, text, position);
    EXPECT_EQ(text, pcl("a ESC*p12X"));
    EXPECT_EQ(position, text.size());
    EXPECT_EQ(written(), "");
}

TEST_F(Pcl5WriterTest, KindsAndCommentText) {
    auto writer = makeWriter();
    for (std::uint16_t kind : {788, 765, 770, 760, 753, 751}) {
        EXPECT_TRUE(writer->isKindOf(kind)) << kind;
    }
    EXPECT_FALSE(writer->isKindOf(767));
    // The literal is split because b is also a hex digit: in one piece, \x1Bb would be read as a
    // single escape. The text holds an ESC character, which the check answers with 1.
    EXPECT_EQ(writer->checkCommentText("a\x1B"
                                       "b"),
              1);
    EXPECT_EQ(writer->checkCommentText("ab"), 0);
}

// Provides the class registry that restoring objects from a stream relies on. The registry is
// declared before the scope that refers to it, so it is constructed first and destroyed last. The
// rows are added in the constructor body, when the scope already exists.
class Pcl5StoreTest : public Pcl5WriterTest {
protected:
    Pcl5StoreTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(pcl5ClassRows());
    }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(Pcl5StoreTest, StoredFormRoundTripsOnBothStreams) {
    startWriter({}, {resolution(300, 1200)});
    const std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    // The writer's part: version 1, pattern id 1, channel error 0, usable 1, 300, 1200, 2, 2.
    const std::vector<std::uint8_t> tail(guts.end() - 18, guts.end());
    // Numbers are stored low byte first: 2C 01 is 0x012C = 300 and B0 04 is 0x04B0 = 1200. The
    // version takes four bytes and the seven other values two each, which gives the 18.
    EXPECT_EQ(tail, hexBytes("01 00 00 00 01 00 00 00 01 00 2C 01 B0 04 02 00 02 00"));
    EXPECT_EQ(writer->binaryStoreSize(), writer->GPrintingLanguage::binaryStoreSize() + 18);
    EXPECT_EQ(writer->binaryStoreSize(), ownPartInStore(*writer).size());
    std::vector<std::unique_ptr<MPersistent>> back;
    back.push_back(restoreFromFile(storeOnFile(writer.get())));
    back.push_back(restoreFromStream(1, storeOnStream(1, writer.get())));
    for (const auto& restoredObject : back) {
        auto* restored = dynamic_cast<GPcl5e*>(restoredObject.get());
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->xResolution(), 300);
        EXPECT_EQ(restored->yResolution(), 1200);
        EXPECT_EQ(restored->writeEnabled(), 1);
        // The buffer and the pool are not among the 18 bytes, so a restored writer must have made
        // its own.
        EXPECT_NE(restored->outputBuffer(), nullptr);
        EXPECT_NE(restored->downloadStatePool(), nullptr);
        EXPECT_EQ(restored->documentStarted(), 1);
    }
}

TEST_F(Pcl5StoreTest, TruncatedOrOtherVersionsReadNothingMore) {
    startWriter();
    const std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    // The cuts run from one missing byte to the whole of the writer's part, where only the base
    // class part is left. Each has to be reported as a failure.
    for (std::size_t cut = 1; cut <= 18; ++cut) {
        GPcl5e fresh;
        KitBinaryFile file(
            std::vector<std::uint8_t>(guts.begin(), guts.end() - static_cast<long>(cut)));
        EXPECT_FALSE(fresh.restoreGuts(file)) << cut;
        EXPECT_EQ(fresh.xResolution(), 600) << cut;
    }
    std::vector<std::uint8_t> other = guts;
    // This is the lowest byte of the version, so the version becomes 2 while the length stays
    // right. The values checked below are those of a new writer.
    other[other.size() - 18] = 2;
    GPcl5e fresh;
    KitBinaryFile file(other);
    EXPECT_FALSE(fresh.restoreGuts(file));
    EXPECT_EQ(fresh.patternId(), 1);
    EXPECT_EQ(fresh.writeEnabled(), 1);
}

TEST_F(Pcl5WriterTest, CopiesGetTheirOwnBuffer) {
    startWriter({}, {resolution(300, 300)});
    // The document is ended first, so the copies are taken from a writer that is between jobs.
    ASSERT_EQ(send(GCommandPtr(new GDocumentEnd())), 0);
    GPcl5e copied(*writer);
    EXPECT_TRUE(copied.isEqualTo(*writer));
    // Each writer fills its own buffer; with a shared one, output of the copy would mix with that
    // of the original. The same holds for assignment below, where the target already had a buffer.
    EXPECT_NE(copied.outputBuffer(), writer->outputBuffer());
    EXPECT_EQ(copied.xResolution(), 300);
    GPcl5e assigned;
    assigned = *writer;
    EXPECT_EQ(assigned.xResolution(), 300);
    EXPECT_NE(assigned.outputBuffer(), writer->outputBuffer());
    EXPECT_NE(assigned.codeMapper(), nullptr);
}
