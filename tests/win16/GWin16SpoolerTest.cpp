/*
 * The tests drive a print channel against a simulated spooler and compare the returned status, the
 * channel's own state and job number, and the platform's text log of spool calls. The usual path
 * is open, start of a page, writes, end of the page, then close or abort; a write on an open
 * channel starts the page itself. Failures are forced by setting the answer of one spool function,
 * and the tests put it back with std::nullopt before that function has to work again. The bytes
 * that reached a job are checked by reading its spool file.
 */
#include "win16/GWin16Spooler.h"

#include "platform/kit/KitWriteFault.h"
#include "tests/support/PlatformTest.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::SpoolCall;

class Spooler : public PlatformTest {
protected:
    // Recording is switched on after the base set-up; the tests that compare or count log entries
    // depend on it.
    void SetUp() override {
        PlatformTest::SetUp();
        platform::recordSpoolCalls(true);
    }
    const std::vector<std::string>& log() const { return platform::spoolLog(); }
    // Binary mode keeps the bytes unchanged for an exact comparison. A file that cannot be opened
    // reads as an empty string, so a comparison with real data then fails.
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // GoogleTest builds a new fixture for each test, so the channel starts out unopened. The 7
    // turns up again as the job's device context.
    GWin16Spooler channel{"LPT1:", 7};
};

TEST_F(Spooler, WritesGoToTheJobInPiecesOfAtMost4096Bytes) {
    ASSERT_EQ(channel.open("Report"), 0);
    // 10000 bytes split into 4096 + 4096 + 1808, which gives the three WriteSpool entries expected
    // below.
    const std::string data(10000, 'x');
    std::uint32_t written = 0;
    EXPECT_EQ(channel.write(data, written), 0);
    EXPECT_EQ(written, 10000u);
    EXPECT_EQ(channel.bytesWritten(), 10000u);
    EXPECT_EQ(channel.state(), GPrintChannel::kInPage)
        << "a write on an open channel starts a page";
    EXPECT_EQ(channel.close(), 0);
    EXPECT_EQ(channel.job(), 0);
    EXPECT_EQ(log(),
              (std::vector<std::string>{"OpenJob LPT1: Report", "StartSpoolPage 1",
                                        "WriteSpool 1 4096", "WriteSpool 1 4096",
                                        "WriteSpool 1 1808", "EndSpoolPage 1", "CloseJob 1"}));
    const platform::SpoolJob& job = platform::spoolJobs().at(0);
    EXPECT_TRUE(job.closed);
    EXPECT_EQ(job.deviceContext, 7);
    // The three pieces still count as one page covering all 10000 bytes.
    EXPECT_EQ(job.pages, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 10000}}));
    EXPECT_EQ(contents(job.file), data);
}

TEST_F(Spooler, SpoolAnswersBecomeStatuses) {
    const struct {
        std::int16_t answer;
        std::uint16_t status;
    } table[] = {{-1, 1}, {-2, 4}, {-3, 5}, {-4, 2}, {-5, 3}, {-6, 1}, {-32768, 1}};
    // Answers without a status of their own, here -6 and the lowest 16-bit value -32768, come out
    // as the general failure 1.
    for (const auto& row : table) {
        EXPECT_EQ(GWin16Spooler::spoolStatus(row.answer), row.status) << row.answer;
    }
    EXPECT_EQ(GWin16Spooler::spoolStatus(-9, 0), 0) << "the caller's default";
}

TEST_F(Spooler, FailuresOfEachSpoolFunctionAreReported) {
    // A failed open leaves the channel closed rather than finished, which is why the same object
    // can be opened again further down.
    platform::setSpoolAnswer(SpoolCall::OpenJob, -4);
    EXPECT_EQ(channel.open("t"), 2);
    EXPECT_EQ(channel.state(), GPrintChannel::kClosed);
    platform::setSpoolAnswer(SpoolCall::OpenJob, -77);
    EXPECT_EQ(channel.open("t"), 1) << "any negative handle is a failure";
    EXPECT_EQ(channel.state(), GPrintChannel::kClosed);
    platform::setSpoolAnswer(SpoolCall::OpenJob, std::nullopt);

    ASSERT_EQ(channel.open("t"), 0);
    platform::setSpoolAnswer(SpoolCall::StartSpoolPage, -2);
    EXPECT_EQ(channel.startPage(), 4);
    EXPECT_EQ(channel.state(), GPrintChannel::kOpen);
    // The real answer must be back before the writes below: the channel is still without a page,
    // so the first write has to start one before it can reach WriteSpool.
    platform::setSpoolAnswer(SpoolCall::StartSpoolPage, std::nullopt);

    std::uint32_t written = 0;
    platform::setSpoolAnswer(SpoolCall::WriteSpool, -3);
    EXPECT_EQ(channel.write("abc", written), 5);
    // Zero is not a negative error code, yet it has to end the write, because a loop that
    // continues short writes would make no progress on it.
    platform::setSpoolAnswer(SpoolCall::WriteSpool, 0);
    EXPECT_EQ(channel.write("abc", written), 1) << "a spooler taking nothing fails the write";
    platform::setSpoolAnswer(SpoolCall::WriteSpool, std::nullopt);

    platform::setSpoolAnswer(SpoolCall::EndSpoolPage, -5);
    EXPECT_EQ(channel.endPage(), 3);
    // The page counts as ended even though the spooler refused to end it.
    EXPECT_EQ(channel.state(), GPrintChannel::kOpen);
    platform::setSpoolAnswer(SpoolCall::EndSpoolPage, std::nullopt);
}

