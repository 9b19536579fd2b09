#include "platform/win16/Modules.h"

#include "tests/support/PlatformTest.h"
#include "tests/support/VersionBlockImage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform;

namespace {

using ModulesTest = PlatformTest;

DWORD one(const void*) {
    return 1;
}

TEST_F(ModulesTest, LoadingLooksUpAndFreesByHandle) {
    ModuleImage image;
    image.exports["One"].procedure = one;
    const HANDLE16 instance = registerModule("PLUGIN.DLL", image);
    EXPECT_GE(instance, HINSTANCE_ERROR);
    EXPECT_EQ(GetProcAddress(instance, "One"), nullptr); // not loaded
    EXPECT_EQ(LoadLibrary("NOSUCH.DLL"), ERROR_FILE_NOT_FOUND16);
    EXPECT_EQ(LoadLibrary("C:\\PLUGINS\\plugin.dll"), instance);
    ASSERT_NE(GetProcAddress(instance, "One"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, "Two"), nullptr);
    EXPECT_EQ(GetProcAddress(ERROR_FILE_NOT_FOUND16, "One"), nullptr);
    FreeLibrary(instance);
    FreeLibrary(instance); // one free per load only
    EXPECT_EQ(GetProcAddress(instance, "One"), nullptr);
    EXPECT_EQ(moduleCounters().loads, 1);
    EXPECT_EQ(moduleCounters().frees, 1);
    EXPECT_EQ(moduleCounters().lookups, 5);
}

// With the record variable set every load asked for is appended to its file, found or not.
TEST_F(ModulesTest, LoadsAreRecordedWhereTheHostAsks) {
    const HANDLE16 instance = registerModule("PLUGIN.DLL", {});
    const std::filesystem::path record = home() / "loads.txt";
    setenv(kModuleLoadRecordVariable, record.c_str(), 1);
    LoadLibrary("NOSUCH.DLL");
    LoadLibrary("C:\\PLUGINS\\plugin.dll");
    unsetenv(kModuleLoadRecordVariable);
    LoadLibrary("PLUGIN.DLL");
    std::ifstream in(record);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "NOSUCH.DLL\t2\nC:\\PLUGINS\\plugin.dll\t" + std::to_string(instance) + "\n");
}

TEST_F(ModulesTest, StringsAreCutToTheBuffer) {
    ModuleImage image;
    image.strings[5] = "Papier";
    const HANDLE16 instance = registerModule("RES.DLL", image);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(LoadString(instance, 5, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Pap");
    EXPECT_EQ(LoadString(instance, 6, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(7, 5, buffer, sizeof buffer), 0);
}

TEST_F(ModulesTest, VersionBlockFromASideFile) {
    const std::vector<uint8_t> block = versionBlockImage(false, {{0x0409, 1252}}, {});
    std::filesystem::create_directories(home() / "c" / "WINDOWS" / "SYSTEM");
    std::ofstream(home() / "c" / "WINDOWS" / "SYSTEM" / "TOOL.DLL.ver", std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    ASSERT_EQ(GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\TOOL.DLL"), block.size());
    std::vector<uint8_t> read(block.size());
    ASSERT_TRUE(
        GetFileVersionInfo("C:\\WINDOWS\\SYSTEM\\TOOL.DLL", DWORD(read.size()), read.data()));
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(read.data(), DWORD(read.size()), "\\VarFileInfo\\Translation", &value,
                              &length));
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(VerQueryValue(read.data(), DWORD(read.size()), "\\", &value, &length));
    EXPECT_EQ(length, 52u);
    EXPECT_FALSE(VerQueryValue(read.data(), DWORD(read.size()) - 1, "\\", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\NONE.DLL"), 0u);
}

} // namespace
