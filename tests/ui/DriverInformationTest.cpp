// The driver information dialog: its configuration and extension lines, the dialog as the
// procedure fills it, the button and the logo that open it, and what a person sees of it.
#include "foundation/GAttributeComposite.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Timers.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/WrapperPage.h"
#include "ui/GDlgItem.h"
#include "ui/GKVWAboutFeature.h"
#include "ui/GKVWAboutWrapper.h"
#include "ui/GKVWQXLogoWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Lines = std::vector<std::string>;

// Copies the feature's deque into the vector type the expected values use, so the two compare
// directly and the result outlives a local feature.
Lines linesOf(const std::deque<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Asks the live control for its count and then for one text per index, so the dialog must still
// exist. The returned strings are copies and stay valid once it is destroyed.
Lines listTexts(HWND dialog, INT16 id) {
    const GDlgItem list(dialog, id);
    Lines texts;
    for (LONG i = 0; i < list.listGetCount(); ++i) {
        std::string text;
        list.listItemText(WORD(i), text);
        texts.push_back(text);
    }
    return texts;
}

// A job extension's record: the texts under their ids.
MPersistent* record(const std::map<std::int32_t, std::string>& texts) {
    // The caller takes over the raw pointer; setRecords hands it on to the list it builds. The map
    // yields its entries by ascending id, so the members go in by id and not in the order a test
    // writes them.
    auto* entry = new GAttributeComposite(kEntryTemplateId);
    for (const auto& [id, text] : texts) {
        entry->insert(new GStringAttribute(text.c_str(), id));
    }
    return entry;
}

// Tests put records and printer values in place first, then have a feature build its lines, then
// open the dialog on that feature. Building comes before opening because the dialog shows the
// lines the feature already holds.
class DriverInformationTest : public WrapperPage {
protected:
    // The further settings' extension records in place of the sample's.
    void setRecords(std::initializer_list<MPersistent*> records) {
        // The new subtree is finished before the sample's is touched. The whole further-settings
        // composite is replaced, so whatever else the sample kept in it is gone for that test as
        // well.
        auto* list = new GAttributeComposite(kExtensionRegistrationsId);
        for (MPersistent* member : records) {
            list->insert(member);
        }
        auto* further = new GAttributeComposite(kFurtherSettingsId);
        further->insert(list);
        // The old composite leaves before the new one enters, so a lookup by this id cannot meet
        // the sample's records. The removed member belongs to the caller, hence the delete.
        delete sheet.settings().removeById(kFurtherSettingsId);
        sheet.settings().insert(further);
    }
    Lines configurationLines() {
        // A fresh feature for each call, so lines built for an earlier case cannot mix with these.
        GKVWAboutFeature feature(sheet.guardian());
        feature.buildConfigurationLines();
        return linesOf(feature.configurationLines());
    }
    // The modeless dialog over the page, the feature as its parameter (none: 0).
    HWND openDialog(GKVWAboutFeature* feature) {
        // The dialog parameter is a LONG, so the feature travels as a table reference and not as a
        // pointer. The feature must live as long as the dialog may still use it.
        const FARREF reference =
            feature != nullptr
                ? FarReferenceTable::global().add(feature, GKVWAboutFeature::kFeatureKind)
                : 0;
        // Noted before the dialog is created, so TearDown releases the entry even when the
        // creation fails.
        references_.push_back(reference);
        return CreateDialogParam(resourceInstance(), GKVWAboutFeature::kDialogId, page_,
                                 aboutDialogProcedure, LONG(reference));
    }
    void TearDown() override {
        // The table is global: an entry left here would outlast the test and still point to a
        // feature that no longer exists.
        for (const FARREF reference : references_) {
            FarReferenceTable::global().remove(reference);
        }
        WrapperPage::TearDown();
    }

private:
    std::vector<FARREF> references_;
};

TEST_F(DriverInformationTest, ConfigurationLinesFollowThePrinterValues) {
    set(kSecondQueryFlagId, 1);
    set(kFirstQueryFlagId, 1);
    // With both flags at 1 there are four lines in a fixed order: automatic configuration,
    // administrative preferences, last configuration, and its kind. The checks below rely on the
    // kind being last.
    EXPECT_EQ(
        configurationLines(),
        (Lines{"Nie skonfigurowane automatycznie", "Preferencje administracyjne nie zastosowane",
               "Ostatnia konfiguracja FAILED", "Konfiguracja domy\x9Clna"}))
        << "no printer values";

    // A case with a single expected line checks only the last line, the kind of configuration; one
    // with more checks the whole list.
    struct Case {
        std::map<std::string, std::string> values;
        Lines lines;
    };
    // Letter case matters: "ERROR" selects a sentence of its own, while "error" is copied into the
    // line as if it were a date. Likewise "Auto" is recognised and "auto" falls back to the
    // default kind. One literal is split after \xF3 because the following b would be read as
    // another hex digit.
    const Case cases[] = {
        {{{"EACLastUpdate", "ERROR"}, {"DMCLastUpdate", "ERROR"}},
         {"Nie dokonano pr\xF3"
          "by automatycznej konfiguracji",
          "Brak preferencji administracyjnych", "Ostatnia konfiguracja FAILED",
          "Konfiguracja domy\x9Clna"}},
        {{{"EACLastUpdate", "12/01/2026"},
          {"DMCLastUpdate", "error"},
          {"LastUpdated", "12/02/2026"},
          {"LastUpdateType", "Auto"}},
         {"Skonfigurowane automatycznie 12/01/2026", "Preferencje administracyjne error",
          "Ostatnia konfiguracja 12/02/2026", "Skonfigurowane automatycznie"}},
        {{{"LastUpdateType", "auto"}}, {"Konfiguracja domy\x9Clna"}},
        {{{"LastUpdateType", "User"}}, {"Skonfigurowane przez u\xBFytkownika"}},
        {{{"LastUpdateType", "Admin"}}, {"Skonfigurowane przez administratora"}},
    };
    for (const Case& c : cases) {
        // All four names are written in each round, so no value of the previous case survives. A
        // name missing from the map gets "FAILED": the first case gives no LastUpdated and
        // therefore expects "Ostatnia konfiguracja FAILED".
        for (const char* name :
             {"EACLastUpdate", "DMCLastUpdate", "LastUpdated", "LastUpdateType"}) {
            const auto found = c.values.find(name);
            setPrinterText(name, found != c.values.end() ? found->second.c_str() : "FAILED");
        }
        const Lines lines = configurationLines();
        if (c.lines.size() == 1) {
            EXPECT_EQ(lines.back(), c.lines[0]);
        } else {
            EXPECT_EQ(lines, c.lines);
        }
    }

    set(kSecondQueryFlagId, 0);
    set(kFirstQueryFlagId, 2);
    // The printer values of the last case are still set; the changed flags alone drop the first
    // two lines.
    EXPECT_EQ(configurationLines().size(), 2u) << "only the last configuration and its kind";
}

// Four members go in and two give lines: the record without a name is skipped, and so is the bare
// string attribute, although it carries the name's id.
TEST_F(DriverInformationTest, ExtensionLinesForEachNamedRecordCutTo79Characters) {
    const std::string longText(200, 'x');
    setRecords({record({{kExtensionNameId, "Stamp"},
                        {kExtensionSubtitleId, "1.0"},
                        {kExtensionOwnerId, "Office tools"},
                        {kExtensionSupportId, "full"},
                        {kExtensionNoteId, "note"}}),
                record({{kExtensionSubtitleId, "2.0"}, {kExtensionOwnerId, "nameless"}}),
                new GStringAttribute("not a record", kExtensionNameId),
                record({{kExtensionNameId, longText},
                        {kExtensionSubtitleId, longText},
                        {kExtensionOwnerId, longText},
                        {kExtensionSupportId, longText},
                        {kExtensionNoteId, longText}})});
    GKVWAboutFeature feature(sheet.guardian());
    feature.buildExtensionLines();
    const std::string separator(70, '-');
    const Lines lines = linesOf(feature.extensionLines());
    // Two named records at five lines each: name with subtitle, owner, support, note and the
    // separator.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{"Stamp   1.0", "   Office tools", "   Extension support: full", "   note",
                     separator}));
    // The limit of 79 counts the prefix too. The indent takes 3 and leaves 76; "   Extension
    // support: " takes 22 and leaves 57. In the first line the name alone fills all 79, so nothing
    // of the subtitle remains.
    EXPECT_EQ(lines[5], longText.substr(0, 79));
    EXPECT_EQ(lines[6], "   " + longText.substr(0, 76));
    EXPECT_EQ(lines[7], "   Extension support: " + longText.substr(0, 57));
    EXPECT_EQ(lines[8], "   " + longText.substr(0, 76));
    EXPECT_EQ(lines[9], separator);
}

