// The custom paper size dialog as a user works it: the "I&nny..." button of the page "Papier"
// runs the dialog over the page with its name, width, length and unit wrappers, a script
// typing and clicking in place of the user; what the dialog showed is taken at each refresh.
#include "dialogs/GModalDialog.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/dialogs/ScriptLines.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/UiPictures.h"
#include "ui/GCustomFeature.h"
#include "ui/GCustomMediaWidthWrapper.h"
#include "ui/GCustomPaperNameWrapper.h"
#include "ui/GCustomPaperUnitsWrapper.h"
#include "ui/GCustomWrapper.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace papersheet;

namespace {

constexpr char kModule[] = "PRINTRES.DLL";
constexpr UINT kPaperPage = 2000;
// Sits on the page and opens the dialog; the ids in the scripts belong to the dialog's own
// controls.
constexpr INT16 kOtherButton = 2016;
// One button with three jobs: its text changes between saving, renaming and deleting, which is how
// the tests tell the dialog's state.
constexpr INT16 kActionButton = 2051;

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus; FALSE leaves other messages
// to its default handling.
BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// What the dialog shows after a refresh.
struct Shot {
    std::string action;
    // Control id of the button that Enter would press.
    WORD defaultButton;
    std::string name;
    std::string width;
    std::string height;
    std::string units;
    bool inchesShown;
    bool millimetresShown;
};

// Refreshed last, it takes the dialog as the other wrappers left it.
class Snapshots : public GWrapper {
public:
    // It has no controls of its own, hence the null; it reads the other wrappers' controls through
    // the dialog window.
    explicit Snapshots(GFeature* feature) : GWrapper(feature, nullptr) {}
    std::int16_t refresh(std::int16_t) override {
        const HWND dialog = dialogWindow();
        const auto text = [dialog](INT16 id) { return windowText(GetDlgItem(dialog, id)); };
        const auto shown = [dialog](INT16 id) {
            return IsWindowVisible(GetDlgItem(dialog, id)) != 0;
        };
        // The values follow the order of Shot's fields. DM_GETDEFID answers with the id in the low
        // word and a flag in the high word, so the high word is cut off.
        shots.push_back({text(kActionButton), lowWord(SendMessage(dialog, DM_GETDEFID, 0, 0)),
                         text(2050), text(11411), text(11421), text(2052), shown(11430),
                         shown(11432)});
        return 0;
    }
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override {}

    // Grows by one at each refresh: the first element is the dialog as it opened, the last is its
    // state after the final refresh.
    std::vector<Shot> shots;
};

class CustomPaperDialog : public PlatformTest {
protected:
    // The resource module must be registered before it can be loaded by name, and loaded before a
    // test asks for a resource string or opens the page. "A4" among the driver's names is what the
    // refused-name test runs into.
    void SetUp() override {
        PlatformTest::SetUp();
        module_ = registerModule(kModule, resources::resourceModuleImage());
        ASSERT_EQ(loadResourceModule(kModule), 1);
        sheet.driver().mediaNames = {"Letter", "A4"};
    }
    // The button goes first, while the feature that the snapshots wrapper points to still exists.
    // The module is freed once the button is gone, and the platform is taken down last.
    void TearDown() override {
        button.reset();
        plain.reset();
        freeResourceModule();
        PlatformTest::TearDown();
    }

