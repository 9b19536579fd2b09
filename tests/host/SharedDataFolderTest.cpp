// printhost runs that share one data folder (--state) at once: they take turns with it, so that
// every job comes out whole under its own title and a device-mode update made beside a job is
// not undone by it.
#include "tests/support/JobReader.h"
#include "tests/support/PrinthostProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every process gets the same --state folder, which is what makes the runs compete. Its errors and
// output go to files called after the name, so processes alive together need different names.
class SharedDataFolder : public PrinthostFolderTest {
protected:
    fs::path state() const { return root_ / "state"; }
    std::unique_ptr<PrinthostProcess> start(std::vector<std::string> arguments,
                                            const std::string& name) {
        arguments.insert(arguments.end(), {"--state", state().string()});
        return std::make_unique<PrinthostProcess>(std::move(arguments), root_ / (name + ".errors"),
                                                  std::vector<std::string>{},
                                                  root_ / (name + ".output"));
    }
};

// All four runs of a round are started before the first is waited for, so that they overlap; ten
// rounds give forty jobs.
TEST_F(SharedDataFolder, RunsAtOnceEachDeliverTheirOwnWholeJob) {
    constexpr int kRounds = 10;
    constexpr int kRuns = 4;
    constexpr int kPages = 20;
    // Another program's jobs in the spool folder, a spooled one and an open one.
    const std::vector<std::string> others = {"SPL1.PRN", "~SPL2.TMP"};
    fs::create_directories(state() / "spool");
    for (const std::string& name : others) {
        std::ofstream(state() / "spool" / name) << name;
    }
    for (int round = 1; round <= kRounds; ++round) {
        std::vector<std::unique_ptr<PrinthostProcess>> runs;
        for (int run = 1; run <= kRuns; ++run) {
            const std::string name = "round" + std::to_string(round) + "-run" + std::to_string(run);
            runs.push_back(start({"sample", "-o", (root_ / (name + ".prn")).string(), "--pages",
                                  std::to_string(kPages), "--title", name},
                                 name));
        }
        for (int run = 1; run <= kRuns; ++run) {
            const std::string name = "round" + std::to_string(round) + "-run" + std::to_string(run);
            SCOPED_TRACE(name);
            // Runs are numbered from 1 in the names, but from 0 in the vector.
            PrinthostProcess& process = *runs[static_cast<std::size_t>(run - 1)];
            ASSERT_EQ(process.wait(), 0) << process.errors();
            const std::string job = contents(root_ / (name + ".prn"));
            // Searching backwards from position 0 can match only at the very start, so the job
            // must open with its own title and nothing before it.
            EXPECT_EQ(job.rfind("\x1B%-12345X@PJL JOB NAME=\"" + name + "\"\r\n", 0), 0u);
            EXPECT_NE(job.find("@PJL EOJ NAME=\"" + name + "\""), std::string::npos);
            expectInterpreterAccepts(job, name + ".prn", kPages);
        }
        // The comparison depends on order: "S" sorts before "~", as in the list above. It comes
        // after all four runs have ended, when none of their own spool files may remain.
        EXPECT_EQ(entries(state() / "spool"), others) << "each run took its own spool file alone";
    }
    for (const std::string& name : entries(state())) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "a half-written " << name;
    }
}

// The number of copies differs each round, so a setting left over from the round before cannot
// pass for this one. Had the job written back settings it read before the update, the final read
// would show the old number.
TEST_F(SharedDataFolder, ADeviceModeUpdateBesideARunningJobSurvivesIt) {
    for (int copies = 2; copies <= 7; ++copies) {
        SCOPED_TRACE("copies " + std::to_string(copies));
        const auto job = start(
            {"sample", "-o", (root_ / "job.prn").string(), "--sample", "cad", "--pages", "20"},
            "job");
        // Started without waiting for the job, so that both use the folder at once.
        const auto update = start(
            {"devicemode", "--set", "copies=" + std::to_string(copies), "--update"}, "update");
        EXPECT_EQ(update->wait(), 0) << update->errors();
        EXPECT_EQ(job->wait(), 0) << job->errors();
        // Reads the stored mode only after both processes have ended, so no later write can change
        // the answer.
        const auto read = start({"devicemode"}, "read");
        ASSERT_EQ(read->wait(), 0) << read->errors();
        // The line breaks on both sides make this a whole-line match: "dmCopies 2" is not found in
        // "dmCopies 20".
        EXPECT_NE(
            contents(root_ / "read.output").find("\ndmCopies " + std::to_string(copies) + "\n"),
            std::string::npos)
            << contents(root_ / "read.output");
    }
}

} // namespace
