/*
 * Takes print jobs through opening, writing, paging and closing or deleting, and compares the
 * results with the files in the spool folder. An open job writes to ~SPLn.TMP, which becomes
 * SPLn.PRN when the job is closed. Tests find a job's file by its position in spoolJobs(), where
 * the entry stays after closing and deleting, so the path can still be read then. WriteSpool
 * returns the number of bytes taken or an error code.
 */
#include "platform/win16/Spooler.h"

#include "platform/kit/KitWriteFault.h"
#include "tests/support/PlatformTest.h"

#include <cstdio>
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
    // The failed writes count for nothing: the job's record and the file on disk both stay at the
    // 3000 bytes of the first write.
    EXPECT_EQ(spoolJobs().at(0).size, 3000u);
    EXPECT_EQ(std::filesystem::file_size(spoolJobs().at(0).file), 3000u);
    kitClearWriteFaults();
    // The job does not remember the failure, so it accepts data again as soon as writes succeed.
    EXPECT_EQ(WriteSpool(job, data.data(), 10), 10) << "room again";
    EXPECT_EQ(DeleteJob(job, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(spoolJobs().at(0).file));
}

// Opens the file separately from the job's own stream, so it sees only what has already been
// handed to the system. A file that cannot be opened gives an empty string and a short read gives
// just the bytes read; for a missing file, file_size throws.
std::string contents(const std::filesystem::path& file) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::FILE* in = std::fopen(file.c_str(), "rb");
    const std::size_t got = in != nullptr ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
    if (in != nullptr) {
        std::fclose(in);
    }
    bytes.resize(got);
    return bytes;
}

// The job's file stays open between writes: each write must still be in the file when the call
// returns, and jobs open at once must not mix.
TEST_F(SpoolerTest, EveryWriteIsInItsJobsFileWhenTheCallReturns) {
    const HPJOB first = OpenJob("LPT1:", "First", 1);
    const HPJOB second = OpenJob("LPT1:", "Second", 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (const char piece : std::string("abc")) {
        ASSERT_EQ(WriteSpool(first, &piece, 1), 1);
        // The second job gets the capital letter twice, "BB" for 'b', so that bytes landing in the
        // wrong file would show by letter and by length.
        const std::string twice(2, static_cast<char>(piece - 'a' + 'A'));
        ASSERT_EQ(WriteSpool(second, twice.data(), 2), 2);
        // Reading inside the loop matters: after the last write or a close, data held back earlier
        // could have arrived unnoticed.
        EXPECT_EQ(contents(spoolJobs().at(0).file).back(), piece);
    }
    EXPECT_EQ(contents(spoolJobs().at(0).file), "abc");
    EXPECT_EQ(contents(spoolJobs().at(1).file), "AABBCC");
    ASSERT_EQ(CloseJob(first), 1);
    // The path is fetched anew because closing renames the file; one saved before would no longer
    // exist.
    EXPECT_EQ(contents(spoolJobs().at(0).file), "abc") << "the spooled file";
    EXPECT_EQ(WriteSpool(first, "d", 1), SP_ERROR) << "a closed job takes nothing";
    ASSERT_EQ(DeleteJob(second, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(spoolJobs().at(1).file));
}

// Another program's jobs in the same folder, open and spooled: each new job takes the lowest
// number that none has, and leaves theirs alone.
TEST_F(SpoolerTest, AJobsFileNumberIsTheLowestNoJobInTheFolderHas) {
    const std::filesystem::path folder = spoolDirectory();
    std::filesystem::create_directories(folder);
    // Numbers 1, 2 and 4 are taken, in either form of name. The first job therefore gets 3, and
    // the second gets 5 because the first now holds 3. Each file contains its own name, so a later
    // change to it can be detected.
    for (const char* name : {"SPL1.PRN", "~SPL2.TMP", "SPL4.PRN"}) {
        std::FILE* other = std::fopen((folder / name).c_str(), "wb");
        ASSERT_NE(other, nullptr);
        std::fputs(name, other);
        std::fclose(other);
    }
    const HPJOB first = OpenJob("LPT1:", "First", 1);
    const HPJOB second = OpenJob("LPT1:", "Second", 1);
    ASSERT_EQ(first, 1) << "handles count this program's jobs";
    ASSERT_EQ(second, 2);
    EXPECT_EQ(spoolJobs().at(0).file, folder / "~SPL3.TMP");
    EXPECT_EQ(spoolJobs().at(1).file, folder / "~SPL5.TMP");
    ASSERT_EQ(WriteSpool(first, "one", 3), 3);
    ASSERT_EQ(CloseJob(first), 1);
    // Closing changes the form of the name but keeps the number.
    EXPECT_EQ(spoolJobs().at(0).file, folder / "SPL3.PRN");
    EXPECT_EQ(contents(folder / "SPL3.PRN"), "one");
    ASSERT_EQ(DeleteJob(second, 0), 1);
    for (const char* name : {"SPL1.PRN", "~SPL2.TMP", "SPL4.PRN"}) {
        EXPECT_EQ(contents(folder / name), name) << "another program's job is left alone";
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "~SPL5.TMP"));
}

TEST_F(SpoolerTest, CallsAndPageOffsetsAreKeptOnlyWhileRecorded) {
    const char byte = 'b';
    const HPJOB job = OpenJob("LPT1:", "Long", 1);
    // These hundred pages of one byte run with recording off: they raise the page count but leave
    // no log entries or offsets.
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
    EXPECT_EQ(spoolLog(),
              (std::vector<std::string>{"StartSpoolPage 1", "WriteSpool 1 1", "EndSpoolPage 1"}));
    // Offsets count from the start of the job's data, not from when recording began. The hundred
    // earlier bytes put this page at 100, and its end, 101, is one past its last byte.
    EXPECT_EQ(spoolJobs().at(0).pages,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{100, 101}}));
    // Turning recording off also empties the log, so it has to be read before this call.
    recordSpoolCalls(false);
    EXPECT_TRUE(spoolLog().empty());
}

} // namespace