    // The page and its button over a dialog with the four wrappers and the snapshots.
    void open() {
        // Tests that need a fresh dialog call button.reset() and run again, which comes back here.
        // The old plain feature is then replaced only after the button that led to it is gone, and
        // name and snapshots point to the new wrappers.
        GGuardian& guardian = sheet.guardian();
        plain = std::make_unique<GFeature>(guardian);
        auto* dialog = new GModalDialog(8000, guardian, 0, 219);
        name = new GCustomPaperNameWrapper(new GCustomFeature(guardian),
                                           GCustomPaperNameWrapper::kControls);
        dialog->addWrapper(name);
        dialog->addWrapper(new GCustomMediaWidthWrapper(new GCustomFeature(guardian),
                                                        GCustomMediaWidthWrapper::kControls));
        dialog->addWrapper(new GCustomMediaLengthWrapper(new GCustomFeature(guardian),
                                                         GCustomMediaLengthWrapper::kControls));
        dialog->addWrapper(new GCustomPaperUnitsWrapper(new GCustomFeature(guardian),
                                                        GCustomPaperUnitsWrapper::kControls));
        // Added after the four others so that its refresh sees their finished work; placed
        // earlier, it would record stale texts.
        snapshots = new Snapshots(plain.get());
        dialog->addWrapper(snapshots);
        button = std::make_unique<GCustomWrapper>(new GCustomFeature(guardian), dialog,
                                                  GCustomWrapper::kControls);
        page = CreateDialogParam(module_, kPaperPage, 0, pageProcedure, 0);
        ASSERT_NE(page, 0);
        // The button has no window to work on until the page exists, so this has to follow
        // CreateDialogParam.
        button->setDialog(page);
    }

    // Clicks "I&nny..." with the script; what the button answered.
    std::int16_t run(const std::vector<std::string>& lines) {
        // A second run in the same test reuses the open page unless the test has dropped the
        // button.
        if (button == nullptr) {
            open();
        }
        // The script must be queued before the click, because onMessage runs the dialog modally
        // and returns only when it has closed. In this 16-bit WM_COMMAND the control's handle is
        // the low word of the last argument and BN_CLICKED the high word.
        queueScript(lines);
        return button->onMessage(WM_COMMAND, kOtherButton,
                                 makeLong(GetDlgItem(page, kOtherButton), BN_CLICKED));
    }

    // -99 stands for a setting that is absent.
    std::int32_t setting(std::int32_t key) {
        return sheet.guardian().settingsAccessor().getIntOr(key, -99);
    }
    // Members of other kinds are skipped by the cast. The pointers lead into the sheet's own list,
    // so take them anew after a run that may have saved, renamed or deleted.
    std::vector<const GCustomMediaSize*> listed() {
        std::vector<const GCustomMediaSize*> sizes;
        forEachMember(&sheet.customList(), [&](const MPersistent& member) {
            if (const auto* size = dynamic_cast<const GCustomMediaSize*>(&member)) {
                sizes.push_back(size);
            }
        });
        return sizes;
    }
    const GCustomMediaSize* listedNamed(const std::string& wanted) {
        for (const GCustomMediaSize* size : listed()) {
            if (size->name() == wanted) {
                return size;
            }
        }
        return nullptr;
    }
    // A saved size of the list, made the paper.
    std::int16_t saved(std::int16_t id, const std::string& sizeName, std::uint32_t width,
                       std::uint32_t height, bool paper) {
        // Call this before run, so that the dialog opens with the size in its list. With paper
        // set, the dialog opens on this size; otherwise the script has to select it.
        sheet.customList().insert(customSize(id, sizeName, width, height));
        if (paper) {
            sheet.guardian().settingsAccessor().setInt(kPaperSizeId, id);
        }
        return id;
    }
    // Boxes add up over the runs of a test, in the order in which they were shown.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& box : messageBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }
    // Needs at least one refresh, thus a run, beforehand: back() on an empty vector is undefined.
    const Shot& last() { return snapshots->shots.back(); }

    PaperSheet sheet;
    std::unique_ptr<GFeature> plain;
    std::unique_ptr<GCustomWrapper> button;
    GCustomPaperNameWrapper* name = nullptr;
    Snapshots* snapshots = nullptr;
    HWND page = 0;

private:
    HANDLE16 module_ = 0;
};

// The width typed, 11,25, is larger than the length, 8,5. Saving swaps them, giving 850 by 1125
// hundredths of an inch, and the dialog then shows 8,50 as the width. The decimal sign has to be
// in the profile before the dialog reads the numbers.
TEST_F(CustomPaperDialog, ATypedSizeIsSavedUprightAndClosingMakesItThePaper) {
    WriteProfileString("intl", "sDecimal", ",");
    EXPECT_EQ(run({"select 2050 Moj format", "text 11411 11,25", "text 11421 8,5", "click 2051",
                   "click 8"}),
              1);
    EXPECT_TRUE(scriptErrors().empty());
    const GCustomMediaSize* size = listedNamed("Moj format");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->dimensions().width, 850u);
    EXPECT_EQ(size->dimensions().height, 1125u);
    EXPECT_EQ(setting(kPaperSizeId), size->sizeId());
    EXPECT_GE(size->sizeId(), 16385);
    // Once the dialog has closed, the focus is back on the button that opened it.
    EXPECT_EQ(GetFocus(), GetDlgItem(page, kOtherButton));
    // Saved: the button deletes, the close button is the default, the shown size is selected.
    EXPECT_EQ(last().action, resourceString(11028));
    EXPECT_EQ(last().defaultButton, 8);
    EXPECT_EQ(last().name, "Moj format");
    EXPECT_EQ(last().width, "8,50") << "stored upright, shown so";
}

