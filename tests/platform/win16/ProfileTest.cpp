/*
 * Checks reading and writing of INI files: WIN.INI, private files, and snapshots that stay as they
 * were read. Entries written by the calls are compared with the raw bytes in the host folder, and
 * a file written by hand is read through the calls, so reader and writer are held to the format
 * and not merely to each other. Sections and keys are found whatever their case.
 */
#include "platform/win16/Profile.h"

#include "platform/kit/KitWriteFault.h"

#include "platform/win16/FileSystem.h"
#include "tests/support/PlatformTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace platform;

namespace {

class ProfileTest : public PlatformTest {
protected:
    std::string get(const char* section, const char* key, const char* def = "none") {
        char buffer[128];
        GetProfileString(section, key, def, buffer, sizeof buffer);
        return buffer;
    }
    std::string winIni() {
        // Read as binary, so that the line ends are compared as the CR LF pairs that they are in
        // the file.
        std::ifstream in(home() / "c" / "WINDOWS" / "WIN.INI", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProfileTest, MissingProfileGivesDefaults) {
    EXPECT_EQ(get("Intl", "sCountry", "United States"), "United States");
    EXPECT_EQ(GetProfileInt("Intl", "iCountry", 1), 1u);
}

TEST_F(ProfileTest, EntriesWriteReadAndDeleteIgnoringCase) {
    ASSERT_EQ(WriteProfileString("Intl", "iCountry", "44"), TRUE16);
    ASSERT_EQ(WriteProfileString("Intl", "sCountry", "United Kingdom"), TRUE16);
    ASSERT_EQ(WriteProfileString("windows", "device", "Office,TEST,LPT1:"), TRUE16);
    EXPECT_EQ(GetProfileInt("INTL", "ICOUNTRY", 1), 44u);
    EXPECT_EQ(get("intl", "scountry"), "United Kingdom");
    EXPECT_EQ(winIni(), "[Intl]\r\niCountry=44\r\nsCountry=United Kingdom\r\n"
                        "[windows]\r\ndevice=Office,TEST,LPT1:\r\n");

    // The entry is found despite its other case, stays in its place and takes the new spelling:
    // iCountry=44 becomes ICountry=49.
    ASSERT_EQ(WriteProfileString("Intl", "ICountry", "49"), TRUE16);
    // A null value removes the entry; a null key, as further down, removes the whole section.
    ASSERT_EQ(WriteProfileString("Intl", "sCountry", nullptr), TRUE16);
    EXPECT_EQ(winIni(), "[Intl]\r\nICountry=49\r\n[windows]\r\ndevice=Office,TEST,LPT1:\r\n");
    ASSERT_EQ(WriteProfileString("INTL", nullptr, nullptr), TRUE16);
    EXPECT_EQ(winIni(), "[windows]\r\ndevice=Office,TEST,LPT1:\r\n");
}

TEST_F(ProfileTest, AWriteThatDoesNotReachTheDiskFailsAndKeepsTheFile) {
    ASSERT_EQ(WriteProfileString("windows", "device", "Office,TEST,LPT1:"), TRUE16);
    // Armed only after one good write, so that there is an old file to be kept.
    kitFailWritesFrom(KitFileKind::Profile, 1);
    EXPECT_EQ(WriteProfileString("windows", "device", "Other,TEST,LPT2:"), FALSE16);
    kitClearWriteFaults();
    EXPECT_EQ(winIni(), "[windows]\r\ndevice=Office,TEST,LPT1:\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home() / "c" / "WINDOWS"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST_F(ProfileTest, HandWrittenFileIsReadAsTheSystemDoes) {
    std::filesystem::create_directories(home() / "c" / "windows");
    {
        // The inner block closes the stream, so the whole text is in the file before the first
        // read.
        std::ofstream out(home() / "c" / "windows" / "win.ini", std::ios::binary);
        out << "; comment\r\n[ Intl ]\r\n  iMeasure = 0 \r\nLocale=409x\r\niTime=-1\r\n"
            << "sList=\"; \"\r\nbroken line\r\n[Other]\r\niMeasure=5\r\n";
    }
    // Blanks around section, key and value are dropped. The 5 of the same key in Other must not be
    // taken.
    EXPECT_EQ(GetProfileInt("Intl", "iMeasure", 1), 0u);
    // Digits count up to the first other character, so 409x is 409.
    EXPECT_EQ(GetProfileInt("Intl", "Locale", 0), 409u);
    // A sign is understood, but the answer is an unsigned 16-bit number: -1 comes back as 0xFFFF.
    EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 0xFFFFu);
    // The quotes are taken off, while the blank inside them is kept and the semicolon starts no
    // comment.
    EXPECT_EQ(get("Intl", "sList"), "; ");
    // Writing keeps the lines it does not understand.
    ASSERT_EQ(WriteProfileString("Intl", "iDate", "1"), TRUE16);
    EXPECT_EQ(GetProfileInt("Intl", "iDate", 0), 1u);
    EXPECT_EQ(get("Other", "iMeasure"), "5");
}

TEST_F(ProfileTest, TextIsCutToTheBufferAndKeysCanBeListed) {
    ASSERT_EQ(WriteProfileString("S", "Long", "abcdefgh"), TRUE16);
    ASSERT_EQ(WriteProfileString("S", "K2", "x"), TRUE16);
    char small[4];
    EXPECT_EQ(GetProfileString("S", "Long", "", small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");

    char list[16];
    const int used = GetProfileString("S", nullptr, "", list, sizeof list);
    // Each key is followed by a zero: 4 + 1 + 2 + 1 make 8. The second zero that ends the list is
    // not counted and stands at list[used].
    EXPECT_EQ(std::string(list, used), std::string("Long\0K2\0", 8));
    EXPECT_EQ(list[used], '\0');
    char tiny[6];
    // The 8 bytes of the list are cut to 5, which leaves the last of the 6 for the closing zero.
    EXPECT_EQ(GetProfileString("S", nullptr, "", tiny, sizeof tiny), 5);
}

TEST_F(ProfileTest, PrivateProfileFiles) {
    ASSERT_EQ(WritePrivateProfileString("Job", "Copies", "3", "PRIVATE.INI"), TRUE16);
    // A name without a path means the Windows folder, so this full path in another case is the
    // same file.
    EXPECT_EQ(GetPrivateProfileInt("job", "copies", 1, "C:\\WINDOWS\\private.ini"), 3u);
    EXPECT_TRUE(std::filesystem::exists(home() / "c" / "WINDOWS" / "PRIVATE.INI"));
    ASSERT_EQ(WritePrivateProfileString("Job", "Copies", "4", "C:\\DATA\\OWN.INI"), TRUE16);
    EXPECT_EQ(GetPrivateProfileInt("Job", "Copies", 1, "C:\\DATA\\OWN.INI"), 4u);
    // A path that climbs above the root of the drive is refused, which keeps the write inside the
    // host folder of that drive.
    EXPECT_EQ(WritePrivateProfileString("Job", "Copies", "4", "C:\\..\\escape.ini"), FALSE16);
}

} // namespace

namespace {

// A snapshot answers as the calls do on the file as it was read, and a later write does not
// reach it.
TEST_F(ProfileTest, ASnapshotAnswersAsTheCallsOnTheFileAsItWasRead) {
    ASSERT_EQ(WriteProfileString("intl", "sCountry", "Polska"), TRUE16);
    ASSERT_EQ(WriteProfileString("intl", "iCountry", "48"), TRUE16);
    // Taken between the two writes of iCountry: the snapshot keeps 48 while the file goes on to
    // 66.
    const ProfileSnapshot profile = ProfileSnapshot::systemProfile();
    ASSERT_EQ(WriteProfileString("intl", "iCountry", "66"), TRUE16);
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 1), 66u);
    EXPECT_EQ(profile.getInt("INTL", "icountry", 1), 48u);
    EXPECT_EQ(profile.getInt("intl", "iMissing", 7), 7u);
    // For a number a null key gives the default; for a text, as below, it lists the keys.
    EXPECT_EQ(profile.getInt("intl", nullptr, 9), 9u);
    char buffer[16];
    EXPECT_EQ(profile.getString("intl", "sCountry", "none", buffer, 4), 3);
    EXPECT_STREQ(buffer, "Pol");
    EXPECT_EQ(profile.getString("intl", "sMissing", "none", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "none");
    // The section's keys, each with its zero, then a second zero.
    char list[32];
    // Two keys of 8 characters with a zero each make 18; the second zero is the 19th byte and is
    // not counted.
    EXPECT_EQ(profile.getString("intl", nullptr, "", list, sizeof list), 18);
    EXPECT_EQ(std::string(list, 19), std::string("sCountry\0iCountry\0\0", 19));
}

} // namespace