TEST_F(DriverInformationTest, TheDialogShowsVersionPrinterAndLinesOnce) {
    struct Case {
        std::int16_t model;
        std::int16_t extensionSwitch;
        std::string version;
    };
    // The version is followed by a space even when nothing comes after it, and the addition for
    // switch 1 brings a space of its own, hence two before the bracket. For 14118 the version is
    // empty and both spaces around it stay.
    const Case cases[] = {{8001, 0, "Wersja 4.2.0.0 "},
                          {14113, 1, "Wersja 4.2.0.0  (ZOR 2.0)"},
                          {14118, 0, "Wersja  "}};
    setRecords({record({{kExtensionNameId, "Stamp"}})});
    open(1000, {});
    GKVWAboutFeature feature(sheet.guardian());
    for (const Case& c : cases) {
        ASSERT_TRUE(sheet.guardian().settingsAccessor().setInt(kModelBundleId, c.model));
        // Removed before the insert, so just one switch exists under the id in each round.
        delete sheet.deviceData().removeById(kExtensionsSwitchId);
        sheet.deviceData().insert(new GValueAttribute(c.extensionSwitch, kExtensionsSwitchId));
        // Built anew in each round, because opening the dialog empties both lists of the feature;
        // without this the second round would show empty list boxes.
        feature.buildExtensionLines();
        feature.buildConfigurationLines();
        const HWND dialog = openDialog(&feature);
        ASSERT_NE(dialog, 0);
        EXPECT_EQ(windowText(GetDlgItem(dialog, GKVWAboutFeature::kVersionText)), c.version);
        EXPECT_EQ(windowText(GetDlgItem(dialog, GKVWAboutFeature::kPrinterNameText)),
                  "QX Lumotype K4410");
        EXPECT_EQ(windowText(GetDlgItem(dialog, GKVWAboutFeature::kPrinterDescriptionText)),
                  "Drukarka laserowa monochromatyczna");
        // The record holds only a name, yet its owner, support and note lines are still made: four
        // lines and the separator.
        EXPECT_EQ(listTexts(dialog, GKVWAboutFeature::kExtensionList).size(), 5u);
        EXPECT_EQ(listTexts(dialog, GKVWAboutFeature::kConfigurationList),
                  (Lines{"Ostatnia konfiguracja FAILED", "Konfiguracja domy\x9Clna"}));
        EXPECT_TRUE(feature.extensionLines().empty() && feature.configurationLines().empty());
        DestroyWindow(dialog);
    }
}

