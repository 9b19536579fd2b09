#include "platform/win16/Spooler.h"

#include "platform/kit/KitWriteFault.h"
#include "tests/support/PlatformTest.h"

#include <filesystem>
#include <string>

using namespace platform;

namespace {

class SpoolerTest : public PlatformTest {};

TEST_F(SpoolerTest, AWriteThatDoesNotReachTheDiskAnswersOutOfDiskAndKeepsTheFile) {
    const HPJOB job = OpenJob("LPT1:", "Report", 1);
    ASSERT_GT(job, 0);
    ASSERT_EQ(StartSpoolPage(job), 1);
    const std::string data(3000, 'x');
    ASSERT_EQ(WriteSpool(job, data.data(), 3000), 3000);
    kitFailWritesFrom(KitFileKind::Spool, 1);
    EXPECT_EQ(WriteSpool(job, data.data(), 3000), SP_OUTOFDISK);
    EXPECT_EQ(WriteSpool(job, data.data(), 10), SP_OUTOFDISK) << "the disk stays full";
    EXPECT_EQ(spoolJobs().at(0).size, 3000u);
    EXPECT_EQ(std::filesystem::file_size(spoolJobs().at(0).file), 3000u);
    kitClearWriteFaults();
    EXPECT_EQ(WriteSpool(job, data.data(), 10), 10) << "room again";
    EXPECT_EQ(DeleteJob(job, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(spoolJobs().at(0).file));
}

TEST_F(SpoolerTest, CallsAndPageOffsetsAreKeptOnlyWhileRecorded) {
    const char byte = 'b';
    const HPJOB job = OpenJob("LPT1:", "Long", 1);
    for (int page = 0; page < 100; ++page) {
        StartSpoolPage(job);
        WriteSpool(job, &byte, 1);
        EndSpoolPage(job);
    }
    EXPECT_TRUE(spoolLog().empty());
    EXPECT_TRUE(spoolJobs().at(0).pages.empty());
    EXPECT_EQ(spoolJobs().at(0).pageCount, 100u);
    recordSpoolCalls(true);
    StartSpoolPage(job);
    WriteSpool(job, &byte, 1);
    EndSpoolPage(job);
    EXPECT_EQ(spoolLog(), (std::vector<std::string>{"StartSpoolPage 1", "WriteSpool 1 1",
                                                     "EndSpoolPage 1"}));
    EXPECT_EQ(spoolJobs().at(0).pages,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{100, 101}}));
    recordSpoolCalls(false);
    EXPECT_TRUE(spoolLog().empty());
}

} // namespace
