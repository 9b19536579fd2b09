/*
 * Drives a property page through real dialog messages and checks what reaches its wrappers, its
 * guardian and the help system. The fixture builds a page over its own page entry, hands it two
 * recording wrappers and creates the dialog with a far reference to that entry, which the static
 * page procedure uses to find the page again. Tests then send a message and compare three records:
 * the calls each wrapper noted, the force values the guardian propagated, and the window log.
 * Those records are emptied once the dialog stands, so tests that use the fixture's opening step
 * see just what they caused.
 */
#include "dialogs/GUIPropertyPage.h"

#include "platform/win16/Controls.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingWrapper.h"
#include "tests/support/VersionBlockImage.h"
#include "ui/UiPageRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The format combo and its size button; the type combo, whose wrapper names no help topic.
constexpr GWrapper::ControlEntry kFormat[] = {{2015, 202}, {2014, 215}, {0, 0}};
// A pair is a control id and its help topic. The -1 leaves the control owned by this wrapper but
// without a topic; {0, 0} ends the table.
constexpr GWrapper::ControlEntry kType[] = {{11582, -1}, {0, 0}};

class PageTest : public DialogTest {
protected:
    // The window goes first, because its procedure still reaches the page through the entry while
    // it is destroyed. Page, entry storage and far reference follow, and the base class drops the
    // guardian and the feature last, since page and wrappers were built on them. Tests that open
    // no page arrive here with array, entryReference and window still 0.
    void TearDown() override {
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        // The wrappers were handed to the page, so format and type must not be used after this.
        page.reset();
        uipage::deletePageArray(array);
        if (entryReference != 0) {
            FarReferenceTable::global().remove(entryReference);
        }
        DialogTest::TearDown();
    }
    // The page "Papier" over a page entry of its own, made and initialised as the sheet does.
    void open(std::int16_t hasHelp = 1) {
        array = uipage::newPageArray(1, 0);
        std::size_t count = 0;
        entry = uipage::pageEntries(array, count);
        page = std::make_unique<GUIPropertyPage>(entry, resourceInstance(), 2000, *guardian,
                                                 hasHelp, 4242);
        // The fixture keeps bare pointers to read the recorded calls and never deletes the
        // wrappers itself.
        format = new RecordingWrapper(feature.get(), kFormat);
        type = new RecordingWrapper(feature.get(), kType);
        page->addWrapper(format);
        page->addWrapper(type);
        // CreateDialogParam carries a LONG, so the entry's host pointer is registered in the
        // reference table and the resulting number is passed instead.
        entryReference =
            FarReferenceTable::global().add(entry, kPropertySheetPageKind, kPropertySheetPageSize);
        window = CreateDialogParam(resourceInstance(), 2000, 0, GUIPropertyPage::pageProc,
                                   LONG(entryReference));
        ASSERT_NE(window, 0);
        // Creating the dialog already attaches, refreshes and propagates; those records are
        // dropped so that a test starts from empty lists.
        format->calls.clear();
        type->calls.clear();
        guardian->propagations.clear();
    }
    bool logged(const std::string& line) const {
        return std::ranges::find(windowLog(), line) != windowLog().end();
    }
    // The log line without its last part, the data; a caller that knows the topic appends it, as
    // in " 4242".
    std::string help(HWND at, UINT command) const {
        return "WinHelp " + std::to_string(at) + " " + page->helpFilePath() + " " +
               std::to_string(command);
    }
    // Whether a WinHelp call over the window with the command was recorded.
    bool helped(HWND at, UINT command) const {
        // The trailing blank ends the command number, so a search for command 1 does not also
        // match 10 or 12.
        const std::string start = help(at, command) + " ";
        return std::ranges::any_of(
            windowLog(), [&](const std::string& line) { return line.starts_with(start); });
    }

    FARREF array = 0;
    // Points into the storage behind array, so it is good only until deletePageArray.
    std::uint8_t* entry = nullptr;
    FARREF entryReference = 0;
    std::unique_ptr<GUIPropertyPage> page;
    RecordingWrapper* format = nullptr;
    RecordingWrapper* type = nullptr;
    HWND window = 0;
};