TEST_F(DriverInformationTest, TheDialogIsCentredAndWithoutFeatureItsListsAreDisabled) {
    // A plain string attribute takes the place of the sample's description under the same id. The
    // dialog then leaves the field empty and does not show "plain text".
    delete sheet.settings().removeById(kPrinterDescriptionId);
    sheet.settings().insert(new GStringAttribute("plain text", kPrinterDescriptionId));
    const HWND page = open(1000, {});
    // The page gets its size before the dialog opens, since the position is worked out from it at
    // that moment.
    MoveWindow(page, 100, 50, 400, 500, TRUE16);
    GKVWAboutFeature feature(sheet.guardian());
    const HWND dialog = openDialog(&feature);
    RECT outer;
    RECT inner;
    GetWindowRect(page, &outer);
    GetWindowRect(dialog, &inner);
    // Half of the spare room lies on the left, in whole pixels: a dialog 301 wide on the 400 wide
    // page would start at 99 / 2 = 49.
    EXPECT_EQ(inner.left - outer.left, (400 - (inner.right - inner.left)) / 2);
    EXPECT_EQ(inner.top - outer.top, (500 - (inner.bottom - inner.top)) / 2);
    EXPECT_EQ(windowText(GetDlgItem(dialog, GKVWAboutFeature::kPrinterDescriptionText)), "")
        << "a description of another class";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, GKVWAboutFeature::kExtensionList)));
    DestroyWindow(dialog);

    // With reference 0 the procedure finds no feature; the dialog still opens, with both lists
    // disabled.
    const HWND bare = openDialog(nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(bare, GKVWAboutFeature::kExtensionList)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(bare, GKVWAboutFeature::kConfigurationList)));
    // A command the dialog does not know is reported as unhandled and leaves it open. IDOK closes
    // it, so no DestroyWindow follows.
    EXPECT_EQ(aboutDialogProcedure(bare, WM_COMMAND, 7, 0), FALSE16);
    EXPECT_TRUE(isOpenDialog(bare));
    EXPECT_EQ(aboutDialogProcedure(bare, WM_COMMAND, WORD(IDOK), 0), TRUE16);
    EXPECT_FALSE(isOpenDialog(bare));
}

// What the modal dialog lists while it is open, read by a timer of the page.
Lines shownExtensions;
// At namespace scope because a timer procedure is a plain function with no parameter for the
// test's own data.
Lines shownConfiguration;

// Runs from inside the modal dialog's message loop, while the click that opened it has not
// returned yet. Killing the timer at the end makes it fire once per round.
void readOpenDialog(HWND window, UINT, UINT id, DWORD) {
    const HWND dialog = topmostModalDialog();
    shownExtensions = listTexts(dialog, GKVWAboutFeature::kExtensionList);
    shownConfiguration = listTexts(dialog, GKVWAboutFeature::kConfigurationList);
    KillTimer(window, id);
}

// Queues the actions for a dialog that is not open yet, so it is called before the click. The
// lines must be valid script actions; the error text is not looked at.
void runScript(const Lines& lines) {
    std::vector<ScriptAction> actions;
    for (const std::string& line : lines) {
        std::string error;
        actions.push_back(*parseScriptAction(line, error));
    }
    addScriptActions(actions);
}

