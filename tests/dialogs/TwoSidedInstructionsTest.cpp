// The manual two-sided printing instructions run as the driver runs them: dialog 7400 modal
// with its one wrapper, closed with OK, each paper path pictured as it ends.
#include "dialogs/GModalDialog.h"

#include "foundation/SettingIds.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/UiPictures.h"
#include "ui/GImageDisplayFeature.h"
#include "ui/GImageDisplayWrapper.h"
#include "ui/GSettingsAccessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

// Runs the dialog once for each value of the paper path setting and checks after each run that OK
// neither changed the setting nor marked a key as changed.
TEST_F(DialogTest, TheInstructionsCloseWithOkAndChangeNothing) {
    const std::filesystem::path folder = uiPictureFolder() / "two-sided-instructions";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    // The setting is added first so that setInt in the loop has an existing entry to change.
    ASSERT_TRUE(guardian->settingsAccessor().addIntIfMissing(kStraightPaperPathId, 0));
    for (const std::int16_t straight : {0, 1}) {
        ASSERT_TRUE(guardian->settingsAccessor().setInt(kStraightPaperPathId, straight));
        GModalDialog dialog(7400, *guardian, 0, 1218);
        dialog.addWrapper(new GImageDisplayWrapper(new GImageDisplayFeature(*guardian),
                                                   GImageDisplayWrapper::kControls));
        std::string error;
        // One click is queued for each pass, before doModal, which does not return until the
        // dialog is closed. Without it nothing in the test would press OK.
        addScriptActions({*parseScriptAction("click 1", error)});
        EXPECT_EQ(dialog.doModal(0, 1), 1) << straight;
        // The test's own setInt does not count as a change here: the list of changed keys must be
        // empty even though the value was just written.
        EXPECT_TRUE(guardian->changedKeys().empty()) << straight;
        EXPECT_EQ(guardian->settingsAccessor().getIntOr(kStraightPaperPathId, -1), straight);
        EXPECT_TRUE(scriptErrors().empty());
    }
    // Two passes give two pictures.
    ASSERT_EQ(picturesTaken().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(picturesTaken()[1]));
}

} // namespace
