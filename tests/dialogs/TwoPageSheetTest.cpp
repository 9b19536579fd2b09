/*
 * Runs a property sheet of two pages with a script that types into the first page and then turns
 * to the second. Each page has a recording wrapper, and the test reads the recorded calls to see
 * that commands reach the right page, that the second page is made when it is shown, and how it is
 * refreshed. The sheet also takes pictures, so the picture folder has to be set before it is
 * shown.
 */
#include "tests/support/TwoPageSheet.h"

#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/UiPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// The copies edit of "Podstawy" and the format combo of "Papier".
constexpr GWrapper::ControlEntry kCopies[] = {{1021, 0}, {0, 0}};
// Like the table above, this ends with a zero entry that marks the end of the controls.
constexpr GWrapper::ControlEntry kFormat[] = {{2015, 0}, {0, 0}};

class TwoPageSheetTest : public DialogTest {};

TEST_F(TwoPageSheetTest, ThePagesRunInTheSheetAndSeeEachOthersChanges) {
    const std::filesystem::path folder = uiPictureFolder() / "two-page-sheet";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    TwoPageSheet sheet2(*guardian, feature.get(), resourceInstance(), {kCopies, kFormat});
    EXPECT_EQ(sheet2.show({"text 1021 3", "page Papier"}), 1);
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(scriptErrors().empty()) << scriptErrors().front();
    const RecordingWrapper& copies = sheet2.wrapper(0);
    const RecordingWrapper& format = sheet2.wrapper(1);
    EXPECT_EQ(copies.calls.front(), "attached");
    // 273 is WM_COMMAND and 1021 the copies edit.
    EXPECT_FALSE(copies.callsStartingWith("message 273 1021").empty())
        << "the edit's commands reach its wrapper";
    ASSERT_FALSE(format.calls.empty()) << "the second page was made";
    // Made on its first show, then activated (again for its picture): refreshed with force
    // by both.
    std::vector<std::string> refreshes = format.callsStartingWith("refresh");
    ASSERT_GE(refreshes.size(), 3u);
    EXPECT_EQ(refreshes[0], "refresh 0");
    refreshes.erase(refreshes.begin());
    // Compares with a list of equal length, so each later refresh must be forced, however many
    // there are.
    EXPECT_EQ(refreshes, std::vector<std::string>(refreshes.size(), "refresh 1"));
    EXPECT_EQ(sheet2.page(1).window() != 0, true);
    EXPECT_EQ(picturesTaken().size(), 2u);
}

} // namespace
