// The UI helper routines: the use-counted resource module, the message box that honours
// right-to-left languages, resource strings, control texts, the envelope test and the user's
// name for job notices.
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win16/GenericThunks.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/VersionBlockImage.h"

using namespace platform;

namespace {

// The link between registerModule and loadResourceModule: a load under this name answers 0 until
// an image has been registered under it.
constexpr const char* kLanguageModule = "LANG.DLL";

class UIHelpers : public PlatformTest {
protected:
    // A language module whose version block names the code page.
    static HANDLE16 registerLanguageModule(std::uint16_t codePage) {
        ModuleImage image = resources::resourceModuleImage();
        // Replacing just the version block keeps the strings of the full resource image. The
        // language half of the pair stays 0x0401 for every code page, so the code page is the one
        // difference between the cases.
        image.versionBlock = versionBlockImage(false, {{0x0401, codePage}}, {});
        return registerModule(kLanguageModule, image);
    }
};

// Uses are counted: two loads make 2, the first free leaves 1, the second 0, and that last step
// releases the module.
TEST_F(UIHelpers, TheResourceModuleIsLoadedOncePerNesting) {
    const HANDLE16 instance = registerLanguageModule(1250);
    EXPECT_EQ(resourceInstance(), 0);
    EXPECT_EQ(loadResourceModule(kLanguageModule), 1);
    EXPECT_EQ(loadResourceModule(kLanguageModule), 1);
    EXPECT_EQ(resourceInstance(), instance);
    EXPECT_EQ(moduleCounters().loads, 1) << "only the first call loads";
    freeResourceModule();
    EXPECT_EQ(resourceInstance(), instance) << "still one use";
    freeResourceModule();
    EXPECT_EQ(resourceInstance(), 0);
    EXPECT_EQ(moduleCounters().frees, 1);
    freeResourceModule(); // at count 0: nothing, and the count does not wrap
    EXPECT_EQ(moduleCounters().frees, 1);
    // A wrapped count would show here: this load would pass for a nested use and loads would stay
    // at 1.
    EXPECT_EQ(loadResourceModule(kLanguageModule), 1);
    EXPECT_EQ(moduleCounters().loads, 2) << "a new nesting loads again";
}

// Had the two failures been counted, the third call would pass for a nested use, load nothing and
// leave the instance at 0.
TEST_F(UIHelpers, AFailedFirstLoadAnswersZeroAndTheNextCallTriesAgain) {
    EXPECT_EQ(loadResourceModule(kLanguageModule), 0);
    EXPECT_EQ(resourceInstance(), 0);
    EXPECT_EQ(loadResourceModule(kLanguageModule), 0) << "no use was counted for the failure";
    const HANDLE16 instance = registerLanguageModule(1250);
    EXPECT_EQ(loadResourceModule(kLanguageModule), 1);
    EXPECT_EQ(resourceInstance(), instance);
    freeResourceModule();
    EXPECT_EQ(resourceInstance(), 0) << "one free ends the one use";
}

TEST_F(UIHelpers, RightToLeftCodePagesShowThe32BitBox) {
    struct Case {
        std::uint16_t codePage;
        bool rightToLeft;
    };
    for (const Case c : {Case{1256, true}, Case{1255, true}, Case{1250, false}, Case{0, false}}) {
        // Each case needs empty logs, since the checks below expect exactly one box and, for left
        // to right, no thunk entry.
        resetPlatform();
        if (c.codePage != 0) {
            registerLanguageModule(c.codePage);
            ASSERT_EQ(loadResourceModule(kLanguageModule), 1);
        }
        // Queued so that the same IDCANCEL has to come back through both the 32-bit and the 16-bit
        // box.
        addMessageBoxAnswer(IDCANCEL);
        EXPECT_EQ(uiMessageBox(7, "Tekst", "Tytuł", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
        ASSERT_EQ(messageBoxes().size(), 1u) << c.codePage;
        const MessageBoxRecord& box = messageBoxes().front();
        EXPECT_EQ(box.owner, 7);
        EXPECT_EQ(box.text, "Tekst");
        EXPECT_EQ(box.caption, "Tytuł");
        const DWORD type = MB_OKCANCEL | MB_ICONQUESTION;
        // MB_OKCANCEL | MB_ICONQUESTION is 0x21, so the right-to-left box gets 0x180021. The added
        // bits lie above bit 15, where a 16-bit type argument has no room for them.
        EXPECT_EQ(box.style, c.rightToLeft ? type | 0x180000 : type) << c.codePage;
        if (c.rightToLeft) {
            // In the call entry 4 is the number of parameters, 6 is binary 0110 and marks the
            // middle two, text and caption, as addresses to convert, and 2 is IDCANCEL. The
            // release has to come last, after the call.
            EXPECT_EQ(thunkLog(),
                      (std::vector<std::string>{"LoadLibraryEx32W USER32 = 1",
                                                "GetProcAddress32W 1 MessageBoxA = 1",
                                                "CallProcEx32W 4 6 1 = 2", "FreeLibrary32W 1"}));
        } else {
            EXPECT_TRUE(thunkLog().empty()) << c.codePage;
        }
    }
}

TEST_F(UIHelpers, AFailingThunkStepFallsBackToThe16BitBox) {
    for (const ThunkStep step : {ThunkStep::load, ThunkStep::lookup, ThunkStep::call}) {
        resetPlatform();
        registerLanguageModule(1256);
        ASSERT_EQ(loadResourceModule(kLanguageModule), 1);
        setThunkStepFails(step, true);
        EXPECT_EQ(uiMessageBox(3, "Tekst", "Tytuł", MB_YESNO), IDYES);
        ASSERT_EQ(messageBoxes().size(), 1u) << int(step);
        EXPECT_EQ(messageBoxes().front().style, MB_YESNO) << "the type unchanged";
        ASSERT_FALSE(thunkLog().empty());
        // A failed load leaves no handle to release. A failed lookup or call comes after a good
        // load, so leaving out the release there would leak the module.
        if (step != ThunkStep::load) {
            EXPECT_EQ(thunkLog().back(), "FreeLibrary32W 1") << "the 32-bit module is released";
        }
    }
}

TEST_F(UIHelpers, ResourceStringsComeFromTheResourceModule) {
    // Starts filled, to show that a failed load empties the text instead of leaving it as it was.
    std::string text = "old";
    EXPECT_EQ(loadResourceString(11040, text), 0) << "no module loaded";
    EXPECT_EQ(text, "");
    ModuleImage image = resources::resourceModuleImage();
    image.strings[900] = std::string(300, 'x');
    registerModule(kLanguageModule, image);
    ASSERT_EQ(loadResourceModule(kLanguageModule), 1);
    EXPECT_EQ(loadResourceString(11040, text), 30);
    EXPECT_EQ(text, "A3 (zszywanie z prawej strony)");
    EXPECT_EQ(loadResourceString(11032, text), 9);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the c
    // would be read as part of \xB9. Four bytes and five make the 9 answered above.
    EXPECT_EQ(text, "Wy\xB3\xB9"
                    "czona")
        << "code page 1250 bytes";
    EXPECT_EQ(loadResourceString(900, text), 255);
    EXPECT_EQ(text, std::string(255, 'x'));
    EXPECT_EQ(loadResourceString(12132, text), 0) << "an id without text";
    EXPECT_EQ(text, "");
}

TEST_F(UIHelpers, AControlTextIsSetOnlyWhenItChanges) {
    const HWND dialog = createWindow({"#32770", "", 0, {0, 0, 100, 100}, 0, 0, {}});
    int setTexts = 0;
    WindowCreation edit{"EDIT", "Nazwa", WS_CHILD, {0, 0, 50, 12}, dialog, 40, {}};
    edit.handler = [&setTexts](HWND window, UINT message, WORD wParam, LONG lParam) {
        // Counting alone would swallow the message; DefWindowProc has to store the text, or the
        // next comparison would still see the old one.
        setTexts += message == WM_SETTEXT ? 1 : 0;
        return DefWindowProc(window, message, wParam, lParam);
    };
    const HWND control = createWindow(edit);
    setDlgItemTextIfChanged(dialog, 40, "Nazwa");
    EXPECT_EQ(setTexts, 0) << "equal: nothing sent";
    setDlgItemTextIfChanged(dialog, 40, "nazwa");
    EXPECT_EQ(setTexts, 1) << "case counts";
    EXPECT_EQ(windowText(control), "nazwa");
    setDlgItemTextIfChanged(dialog, 40, "nazwa dłuższa");
    setDlgItemTextIfChanged(dialog, 40, "");
    EXPECT_EQ(setTexts, 3);
    EXPECT_EQ(windowText(control), "");
    setDlgItemTextIfChanged(dialog, 40, "");
    EXPECT_EQ(setTexts, 3) << "empty equals empty";
}

TEST(UIHelpersPaper, EnvelopeSizes) {
    std::vector<std::uint16_t> envelopes;
    // Scanning all ids below 300 also catches a wrongly accepted one, such as 17 or 51 beside the
    // accepted runs.
    for (std::uint16_t id = 0; id < 300; ++id) {
        if (isEnvelopePaper(id) != 0) {
            envelopes.push_back(id);
        }
    }
    EXPECT_EQ(envelopes,
              (std::vector<std::uint16_t>{8, 9, 10, 11, 12, 13, 14, 15, 16, 50, 52, 59, 60, 73}));
}

class CurrentUserName : public PlatformTest {
protected:
    // Stores exactly the given bytes, so a caller who wants a terminating zero appends it. The
    // ASSERT leaves just this helper when it fails; the test itself goes on.
    static void storeUser(DWORD type, const std::string& bytes) {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control", &key),
                  ERROR_SUCCESS);
        RegSetValueEx(key, "Current User", type, reinterpret_cast<const BYTE*>(bytes.data()),
                      DWORD(bytes.size()));
        RegCloseKey(key);
    }
    // Returns the whole buffer, zeros included, so stray bytes behind the name fail the comparison
    // with padded().
    static std::string read() {
        char buffer[kUserNameBufferSize] = {};
        currentUserName(buffer);
        EXPECT_EQ(buffer[16], '\0') << "the 17th byte stays 0";
        return std::string(buffer, sizeof buffer);
    }
    // The text must not be longer than the buffer, or the unsigned subtraction wraps to a huge
    // count.
    static std::string padded(const std::string& text) {
        return text + std::string(kUserNameBufferSize - text.size(), '\0');
    }
};

TEST_F(CurrentUserName, TheFirstSixteenCharactersMadeFitForPjl) {
    EXPECT_EQ(read(), padded("")) << "no key";
    storeUser(REG_SZ, std::string("Kowalski") + '\0');
    EXPECT_EQ(read(), padded("Kowalski"));
    storeUser(REG_SZ, std::string("Abcdefghijklmnopqrst") + '\0');
    EXPECT_EQ(read(), padded("Abcdefghijklmnop")) << "20 characters: the first 16";
    // These 15 characters are under the limit, so nothing is cut: both quotes, the line feed and
    // DEL become ~, while the tab stays.
    storeUser(REG_SZ, std::string("Jan \"J\"\nNowak\t\x7F") + '\0');
    // The PJL sanitiser of the job header maps DEL too.
    EXPECT_EQ(read(), padded("Jan ~J~~Nowak\t~"));
    storeUser(REG_SZ, "Bez zera");
    EXPECT_EQ(read(), padded("Bez zera")) << "a value without its zero";
}

TEST_F(CurrentUserName, AValueOfAnotherTypeOrTooLargeIsAbsent) {
    // Four non-zero bytes would read as a four-character name if the type were ignored.
    storeUser(REG_DWORD, "\x01\x02\x03\x04");
    EXPECT_EQ(read(), padded(""));
    storeUser(REG_SZ, std::string(300, 'a'));
    EXPECT_EQ(read(), padded("")) << "more than 256 bytes";
    // 255 characters and the zero make exactly 256 bytes, the largest size still accepted.
    storeUser(REG_SZ, std::string(255, 'b') + '\0');
    EXPECT_EQ(read(), padded(std::string(16, 'b'))) << "256 bytes is a name";
    storeUser(REG_SZ, "");
    EXPECT_EQ(read(), padded("")) << "an empty value";
}

} // namespace
