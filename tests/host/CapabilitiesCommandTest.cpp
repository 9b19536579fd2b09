// printhost capabilities as a user runs it: the answers it lists and its exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, which also holds the command's state, so runs do
// not affect one another.
class CapabilitiesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so root_ must be set after the call.
        std::string pattern = (fs::temp_directory_path() / "pd-capabilities-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // Runs "printhost capabilities ARGUMENTS" with its own data directory: the exit status,
    // what it printed in `printed`.
    int capabilities(const std::string& arguments, std::string& printed) {
        // The arguments stay outside the quotes so that the shell splits them; callers must quote
        // paths themselves.
        const std::string command = std::string("'") + PD_PRINTHOST + "' capabilities --state '" +
                                    (root_ / "state").string() + "' " + arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        std::array<char, 4096> buffer{};
        // Reads to the end before pclose, so the command can finish writing. Output is appended,
        // so a string reused across calls keeps the earlier text.
        for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            printed.append(buffer.data(), read);
        }
        const int status = pclose(pipe);
        // -1 also stands for a command that did not exit normally, such as one ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root_;
};

TEST_F(CapabilitiesCommand, ListsThePaperIdsEndingWithTheCustomSize) {
    std::string printed;
    ASSERT_EQ(capabilities("", printed), 0);
    const std::size_t papers = printed.find("DC_PAPERS (2) ");
    const std::size_t sizes = printed.find("DC_PAPERSIZE (3)");
    ASSERT_NE(papers, std::string::npos) << printed;
    ASSERT_NE(sizes, std::string::npos) << printed;
    // The six characters just before the next heading are the last paper line.
    EXPECT_EQ(printed.substr(sizes - 6, 6), "  256\n") << printed;
    EXPECT_NE(printed.find("hints (22609) 1538\n  word 22610\n  \"QXGDI6\"\n"), std::string::npos)
        << printed;
}

TEST_F(CapabilitiesCommand, ARefusedDevmodeOrABadArgumentFails) {
    const fs::path file = root_ / "short.bin";
    std::ofstream(file, std::ios::binary) << std::string(40, '\0');
    std::string printed;
    // A refused input exits with 1 but still prints its answers, while a bad argument exits with
    // 2.
    EXPECT_EQ(capabilities("--in '" + file.string() + "'", printed), 1);
    EXPECT_NE(printed.find("DC_SIZE (8) -1\n"), std::string::npos) << printed;
    EXPECT_EQ(capabilities("--index 0", printed), 2);
    EXPECT_EQ(capabilities("--colour 1", printed), 2);
}

} // namespace
