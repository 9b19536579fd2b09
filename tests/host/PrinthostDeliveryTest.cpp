// Where printhost's -o puts a job: a plain file or a missing one replaced whole, a symbolic
// link's target, a FIFO and standard output written straight through, and the places it must
// refuse or fail on left as they were.
#include "platform/kit/KitWriteFault.h"
#include "tests/support/JobReader.h"
#include "tests/support/PrinthostProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 2;

// Reads a FIFO in a thread until its writer closes it.
class FifoReader {
public:
    explicit FifoReader(fs::path fifo) : fifo_(std::move(fifo)) {
        made_ = mkfifo(fifo_.c_str(), 0600) == 0;
        if (made_) {
            thread_ = std::thread([this] {
                const int in = ::open(fifo_.c_str(), O_RDONLY);
                char buffer[65536];
                for (ssize_t got; in >= 0 && (got = ::read(in, buffer, sizeof buffer)) > 0;) {
                    bytes_.append(buffer, static_cast<std::size_t>(got));
                }
                if (in >= 0) {
                    ::close(in);
                }
                done_ = true;
            });
        }
    }
    ~FifoReader() { finish(); }

    bool made() const { return made_; }
    // What was read, once the writer has ended; a reader still waiting for a writer that never
    // came is let go by one that writes nothing.
    const std::string& finish() {
        while (thread_.joinable() && !done_) {
            const int release = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (release >= 0) {
                ::close(release);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        return bytes_;
    }

private:
    fs::path fifo_;
    std::thread thread_;
    std::atomic<bool> done_ = false;
    bool made_ = false;
    std::string bytes_;
};

class PrinthostDelivery : public PrinthostFolderTest {
protected:
    void SetUp() override {
        PrinthostFolderTest::SetUp();
        out_ = root_ / "out";
        fs::create_directories(out_);
    }

    // Prints the sample to the place: the exit status.
    int print(const std::string& place, const std::vector<std::string>& environment = {},
              const fs::path& standardOutput = "/dev/null") {
        PrinthostProcess process({"sample", "-o", place, "--pages", std::to_string(kPages),
                                  "--title", "Delivered", "--state", (root_ / "state").string()},
                                 root_ / "stderr.txt", environment, standardOutput);
        const int status = process.wait();
        errors_ = process.errors();
        return status;
    }
    // The job delivered has the bytes of the same job printed to a plain file, the clock's
    // time in its accounting line aside.
    void expectJob(const std::string& bytes, const std::string& name) {
        if (plain_.empty()) {
            ASSERT_EQ(print((out_ / "plain.prn").string()), 0) << errors_;
            plain_ = withoutClock(contents(out_ / "plain.prn"));
            fs::remove(out_ / "plain.prn");
            EXPECT_EQ(plain_.rfind("\x1B%-12345X@PJL JOB NAME=\"Delivered\"", 0), 0u);
            expectWellFormedJob(plain_, "plain.prn");
            expectInterpreterAccepts(plain_, "plain.prn", kPages);
        }
        EXPECT_TRUE(withoutClock(bytes) == plain_) << name << ": " << bytes.size() << " bytes";
    }
    static std::string withoutClock(std::string job) {
        const std::string clock = "JobAcct4=";
        const std::size_t at = job.find(clock);
        if (at != std::string::npos) {
            job.replace(at + clock.size(), 14, 14, '0');
        }
        return job;
    }

    fs::path out_;
    std::string errors_;
    std::string plain_;
};

TEST_F(PrinthostDelivery, ASymbolicLinkIsFollowedToItsTarget) {
    std::ofstream(out_ / "target.prn") << "an earlier job";
    fs::create_symlink("target.prn", out_ / "link.prn");
    ASSERT_EQ(print((out_ / "link.prn").string()), 0) << errors_;
    EXPECT_TRUE(fs::is_symlink(out_ / "link.prn")) << "the link stays a link";
    expectJob(contents(out_ / "target.prn"), "target.prn");
    // A link to a file not made yet makes it where the link points.
    fs::create_symlink("later.prn", out_ / "dangling.prn");
    ASSERT_EQ(print((out_ / "dangling.prn").string()), 0) << errors_;
    EXPECT_TRUE(fs::is_symlink(out_ / "dangling.prn"));
    expectJob(contents(out_ / "later.prn"), "later.prn");
    EXPECT_EQ(entries(out_),
              (std::vector<std::string>{"dangling.prn", "later.prn", "link.prn", "target.prn"}))
        << "no temporary left beside them";
}

TEST_F(PrinthostDelivery, AFifoAndStandardOutputAreWrittenStraightThrough) {
    FifoReader reader(out_ / "job.fifo");
    ASSERT_TRUE(reader.made());
    ASSERT_EQ(print((out_ / "job.fifo").string()), 0) << errors_;
    expectJob(reader.finish(), "fifo.prn");
    EXPECT_EQ(entries(out_), std::vector<std::string>{"job.fifo"}) << "nothing made beside it";

    ASSERT_EQ(print("-", {}, out_ / "standard-output.prn"), 0) << errors_;
    expectJob(contents(out_ / "standard-output.prn"), "standard-output.prn");
    EXPECT_FALSE(fs::exists("-")) << "no file named -";
}

TEST_F(PrinthostDelivery, APlaceThatCannotTakeTheJobIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        const char* reason;
    };
    const fs::path readOnly = out_ / "read-only.prn";
    std::ofstream(readOnly) << "kept";
    fs::permissions(readOnly,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(out_ / "folder");
    for (const Case& c : {Case{"read-only.prn", "read-only"}, Case{"folder", "a folder"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(print((out_ / c.name).string()), 1);
        EXPECT_NE(errors_.find(std::string("cannot be written (") + c.reason), std::string::npos)
            << errors_;
        EXPECT_NE(errors_.find("it was left as it was"), std::string::npos) << errors_;
    }
    // The device mode's bytes go the same way.
    PrinthostProcess deviceMode(
        {"devicemode", "-o", readOnly.string(), "--state", (root_ / "state").string()},
        root_ / "stderr.txt");
    EXPECT_EQ(deviceMode.wait(), 1) << deviceMode.errors();
    EXPECT_EQ(contents(readOnly), "kept");
    EXPECT_TRUE(entries(out_ / "folder").empty());
    EXPECT_EQ(entries(out_), (std::vector<std::string>{"folder", "read-only.prn"}));
    EXPECT_TRUE(entries(root_ / "state" / "spool").empty()) << "the job's spool file went too";
}

TEST_F(PrinthostDelivery, ADeviceThatReportsAFullDiskFailsTheRun) {
    // The superuser's run must not be trusted with the machine's devices; a FIFO whose writes
    // fail as on a full disk stands in for one.
    if (geteuid() != 0 && fs::is_character_file("/dev/full")) {
        EXPECT_EQ(print("/dev/full"), 1);
        EXPECT_NE(errors_.find("/dev/full cannot be written (No space left on device)"),
                  std::string::npos)
            << errors_;
    }
    FifoReader reader(out_ / "full.fifo");
    ASSERT_TRUE(reader.made());
    EXPECT_EQ(
        print((out_ / "full.fifo").string(), {std::string(kFailWritesVariable) + "=delivery:1"}),
        1);
    EXPECT_NE(errors_.find("cannot be written (No space left on device)"), std::string::npos)
        << errors_;
    EXPECT_EQ(reader.finish(), "");
    EXPECT_TRUE(fs::is_fifo(out_ / "full.fifo"));
}

} // namespace
