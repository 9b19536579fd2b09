/*
 * Runs the driver's stored-job notice as a real modal dialog and checks what it shows and what it
 * leaves behind. A script queued beforehand presses the controls, while a timer on a separate
 * window reads the open notice into the global "shown". Other tests drive the dialog class
 * directly, for a module that cannot be loaded and for the help button. The queue and the timer
 * have to be ready before the notice opens, as the call returns only after it has closed.
 */
#include "tests/win16/PrintDriverFixture.h"

#include "dialogs/GTimedDialog.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Registry.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/UiPictures.h"
#include "ui/UIHelpers.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace platform;

namespace {

// What the open notice showed: the texts of its controls and their fonts' weights.
struct Shown {
    std::map<int, std::string> texts;
    std::map<int, int> weights;
};
// Global because the timer callback is a plain function without a context argument. SetUp clears
// it for each test.
Shown shown;

// The weight is the word at offset 8 of a Win16 logical font, after four words for height, width,
// escapement and orientation. Answers 0 when the font has no logical font.
int weightOf(HWND control) {
    const HANDLE16 font = HANDLE16(SendMessage(control, WM_GETFONT, 0, 0));
    const std::vector<BYTE>* logical = fontLogicalFont(font);
    return logical != nullptr ? (*logical)[8] | (*logical)[9] << 8 : 0;
}

// Called by the timer while the notice runs its modal loop, so the topmost modal dialog is the
// notice. If it fires again, the later look replaces the earlier one.
void lookAtTheNotice(HWND, UINT, UINT, DWORD) {
    const HWND notice = topmostModalDialog();
    for (const int id : {11541, 11542, 11543, 11544, 11545, 11546}) {
        shown.texts[id] = windowText(GetDlgItem(notice, INT16(id)));
        shown.weights[id] = weightOf(GetDlgItem(notice, INT16(id)));
    }
}

class StoredJobNoticeTest : public Win16PrintDriverTest {
protected:
    void SetUp() override {
        Win16PrintDriverTest::SetUp();
        registerStartupClasses(classes);
        // Goes into the job template before a test makes its driver; the notice later shows this
        // user name in control 11542.
        printer.jobTemplate->insert(new GStringAttribute("maria", kStorageUserId));
        shown = Shown{};
    }
    void TearDown() override {
        unregisterStartupClasses(classes);
        Win16PrintDriverTest::TearDown();
    }
    // The notice with the driver's templates, looked at while it is open, then closed by the
    // script's last action.
    void notify(Driver& driver, const std::vector<std::string>& lines) {
        // The notice's templates come from the module of this name. Without it no notice opens, as
        // AnUnloadableModuleShowsNothing relies on.
        registerModule(driver.configurationString(), resources::resourceModuleImage());
        const HWND watcher = addWindow("watcher");
        // Due after 100 ms, so a script that is to fill "shown" has to let the clock run that long
        // before it closes the notice, as "clock 200" does.
        SetTimer(watcher, 1, 100, lookAtTheNotice);
        std::vector<ScriptAction> actions;
        for (const std::string& line : lines) {
            std::string error;
            actions.push_back(*parseScriptAction(line, error));
        }
        addScriptActions(actions);
        EXPECT_EQ(driver.notifyStoredJob(), 1);
        KillTimer(watcher, 1);
    }

    KitClassRegistry classes;
};

TEST_F(StoredJobNoticeTest, TheNoticeShowsTheFiveTextsAndTheBoldLines) {
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    HKEY key = 0;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE,
                           "System\\CurrentControlSet\\Control\\Print\\Printers\\Office", &key),
              0);
    // The escape ends at F3 because j is no hex digit. The size passed below counts the closing
    // zero.
    const char location[] = "Pok\xF3j 12"; // code page 1250
    RegSetValueEx(key, "Location", REG_SZ, reinterpret_cast<const BYTE*>(location),
                  sizeof location);
    RegCloseKey(key);
    // With a picture folder set, the run leaves one picture of the dialog, named after its id
    // 11540.
    const std::filesystem::path folder = uiPictureFolder() / "stored-job-notice";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    notify(*driver, {"clock 200", "click 1"});
    EXPECT_TRUE(timedDialogRequests().empty()) << "the recorder is not asked";
    EXPECT_EQ(shown.texts[11541], driver->printerName());
    EXPECT_EQ(shown.texts[11544], "LPT1:");
    EXPECT_EQ(shown.texts[11542], "maria");
    EXPECT_EQ(shown.texts[11543], driver->jobName());
    EXPECT_EQ(shown.texts[11546], location);
    EXPECT_EQ(shown.weights[11541], 400);
    for (const int bold : {11542, 11543, 11545}) {
        // The bold weight is combined bit by bit and does not replace the old one: 400 | 700 is
        // 956.
        EXPECT_EQ(shown.weights[bold], 400 | 700) << bold << ": the weight ORed with bold";
    }
    EXPECT_EQ(driver->storedJobWord(), 0) << "shown again next time";
    ASSERT_EQ(picturesTaken().size(), 1u);
    EXPECT_EQ(std::filesystem::path(picturesTaken()[0]).filename(), "dialog11540-1.png");
    EXPECT_EQ(resourceInstance(), 0) << "the module is freed after the run";
}

TEST_F(StoredJobNoticeTest, TheDontShowBoxReachesTheShowFlag) {
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // Ticking box 11530 before closing is what turns the driver's word to 1; the plain close in
    // the test above leaves it 0.
    notify(*driver, {"check 11530", "click 8"});
    EXPECT_EQ(driver->storedJobWord(), 1);
}

TEST_F(StoredJobNoticeTest, AnUnloadableModuleShowsNothing) {
    GTimedDialog notice(11540, 20, {"a", "b", "c", "d", "e"});
    // A module that fails to load gives -1 and leaves the show flag at 1, so the notice does not
    // count as dismissed.
    EXPECT_EQ(notice.doModal(0, "NOSUCH.DLL"), -1);
    EXPECT_EQ(notice.showFlag(), 1);
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // No module is registered for this driver. The call still answers 1 and the word stays 0, the
    // same as after an ordinary close.
    EXPECT_EQ(driver->notifyStoredJob(), 1);
    EXPECT_EQ(driver->storedJobWord(), 0);
    EXPECT_TRUE(picturesTaken().empty());
}

TEST_F(StoredJobNoticeTest, HelpAsksForItsTopicAndEveryCommandIsAnswered) {
    GTimedDialog notice(11540, 20, {"a", "b", "c", "d", "e"});
    notice.setHelpFile("C:\\WINDOWS\\SYSTEM\\DRV.HLP");
    registerModule("NOTICE.DLL", resources::resourceModuleImage());
    std::vector<ScriptAction> actions;
    // Button 998 asks for help and leaves the dialog open; button 2 closes it and becomes the
    // result of doModal.
    for (const char* line : {"click 998", "click 2"}) {
        std::string error;
        actions.push_back(*parseScriptAction(line, error));
    }
    addScriptActions(actions);
    EXPECT_EQ(notice.doModal(0, "NOTICE.DLL"), 2);
    // Sent straight to the procedure, without an open dialog: a command id it has no button for is
    // still reported as handled.
    EXPECT_EQ(notice.dialogProc(0, WM_COMMAND, 4711, 0), 1);
    bool helped = false;
    for (const std::string& line : windowLog()) {
        // The log line has the window between these two parts, so only the start and the end are
        // compared: the help file, command 1 for a context topic, and topic 435.
        helped |= line.starts_with("WinHelp ") && line.ends_with("DRV.HLP 1 435");
    }
    EXPECT_TRUE(helped);
}

} // namespace
