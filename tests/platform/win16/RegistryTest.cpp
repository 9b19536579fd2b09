/*
 * Checks the registry calls over two separate trees, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, and
 * the text file that stores both. Tests create keys and set values through handles, then read them
 * back by paths or names, often in another letter case. The storing tests save, clear and load in
 * that order, so what they find afterwards can only have come from the file. Handles and keys have
 * separate lives: closing a handle leaves its key in place, and deleting a key leaves its handle
 * to be closed.
 */
#include "platform/win16/Registry.h"

#include "platform/kit/KitWriteFault.h"

#include "tests/support/PlatformTest.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

class RegistryTest : public PlatformTest {
protected:
    // The caller owns the returned handle and closes it. Missing keys along the path are made too,
    // so "Beta\\Deep" also creates Beta. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value, so a failure is recorded and the test
    // goes on.
    HKEY create(HKEY root, const char* path) {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKey(root, path, &key), ERROR_SUCCESS);
        return key;
    }
    void setDword(HKEY key, const char* name, DWORD value) {
        // The shifts fix the order as low byte first whatever the host's own order: 60 becomes
        // {60, 0, 0, 0}.
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        EXPECT_EQ(RegSetValueEx(key, name, REG_DWORD, bytes, 4), ERROR_SUCCESS);
    }
};

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control");
    setDword(key, "Bias", 60);
    RegCloseKey(key);

    HKEY same = 0;
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\CONTROL", &same),
              ERROR_SUCCESS);
    DWORD type = 0;
    BYTE data[4] = {};
    // The size goes both ways: the buffer's capacity on entry, the value's length on return.
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueEx(same, "BIAS", &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data[0], 60);
    RegCloseKey(same);

    // The other tree does not share it.
    HKEY user = 0;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "System", &user), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryReportsSizeAndMoreData) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Test");
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(RegSetValueEx(key, "Blob", REG_BINARY, bytes, 5), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // With a null buffer the call only reports type and length, so a size of 0 on entry is a
    // success here, not ERROR_MORE_DATA.
    EXPECT_EQ(RegQueryValueEx(key, "blob", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(type, REG_BINARY);

    // The filler 9 is not among the stored bytes, so even a partial copy would show as a 1 in the
    // first place.
    BYTE small[3] = {9, 9, 9};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(small[0], 9) << "nothing is copied when the value does not fit";

    EXPECT_EQ(RegQueryValueEx(key, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "BLOB"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "Blob"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SubkeysEnumerateAndDeleteWithTheirContents) {
    HKEY parent = create(HKEY_LOCAL_MACHINE, "Printers");
    // Only Beta is a direct child of Printers; Deep lies one level further down and must not turn
    // up in the enumeration.
    RegCloseKey(create(parent, "Beta\\Deep"));
    RegCloseKey(create(parent, "alpha"));

    std::vector<std::string> names;
    char name[64];
    // Any error ends this loop, so the separate call with index 2 below proves that the end of the
    // list is what stopped it.
    for (DWORD i = 0; RegEnumKey(parent, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    // The order ignores case and creation order: Beta was made first, and by plain byte values
    // "Beta" would come before "alpha".
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(RegEnumKey(parent, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // Index 1 is "Beta", which needs five bytes with its terminator, one more than the four
    // offered.
    EXPECT_EQ(RegEnumKey(parent, 1, name, 4), ERROR_MORE_DATA);

    HKEY deep = 0;
    ASSERT_EQ(RegOpenKey(parent, "beta\\deep", &deep), ERROR_SUCCESS);
    // Deleting takes the whole subtree, even though Deep below it is still open through a handle.
    EXPECT_EQ(RegDeleteKey(parent, "BETA"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKey(parent, "Beta\\Deep", &deep), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(parent, "Beta"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, KeyDeletedWhileOpenIsNoLongerUsable) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "Gone");
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Gone"), ERROR_SUCCESS);
    DWORD size = 0;
    // The two errors differ: ERROR_BADKEY means the handle is still open but its key is gone,
    // ERROR_INVALID_HANDLE that the number is no open handle. The first close below therefore
    // succeeds and the second does not.
    EXPECT_EQ(RegQueryValueEx(key, "x", nullptr, nullptr, &size), ERROR_BADKEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKey(12345, "x", &key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DefaultValueOfASubkey) {
    // The call takes a path below the given key and creates what is missing on the way, so no key
    // has to be made first.
    ASSERT_EQ(RegSetValue(HKEY_LOCAL_MACHINE, "Printers\\P1\\Options", REG_SZ, "Duplex"),
              ERROR_SUCCESS);
    char text[16];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "printers\\p1\\options", text, &size),
              ERROR_SUCCESS);
    // The length counts the terminator: six letters of "Duplex" plus one.
    EXPECT_EQ(size, 7);
    EXPECT_STREQ(text, "Duplex");
    size = 0;
    EXPECT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Printers\\P1\\Options", nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 7);
}

TEST_F(RegistryTest, FileKeepsBothTreesWithOddNamesAndBytes) {
    // The key and value names hold brackets, an equals sign, a percent sign, a colon and a line
    // break, which also serve as syntax in the file. They survive the round trip only if saving
    // escapes them and loading undoes it.
    HKEY key = create(HKEY_LOCAL_MACHINE, "SYSTEM\\Print\\Printers\\My [Laser] = 100%");
    const BYTE bytes[] = {0x00, 0xFF, 0x0A, 0x0D, '='};
    ASSERT_EQ(RegSetValueEx(key, "piece:0\nline", REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    // A null name means the default value, which is read back below under the name "". It has no
    // data, yet must still be found with size 0 instead of being reported as missing.
    ASSERT_EQ(RegSetValueEx(key, nullptr, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);
    // A key without values must be written as well, or it would be lost on loading.
    RegCloseKey(create(HKEY_CURRENT_USER, "Empty\\Key"));
    const auto file = home() / "registry.txt";
    ASSERT_EQ(registryFile(), file);
    ASSERT_TRUE(saveRegistry(file));

    // Without this step the keys still in memory would satisfy the checks below, whatever the file
    // held.
    clearRegistry();
    ASSERT_TRUE(loadRegistry(file));
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "system\\print\\printers\\MY [LASER] = 100%", &key),
              ERROR_SUCCESS);
    BYTE read[8] = {};
    DWORD size = sizeof read;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "PIECE:0\nLINE", &type, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<BYTE>(read, read + size), std::vector<BYTE>(bytes, bytes + 5));
    EXPECT_EQ(RegQueryValueEx(key, "", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    HKEY empty = 0;
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Empty\\Key", &empty), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AFailedSaveLeavesTheEarlierFileAndNoTemporary) {
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "First"));
    const auto file = home() / "registry.txt";
    ASSERT_TRUE(saveRegistry(file));
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Second"));
    // The fault is set after the first good save, so the second save fails on its first write
    // while an earlier file exists to be kept.
    kitFailWritesFrom(KitFileKind::Registry, 1);
    EXPECT_FALSE(saveRegistry(file));
    kitClearWriteFaults();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home())) {
        names.push_back(entry.path().filename().string());
    }
    // Comparing the whole folder listing catches a leftover temporary under any name.
    EXPECT_EQ(names, std::vector<std::string>{"registry.txt"});
    clearRegistry();
    ASSERT_TRUE(loadRegistry(file));
    HKEY key = 0;
    EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "First", &key), ERROR_SUCCESS);
    EXPECT_NE(RegOpenKey(HKEY_LOCAL_MACHINE, "Second", &key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, MalformedFileLinesAreSkipped) {
    const auto file = home() / "bad.txt";
    {
        // The inner block closes the stream before loading, so that all buffered lines have
        // reached the file.
        std::ofstream out(file);
        // A value line reads name=type:hex under a bracketed key line. The valid line G comes
        // last, to show that the bad ones before it do not stop the load.
        out << "Good=4:01000000\n"         // before any key: ignored
            << "[HKXX\\Nowhere]\nA=1:41\n" // unknown root: its values are ignored
            << "[HKLM\\Ok]\n"
            << "B=1:4\n"            // odd hex
            << "C=x:41\n"           // bad type
            << "D%Z=1:41\n"         // bad escape
            << "E=99999999999:41\n" // type too long
            << "F=3:zz\n"
            << "G=1:4142\n";
    }
    ASSERT_TRUE(loadRegistry(file));
    HKEY key = 0;
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Ok", &key), ERROR_SUCCESS);
    DWORD size = 0;
    // "Good" is looked up here too, because a value that precedes every key line must not end up
    // in a later key.
    for (const char* name : {"B", "C", "D%Z", "E", "F", "Good"}) {
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND)
            << name;
    }
    EXPECT_EQ(RegQueryValueEx(key, "G", nullptr, nullptr, &size), ERROR_SUCCESS);
    // The hex digits 4142 make two bytes, 0x41 and 0x42.
    EXPECT_EQ(size, 2u);
    // A file that cannot be found makes the load fail, whereas malformed lines still let it return
    // true.
    EXPECT_FALSE(loadRegistry(home() / "missing.txt"));
}

} // namespace
