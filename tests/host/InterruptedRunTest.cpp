// printhost stopped by SIGTERM or SIGINT: the run ends with 128 + the signal's number and takes
// back what it began (its temporary data folder, any temporary output), leaving an earlier
// output file as it was, also while it waits for a data folder or for a FIFO's reader.
#include "tests/support/PrinthostProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InterruptedRun : public PrinthostFolderTest {
protected:
    void SetUp() override {
        PrinthostFolderTest::SetUp();
        temporary_ = root_ / "tmp";
        out_ = root_ / "out";
        fs::create_directories(temporary_);
        fs::create_directories(out_);
    }
    // Runs printhost with its temporary folder below the test's.
    std::unique_ptr<PrinthostProcess> start(const std::vector<std::string>& arguments) {
        return std::make_unique<PrinthostProcess>(
            arguments, root_ / "errors.txt",
            std::vector<std::string>{"TMPDIR=" + temporary_.string()});
    }
    // Waits up to ten seconds for the condition.
    static bool eventually(const std::function<bool()>& condition) {
        for (int tries = 0; tries < 1000; ++tries) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // The bytes the running job has spooled so far.
    std::uintmax_t spooled() const {
        std::uintmax_t bytes = 0;
        std::error_code error;
        for (const std::string& folder : entries(temporary_)) {
            for (const std::string& file : entries(temporary_ / folder / "spool")) {
                bytes += fs::file_size(temporary_ / folder / "spool" / file, error);
            }
        }
        return bytes;
    }

    fs::path temporary_;
    fs::path out_;
};

TEST_F(InterruptedRun, ASignalInTheMiddleOfALongJobTakesBackWhatItBegan) {
    struct Case {
        int signal;
        int status;
    };
    const fs::path output = out_ / "job.prn";
    std::ofstream(output, std::ios::binary) << "an earlier good job";
    for (const Case& c : {Case{SIGTERM, 143}, Case{SIGINT, 130}}) {
        SCOPED_TRACE(c.signal);
        const auto run =
            start({"sample", "-o", output.string(), "--sample", "cad", "--pages", "999"});
        ASSERT_TRUE(eventually([&] { return spooled() > 1000000; })) << run->errors();
        run->signal(c.signal);
        EXPECT_EQ(run->wait(), c.status) << run->errors();
        EXPECT_NE(run->errors().find("interrupted"), std::string::npos) << run->errors();
        EXPECT_TRUE(entries(temporary_).empty()) << "the temporary data folder is removed";
        EXPECT_EQ(entries(out_), std::vector<std::string>{"job.prn"}) << "no temporary output";
        EXPECT_EQ(contents(output), "an earlier good job");
    }
}

TEST_F(InterruptedRun, ASignalEndsTheWaitForAFolderOrAReader) {
    // Another run holds the data folder: the waiting update is never made.
    const fs::path state = root_ / "state";
    fs::create_directories(state);
    const int held = ::open(state.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto waiting =
        start({"devicemode", "--state", state.string(), "--set", "copies=3", "--update"});
    EXPECT_TRUE(eventually([&] {
        return waiting->errors().find("in use by another run") != std::string::npos;
    })) << waiting->errors();
    waiting->signal(SIGTERM);
    EXPECT_EQ(waiting->wait(), 143) << waiting->errors();
    ::close(held);
    EXPECT_TRUE(entries(state).empty()) << "nothing was written to the folder";

    // A FIFO that nobody reads: the job is spooled whole and its delivery waits for a reader.
    const fs::path fifo = out_ / "job.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto unread = start({"sample", "-o", fifo.string()});
    EXPECT_TRUE(eventually([&] {
        for (const std::string& folder : entries(temporary_)) {
            if (fs::exists(temporary_ / folder / "spool" / "SPL1.PRN")) {
                return true;
            }
        }
        return false;
    })) << unread->errors();
    std::this_thread::sleep_for(50ms);
    unread->signal(SIGTERM);
    EXPECT_EQ(unread->wait(), 143) << unread->errors();
    EXPECT_TRUE(entries(temporary_).empty());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