TEST_F(PageTest, ThePageFillsItsEntryAndFilesItselfInThePageRecord) {
    for (const std::int16_t hasHelp : {1, 0}) {
        // Each turn needs a fresh page and entry, so the fixture is run down and set up again
        // inside the test; the first turn discards what the framework had just prepared.
        TearDown();
        SetUp();
        open(hasHelp);
        const PropertySheetPage fields = uipage::pageEntry(entry);
        // The two values differ in the bit 0x20, which is set when the page is made with help.
        EXPECT_EQ(fields.flags, hasHelp != 0 ? 0x30u : 0x10u);
        EXPECT_EQ(fields.instance, resourceInstance());
        EXPECT_EQ(fields.templateName, 2000u) << "an integer name, high word 0";
        EXPECT_EQ(dialogProcedureOf(fields.procedure), &GUIPropertyPage::pageProc);
        // The dialog keeps the number it was created with in DWL_USER; this is the link from a
        // window to its page.
        EXPECT_EQ(DWORD(GetWindowLong(window, DWL_USER)), entryReference);
        EXPECT_EQ(page->window(), window);
    }
}

TEST_F(PageTest, InitialisingAttachesRefreshesAndPropagates) {
    // Builds the page by hand, because open() would clear the very calls and propagations this
    // test looks at.
    array = uipage::newPageArray(1, 0);
    std::size_t count = 0;
    entry = uipage::pageEntries(array, count);
    page = std::make_unique<GUIPropertyPage>(entry, resourceInstance(), 2000, *guardian, 0, 0);
    format = new RecordingWrapper(feature.get(), kFormat);
    page->addWrapper(format);
    entryReference =
        FarReferenceTable::global().add(entry, kPropertySheetPageKind, kPropertySheetPageSize);
    window = CreateDialogParam(resourceInstance(), 2000, 0, GUIPropertyPage::pageProc,
                               LONG(entryReference));
    // The order counts: the wrapper learns its window first, then gets an unforced refresh and at
    // last a forced one.
    EXPECT_EQ(format->calls, (std::vector<std::string>{"attached", "refresh 0", "refresh 1"}));
    EXPECT_EQ(format->dialogWindow(), window);
    EXPECT_EQ(guardian->propagations.front(), 1);
}

TEST_F(PageTest, MessagesWithoutAPageAnswerZeroAndDestroyClearsTheLink) {
    open();
    WindowCreation creation;
    creation.className = kDialogClass;
    // A window of the dialog class that was never given a page entry, so the page procedure has
    // nothing to forward the command to.
    const HWND stranger = createWindow(creation);
    EXPECT_EQ(GUIPropertyPage::pageProc(stranger, WM_COMMAND, 2015, 0), 0);
    EXPECT_EQ(GUIPropertyPage::pageProc(window, WM_VKEYTOITEM, 1, 0), -2);
    // After this the IsWindow check in TearDown keeps the window from being destroyed a second
    // time.
    DestroyWindow(window);
    EXPECT_EQ(GetWindowLong(window, DWL_USER), 0);
}

TEST_F(PageTest, TheHelpButtonAsksForThePagesTopicAndReachesNoWrapper) {
    open();
    SendMessage(window, WM_COMMAND, GDialogBox::kHelpButtonId, 0);
    EXPECT_TRUE(logged(help(window, HELP_CONTEXT) + " 4242"));
    EXPECT_TRUE(format->callsStartingWith("message").empty());
    EXPECT_TRUE(type->callsStartingWith("message").empty());
    // The sheet's own help notification is the second route to the same topic. It logs the same
    // line as the button, hence the count of 2 below.
    EXPECT_EQ(sendNotify(window, NotifyHeader{window, 0, PSN_HELP}), 0);
    EXPECT_EQ(std::ranges::count(windowLog(), help(window, HELP_CONTEXT) + " 4242"), 2);
}

