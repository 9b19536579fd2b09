// The page "Papier" in the sheet with its printer picture, the page-part list and the box that
// gives the parts paper of their own: a script picks the back cover and clicks tray 1 in the
// picture, and the settings the sheet hands back hold the cover on that tray.
#include "dialogs/GUIPropertyPage.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/ScriptedSheet.h"
#include "tests/support/UiPictures.h"
#include "ui/GClikmapWrapper.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GSourcemapFeature.h"
#include "ui/GValueFeature.h"
#include "ui/UiPageRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

constexpr INT16 kOwnPaperBox = 11586;

// The box "Use different paper" over setting 264, as the page builder places it.
class OwnPaperBox : public GWrapper {
public:
    static constexpr ControlEntry kControls[] = {{kOwnPaperBox, 0}, {0, 0}};
    explicit OwnPaperBox(GGuardian& owner)
        : GWrapper(&feature_, kControls), feature_(owner, kDifferentFirstPageId) {}
    std::int16_t updateControls(std::int16_t) override {
        CheckDlgButton(dialogWindow(), kOwnPaperBox, feature_.value() != 0 ? 1 : 0);
        return 1;
    }
    void readControls() override {
        feature_.setValue(IsDlgButtonChecked(dialogWindow(), kOwnPaperBox) != 0 ? 1 : 0);
    }
    void updateState() override { applyState(feature_.uiState()); }

private:
    GValueFeature feature_;
};

class PrinterPictureSheetTest : public DialogTest {};

TEST_F(PrinterPictureSheetTest, AClickOnTray1PutsTheBackCoverThere) {
    const std::filesystem::path folder = uiPictureFolder() / "printer-picture-sheet";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    const FARREF array = uipage::newPageArray(1, 0);
    std::size_t count = 0;
    {
        GUIPropertyPage paper(uipage::pageEntries(array, count), resourceInstance(), 2000,
                              *guardian, 1, 100);
        paper.addWrapper(new OwnPaperBox(*guardian));
        paper.addWrapper(new GMarbonisFirstOtherAndCoverPagesWrapper(*guardian));
        paper.addWrapper(new GClikmapWrapper(new GSourcemapFeature(*guardian),
                                             GClikmapWrapper::kPaperControls, 1));
        // The picture's origin in the button is (1, -4): tray 1's front at (20, 120) of it.
        EXPECT_EQ(showScriptedSheet(array, {"set 11586 1", "select 11553 #2", "click 2021@21,116"}),
                  1);
    }
    uipage::deletePageArray(array);
    EXPECT_TRUE(scriptErrors().empty()) << scriptErrors().front();
    GSettingsAccessor settings = guardian->settingsAccessor();
    EXPECT_EQ(settings.getIntOr(kDifferentFirstPageId, -1), 1);
    EXPECT_EQ(settings.getIntOr(kBackCoverChoiceId, -1), 2);
    EXPECT_EQ(settings.getIntOr(kBackCoverSourceId, -1), 1);
    EXPECT_EQ(guardian->uiStateAccessor().getIntOr(GClikmapFeature::kUseCountKey, -1), 0);
    ASSERT_EQ(picturesTaken().size(), 1u);
}

} // namespace
