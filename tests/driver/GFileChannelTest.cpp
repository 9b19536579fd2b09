/*
 * Drives a file-backed print channel through open, write, page and close calls, then reads the
 * resulting file back from the host directory standing for drive C. The fixture creates OUT
 * beforehand, so a job path there can be opened, while other directories must be made by the test
 * that needs them.
 */
#include "driver/GFileChannel.h"

#include "tests/support/PlatformTest.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

class FileChannel : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        std::filesystem::create_directories(home() / "c" / "OUT");
    }
    std::string contents() const {
        std::ifstream in(home() / "c" / "OUT" / "JOB.PRN", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(FileChannel, TheFileHoldsExactlyTheBytesWritten) {
    GFileChannel channel("C:\\OUT\\JOB.PRN");
    ASSERT_EQ(channel.open("title"), 0);
    std::uint32_t written = 0;
    // The explicit length keeps the trailing NUL: nine visible or escape bytes plus the NUL make
    // 10, and the three raw bytes bring the total to 13.
    EXPECT_EQ(channel.write(std::string("\x1b%-12345X\0", 10), written), 0);
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(channel.newPage(), 0);
    EXPECT_EQ(channel.state(), GPrintChannel::kInPage);
    std::uint16_t count = 0;
    EXPECT_EQ(channel.rawWrite("abc", 3, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(channel.bytesWritten(), 13u);
    EXPECT_EQ(channel.close(), 0);
    EXPECT_EQ(contents(), std::string("\x1b%-12345X\0abc", 13));
    struct stat info {};
    ASSERT_EQ(::stat((home() / "c" / "OUT" / "JOB.PRN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Closing a channel that is already closed answers 1, yet a later open still succeeds.
    EXPECT_EQ(channel.close(), 1);
    EXPECT_EQ(channel.open("again"), 0) << "a closed channel can be opened again";
    EXPECT_EQ(channel.bytesWritten(), 0u);
    EXPECT_EQ(channel.close(), 0);
    EXPECT_EQ(contents(), "") << "opening truncates";
}

TEST_F(FileChannel, AbortKeepsWhatWasWritten) {
    GFileChannel channel("C:\\OUT\\JOB.PRN");
    ASSERT_EQ(channel.open("t"), 0);
    std::uint32_t written = 0;
    ASSERT_EQ(channel.write("partial", written), 0);
    EXPECT_EQ(channel.abort(), 0);
    EXPECT_EQ(channel.state(), GPrintChannel::kFinished);
    EXPECT_EQ(contents(), "partial");
    EXPECT_EQ(channel.write("more", written), 1);
}

TEST_F(FileChannel, AFileThatCannotBeOpenedLeavesTheChannelClosed) {
    // The names cover a missing directory, a step above the drive root, an empty name, a name
    // without a file part and an existing directory.
    for (const char* name :
         {"C:\\NO\\SUCH\\DIR\\X.PRN", "C:\\..\\X.PRN", "", "C:\\OUT\\", "C:\\OUT"}) {
        GFileChannel channel(name);
        EXPECT_EQ(channel.open("t"), 1) << name;
        EXPECT_EQ(channel.state(), GPrintChannel::kClosed);
        EXPECT_FALSE(channel.isUsable());
    }
}

TEST_F(FileChannel, ARelativeNameIsInTheWindowsDirectory) {
    std::filesystem::create_directories(home() / "c" / "WINDOWS");
    {
        // The inner scope ends the channel's life without a close call before the file is looked
        // for.
        GFileChannel channel("OUT.PRN");
        ASSERT_EQ(channel.open("t"), 0);
        std::uint32_t written = 0;
        ASSERT_EQ(channel.write("x", written), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(home() / "c" / "WINDOWS" / "OUT.PRN"))
        << "destruction closes the file";
}

} // namespace