// A number is read, turned into hundredths and held within the limits: 3.5 gives 350, 1 gives 100
// and is raised to 300, 1e30 and inf end at the largest width. Text that is no number, nan and a
// negative leave the old 850. Nothing is saved here, so 11,25 stays the width although it exceeds
// Letter's length.
TEST_F(CustomPaperDialog, TypedWidthsAreReadInTheSystemsFormAndKeptWithinTheLimits) {
    struct Case {
        const char* decimal;
        const char* typed;
        std::uint32_t stored; // 0: the largest width
        const char* shown;
    };
    // The sheet takes widths from 300 to 1167 hundredths; the working size starts at Letter's
    // 850.
    for (const Case& c :
         {Case{",", "11,25", 1125, "11,25"}, Case{".", "3.5", 350, "3.50"},
          Case{".", "1e30", 0, "11.67"}, Case{".", "inf", 0, "11.67"}, Case{".", "-1", 850, "8.50"},
          Case{".", "nan", 850, "8.50"}, Case{".", "x", 850, "8.50"}, Case{".", "1", 300, "3.00"},
          Case{".", "12345678901234567890", 0, "11.67"}}) {
        WriteProfileString("intl", "sDecimal", c.decimal);
        button.reset();
        // Every pass has to start from Letter's 850 again, because closing the dialog keeps the
        // width the pass before it typed. Dropping the button makes run build a new dialog.
        sheet.guardian().settingsAccessor().setInt(kPaperSizeId, 1);
        run({"text 11411 " + std::string(c.typed), "click 8"});
        // A new feature on the same guardian reads the working size stored there, independent of
        // what the dialog's wrappers hold.
        GCustomFeature probe(sheet.guardian());
        EXPECT_EQ(probe.workingWidth(), c.stored != 0 ? c.stored : probe.maxWidth()) << c.typed;
        EXPECT_EQ(last().width, c.shown) << c.typed;
    }
}

// Unit 2 works in micrometres, so 300 typed becomes 300000. 32768 is one more than a signed 16-bit
// number holds; it is refused rather than cut to a limit, and Letter's 215900 shows rounded as
// 216.
TEST_F(CustomPaperDialog, MillimetresAreWholeNumbersAndTooManyAreRefused) {
    sheet.guardian().settingsAccessor().setInt(kSizeUnitId, 2);
    run({"text 11421 300", "text 11411 32768", "click 8"});
    GCustomFeature probe(sheet.guardian());
    EXPECT_EQ(probe.workingHeight(), 300000u);
    EXPECT_EQ(probe.workingWidth(), 215900u) << "Letter's width stays";
    EXPECT_EQ(last().width, "216");
    EXPECT_EQ(last().height, "300");
    EXPECT_FALSE(last().inchesShown);
    EXPECT_TRUE(last().millimetresShown);
    EXPECT_EQ(last().units, resourceString(11002));
}

