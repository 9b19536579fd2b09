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

// Runs the real program through the shell and judges it by its exit status, the text it prints and
// the files it writes. The runs of one test share the state folder under root_, while another test
// starts with a new, empty directory.
class DeviceModeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pd-devicemode-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so it needs the
        // string's own writable buffer, and root_ can take the path only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        // The overload with an error code does not throw, so a failed removal cannot fail the
        // test. After a failed SetUp this still runs, with root_ empty, and then removes nothing.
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
    // The arguments go to the shell as they stand, so a caller puts its own quotes around file
    // names. Standard error is dropped. Output is appended to `printed`, never replacing what is
    // there, so a caller that checks a second run clears the string first. A result of -1 means
    // that no exit status was obtained; real ones lie between 0 and 255.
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
        // Reads until the pipe ends before closing it, so that the program can write all its
        // output and finish with its own status. Appending by length also keeps zero bytes.
        for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            printed.append(buffer.data(), read);
        }
        const int status = pclose(pipe);
        // pclose gives a wait status, not the exit status itself: on Linux an exit with 1 arrives
        // as 256, which WEXITSTATUS turns back into 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that cannot be opened gives an empty vector, so callers check the size before they
    // index.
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
    // The line breaks on both sides make this a match of the whole line: "dmOrientation 20" would
    // not pass.
    EXPECT_NE(printed.find("\ndmOrientation 2\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ndmSize 148\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(" orientation "), std::string::npos) << "dmFields names its bits";
    EXPECT_NE(printed.find("\nprivate header size 46\n"), std::string::npos) << printed;
    const std::vector<unsigned char> bytes = bytesOf(file);
    ASSERT_EQ(bytes.size(), 1100u);
    // The private part follows the 148 public bytes. Its first two little-endian words are 0x044C
    // = 1100, the size of the whole file, and 0x002E = 46, the header size printed above.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 148, bytes.begin() + 152),
              (std::vector<unsigned char>{0x4C, 0x04, 0x2E, 0x00}));

    // The same bytes handed back are taken whole.
    printed.clear();
    EXPECT_EQ(devicemode("--in '" + file.string() + "' --update", printed), 0);
    EXPECT_NE(printed.find("\ndmOrientation 2\n"), std::string::npos) << printed;
}

TEST_F(DeviceModeCommand, ARefusedInputOrBadArgumentsFail) {
    const fs::path file = root_ / "short.bin";
    // 40 bytes are fewer than the 148 of the public part alone.
    std::ofstream(file, std::ios::binary) << std::string(40, '\x01');
    std::string printed;
    EXPECT_EQ(devicemode("--in '" + file.string() + "'", printed), 1);
    EXPECT_NE(printed.find("answer -1"), std::string::npos) << printed;
    // Status 2 is for arguments the command rejects, against 1 for a device mode that is refused:
    // a field that cannot be set, a value beyond 16 bits, a missing value and a missing file name.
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
    // The six characters just before the next heading are two spaces, three digits and a line
    // break, so 256 must be the last paper listed. Both headings have to be found first, or the
    // subtraction would start from npos.
    EXPECT_EQ(printed.substr(sizes - 6, 6), "  256\n") << printed;
    EXPECT_NE(printed.find("hints (22609) 1538\n  word 22610\n  \"QXGDI6\"\n"), std::string::npos)
        << printed;
}

// The number after each index counts the entries below it. Names and bin numbers stand in the same
// order, so " Tray 1" belongs to 257 and " Manual Feed" to 4.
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
        // Compares the complete output, so an extra, missing or reordered entry fails too.
        EXPECT_EQ(printed, c.listed);
    }
}

TEST_F(DeviceModeCommand, CapabilitiesARefusedDevmodeOrABadArgumentFails) {
    const fs::path file = root_ / "short.bin";
    std::ofstream(file, std::ios::binary) << std::string(40, '\0');
    std::string printed;
    EXPECT_EQ(capabilities("--in '" + file.string() + "'", printed), 1);
    EXPECT_NE(printed.find("DC_SIZE (8) -1\n"), std::string::npos) << printed;
    // 65536 is one more than a 16-bit index can hold; 65535 is still accepted.
    EXPECT_EQ(capabilities("--index 65536", printed), 2);
    EXPECT_EQ(capabilities("--colour 1", printed), 2);
}

