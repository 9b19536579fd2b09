// The print-quality details dialog run from the page "Wykończenie" with its single options,
// a script clicking in place of the user: Cancel takes every change back, OK keeps them, and in
// the PCL XL variant a combination matching no fixed profile becomes the user's own.
#include "dialogs/GModalDialog.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/dialogs/ScriptLines.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/PrintQualitySheet.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/UiPictures.h"
#include "ui/GKVWPrintQualityFeature.h"
#include "ui/GPQDetailsWrapper.h"
#include "ui/GPQLabelWrapper.h"
#include "ui/GREtFeature.h"
#include "ui/GREtWrapper.h"
#include "ui/GResolutionFeature.h"
#include "ui/GResolutionWrapper.h"
#include "ui/PrintQualityOptions.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace printquality;

namespace {

// The same name registers the resource image and loads it, so the two calls in SetUp must agree on
// it.
constexpr char kModule[] = "PRINTRES.DLL";
constexpr INT16 kDetailsButton = 3034;

// Claims WM_INITDIALOG and leaves the rest unhandled. The page therefore does nothing by itself: a
// click takes effect because run() hands it to the button wrapper directly.
BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// Runs one details dialog per test. open() builds the dialog and its button on the page, run()
// queues the script and presses the button, and setting() and custom() read what is left in the
// sheet afterwards.
class QualityDetailsDialog : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The image has to be registered under its name before loadResourceModule asks for that
        // name. The resolution list and the profiles go into the sheet before open() builds
        // features on its guardian.
        module_ = registerModule(kModule, resources::resourceModuleImage());
        ASSERT_EQ(loadResourceModule(kModule), 1);
        addResolutionList(sheet.deviceData(), false);
        addProfiles(sheet.deviceData(), sheet.settings());
    }
    void TearDown() override {
        // The button wrapper goes first, while the resource module behind its page is still loaded
        // and the platform is still up.
        button.reset();
        freeResourceModule();
        PlatformTest::TearDown();
    }

    // The page's details button over dialog 13000 (PCL XL) or 9000 with its options.
    void open(bool pcl5e) {
        GGuardian& guardian = sheet.guardian();
        // The fixture keeps no pointer to the dialog and never deletes it; it is handed to the
        // details button, the one object kept here.
        auto* dialog = new GModalDialog(pcl5e ? 9000 : 13000, guardian, 0, 332);
        dialog->addWrapper(new GREtWrapper(new GREtFeature(guardian), GREtWrapper::kControls));
        dialog->addWrapper(
            new GTxtBlackWrapper(new GTxtBlackFeature(guardian), GTxtBlackWrapper::kControls));
        dialog->addWrapper(
            new GTrueTypeWrapper(new GTrueTypeFeature(guardian), GTrueTypeWrapper::kControls));
        dialog->addWrapper(
            new GPatternWrapper(new GPatternFeature(guardian), GPatternWrapper::kControls));
        // The variants differ in their quality feature and in the controls added. The PCL 5e
        // dialog takes the label over the default and custom feature, while the PCL XL one also
        // gets the resolution wrapper, so a script can use the resolution list 9009 only there.
        if (pcl5e) {
            dialog->addWrapper(new GPQLabelWrapperPCL5(new GKVWDefCustPrintQualityFeature(guardian),
                                                       GPQLabelWrapperPCL5::kControls));
            button = std::make_unique<GPQDetailsWrapperPCL5>(
                new GKVWDefCustPrintQualityFeature(guardian), dialog,
                GPQDetailsWrapperPCL5::kControls);
        } else {
            dialog->addWrapper(new GResolutionWrapper(new GResolutionFeature(guardian),
                                                      GResolutionWrapper::kControls));
            dialog->addWrapper(new GPQLabelWrapper(new GKVWPrintQualityFeature(guardian),
                                                   GPQLabelWrapper::kControls));
            button = std::make_unique<GPQDetailsWrapperXL>(new GKVWPrintQualityFeature(guardian),
                                                           dialog, GPQDetailsWrapperXL::kControls);
        }
        // The page is made after the button and then attached to it. A failed ASSERT here leaves
        // open() only, not run(), which would go on to queue its script and click.
        page = CreateDialogParam(module_, 3000, 0, pageProcedure, 0);
        ASSERT_NE(page, 0);
        button->setDialog(page);
    }

    // The script is queued before the click because the modal dialog runs inside onMessage, which
    // returns after the dialog has closed. The tests expect 1 when the script ends with OK and 0
    // when it ends with Cancel.
    std::int16_t run(const std::vector<std::string>& lines, bool pcl5e = false) {
        open(pcl5e);
        queueScript(lines);
        return button->onMessage(WM_COMMAND, kDetailsButton,
                                 makeLong(GetDlgItem(page, kDetailsButton), BN_CLICKED));
    }
    // Gives -99 for a setting that is missing, a value none of the tests expects, so an absent key
    // fails the comparison.
    std::int32_t setting(std::int32_t key) {
        return sheet.guardian().settingsAccessor().getIntOr(key, -99);
    }
    // The user's own profile's text-in-black and rendering-mode members.
    std::pair<std::int32_t, std::int32_t> custom() {
        // The user's own values live in a child of the settings, so this local accessor steps into
        // it before reading. If the child is missing the pair is -99, -99, which matches no
        // expected pair.
        GSettingsAccessor own = sheet.guardian().settingsAccessor();
        if (!own.enterChild(kDeviceSettingsId)) {
            return {-99, -99};
        }
        return {own.getIntOr(kDeviceTextAsBlackId, -99),
                own.getIntOr(kProfilePatternScalingId, -99)};
    }

    // What the user's own holds in this sheet.
    static std::pair<std::int32_t, std::int32_t> normalsOwn() {
        return {kNormal.textAsBlack, kNormal.patternScaling};
    }

    // Declared before the button, whose feature refers to this sheet's guardian. Members are
    // destroyed in reverse order, so the sheet outlives the wrapper even if TearDown did not run.
    SheetFixture sheet;
    std::unique_ptr<GWrapper> button;
    HWND page = 0;

