// What a person sees of the paper sizes: the page "Papier" of the driver's resources over the
// sample sheet, its "&Format:" combo filled with the sizes the printer offers and their names
// (the guardian's paper map into the resource module's strings), drawn as a picture.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/UiPictures.h"
#include "ui/ChoiceLabels.h"
#include "ui/GDlgItem.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Opens the paper page from the resource module, then carries each size from the guardian's device
// data through its string id and LoadString into the combo box. The size travels along as item
// data, so later steps can select by size and not by position. The sheet has to hold the size list
// and the current paper before the combo is filled. The pictures come last, once the selection is
// back on the current paper.
constexpr UINT kPaperPage = 2000;
constexpr INT16 kFormatCombo = 2015;
constexpr INT16 kFormatLabel = 2013;

// Answering WM_INITDIALOG with true leaves the first focus to the dialog manager; false for the
// rest asks for its default handling.
BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

class PaperPageTest : public PlatformTest {};

TEST_F(PaperPageTest, TheFormatComboListsTheSupportedSizesByTheirNames) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    const HANDLE16 module = registerDriverResourceModule();
    const HWND page = CreateDialogParam(module, kPaperPage, 0, pageProcedure, 0);
    ASSERT_NE(page, 0);
    const GDlgItem combo(page, kFormatCombo);
    ASSERT_NE(combo.window(), 0);

    std::vector<std::int16_t> sizes;
    ASSERT_TRUE(guardian.deviceDataAccessor().getValueList(kMediaPoolId, sizes));
    std::int32_t current = 0;
    ASSERT_TRUE(guardian.settingsAccessor().getInt(kPaperSizeId, current));
    for (const std::int16_t size : sizes) {
        const std::int32_t nameId = paperNameStringId(size, guardian);
        ASSERT_NE(nameId, -1) << size;
        char name[256] = {};
        // LoadString answers the length copied, so 0 means that the module has no text under this
        // id.
        ASSERT_GT(LoadString(module, static_cast<UINT>(nameId), name, sizeof name), 0);
        ASSERT_GE(combo.comboAddStringWithData(name, static_cast<DWORD>(size)), 0);
    }
    combo.comboSelectData(static_cast<DWORD>(current));

    EXPECT_EQ(windowText(GetDlgItem(page, kFormatLabel)), "&Format:");
    ASSERT_EQ(combo.comboGetCount(), 3);
    std::vector<std::string> listed;
    for (WORD i = 0; i < 3; ++i) {
        std::string name;
        // The text is read from the selected entry, so the loop moves the selection and leaves it
        // on entry 2; the current paper has to be selected again before the picture.
        combo.comboSetCurSel(i);
        combo.comboSelectedText(name);
        listed.push_back(name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"A4", "Letter", "Offset Letter"}));
    combo.comboSelectData(static_cast<DWORD>(current));
    EXPECT_EQ(combo.comboSelectedData(), current) << "the current paper is selected";
    const std::string path = (uiPictureFolder() / "paper-page-format.png").string();
    EXPECT_TRUE(renderWindowToPng(page, path)) << path;
    SendMessage(combo.window(), CB_SHOWDROPDOWN, 1, 0);
    EXPECT_TRUE(
        renderWindowToPng(page, (uiPictureFolder() / "paper-page-format-dropped.png").string()));
}

} // namespace