TEST_F(Spooler, ShortWritesAreContinued) {
    // With at most 1000 bytes taken per call, 2500 bytes leave 1500, then 500, so exactly one call
    // is for 500.
    platform::setWriteSpoolLimit(1000);
    ASSERT_EQ(channel.open("t"), 0);
    std::uint32_t written = 0;
    EXPECT_EQ(channel.write(std::string(2500, 'a'), written), 0);
    EXPECT_EQ(written, 2500u);
    EXPECT_EQ(std::count(log().begin(), log().end(), "WriteSpool 1 500"), 1);
    EXPECT_EQ(platform::spoolJobs().at(0).size, 2500u);
}

TEST_F(Spooler, ASpoolDiskThatFillsIsReportedAsOutOfDisk) {
    ASSERT_EQ(channel.open("t"), 0);
    std::uint32_t written = 0;
    ASSERT_EQ(channel.write(std::string(5000, 'a'), written), 0);
    // The count starts here, not at the first 5000 bytes: the first 4096-byte piece of the next
    // write succeeds and the second fails. That piece stays in the file, while bytesWritten moves
    // on only when a whole write succeeds.
    kitFailWritesFrom(KitFileKind::Spool, 2);
    EXPECT_EQ(channel.write(std::string(10000, 'b'), written), 2) << "SP_OUTOFDISK's status";
    EXPECT_EQ(channel.bytesWritten(), 5000u) << "the failed write is not counted";
    EXPECT_EQ(contents(platform::spoolJobs().at(0).file),
              std::string(5000, 'a') + std::string(4096, 'b'));
}

TEST_F(Spooler, AbortDeletesTheJobWithoutPrintingIt) {
    ASSERT_EQ(channel.open("t"), 0);
    std::uint32_t written = 0;
    ASSERT_EQ(channel.write("page", written), 0);
    // Abort ends the open page first and then deletes the job; CloseJob is not called.
    EXPECT_EQ(channel.abort(), 0);
    EXPECT_EQ(channel.job(), 0);
    EXPECT_EQ(channel.state(), GPrintChannel::kFinished);
    EXPECT_FALSE(channel.isUsable());
    EXPECT_EQ(log(), (std::vector<std::string>{"OpenJob LPT1: t", "StartSpoolPage 1",
                                               "WriteSpool 1 4", "EndSpoolPage 1", "DeleteJob 1"}));
    const platform::SpoolJob& job = platform::spoolJobs().at(0);
    EXPECT_TRUE(job.deleted);
    EXPECT_FALSE(job.closed);
    EXPECT_FALSE(std::filesystem::exists(job.file));
}

TEST_F(Spooler, AFailedCloseKeepsTheJobForALaterAbort) {
    ASSERT_EQ(channel.open("t"), 0);
    platform::setSpoolAnswer(SpoolCall::CloseJob, -1);
    // The job number survives the failed close, because the later abort needs it to name the job
    // to delete.
    EXPECT_EQ(channel.close(), 1);
    EXPECT_EQ(channel.job(), 1);
    platform::setSpoolAnswer(SpoolCall::CloseJob, std::nullopt);
    EXPECT_EQ(channel.abort(), 0);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "DeleteJob 1");
    EXPECT_EQ(channel.job(), 0);

    GWin16Spooler other("LPT2:", 0);
    ASSERT_EQ(other.open("t"), 0);
    platform::setSpoolAnswer(SpoolCall::DeleteJob, -2);
    EXPECT_EQ(other.abort(), 4);
    EXPECT_EQ(other.job(), 2) << "a job that could not be deleted stays known";
}

TEST_F(Spooler, WrongStatesAnswerOneAndChangeNothing) {
    std::uint32_t written = 0;
    // This channel was never opened, so the calls are refused before any spool function is reached
    // and the log stays empty.
    EXPECT_EQ(channel.close(), 1);
    EXPECT_EQ(channel.write("x", written), 1);
    EXPECT_EQ(channel.newPage(), 1);
    EXPECT_EQ(channel.abort(), 1) << "no job to delete";
    EXPECT_TRUE(log().empty());
    GWin16Spooler open("LPT1:", 0);
    ASSERT_EQ(open.open("a"), 0);
    EXPECT_EQ(open.open("b"), 1) << "a second open would lose the job";
    // The three page calls up to the second newPage all succeed but start only two pages, so a
    // successful page call does not prove that StartSpoolPage ran.
    EXPECT_EQ(open.newPage(), 0);
    ASSERT_EQ(open.startPage(), 0);
    EXPECT_EQ(open.newPage(), 0);
    EXPECT_EQ(std::count(log().begin(), log().end(), "OpenJob LPT1: b"), 0);
    EXPECT_EQ(std::count(log().begin(), log().end(), "StartSpoolPage 1"), 2);
    std::uint16_t count = 0;
    // A raw write of zero bytes succeeds without asking the spooler, unlike a spooler that takes
    // zero of the bytes offered.
    EXPECT_EQ(open.rawWrite("x", 0, count), 0);
    EXPECT_EQ(std::count(log().begin(), log().end(), "WriteSpool 1 0"), 0);
    EXPECT_EQ(open.close(), 0);
}

TEST_F(Spooler, DestructionCallsNoSpoolFunction) {
    {
        // The channel goes out of scope in the middle of a page. The log keeps just the open and
        // the page start, so an owner must call close or abort to finish a job.
        GWin16Spooler dropped("LPT1:", 0);
        ASSERT_EQ(dropped.open("t"), 0);
        ASSERT_EQ(dropped.startPage(), 0);
    }
    EXPECT_EQ(log().size(), 2u);
}

} // namespace