// Micrometres are rounded to the nearest millimetre, with the half going up: 297499 gives 297 and
// 297500 gives 298. The largest 32-bit value guards the rounding: adding 500 to it in 32 bits
// would wrap to 499 and show 0. Hundredths keep two decimals, so 5 is 0.05.
TEST_F(CustomPaperDialog, AValueShowsInTheUnitsText) {
    struct Case {
        std::uint32_t value;
        std::uint16_t unit;
        char decimal;
        const char* text;
    };
    for (const Case& c : {Case{297499, GCustomMediaSize::kMicrometres, '.', "297"},
                          Case{297500, GCustomMediaSize::kMicrometres, '.', "298"},
                          Case{209400, GCustomMediaSize::kMicrometres, '.', "209"},
                          Case{4294967295u, GCustomMediaSize::kMicrometres, '.', "4294967"},
                          Case{853, GCustomMediaSize::kHundredthsOfInch, ',', "8,53"},
                          Case{5, GCustomMediaSize::kHundredthsOfInch, '.', "0.05"}}) {
        EXPECT_EQ(GCustomMediaWidthWrapper::format(c.value, c.unit, c.decimal), c.text) << c.value;
    }
}

// A step adds or takes 10 hundredths and then cuts to a whole tenth: 853 + 10 = 863 becomes 860,
// while 1100 - 10 = 1090 is already even.
TEST_F(CustomPaperDialog, ArrowsStepByATenthOfAnInchOrAMillimetre) {
    saved(16385, "Karta", 853, 1100, true);
    run({"step 11412 +1", "step 11422 -1", "click 8"});
    GCustomFeature probe(sheet.guardian());
    EXPECT_EQ(probe.workingWidth(), 860u) << "8.63 cut to 8.60";
    EXPECT_EQ(probe.workingHeight(), 1090u);
    EXPECT_EQ(last().width, "8.60");
    EXPECT_TRUE(scriptErrors().empty());
}

// Letter's 8.50 by 11.00 inches are 215.9 by 279.4 millimetres, shown rounded as 216 and 279.
TEST_F(CustomPaperDialog, TheUnitButtonSwitchesTheShownUnit) {
    run({"click 2052", "click 8"});
    EXPECT_EQ(setting(kSizeUnitId), 2);
    EXPECT_EQ(last().units, resourceString(11002));
    EXPECT_EQ(last().width, "216");
    EXPECT_EQ(last().height, "279");
    EXPECT_FALSE(last().inchesShown);
}

// The comparison ignores case, since "a4" meets the driver's "A4". A size with the untitled name
// is saved beforehand, so the fallback name is taken and has to become the one with " #2".
TEST_F(CustomPaperDialog, AStandardPapersNameIsRefusedAndTheNameBecomesUntitled) {
    saved(16385, resourceString(11029), 850, 1100, false);
    run({"select 2050 a4", "click 2051", "click 8"});
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], resourceString(11007));
    EXPECT_EQ(messageBoxes()[0].caption, "Problem z niestandardowym papierem");
    EXPECT_EQ(messageBoxes()[0].style, MB_ICONHAND);
    EXPECT_EQ(listed().size(), 1u) << "nothing saved";
    GCustomFeature probe(sheet.guardian());
    EXPECT_EQ(probe.workingName(), resourceString(11029) + " #2");
    EXPECT_EQ(last().name, resourceString(11029) + " #2");
    EXPECT_EQ(last().action, resourceString(11026));
    EXPECT_EQ(last().defaultButton, kActionButton);
}

// Karta is the paper, so the dialog opens on it and typing in the name field means a rename. Druga
// belongs to another size, so the rename is refused with a box and both sizes stay.
TEST_F(CustomPaperDialog, TypingOverASavedSizeRenamesItButNotToAnotherSavedName) {
    const std::int16_t first = saved(16385, "Karta", 500, 700, true);
    saved(16386, "Druga", 600, 800, false);
    run({"text 2050 Druga", "click 2051", "click 8"});
    EXPECT_EQ(name->mode(), GCustomPaperNameWrapper::kRenameMode);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], resourceString(11009));
    EXPECT_EQ(listed().size(), 2u) << "nothing deleted";
    ASSERT_GE(snapshots->shots.size(), 2u);
    EXPECT_EQ(snapshots->shots[0].action, resourceString(11028)) << "opened on the saved paper";
    EXPECT_EQ(snapshots->shots[0].name, "Karta");
    EXPECT_EQ(last().action, resourceString(11027));
    EXPECT_EQ(last().defaultButton, kActionButton);
    EXPECT_EQ(setting(kPaperSizeId), first);
}

