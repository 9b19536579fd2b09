/*
 * Checks how a message box is answered with nobody there to click: queued answers are used up
 * first, then the default button of the style answers. Each call leaves a record of what was asked
 * and answered. A queued answer that fits none of the buttons becomes a script error, and the
 * default answers instead.
 */
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/DialogScript.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using MessageBoxes = PlatformTest;

TEST_F(MessageBoxes, TheResponderAnswersThenTheDefaultButton) {
    std::string error;
    addScriptActions({*parseScriptAction("answer CANCEL", error)});
    const char* caption = "Niezgodne opcje ";
    // The queue holds one answer: this call takes CANCEL, and the next one with the same buttons
    // falls back to OK.
    EXPECT_EQ(MessageBox(7, "Tekst", caption, MB_OKCANCEL | MB_ICONINFORMATION), IDCANCEL);
    EXPECT_EQ(MessageBox(7, "Tekst", caption, MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBox(0, "", nullptr, MB_YESNO), IDYES);
    ASSERT_EQ(messageBoxes().size(), 3u);
    const MessageBoxRecord& first = messageBoxes().front();
    EXPECT_EQ(first.owner, 7);
    EXPECT_EQ(first.text, "Tekst");
    EXPECT_EQ(first.caption, caption);
    EXPECT_EQ(first.style, MB_OKCANCEL | MB_ICONINFORMATION);
    EXPECT_EQ(first.answer, IDCANCEL);
    EXPECT_TRUE(scriptErrors().empty());
}

TEST_F(MessageBoxes, TheDefaultButtonFollowsTheStyle) {
    // The low four bits of a style choose the buttons; 0x000E is no known set and is answered like
    // MB_OK.
    const struct {
        UINT style;
        INT16 answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                 {MB_RETRYCANCEL, IDRETRY},
                 {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
                 {0x000E, IDOK}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultMessageBoxAnswer(c.style), c.answer) << c.style;
    }
}

TEST_F(MessageBoxes, AnAnswerThatIsNotAButtonIsAScriptErrorAndTheDefaultAnswers) {
    addMessageBoxAnswer(IDYES);
    // With MB_DEFBUTTON2 the default is Cancel, so a fallback to the first button would show. The
    // bytes B9 and E6 must reach the error text unchanged.
    EXPECT_EQ(MessageBox(0, "Usun\xB9\xE6?", "", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(scriptErrors(), std::vector<std::string>{"answer 6 is not a button of the message "
                                                       "box \"Usun\xB9\xE6?\""});
}

} // namespace
