/*
 * Runs a plain modal dialog, a timed one and a string prompt against scripted input, and checks
 * their results, the settings they leave and the state of windows and batches. Input is queued
 * before doModal, because that call returns only once the dialog has ended. In the modal tests a
 * recording wrapper acts from inside the message handling, so the code after doModal can tell a
 * rollback from a commit by reading the setting. Settings and the tick count carry over between
 * runs within one test, and several tests build on that.
 */
#include "dialogs/GGetStringDialog.h"
#include "dialogs/GModalDialog.h"
#include "dialogs/GTimedModalDialog.h"

#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingWrapper.h"
#include "tests/support/UiPictures.h"
#include "ui/GSettingsAccessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The paper types box of the "more configuration options" dialog.
constexpr GWrapper::ControlEntry kTypesBox[] = {{7077, 0}, {0, 0}};

// Nothing is queued unless every line parses: a failed ASSERT leaves only this function, so the
// calling test runs on without these actions but is already marked as failed.
void script(const std::vector<std::string>& lines) {
    std::vector<ScriptAction> actions;
    for (const std::string& line : lines) {
        std::string error;
        std::optional<ScriptAction> action = parseScriptAction(line, error);
        ASSERT_TRUE(action) << line << ": " << error;
        actions.push_back(*action);
    }
    addScriptActions(actions);
}

// The settings get a value of copies (1) to change.
void addCopies(GGuardian& guardian) {
    ASSERT_TRUE(guardian.settingsAccessor().addIntIfMissing(kCopiesId, 1));
}

std::int32_t copies(GGuardian& guardian) {
    // The -1 shows through if getInt writes nothing, and it differs from the 0, 1 and 9 the tests
    // use.
    std::int32_t value = -1;
    guardian.settingsAccessor().getInt(kCopiesId, value);
    return value;
}

class ModalTest : public DialogTest {
protected:
    // The dialog 7500 with a wrapper that writes 9 copies when its box is clicked.
    void make() {
        // Adds the value only if it is missing, so a second call of make() within a test keeps
        // what the previous dialog left there.
        addCopies(*guardian);
        dialog = std::make_unique<GModalDialog>(7500, *guardian, 0, 0);
        box = new RecordingWrapper(feature.get(), kTypesBox);
        box->onEachMessage = [this](UINT message, WORD id) {
            if (message == WM_COMMAND && id == 7077) {
                guardian->settingsAccessor().setInt(kCopiesId, 9);
                // The batch window has to be noted during the run; after doModal the guardian
                // answers with the state outside the dialog.
                batchWindows.push_back(guardian->batchWindow());
            }
        };
        dialog->addWrapper(box);
    }

    std::unique_ptr<GModalDialog> dialog;
    RecordingWrapper* box = nullptr;
    std::vector<std::uint16_t> batchWindows;
};

TEST_F(ModalTest, CancelRollsTheTransactionBackAndOkKeepsIt) {
    struct Case {
        const char* button;
        std::int16_t result;
        bool kept;
    };
    // Cancel has to come first. It leaves the copies at 1, so the second round starts from a value
    // other than 9; after OK the 9 stays, and the ASSERT_NE of a following round would fail.
    for (const Case c : {Case{"click 2", 2, false}, Case{"click 1", 1, true}}) {
        make();
        const std::int32_t before = copies(*guardian);
        ASSERT_NE(before, 9);
        script({"click 7077", c.button});
        EXPECT_EQ(dialog->doModal(0, 1), c.result);
        EXPECT_EQ(copies(*guardian), c.kept ? 9 : before) << c.button;
        EXPECT_EQ(guardian->dirty(), 1) << c.button;
        EXPECT_EQ(guardian->innermostTransaction(), nullptr);
        EXPECT_TRUE(scriptErrors().empty());
    }
}

// The second argument of doModal asks for the transaction. With 0 there is nothing to roll back,
// so the 9 written by the box survives the same Cancel that undoes it in the test above.
TEST_F(ModalTest, WithoutTransactionCancelKeepsTheChange) {
    make();
    script({"click 7077", "click 2"});
    EXPECT_EQ(dialog->doModal(0, 0), 2);
    EXPECT_EQ(copies(*guardian), 9);
}

TEST_F(ModalTest, OpenBatchesAreClosedForTheRunAndReopenedAfter) {
    make();
    for (int i = 0; i < 3; ++i) {
        // Three batches are open for window 77 before the run. Afterwards endChanges must count 2,
        // 1, 0, which shows that all three were opened again and not just one.
        guardian->beginChanges(77);
    }
    const HWND parent = createWindow(WindowCreation{"#32770", "", 0, {}, 0, 0, {}});
    bool parentEnabled = true;
    // Takes the place of the handler from make(), so this run leaves the copies alone and only
    // notes the batch window and whether the parent is enabled while the dialog is up.
    box->onEachMessage = [&](UINT message, WORD id) {
        if (message == WM_COMMAND && id == 7077) {
            batchWindows.push_back(guardian->batchWindow());
            parentEnabled = IsWindowEnabled(parent) != 0;
        }
    };
    script({"click 7077", "click 1"});
    EXPECT_EQ(dialog->doModal(parent, 0), 1);
    ASSERT_EQ(batchWindows.size(), 1u);
    EXPECT_EQ(batchWindows[0], dialog->window()) << "the dialog's own batch is the outermost";
    EXPECT_FALSE(parentEnabled);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(guardian->batchWindow(), 77);
    EXPECT_EQ(guardian->endChanges(), 2);
    EXPECT_EQ(guardian->endChanges(), 1);
    EXPECT_EQ(guardian->endChanges(), 0);
}