TEST_F(PageTest, AKeyToItemReachesEveryWrapperAndAnswersMinusTwo) {
    open();
    // Answering 1 must not stop the round: the second wrapper still gets the message, and the
    // result stays -2 whatever the wrappers answer.
    format->answer = 1;
    EXPECT_EQ(page->dialogProc(WM_VKEYTOITEM, 3, 0), -2);
    EXPECT_EQ(format->callsStartingWith("message"), std::vector<std::string>{"message 46 3"});
    EXPECT_EQ(type->callsStartingWith("message"), std::vector<std::string>{"message 46 3"});
}

// A command for a control: the batch end runs the constraints and refreshes every wrapper
// when the wrapper reports a change or the guardian was left dirty, with force = the dirty
// flag; then the batch is closed and the flag cleared.
TEST_F(PageTest, ABatchEndPropagatesAndRefreshesAfterAChange) {
    struct Case {
        std::int16_t answer;
        bool dirties;
        std::vector<std::int16_t> propagations;
        std::vector<std::string> refreshes;
    };
    const Case cases[] = {
        {1, true, {1}, {"refresh 1"}},
        {1, false, {0}, {"refresh 0"}},
        {0, true, {1}, {"refresh 1"}},
        {0, false, {}, {}},
    };
    open();
    for (const Case& c : cases) {
        format->calls.clear();
        type->calls.clear();
        guardian->propagations.clear();
        type->answer = c.answer;
        // Runs while the wrapper handles the command, the one moment at which the open batch can
        // be seen and the guardian made dirty from inside it.
        type->onEachMessage = [&](UINT, WORD) {
            EXPECT_EQ(guardian->batchWindow(), window) << "inside the batch";
            if (c.dirties) {
                guardian->setDirty(1);
            }
        };
        // In the 16-bit layout the low word of lParam is the control's window and the high word
        // the notification code.
        SendMessage(window, WM_COMMAND, 11582, makeLong(GetDlgItem(window, 11582), 1));
        EXPECT_EQ(guardian->propagations, c.propagations) << c.answer << c.dirties;
        // Comparing the whole list also shows that the format wrapper never got the message for a
        // control it does not own, though it is refreshed along with the other.
        EXPECT_EQ(format->calls, c.refreshes) << c.answer << c.dirties;
        EXPECT_EQ(type->callsStartingWith("refresh"), c.refreshes);
        EXPECT_EQ(guardian->dirty(), 0);
        EXPECT_EQ(guardian->batchWindow(), 0) << "the batch is closed";
    }
}

TEST_F(PageTest, SetActivePropagatesAndRefreshesEverythingWithForce) {
    open();
    EXPECT_EQ(sendNotify(window, NotifyHeader{window, 0, PSN_SETACTIVE}), 0);
    // Nothing was marked dirty here, so the force of 1 comes from the activation itself.
    EXPECT_EQ(guardian->propagations, std::vector<std::int16_t>{1});
    EXPECT_EQ(format->calls, std::vector<std::string>{"refresh 1"});
    EXPECT_EQ(type->calls, std::vector<std::string>{"refresh 1"});
}

TEST_F(PageTest, ScrollAndMouseMessagesReachTheControlsWrapper) {
    open();
    const HWND combo = GetDlgItem(window, 2015);
    SendMessage(window, WM_VSCROLL, 1, makeLong(0, combo));
    RECT at;
    GetWindowRect(combo, &at);
    // A mouse message names no control, only a client point, so the point has to fall inside the
    // combo: two pixels in from its corner, turned from screen to client coordinates. The scroll
    // message above names the combo in its high word instead.
    POINT point{INT16(at.left + 2), INT16(at.top + 2)};
    ScreenToClient(window, &point);
    SendMessage(window, WM_LBUTTONDOWN, 0, makeLong(WORD(point.x), WORD(point.y)));
    EXPECT_EQ(format->callsStartingWith("message"),
              (std::vector<std::string>{"message 277 1", "message 513 0"}));
}

