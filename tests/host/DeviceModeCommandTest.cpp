// printhost devicemode and printhost capabilities as a user runs them: the answers, the fields
// and entries they print, the bytes they write and their exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DeviceModeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pd-devicemode-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }

    // Runs "printhost devicemode ARGUMENTS" with its own data directory: the exit status, what
    // it printed in `printed`.
    int devicemode(const std::string& arguments, std::string& printed) {
        return printhost("devicemode", arguments, printed);
    }
    int capabilities(const std::string& arguments, std::string& printed) {
        return printhost("capabilities", arguments, printed);
    }
    int printhost(const std::string& subcommand, const std::string& arguments,
                  std::string& printed) {
        const std::string command = std::string("'") + PD_PRINTHOST + "' " + subcommand +
                                    " --state '" + (root_ / "state").string() + "' " + arguments +
                                    " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        std::array<char, 4096> buffer{};
        for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            printed.append(buffer.data(), read);
        }
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::vector<unsigned char> bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

TEST_F(DeviceModeCommand, ASetFieldComesBackInTheDriversDevmode) {
    const fs::path file = root_ / "devmode.bin";
    std::string printed;
    ASSERT_EQ(devicemode("--set orientation=2 -o '" + file.string() + "'", printed), 0);
    EXPECT_NE(printed.find("answer 1\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ndmOrientation 2\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ndmSize 148\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(" orientation "), std::string::npos) << "dmFields names its bits";
    EXPECT_NE(printed.find("\nprivate header size 46\n"), std::string::npos) << printed;
    const std::vector<unsigned char> bytes = bytesOf(file);
    ASSERT_EQ(bytes.size(), 1100u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 148, bytes.begin() + 152),
              (std::vector<unsigned char>{0x4C, 0x04, 0x2E, 0x00}));

    // The same bytes handed back are taken whole.
    printed.clear();
    EXPECT_EQ(devicemode("--in '" + file.string() + "' --update", printed), 0);
    EXPECT_NE(printed.find("\ndmOrientation 2\n"), std::string::npos) << printed;
}

TEST_F(DeviceModeCommand, ARefusedInputOrBadArgumentsFail) {
    const fs::path file = root_ / "short.bin";
    std::ofstream(file, std::ios::binary) << std::string(40, '\x01');
    std::string printed;
    EXPECT_EQ(devicemode("--in '" + file.string() + "'", printed), 1);
    EXPECT_NE(printed.find("answer -1"), std::string::npos) << printed;
    for (const char* bad :
         {"--set size=3", "--set orientation=70000", "--set orientation", "--in"}) {
        EXPECT_EQ(devicemode(bad, printed), 2) << bad;
    }
}

TEST_F(DeviceModeCommand, CapabilitiesListsThePaperIdsEndingWithTheCustomSize) {
    std::string printed;
    ASSERT_EQ(capabilities("", printed), 0);
    const std::size_t papers = printed.find("DC_PAPERS (2) ");
    const std::size_t sizes = printed.find("DC_PAPERSIZE (3)");
    ASSERT_NE(papers, std::string::npos) << printed;
    ASSERT_NE(sizes, std::string::npos) << printed;
    EXPECT_EQ(printed.substr(sizes - 6, 6), "  256\n") << printed;
    EXPECT_NE(printed.find("hints (22609) 1538\n  word 22610\n  \"QXGDI6\"\n"), std::string::npos)
        << printed;
}

TEST_F(DeviceModeCommand, CapabilitiesNamePapersAndTraysFromTheInstalledResourceModule) {
    struct Case {
        const char* index;
        const char* listed;
    };
    // The input trays with the system's bin numbers of the tray map; the output bin is no
    // paper source.
    for (const Case& c :
         {Case{"16", "DC_PAPERNAMES (16) 5\n  \"A4\"\n  \"Letter\"\n  \"Offset Letter\"\n  "
                     "\"\"\n  \"Niestandardowy rozmiar\"\n"},
          Case{"12", "DC_BINNAMES (12) 4\n  \" Automatically Select\"\n  \" Tray 1\"\n  "
                     "\" Tray 2\"\n  \" Manual Feed\"\n"},
          Case{"6", "DC_BINS (6) 4\n  7\n  257\n  258\n  4\n"}}) {
        std::string printed;
        EXPECT_EQ(capabilities(std::string("--index ") + c.index, printed), 0) << c.index;
        EXPECT_EQ(printed, c.listed);
    }
}

TEST_F(DeviceModeCommand, CapabilitiesARefusedDevmodeOrABadArgumentFails) {
    const fs::path file = root_ / "short.bin";
    std::ofstream(file, std::ios::binary) << std::string(40, '\0');
    std::string printed;
    EXPECT_EQ(capabilities("--in '" + file.string() + "'", printed), 1);
    EXPECT_NE(printed.find("DC_SIZE (8) -1\n"), std::string::npos) << printed;
    EXPECT_EQ(capabilities("--index 65536", printed), 2);
    EXPECT_EQ(capabilities("--colour 1", printed), 2);
}

} // namespace