// The renamed size takes the old one's place in the list, and the paper setting must follow it.
// The test compares with the listed id instead of 16385, leaving open whether the id changes.
TEST_F(CustomPaperDialog, RenamingReplacesTheSavedSize) {
    saved(16385, "Karta", 500, 700, true);
    run({"text 2050   Nowa  ", "click 2051", "click 8"});
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0]->name(), "Nowa") << "blanks stripped";
    EXPECT_EQ(setting(kPaperSizeId), listed()[0]->sizeId());
    EXPECT_TRUE(boxTexts().empty());
}

// NO comes first because it must leave the 500 wide size in place for the YES pass, which replaces
// it with 600. The name is typed again after the width so that saving meets the existing Karta.
TEST_F(CustomPaperDialog, ReplacingASavedSizeAsksFirst) {
    saved(16385, "Karta", 500, 700, false);
    for (const char* answer : {"NO", "YES"}) {
        button.reset();
        // The answer is queued ahead of the click, as the question appears while that click is
        // still being handled.
        run({"select 2050 Karta", "text 11411 6", "text 2050 Karta",
             "answer " + std::string(answer), "click 2051", "click 8"});
        ASSERT_EQ(listed().size(), 1u) << answer;
        EXPECT_EQ(listed()[0]->dimensions().width, answer[0] == 'N' ? 500u : 600u) << answer;
    }
    EXPECT_EQ(messageBoxes().back().style, MB_YESNO | MB_ICONQUESTION);
}

// CANCEL leaves the size, so the second click can ask again; OK then deletes it. No saved size
// bears the untitled name here, so the fallback has no number, unlike after a refused name.
TEST_F(CustomPaperDialog, DeletingAsksAndTheNameBecomesUntitled) {
    saved(16385, "Karta", 500, 700, true);
    run({"answer CANCEL", "click 2051", "answer OK", "click 2051", "click 8"});
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_EQ(messageBoxes()[0].text, resourceString(13600));
    EXPECT_EQ(messageBoxes()[0].caption, resourceString(13601));
    EXPECT_EQ(messageBoxes()[0].style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(setting(kPaperSizeId), 1) << "the defaults' paper";
    EXPECT_EQ(last().name, resourceString(11029));
    EXPECT_EQ(last().action, resourceString(11026));
}

// Karta is the paper and its width and name are both overtyped, so a value that was not put back
// would show as 900 or "Inna".
TEST_F(CustomPaperDialog, CancelRestoresTheWorkingSize) {
    saved(16385, "Karta", 500, 700, true);
    // The dialog has no Cancel button: Escape (IDCANCEL) ends it once the script is done.
    run({"text 11411 9", "text 2050 Inna"});
    GCustomFeature probe(sheet.guardian());
    EXPECT_EQ(probe.workingName(), "Karta");
    EXPECT_EQ(probe.workingWidth(), 500u);
    EXPECT_EQ(setting(kPaperSizeId), 16385);
    // The transaction opened for the dialog must have ended; one left open would catch later
    // changes to the settings.
    EXPECT_EQ(sheet.guardian().innermostTransaction(), nullptr);
}

// State 1 disables the button and 0 enables it. Only the page is needed, so open is called
// directly and the dialog never runs.
TEST_F(CustomPaperDialog, WithoutItsUiStateTheButtonIsDisabled) {
    open();
    sheet.guardian().uiStateAccessor().setInt(kCustomSizeButtonStateId, 1);
    button->refresh(1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kOtherButton)));
    sheet.guardian().uiStateAccessor().setInt(kCustomSizeButtonStateId, 0);
    button->resetStates();
    button->refresh(1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kOtherButton)));
}

// The folder has to exist and be set before the run that draws into it. The 8000 in the file name
// is the dialog's id from open. The test checks that the picture was written, not what it shows;
// that is left to a person.
TEST_F(CustomPaperDialog, TheDialogAsAPersonSeesIt) {
    const std::filesystem::path folder = uiPictureFolder() / "custom-paper-dialog";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    saved(16385, "Karta", 850, 1100, true);
    run({"click 8"});
    setPictureFolder("");
    EXPECT_TRUE(std::filesystem::exists(folder / "dialog8000-1.png"));
}

} // namespace