TEST_F(PageTest, ContextHelpComesFromTheWrappersTablesOrGoesToTheWrapper) {
    open();
    const HWND combo = GetDlgItem(window, 2015);
    const HWND typeCombo = GetDlgItem(window, 11582);
    // No help-id array: the owning wrapper's table when it names a topic.
    SendMessage(window, WM_CONTEXTMENU, combo, 0);
    EXPECT_TRUE(helped(combo, HELP_CONTEXTMENU));
    EXPECT_TRUE(format->callsStartingWith("message").empty());
    // The table gives -1 for this combo, so no help is started and the message itself, 123, is
    // passed to the wrapper.
    SendMessage(window, WM_CONTEXTMENU, typeCombo, 0);
    EXPECT_FALSE(helped(typeCombo, HELP_CONTEXTMENU)) << "-1 is no topic";
    EXPECT_EQ(type->callsStartingWith("message"),
              std::vector<std::string>{"message 123 " + std::to_string(typeCombo)});
    std::array<BYTE, kHelpInfoSize> info = helpInfoBytes(HelpInfo{1, 11582, typeCombo, 0, {}});
    // Must outlive both WM_HELP messages below, which carry this reference.
    ScopedFarReference reference(info.data(), kHelpInfoKind, info.size());
    SendMessage(window, WM_HELP, 0, reference.lParam());
    EXPECT_FALSE(helped(typeCombo, HELP_WM_HELP));
    // With the array every control gets help.
    page->buildHelpIdArray();
    // The same message for the same control now starts help, although the merged array still holds
    // -1 as its topic.
    SendMessage(window, WM_HELP, 0, reference.lParam());
    EXPECT_TRUE(helped(typeCombo, HELP_WM_HELP));
}

TEST_F(PageTest, TheHelpIdArrayMergesTheTablesInOrder) {
    constexpr GWrapper::ControlEntry first[] = {{31, 301}, {32, -1}, {0, 0}};
    constexpr GWrapper::ControlEntry second[] = {{41, 0}, {0, 0}};
    GDialogBox box(1, *guardian, 0, 0);
    EXPECT_EQ(box.helpIdArray(), nullptr);
    box.addWrapper(new RecordingWrapper(feature.get(), first));
    box.addWrapper(new RecordingWrapper(feature.get(), second));
    box.buildHelpIdArray();
    ASSERT_NE(box.helpIdArray(), nullptr);
    // The end pair of the first table is dropped and a single one closes the result. Control 41
    // with topic 0 is kept, so a table ends at control id 0, not at topic 0. The count is in
    // numbers, not pairs: 8 here, the end pair included.
    EXPECT_EQ(std::vector<std::int32_t>(box.helpIdArray(), box.helpIdArray() + box.helpIdCount()),
              (std::vector<std::int32_t>{31, 301, 32, -1, 41, 0, 0, 0}));
    EXPECT_EQ(box.findWrapperWithHelp(0), nullptr) << "no window owned";
}

TEST_F(PageTest, HebrewAndArabicModulesReadRightToLeft) {
    for (const auto& [codePage, rightToLeft] :
         {std::pair{1256, true}, std::pair{1255, true}, std::pair{1250, false}}) {
        TearDown();
        SetUp();
        ModuleImage image = resources::resourceModuleImage();
        // The language 0x0401 is the same in all three cases; only the code page differs, so it
        // alone decides the reading direction.
        image.versionBlock = versionBlockImage(false, {{0x0401, std::uint16_t(codePage)}}, {});
        // Has to come before open(), which takes the dialog template from whichever module is
        // loaded at that time.
        loadModule(image, "LANG.DLL");
        open();
        const std::vector<HWND> children = [&] {
            std::vector<HWND> found;
            // Walks the direct children in sibling order until GetWindow answers 0.
            for (HWND child = GetWindow(window, GW_CHILD); child != 0;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                found.push_back(child);
            }
            return found;
        }();
        ASSERT_FALSE(children.empty());
        for (const HWND child : children) {
            EXPECT_EQ((GetWindowLong(child, GWL_EXSTYLE) & LONG(WS_EX_RTLREADING)) != 0,
                      rightToLeft)
                << codePage << " " << GetDlgCtrlID(child);
        }
    }
}

} // namespace
