// printhost as a user runs it, on a disk that fills and in a hostile environment: the failing
// writes come from the platform's write-fault hook, armed for the child process through its
// environment.
#include "host/SampleJob.h"
#include "platform/kit/KitWriteFault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1; // the exit status; -1 when the program did not exit (a signal)
    std::string errors;
};

class PrinthostFailure : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pd-printhost-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        state_ = root_ / "state";
        output_ = root_ / "out" / "job.prn";
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // Runs printhost with the arguments, with `environment` ("NAME=value") added to its own.
    HostRun printhost(std::vector<std::string> arguments,
                      const std::vector<std::string>& environment = {}) {
        arguments.insert(arguments.begin(), PD_PRINTHOST);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> variables = environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            variables.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        const fs::path errors = root_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        HostRun run;
        if (posix_spawn(&child, PD_PRINTHOST, &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.errors = contents(errors);
        return run;
    }

    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        return names;
    }
    std::vector<std::string> job(int pages) const {
        return {"sample",  "-o",           output_.string(), "--pages", std::to_string(pages),
                "--state", state_.string()};
    }

    fs::path root_;
    fs::path state_;
    fs::path output_;
};

TEST_F(PrinthostFailure, ASpoolDiskThatFillsFailsTheJobAndDeliversNothing) {
    const HostRun printed = printhost(job(1));
    if (printed.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(printed.status, 0) << printed.errors;
    const auto fillsAt = [&](int pages, int failing) {
        SCOPED_TRACE("pages " + std::to_string(pages) + ", failing write " +
                     std::to_string(failing));
        const std::string good = contents(output_);
        const HostRun run = printhost(
            job(pages), {std::string(kFailWritesVariable) + "=spool:" + std::to_string(failing)});
        if (run.status == 0) {
            return run;
        }
        EXPECT_EQ(run.status, kSampleFailed);
        EXPECT_NE(run.errors.find("failed (-4: the spool disk is full)"), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("was not written"), std::string::npos) << run.errors;
        EXPECT_EQ(contents(output_), good) << "the earlier output file stays as it was";
        EXPECT_EQ(entries(output_.parent_path()), std::vector<std::string>{"job.prn"});
        EXPECT_TRUE(entries(state_ / "spool").empty()) << "no job file is left in the spool folder";
        return run;
    };
    // Every write of a one-page job in turn, up to the first that the job no longer makes: the
    // last one goes out with the document end.
    HostRun last;
    int failing = 1;
    for (HostRun run; failing < 100 && (run = fillsAt(1, failing)).status != 0; ++failing) {
        last = run;
    }
    EXPECT_GT(failing, 1) << "the job writes to the spool file";
    EXPECT_NE(last.errors.find("ENDDOC failed"), std::string::npos) << last.errors;
    // A disk that fills in the middle of a long job.
    EXPECT_EQ(fillsAt(200, 100).status, kSampleFailed);
}

TEST_F(PrinthostFailure, AFailingCopyLeavesTheEarlierOutputFileAsItWas) {
    fs::create_directories(output_.parent_path());
    std::ofstream(output_, std::ios::binary) << "an earlier good job";
    const HostRun run = printhost(job(3), {std::string(kFailWritesVariable) + "=delivery:1"});
    if (run.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    EXPECT_EQ(run.status, kSampleFailed);
    EXPECT_NE(run.errors.find("cannot be written"), std::string::npos) << run.errors;
    EXPECT_EQ(contents(output_), "an earlier good job");
    EXPECT_EQ(entries(output_.parent_path()), std::vector<std::string>{"job.prn"})
        << "no temporary file is left beside it";
    EXPECT_TRUE(entries(state_ / "spool").empty());
}

TEST_F(PrinthostFailure, AnUnusableTemporaryFolderEndsWithAMessage) {
    const HostRun run = printhost({"sample", "-o", output_.string()}, {"TMPDIR=/nonexistent"});
    if (run.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    EXPECT_EQ(run.status, kSampleFailed) << "an exit, not an abort: " << run.errors;
    EXPECT_NE(run.errors.find("/nonexistent"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output_));
}

TEST_F(PrinthostFailure, OptionValuesLongerThanTheirLimitAreRefused) {
    // Texts count characters, names of files bytes.
    struct Case {
        const char* option;
        std::size_t limit;
        const char* unit;
    };
    for (const Case& c :
         {Case{"--title", kMaxTextOption, " characters"},
          Case{"--printer", kMaxTextOption, " characters"},
          Case{"--port", kMaxTextOption, " characters"}, Case{"-o", kMaxNameOption, " bytes"},
          Case{"--state", kMaxNameOption, " bytes"}}) {
        SCOPED_TRACE(c.option);
        const HostRun run =
            printhost({"sample", "-o", output_.string(), c.option, std::string(c.limit + 1, 'x')});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(std::string(c.option) + " takes at most " +
                                  std::to_string(c.limit) + c.unit),
                  std::string::npos)
            << run.errors;
    }
    const HostRun language = printhost({"sample", "-o", output_.string(), "--language", "pcl6"});
    EXPECT_EQ(language.status, 2);
    EXPECT_NE(language.errors.find("--language takes"), std::string::npos) << language.errors;
    const HostRun longest = printhost({"sample", "-o", output_.string(), "--state", state_.string(),
                                       "--title", std::string(kMaxTextOption, 't')});
    EXPECT_TRUE(longest.status == 0 || longest.status == kSampleNotAvailable) << longest.errors;
}

} // namespace
