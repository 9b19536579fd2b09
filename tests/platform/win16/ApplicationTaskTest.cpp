/*
 * Checks two chains of Win16 calls: from the current task to its module and program path, and from
 * the system locale to the default ANSI code page as text. Each test sets the state through the
 * fixture (setCurrentApplication, setDefaultAnsiCodePage) and reads it back through the API, then
 * asks with sizes, handles or ids that must be refused.
 */
#include "platform/win16/LocaleFunctions.h"
#include "platform/win16/ToolHelp.h"

#include "tests/support/PlatformTest.h"

#include <string>

using namespace platform;

namespace {

using ApplicationTaskTest = PlatformTest;

TEST_F(ApplicationTaskTest, TheTaskLeadsToItsModuleAndProgramFile) {
    EXPECT_EQ(GetCurrentTask(), 0) << "no application runs at the start";
    TASKENTRY task;
    EXPECT_EQ(TaskFindHandle(&task, 0), FALSE16);

    // The module name follows the first argument, not the file: WORDPRO.EXE alone would give
    // WORDPRO.
    setCurrentApplication("WORDPROCESSOR", "C:\\APPS\\WORDPRO.EXE");
    ASSERT_NE(GetCurrentTask(), 0);
    ASSERT_EQ(TaskFindHandle(&task, GetCurrentTask()), TRUE16);
    EXPECT_STREQ(task.szModule, "WORDPROC") << "module names are cut to 8 characters";
    MODULEENTRY module;
    ASSERT_EQ(ModuleFindHandle(&module, task.hModule), TRUE16);
    EXPECT_STREQ(module.szExePath, "C:\\APPS\\WORDPRO.EXE");
    EXPECT_EQ(ModuleFindHandle(&module, static_cast<HANDLE16>(task.hModule + 1)), FALSE16);

    TASKENTRY wrongSize;
    // dwSize tells the call which structure the caller holds; the lookups above rely on the value
    // a new TASKENTRY starts with.
    wrongSize.dwSize = 4;
    EXPECT_EQ(TaskFindHandle(&wrongSize, GetCurrentTask()), FALSE16);
    EXPECT_EQ(TaskFindHandle(nullptr, GetCurrentTask()), FALSE16);

    setCurrentApplication("APP", std::string(300, 'x'));
    ASSERT_EQ(TaskFindHandle(&task, GetCurrentTask()), TRUE16);
    ASSERT_EQ(ModuleFindHandle(&module, task.hModule), TRUE16);
    EXPECT_EQ(std::string(module.szExePath).size(), 255u);
}

TEST_F(ApplicationTaskTest, DefaultAnsiCodePageAsText) {
    char text[8] = {};
    // Without a buffer the answer is the room needed: four digits and the terminator, 5.
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 5);
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, 8), 5);
    EXPECT_STREQ(text, "1252");
    setDefaultAnsiCodePage("874");
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, 8), 4);
    EXPECT_STREQ(text, "874");
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, 3), 0)
        << "no room for the terminator";
    EXPECT_EQ(GetLocaleInfo(0x409, LOCALE_IDEFAULTANSICODEPAGE, text, 8), 0);
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, 0x1005, text, 8), 0);
    // With no code page set the call fails with 0 instead of falling back to 1252.
    setDefaultAnsiCodePage(std::nullopt);
    EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, 8), 0);
}

} // namespace
