/*
 * Exercises the module registry: a test fills a ModuleImage with exports, strings or resources,
 * registers it under a file name and passes the handle it gets to the 16-bit calls. Exports can be
 * reached only between a load and its free, while strings and resources are read here without a
 * load. Version blocks take another way: they come from a file in the host folder that stands for
 * drive C.
 */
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
    // The path is dropped and case ignored, so this finds the module registered as PLUGIN.DLL.
    EXPECT_EQ(LoadLibrary("C:\\PLUGINS\\plugin.dll"), instance);
    ASSERT_NE(GetProcAddress(instance, "One"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, "Two"), nullptr);
    // A failed load answers an error code in place of a handle; used as a handle it finds nothing.
    EXPECT_EQ(GetProcAddress(ERROR_FILE_NOT_FOUND16, "One"), nullptr);
    FreeLibrary(instance);
    FreeLibrary(instance); // one free per load only
    EXPECT_EQ(GetProcAddress(instance, "One"), nullptr);
    // The failed load of NOSUCH.DLL is not counted, nor is the second free. Lookups count whether
    // they hit or miss: One before the load, One, Two, One with the error code, and One after the
    // free make 5.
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
    // The load after this must leave no line in the file, which shows that the variable is looked
    // at for each load.
    unsetenv(kModuleLoadRecordVariable);
    LoadLibrary("PLUGIN.DLL");
    std::ifstream in(record);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A line holds the name just as it was asked for, a tab and the answer of the load: 2 for the
    // missing file, the handle for the other.
    EXPECT_EQ(text, "NOSUCH.DLL\t2\nC:\\PLUGINS\\plugin.dll\t" + std::to_string(instance) + "\n");
}

TEST_F(ModulesTest, StringsAreCutToTheBuffer) {
    ModuleImage image;
    image.strings[5] = "Papier";
    const HANDLE16 instance = registerModule("RES.DLL", image);
    // Filled without a zero, so the end of the text must be written by LoadString: of the 4 bytes,
    // 3 take characters and 1 the zero, which the answer does not count.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(LoadString(instance, 5, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Pap");
    // An unknown id also empties the buffer, so the text of the call before does not remain in it.
    EXPECT_EQ(LoadString(instance, 6, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(7, 5, buffer, sizeof buffer), 0);
}

TEST_F(ModulesTest, VersionBlockFromASideFile) {
    const std::vector<uint8_t> block = versionBlockImage(false, {{0x0409, 1252}}, {});
    std::filesystem::create_directories(home() / "c" / "WINDOWS" / "SYSTEM");
    // The block lies beside the module under its name with .ver added. The module itself is not
    // written here, and the calls still answer.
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
    // One translation is a language and a code page of 2 bytes each, here 0x0409 and 1252.
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(VerQueryValue(read.data(), DWORD(read.size()), "\\", &value, &length));
    // The root query gives the fixed file information, thirteen DWORDs or 52 bytes.
    EXPECT_EQ(length, 52u);
    // A size one byte below that of the block is refused, even though the fixed information asked
    // for was found a moment ago.
    EXPECT_FALSE(VerQueryValue(read.data(), DWORD(read.size()) - 1, "\\", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\NONE.DLL"), 0u);
}

TEST_F(ModulesTest, TypedResourcesAreFoundByKindAndId) {
    ModuleImage image;
    // Both resources have the id 1000, so only the kind can tell them apart.
    image.resources[{RT_DIALOG, 1000}] = {1, 2, 3};
    image.resources[{RT_BITMAP, 1000}] = {9};
    const HANDLE16 instance = registerModule("RES.DLL", image);
    const HANDLE16 other = registerModule("OTHER.DLL", ModuleImage());

    const HRSRC dialog = FindResource(instance, 1000, RT_DIALOG);
    const HRSRC bitmap = FindResource(instance, 1000, RT_BITMAP);
    ASSERT_NE(dialog, 0);
    ASSERT_NE(bitmap, 0);
    EXPECT_NE(dialog, bitmap);
    EXPECT_EQ(FindResource(instance, 1000, RT_DIALOG), dialog); // the same handle again
    EXPECT_EQ(SizeofResource(instance, dialog), 3u);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, dialog)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(SizeofResource(instance, bitmap), 1u);

    // Missing kinds, ids, modules and handles answer 0 or null.
    EXPECT_EQ(FindResource(instance, 1001, RT_DIALOG), 0);
    EXPECT_EQ(FindResource(instance, 1000, RT_CURSOR), 0);
    EXPECT_EQ(FindResource(other, 1000, RT_DIALOG), 0);
    EXPECT_EQ(FindResource(0, 1000, RT_DIALOG), 0);
    EXPECT_EQ(LoadResource(other, dialog), 0); // a handle of another module
    EXPECT_EQ(SizeofResource(other, dialog), 0u);
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(LockResource(HGLOBAL(dialog + 100)), nullptr);
}

TEST_F(ModulesTest, RegisteringAgainEndsResourceHandlesForGood) {
    ModuleImage image;
    image.resources[{RT_DIALOG, 5}] = {7};
    const HANDLE16 instance = registerModule("RES.DLL", image);
    const HRSRC first = FindResource(instance, 5, RT_DIALOG);
    image.resources[{RT_DIALOG, 5}] = {7, 8};
    // The same file name keeps its module handle, but resource handles given out before are dead,
    // although the new image has a resource of the same kind and id.
    EXPECT_EQ(registerModule("RES.DLL", image), instance);
    EXPECT_EQ(LoadResource(instance, first), 0);
    EXPECT_EQ(SizeofResource(instance, first), 0u);
    const HRSRC second = FindResource(instance, 5, RT_DIALOG);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first); // never given twice
    EXPECT_EQ(SizeofResource(instance, second), 2u);
}

} // namespace