private:
    HANDLE16 module_ = 0;
};

TEST_F(QualityDetailsDialog, CancelTakesEveryChangeBack) {
    // Three kinds of change are made before Cancel: text in black on, box 9015 off and 300 dpi
    // chosen. The values read afterwards, 0, 1 and 600, are the ones from before the dialog
    // opened.
    EXPECT_EQ(run({"check 9026", "check 9015 0", "select 9009 300 dpi", "click 2"}), 0);
    EXPECT_TRUE(scriptErrors().empty());
    EXPECT_EQ(setting(kTextAsBlackId), 0);
    EXPECT_EQ(setting(kScaledResolutionId), 1);
    EXPECT_EQ(setting(kXResolutionId), 600);
    EXPECT_EQ(custom(), normalsOwn());
}

TEST_F(QualityDetailsDialog, OkWithACombinationOfNoProfileMakesItTheUsersOwn) {
    // Ticking 9026 alone changes one member and leaves the rest as the selected profile had them,
    // which gives a mix that no fixed profile has. Both members of the mix are stored as the
    // user's own, and the current choice becomes 2.
    EXPECT_EQ(run({"check 9026", "click 1"}), 1);
    EXPECT_EQ(setting(kTextAsBlackId), 1);
    EXPECT_EQ(custom(), std::make_pair(1, 1)) << "Best's pattern scaling, text in black";
    EXPECT_EQ(GKVWPrintQualityFeature(sheet.guardian()).currentChoice(), 2);
}

TEST_F(QualityDetailsDialog, OkMatchingAFixedProfileLeavesTheUsersOwn) {
    // Ticking and clearing the box ends at the starting combination. It is the state at OK that is
    // matched against the profiles, not whether something was touched on the way.
    EXPECT_EQ(run({"check 9026", "check 9026 0", "click 1"}), 1);
    EXPECT_EQ(custom(), normalsOwn());
}

TEST_F(QualityDetailsDialog, ThePcl5eVariantSavesNothing) {
    // The same script as in the PCL XL test: the setting itself is kept by OK here too, but the
    // user's own profile stays as it was.
    EXPECT_EQ(run({"check 9026", "click 1"}, true), 1);
    EXPECT_EQ(setting(kTextAsBlackId), 1);
    EXPECT_EQ(custom(), normalsOwn());
}

TEST_F(QualityDetailsDialog, TheDialogAsAPersonSeesIt) {
    const std::filesystem::path folder = uiPictureFolder() / "quality-details-dialog";
    std::filesystem::create_directories(folder);
    // The folder must be set before the dialog runs, as the picture is taken during the run. It is
    // cleared right after so that later dialogs do not write into it.
    setPictureFolder(folder.string());
    run({"click 1"});
    setPictureFolder("");
    EXPECT_TRUE(std::filesystem::exists(folder / "dialog13000-1.png"));
}

} // namespace
