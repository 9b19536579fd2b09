// Held pages through the Windows print driver: a page file that fails while pages are held, or
// that cannot be read back at the document end, fails the job cleanly, and the next job prints.
#include "fonts/GJobFontStore.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class PageStoreJobTest : public PlatformTest {
protected:
    void TearDown() override {
        kitClearWriteFaults();
        GJobFontStore::failSave(0);
        PlatformTest::TearDown();
    }

    // The job failed cleanly: an escape answered failure, nothing of it was printed, no page
    // file is left, and the next job prints its pages.
    static void expectCleanFailure(JobRunner& runner, const JobRunner::Run& run) {
        bool failed = run.ended < 0;
        for (const std::int16_t answer : run.framed) {
            failed = failed || answer < 0;
        }
        EXPECT_TRUE(failed);
        EXPECT_TRUE(run.stateBeforeEnd == GPrintDriver::kFailed || run.ended < 0);
        EXPECT_TRUE(run.job.deleted) << "the spool job is aborted";
        EXPECT_FALSE(run.job.closed);
        EXPECT_TRUE(runner.temporaryFiles().empty());
        const JobRunner::Run next = runner.run(2);
        EXPECT_EQ(next.ended, 1);
        EXPECT_TRUE(next.job.closed);
        EXPECT_EQ(next.pages, (std::vector<int>{1, 2}));
        EXPECT_TRUE(runner.temporaryFiles().empty());
    }
};

TEST_F(PageStoreJobTest, HeldPagesPrintInTheHoldersOrderAndLeaveNoFile) {
    auto* holder = new HoldingTestFilter;
    holder->order = {2, 0, 1};
    JobRunner runner(home(), {holder});
    ASSERT_TRUE(runner.enabled);
    const JobRunner::Run run = runner.run(3);
    EXPECT_EQ(run.started, 1);
    EXPECT_EQ(run.ended, 1);
    EXPECT_TRUE(run.job.closed);
    EXPECT_EQ(run.pages, (std::vector<int>{3, 1, 2}))
        << run.bytes.size() << " " << run.ended << " " << run.job.closed;
    EXPECT_TRUE(runner.temporaryFiles().empty());
}

// The full disk at every write of page 2's store (its creation, page start, null command,
// drawing, page end and close) and the page file's creation itself.
TEST_F(PageStoreJobTest, AFullDiskWhileHoldingFailsTheJobCleanly) {
    JobRunner runner(home(), {new HoldingTestFilter});
    ASSERT_TRUE(runner.enabled);
    int failedJobs = 0;
    for (std::size_t write = 0; write <= 12; ++write) {
        SCOPED_TRACE(write);
        const JobRunner::Run run = runner.run(
            3,
            [write](int page) {
                if (page == 2) {
                    if (write == 0) {
                        kitFailNextCreate(KitFileKind::Record);
                    } else {
                        kitFailWritesFrom(KitFileKind::Record, write);
                    }
                }
            },
            [](int page) {
                if (page == 2) {
                    kitClearWriteFaults();
                }
            });
        kitClearWriteFaults();
        if (run.ended == 1) {
            // The fault came after the page's last write: the job is whole.
            EXPECT_EQ(run.pages, (std::vector<int>{1, 2, 3}));
            EXPECT_TRUE(runner.temporaryFiles().empty());
            continue;
        }
        ++failedJobs;
        expectCleanFailure(runner, run);
    }
    EXPECT_GE(failedJobs, 4);
}

TEST_F(PageStoreJobTest, AFailingFontSaveFailsTheJobCleanly) {
    JobRunner runner(home(), {new HoldingTestFilter});
    ASSERT_TRUE(runner.enabled);
    const JobRunner::Run run = runner.run(3, [](int page) {
        if (page == 2) {
            GJobFontStore::failSave(1);
        }
    });
    GJobFontStore::failSave(0);
    EXPECT_LT(run.framed[1], 0);
    expectCleanFailure(runner, run);
}

// Page 2's file is cut short before the document end reads the pages back.
TEST_F(PageStoreJobTest, APageFileCutShortBeforeTheEndFailsTheJobCleanly) {
    JobRunner runner(home(), {new HoldingTestFilter});
    ASSERT_TRUE(runner.enabled);
    const std::filesystem::path pages = home() / "c" / "PAGES";
    const JobRunner::Run run = runner.run(3, {}, [&pages](int page) {
        if (page == 3) {
            for (const auto& entry : std::filesystem::directory_iterator(pages)) {
                if (entry.path().extension() == ".tpg" && entry.path().stem() != "1" &&
                    entry.path().stem() != "3") {
                    std::filesystem::resize_file(entry.path(), 40);
                }
            }
        }
    });
    EXPECT_LT(run.ended, 0);
    expectCleanFailure(runner, run);
}

// Keys 1 and 2 give colliding stems (1^1 = 2^2 = 0, 1^2 = 2^1 = 3): two drivers of one process
// that hold interleaved jobs each print their own pages, once.
TEST_F(PageStoreJobTest, TwoDriversWithCollidingKeysPrintTheirOwnPages) {
    JobRunner runner(home(), {new HoldingTestFilter});
    ASSERT_TRUE(runner.enabled);
    runner.setDriverKey(1);
    JobRunner::Driver* other = runner.addDriver(2, {new HoldingTestFilter});
    ASSERT_NE(other, nullptr);
    JobRunner::Driver* drivers[] = {runner.driver.get(), other};
    ASSERT_EQ(drivers[0]->driverKey(), 1u);
    ASSERT_EQ(drivers[1]->driverKey(), 2u);

    const std::size_t jobsBefore = platform::spoolJobs().size();
    std::vector<std::uint8_t> title{'J', 'o', 'b', 0};
    GEscapeBuffers name;
    name.input = title.data();
    name.inputSize = static_cast<std::uint32_t>(title.size());
    GEscapeBuffers none;
    for (JobRunner::Driver* driver : drivers) {
        ASSERT_EQ(driver->startDocument(name), 1);
    }
    for (int k = 1; k <= 3; ++k) {
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(drivers[d]->submitCommand(newPageMarker(10 * d + k)), 0);
            EXPECT_EQ(drivers[d]->newFrame(none), 1);
        }
    }
    std::vector<std::string> held = runner.temporaryFiles();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held,
              (std::vector<std::string>{"0-1.tft", "0-1.tpg", "0.tft", "0.tpg", "1.tft", "1.tpg",
                                        "2.tft", "2.tpg", "3-1.tft", "3-1.tpg", "3.tft", "3.tpg"}));
    EXPECT_EQ(drivers[0]->endDocument(none), 1);
    EXPECT_EQ(drivers[1]->endDocument(none), 1);

    const auto& jobs = platform::spoolJobs();
    ASSERT_EQ(jobs.size(), jobsBefore + 2);
    EXPECT_EQ(JobRunner::printedJob(jobs[jobsBefore]).pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(JobRunner::printedJob(jobs[jobsBefore + 1]).pages, (std::vector<int>{11, 12, 13}));
    EXPECT_TRUE(runner.temporaryFiles().empty());
}

} // namespace