TEST_F(ModalTest, TheEndingButtonsReachTheirWrapperFirst) {
    constexpr GWrapper::ControlEntry okButton[] = {{1, 0}, {0, 0}};
    make();
    auto* ok = new RecordingWrapper(feature.get(), okButton);
    dialog->addWrapper(ok);
    script({"click 1"});
    EXPECT_EQ(dialog->doModal(0, 0), 1);
    // 273 is WM_COMMAND and 1 the id of OK. The vector holds one entry, so the wrapper sees the
    // click exactly once although that click also ends the dialog.
    EXPECT_EQ(ok->callsStartingWith("message"), std::vector<std::string>{"message 273 1"});
}

TEST_F(ModalTest, AMissingTemplateAnswersMinusOneAndKeepsTheChanges) {
    addCopies(*guardian);
    GModalDialog missing(4321, *guardian, 0, 0);
    // The change is made before doModal, outside any transaction of the dialog. A dialog that
    // cannot be created must therefore not undo it, even though a transaction is asked for.
    guardian->settingsAccessor().setInt(kCopiesId, 9);
    EXPECT_EQ(missing.doModal(0, 1), -1);
    EXPECT_EQ(copies(*guardian), 9);
}

class TimedModalTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        addCopies(*guardian);
    }
    std::int16_t run(std::int16_t timeout) {
        // The copies setting serves as the show key here: nonzero lets the notice appear, and
        // ticking its box sets the key to 0.
        GTimedModalDialog notice(11535, *guardian, timeout, kCopiesId, 0, 0);
        return notice.doModal(0, 0);
    }
};

TEST_F(TimedModalTest, ClosesAtTheFirstTickWithTheWholeSecondsPassedAlsoAcrossAWrap) {
    // The second start lies 3000 ms before the 32-bit tick count wraps to 0. Seven seconds later
    // the count reads 4000, and the unsigned difference 4000 - start is still 7000.
    for (const DWORD start : {DWORD(1000), DWORD(0xFFFFFFFF - 2999)}) {
        setTickCount(start);
        EXPECT_EQ(run(7), 1);
        EXPECT_EQ(DWORD(GetTickCount() - start), 7000u) << start;
        EXPECT_TRUE(scriptErrors().empty());
        EXPECT_NE(copies(*guardian), 0) << "the box was not ticked";
    }
}

TEST_F(TimedModalTest, TickingTheBoxClearsTheShowKeyAndZeroShowsNothing) {
    script({"check 11530"});
    EXPECT_EQ(run(2), 1);
    EXPECT_EQ(copies(*guardian), 0);
    // The key is 0 from the first run and no script is queued. The result is 1 again, so only the
    // unchanged tick count shows that the notice did not wait out its two seconds.
    const DWORD before = GetTickCount();
    EXPECT_EQ(run(2), 1) << "ended while it was made";
    EXPECT_EQ(GetTickCount(), before);
}

class StringDialogTest : public DialogTest {};

TEST_F(StringDialogTest, OkStaysDisabledForSpacesAndTheNameKeepsItsLeadingSpace) {
    GGetStringDialog ask(0, 11057, 40);
    // One space separates the id from the text and the rest belongs to the text: the first entry
    // is spaces only, the second is " Nowy" with its leading space.
    script({"text 11514    ", "click 1", "text 11514  Nowy", "click 1"});
    EXPECT_EQ(ask.doModal(), 1);
    ASSERT_EQ(scriptErrors().size(), 1u) << "the first click finds OK disabled";
    EXPECT_EQ(ask.text(), " Nowy");
}

TEST_F(StringDialogTest, TheEditIsLimitedAndCancelStillTakesTheText) {
    GGetStringDialog ask(0, 11057, 40);
    const std::string typed(45, 'x');
    // 45 characters are typed into an edit limited to 40 by the constructor's last argument, so
    // the text keeps the first 40.
    script({"text 11514 " + typed, "click 2"});
    EXPECT_EQ(ask.doModal(), 2);
    EXPECT_EQ(ask.text(), typed.substr(0, 40));
}

TEST_F(StringDialogTest, WithoutTheModuleTheDialogIsNotMade) {
    freeResourceModule();
    GGetStringDialog ask(0, 11057, 40);
    EXPECT_EQ(ask.doModal(), -1);
    EXPECT_TRUE(ask.text().empty());
}

TEST_F(StringDialogTest, TheDialogAsAPersonSeesIt) {
    const std::filesystem::path folder = uiPictureFolder() / "string-dialog";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    GGetStringDialog ask(0, 11057, 40);
    // There is no closing click, and the result of doModal is not looked at; only the picture
    // counts. The folder has to be set before the run for it to be taken.
    script({"text 11514 Biuro"});
    ask.doModal();
    ASSERT_EQ(picturesTaken().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(picturesTaken()[0]));
}

} // namespace
