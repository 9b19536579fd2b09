/*
 * Checks how DOS-style names become host paths, and the calls that rest on that mapping: file
 * attributes, opening, environment and module name. Without a mapping of its own, drive C lies in
 * the directory c below home(). Tests make files there directly through the standard library, then
 * ask for them by DOS name, so a pass shows that both routes reach the same entry.
 */
#include "platform/win16/FileSystem.h"

#include "tests/support/PlatformTest.h"

#include <chrono>
#include <fstream>

using namespace platform;

namespace {

using FileSystemTest = PlatformTest;

TEST_F(FileSystemTest, WindowsNamesMapBelowTheDataDirectory) {
    EXPECT_EQ(GetWindowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(hostPath("C:\\WINDOWS\\SYSTEM\\A.PMD"),
              home() / "c" / "WINDOWS" / "SYSTEM" / "A.PMD");
    // A leading backslash without a drive letter means the root of drive C.
    EXPECT_EQ(hostPath("\\IFSHLP.SYS"), home() / "c" / "IFSHLP.SYS");
    // The "." and the empty part between doubled backslashes both drop out.
    EXPECT_EQ(hostPath("c:\\x\\.\\y\\\\z"), home() / "c" / "x" / "y" / "z");
}

TEST_F(FileSystemTest, MappedDirectoriesWinByLength) {
    const auto spool = home() / "spool-here";
    mapDirectory("C:\\", home() / "drive");
    mapDirectory("c:\\windows\\spool", spool);
    // Both mappings cover this name. The longer prefix wins and only the rest, PRINTERS\J1.SPL, is
    // appended; WIN.INI lies outside the spool and falls to the mapping of the drive.
    EXPECT_EQ(hostPath("C:\\WINDOWS\\SPOOL\\PRINTERS\\J1.SPL"), spool / "PRINTERS" / "J1.SPL");
    EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), home() / "drive" / "WINDOWS" / "WIN.INI");
    mapDirectory("D:\\", home() / "d");
    EXPECT_EQ(hostPath("d:\\f"), home() / "d" / "f");
}

TEST_F(FileSystemTest, NamesThatCouldLeaveTheMappingAreRefused) {
    // In order: no root, a drive without a root, more ".." than there are levels, a forward slash,
    // a second colon, a drive without a mapping, and nothing at all.
    for (const char* name : {"relative.txt", "C:relative", "C:\\WINDOWS\\..\\..\\etc", "C:\\a/b",
                             "C:\\a:b", "E:\\unmapped", ""}) {
        EXPECT_FALSE(hostPath(name).has_value()) << name;
        EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << name;
    }
}

TEST_F(FileSystemTest, ExistingHostEntriesMatchIgnoringCase) {
    std::filesystem::create_directories(home() / "c" / "Windows" / "system");
    std::ofstream(home() / "c" / "Windows" / "system" / "qxbf3j20.pmd") << "x";
    // Host paths compare with case, so this demands the spelling found on disk, not the one asked
    // for.
    EXPECT_EQ(hostPath("C:\\WINDOWS\\SYSTEM\\QXBF3J20.PMD"),
              home() / "c" / "Windows" / "system" / "qxbf3j20.pmd");
    EXPECT_EQ(GetFileAttributes("C:\\WINDOWS\\SYSTEM"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes("C:\\WINDOWS\\SYSTEM\\QXBF3J20.PMD"), FILE_ATTRIBUTE_ARCHIVE);
}

// Look-ups of a missing name remember the folder's entries; an entry made, renamed or removed
// later must still be seen, in a folder long unchanged as in one changed a moment ago.
TEST_F(FileSystemTest, CaseInsensitiveLookUpsSeeEntriesMadeAfterAnEarlierLookUp) {
    const std::filesystem::path windows = home() / "c" / "Windows";
    std::filesystem::create_directories(windows);
    // The first pass ends by removing its file, so the second starts from an empty folder too, but
    // one whose write time is recent.
    for (const bool longUnchanged : {true, false}) {
        if (longUnchanged) {
            std::filesystem::last_write_time(
                windows, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        // With no entry to match, the name keeps the spelling of the request.
        EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), windows / "WIN.INI") << "none yet";
        EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), windows / "WIN.INI") << "asked again";
        std::ofstream(windows / "win.ini") << "[windows]\n";
        EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), windows / "win.ini");
        std::filesystem::rename(windows / "win.ini", windows / "Win.Ini");
        EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), windows / "Win.Ini");
        std::filesystem::remove(windows / "Win.Ini");
        EXPECT_EQ(hostPath("C:\\WINDOWS\\WIN.INI"), windows / "WIN.INI");
    }
}

TEST_F(FileSystemTest, OpenFileTestsCreatesAndSearches) {
    OFSTRUCT info;
    EXPECT_EQ(OpenFile("C:\\TMP\\NEW.TMP", info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(info.errorCode, 2);

    const HFILE file = OpenFile("C:\\TMP\\NEW.TMP", info, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(info.pathName, "C:\\TMP\\NEW.TMP");
    EXPECT_EQ(_lclose(file), 0);
    // The first close gave up the handle, so a second one fails.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_GE(OpenFile("c:\\tmp\\new.tmp", info, OF_EXIST), 0);

    // A bare name is found in the Windows directory, then in the system directory.
    std::filesystem::create_directories(home() / "c" / "WINDOWS" / "SYSTEM");
    // The file is only in the system directory, so the search has to go past the Windows
    // directory.
    std::ofstream(home() / "c" / "WINDOWS" / "SYSTEM" / "UNIDRV.HLP") << "x";
    EXPECT_GE(OpenFile("UNIDRV.HLP", info, OF_EXIST), 0);
    EXPECT_EQ(info.pathName, "C:\\WINDOWS\\SYSTEM\\UNIDRV.HLP");
    EXPECT_EQ(OpenFile("C:\\WINDOWS\\SYSTEM", info, OF_EXIST), HFILE_ERROR)
        << "a directory is not a file";
}

TEST_F(FileSystemTest, EnvironmentIsTheSystemsOwn) {
    EXPECT_STREQ(getEnvironment("TMP"), "C:\\WINDOWS\\TEMP");
    EXPECT_STREQ(getEnvironment("temp"), "C:\\WINDOWS\\TEMP");
    // A null value removes the variable rather than leaving it empty.
    setEnvironment("TMP", nullptr);
    EXPECT_EQ(getEnvironment("TMP"), nullptr);
    setEnvironment("TMP", "D:\\T");
    EXPECT_STREQ(getEnvironment("TMP"), "D:\\T");
    EXPECT_EQ(getEnvironment("PATH_NOT_SET"), nullptr);
}

TEST_F(FileSystemTest, ModuleFileNameCanBeSet) {
    EXPECT_EQ(GetModuleFileName(0).rfind("C:\\WINDOWS\\SYSTEM\\", 0), 0u);
    setModuleFileName("D:\\DRIVERS\\X.DRV");
    EXPECT_EQ(GetModuleFileName(0), "D:\\DRIVERS\\X.DRV");
}

} // namespace