TEST_F(DriverInformationTest, TheButtonAndTheLogoOpenTheDialogOnceAndAgain) {
    setRecords({record({{kExtensionNameId, "Stamp"}})});
    setPrinterText("LastUpdated", "12/28/2026");
    setPrinterText("LastUpdateType", "Default");
    auto* about =
        new GKVWAboutWrapper(new GKVWAboutFeature(sheet.guardian()), GKVWAboutWrapper::kControls);
    auto* logo = new GKVWQXLogoWrapper(new GKVWAboutFeature(sheet.guardian()));
    const HWND page = open(1000, {about, logo});
    setPictureFolder(home().string());
    // The wrapper of the button comes twice to show that a second opening has its lines again,
    // though the first one emptied them. The casts give the list one element type, which the loop
    // needs to deduce it.
    for (GWrapper* wrapper : {static_cast<GWrapper*>(about), static_cast<GWrapper*>(about),
                              static_cast<GWrapper*>(logo)}) {
        // Emptied so that a round whose timer never fires cannot pass with the texts of the round
        // before.
        shownExtensions.clear();
        // Timer and script must be ready before the click, which returns only once the dialog is
        // closed. The clock moves by 10, past the timer's 5, so the lists are read before "click
        // 1" presses IDOK.
        SetTimer(page, 1, 5, readOpenDialog);
        runScript({"clock 10", "click 1"});
        const INT16 id = INT16(wrapper->controlId(0));
        EXPECT_EQ(click(*wrapper, page, id), 0);
        EXPECT_EQ(shownExtensions.size(), 5u) << id;
        EXPECT_EQ(shownConfiguration,
                  (Lines{"Ostatnia konfiguracja 12/28/2026", "Konfiguracja domy\x9Clna"}));
    }
    // The last round clicked the logo, and the focus is still on the button.
    EXPECT_EQ(GetFocus(), GetDlgItem(page, GKVWAboutWrapper::kButtonId)) << "back on the button";
    EXPECT_TRUE(scriptErrors().empty());
    ASSERT_EQ(picturesTaken().size(), 3u);
    EXPECT_EQ(std::filesystem::path(picturesTaken()[0]).filename(), "dialog11520-1.png");
    // Only the logo's own messages.
    EXPECT_EQ(logo->onMessage(WM_COMMAND, 1050, 0), 0);
    // The count is still three, so the foreign command opened no further dialog.
    EXPECT_EQ(picturesTaken().size(), 3u);
    // Emptied before the wrappers are deleted; keep this order.
    forwarded().clear();
    delete about;
    delete logo;
}

TEST_F(DriverInformationTest, ThePagesLogoAndTheDialogAsAPersonSeesThem) {
    set(kModelBundleId, 8001);
    setRecords({record({{kExtensionNameId, "Stamp"},
                        {kExtensionSubtitleId, "1.0"},
                        {kExtensionOwnerId, "Office tools"},
                        {kExtensionSupportId, "full"},
                        {kExtensionNoteId, "note"}})});
    setPrinterText("LastUpdated", "12/28/2026");
    set(kSecondQueryFlagId, 1);
    auto* logo = new GKVWQXLogoWrapper(new GKVWAboutFeature(sheet.guardian()));
    const HWND page = open(1000, {logo});
    // Rendered into memory for the pixel check below; the PNG is written for a person to look at.
    const Raster pagePicture = renderWindow(page);
    EXPECT_TRUE(renderWindowToPng(page, (uiPictureFolder() / "basics-logo.png").string()));
    RECT at;
    // Both rectangles are in screen coordinates, while the picture starts at the page's own
    // corner, so the page's origin is subtracted. A logo from 100 to 140 on a page at 50 is probed
    // in row 120 - 50 = 70.
    GetWindowRect(GetDlgItem(page, GKVWQXLogoWrapper::kButtonId), &at);
    RECT origin;
    GetWindowRect(page, &origin);
    // The navy square at the left edge, centred vertically.
    EXPECT_EQ(pagePicture.pixel(INT16(at.left - origin.left + 1),
                                INT16((at.top + at.bottom) / 2 - origin.top)),
              0x7F3F1Fu);

    // A feature apart from the logo's own. openDialog goes round the wrapper, so the test has to
    // build the lines itself.
    GKVWAboutFeature feature(sheet.guardian());
    feature.buildExtensionLines();
    feature.buildConfigurationLines();
    const HWND dialog = openDialog(&feature);
    EXPECT_TRUE(renderWindowToPng(dialog, (uiPictureFolder() / "driver-information.png").string()));
    DestroyWindow(dialog);
    forwarded().clear();
    delete logo;
}

} // namespace