TEST_F(DeviceModeCommand, EachFieldIsTakenKeptInTheRangeOrLeftAsThePrinterAllows) {
    // The sample printer: portrait or landscape; A4 (9), Letter (1), Offset Letter (2) and the
    // custom size (256); 1 to 999 copies (DC_COPIES); 600 dpi; no colour choice (dmColor is
    // always 2); no tray setting, duplex unit, collation or scaling of its own.
    struct Case {
        const char* set;      // the --set arguments
        const char* answered; // the field line that comes back
        bool taken;
    };
    for (const Case& c : {
             Case{"orientation=2", "dmOrientation 2", true},
             Case{"orientation=1", "dmOrientation 1", true},
             Case{"orientation=3", "dmOrientation 1", false},
             Case{"papersize=9", "dmPaperSize 9", true},
             Case{"papersize=2", "dmPaperSize 2", true},
             Case{"papersize=8", "dmPaperSize 1", false}, // A3: the default paper
             Case{"papersize=256 --set paperwidth=1000 --set paperlength=1500", "dmPaperWidth 1000",
                  true},
             // The model has no smallest and largest paper (media 17385 and 17384): a custom
             // size has no bounds then.
             Case{"papersize=256 --set paperwidth=10 --set paperlength=30000",
                  "dmPaperLength 30000", true},
             Case{"copies=1", "dmCopies 1", true},
             Case{"copies=999", "dmCopies 999", true},
             Case{"copies=1000", "dmCopies 999", false},
             Case{"copies=30000", "dmCopies 999", false},
             Case{"copies=0", "dmCopies 1", false},
             Case{"copies=-5", "dmCopies 1", false},
             Case{"printquality=600 --set yresolution=600", "dmPrintQuality 600", true},
             Case{"printquality=300 --set yresolution=300", "dmPrintQuality 600", false},
             Case{"printquality=300", "dmPrintQuality 600", false}, // without y: no change
             Case{"color=2", "dmColor 2", true},
             Case{"color=1", "dmColor 2", false},
             Case{"color=3", "dmColor 2", false},
             Case{"scale=50", "dmScale 100", false},
             Case{"defaultsource=257", "dmDefaultSource 0", false},
             Case{"duplex=2", "dmDuplex 1", false},
             Case{"collate=1", "dmCollate 0", false},
         }) {
        SCOPED_TRACE(c.set);
        std::string printed;
        // A value that is not taken is still a successful run with status 0. The cases share a
        // state folder but do not build on each other: papersize=8 answers 1 although the case
        // before it set 2.
        ASSERT_EQ(devicemode(std::string("--set ") + c.set, printed), 0) << printed;
        EXPECT_NE(printed.find(std::string("\n") + c.answered + "\n"), std::string::npos)
            << printed;
        // The "not taken" line must appear exactly when the value was changed or ignored:
        // copies=1000 comes back as 999 with the line, copies=999 without it.
        EXPECT_EQ(printed.find("\nnot taken ") != std::string::npos, !c.taken) << printed;
    }
    std::string printed;
    ASSERT_EQ(devicemode("--set copies=30000 --set color=1", printed), 0);
    // Two refused values give two adjacent lines in the order of the arguments, each with the
    // value that stands instead.
    EXPECT_NE(printed.find("\nnot taken copies=30000: dmCopies 999\n"
                           "not taken color=1: dmColor 2\n"),
              std::string::npos)
        << printed;
}

TEST_F(DeviceModeCommand, ASetChangesTheDevmodeReadIn) {
    const fs::path file = root_ / "landscape.bin";
    std::string printed;
    ASSERT_EQ(devicemode("--set orientation=2 -o '" + file.string() + "'", printed), 0);
    // The first run also printed "dmOrientation 2"; left in the string, it would satisfy the check
    // below whatever the second run answered.
    printed.clear();
    ASSERT_EQ(devicemode("--in '" + file.string() + "' --set copies=7", printed), 0) << printed;
    EXPECT_NE(printed.find("\ndmOrientation 2\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\ndmCopies 7\n"), std::string::npos) << printed;
    // A folder, or a device without end, is no device mode.
    for (const std::string& in : {root_.string(), std::string("/dev/zero")}) {
        // The arguments are well formed here, so the status is 1 and not 2. Reading /dev/zero to
        // its end would never finish, so the command has to stop by itself.
        EXPECT_EQ(devicemode("--in '" + in + "'", printed), 1) << in;
        EXPECT_EQ(capabilities("--in '" + in + "'", printed), 1) << in;
    }
}

TEST_F(DeviceModeCommand, CapabilitiesAnswersEveryIndexWithOneLine) {
    std::vector<int> indexes;
    for (int index = 0; index <= 40; ++index) {
        indexes.push_back(index);
    }
    indexes.push_back(65535);
    for (const int index : indexes) {
        SCOPED_TRACE(index);
        std::string printed;
        // An index answered with -1 is no failure of the command; a refused device mode, by
        // contrast, ends with status 1.
        EXPECT_EQ(capabilities("--index " + std::to_string(index), printed), 0);
        const std::string number = " (" + std::to_string(index) + ") ";
        ASSERT_NE(printed.find(number), std::string::npos) << printed;
        // One answer line; the entries below it are indented.
        EXPECT_EQ(printed.find('\n'), printed.find("\n  ") == std::string::npos
                                          ? printed.size() - 1
                                          : printed.find("\n  "))
            << printed;
        // Indexes 0 and 13 lie within the first range but are expected to give -1, so the
        // comparison takes them out again. Index 20 answers 0, which counts as an answer.
        const bool answered = index <= 18 || index == 20 || index == 22;
        EXPECT_EQ(printed.find(number + "-1\n") == std::string::npos,
                  answered && index != 0 && index != 13)
            << printed;
    }
    std::string listing;
    ASSERT_EQ(capabilities("", listing), 0);
    EXPECT_NE(listing.find("\n19 (19) -1\n20 (20) 0\n21 (21) -1\n"), std::string::npos) << listing;
}

} // namespace
