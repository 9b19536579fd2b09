/*
 * Exercises window calls that need little more than a name and a handler: registered messages,
 * sending, class words and a recorded ShellExecute. Windows come from addWindow, and a test judges
 * a call by its answer, by what a handler saw and by the lines in windowLog(). Names, handles, log
 * and the ShellExecute result are shared state, so the exact numbers and whole-log comparisons
 * hold only from a fresh start.
 */
#include "platform/win16/WindowFunctions.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WindowFunctions = PlatformTest;

TEST_F(WindowFunctions, RegisteredMessagesAreNumberedByNameInAnyCase) {
    // The first new name takes 0xC000 and the next 0xC001. "FIRST" gets 0xC000 back instead of
    // using up 0xC002, and an empty or null name answers 0.
    EXPECT_EQ(platform::RegisterWindowMessage("First"), 0xC000);
    EXPECT_EQ(platform::RegisterWindowMessage("Second"), 0xC001);
    EXPECT_EQ(platform::RegisterWindowMessage("FIRST"), 0xC000);
    EXPECT_EQ(platform::RegisterWindowMessage(""), 0);
    EXPECT_EQ(platform::RegisterWindowMessage(nullptr), 0);
}

TEST_F(WindowFunctions, MessagesReachTheHandlerOfAWindowThatExists) {
    std::vector<std::string> seen;
    const platform::HWND plain = platform::addWindow("plain");
    const platform::HWND answering =
        platform::addWindow("answering", [&](platform::HWND window, UINT message, WORD w, LONG l) {
            seen.push_back(std::to_string(window) + " " + std::to_string(message) + " " +
                           std::to_string(w) + " " + std::to_string(l));
            return LONG{7};
        });
    EXPECT_EQ(platform::SendMessage(plain, 0x400, 1, 2), 0);
    EXPECT_EQ(platform::SendMessage(answering, 0x401, 3, -4), 7);
    // Message 0x401 prints as 1025. The earlier send to the window without a handler answered 0
    // and left nothing here.
    EXPECT_EQ(seen, std::vector<std::string>{std::to_string(answering) + " 1025 3 -4"});

    platform::removeWindow(answering);
    EXPECT_EQ(platform::FindWindow("answering", nullptr), 0);
    EXPECT_EQ(platform::SendMessage(answering, 0x401, 3, -4), 0);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(platform::addWindow("answering"), answering + 1) << "handles are not reused";
    EXPECT_EQ(platform::SendMessage(99, 0x401, 0, 0), 0);
}

TEST_F(WindowFunctions, TheClassCursorIsSharedByTheWindowsOfAClass) {
    const platform::HWND first = platform::addWindow("BUTTON");
    const platform::HWND second = platform::addWindow("BUTTON");
    const platform::HWND other = platform::addWindow("EDIT");
    const WORD arrow = platform::LoadCursor(0, platform::IDC_ARROW);
    EXPECT_EQ(platform::GetClassWord(first, platform::GCW_HCURSOR), arrow);
    EXPECT_EQ(platform::SetClassWord(first, platform::GCW_HCURSOR, 0), arrow);
    EXPECT_EQ(platform::GetClassWord(second, platform::GCW_HCURSOR), 0);
    EXPECT_EQ(platform::GetClassWord(other, platform::GCW_HCURSOR), arrow);
    // The -12 is GCW_HCURSOR as the log prints it.
    EXPECT_EQ(platform::windowLog().back(), "SetClassWord " + std::to_string(first) + " -12 0");
    EXPECT_EQ(platform::SetClassWord(first, -10, 5), 0) << "another index";
    EXPECT_EQ(platform::SetClassWord(99, platform::GCW_HCURSOR, 5), 0) << "no such window";
    EXPECT_EQ(platform::GetClassWord(99, platform::GCW_HCURSOR), 0);
}

TEST_F(WindowFunctions, ShellExecuteRecordsTheFileAndAnswersTheResultSet) {
    EXPECT_EQ(platform::ShellExecute(0, "open", "C:\\DRV\\page.htm", nullptr, nullptr,
                                     platform::SW_SHOWNORMAL),
              2)
        << "file not found until a test says otherwise";
    platform::setShellExecuteResult(42);
    EXPECT_EQ(platform::ShellExecute(0, nullptr, nullptr, nullptr, nullptr, 3), 42);
    // Null strings are logged as empty ones, so the second line has three spaces before its show
    // value.
    EXPECT_EQ(
        platform::windowLog(),
        (std::vector<std::string>{"ShellExecute open C:\\DRV\\page.htm 1", "ShellExecute   3"}));
    // The reset also puts the ShellExecute answer back from 42 to 2.
    platform::resetWindows();
    EXPECT_EQ(platform::ShellExecute(0, "open", "x", nullptr, nullptr, 1), 2);
}

} // namespace
