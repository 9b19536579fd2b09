// What a person sees of the paper sizes: the page "Papier" of the driver's resources over the
// sample sheet, its "&Format:" combo filled with the sizes the printer offers and their names
// from the resource module, drawn as a picture.
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kPaperPage = 2000;
constexpr INT16 kFormatCombo = 2015;
constexpr INT16 kFormatLabel = 2013;

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

std::string itemText(HWND combo, WORD index) {
    const LONG length = SendMessage(combo, CB_GETLBTEXTLEN, index, 0);
    std::string text(static_cast<std::size_t>(length > 0 ? length + 1 : 1), '\0');
    ScopedFarReference buffer(text.data(), kMessageTextKind, text.size());
    SendMessage(combo, CB_GETLBTEXT, index, buffer.lParam());
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

std::string windowText(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// Where the pictures go: $PD_UI_PICTURES when set, else the test's temporary folder.
std::filesystem::path pictureFolder() {
    const char* folder = std::getenv("PD_UI_PICTURES");
    return folder != nullptr ? std::filesystem::path(folder)
                             : std::filesystem::path(::testing::TempDir());
}

class PaperPageTest : public PlatformTest {};

TEST_F(PaperPageTest, TheFormatComboListsTheSupportedSizesByTheirNames) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    const HANDLE16 module = registerDriverResourceModule();
    const HWND page = CreateDialogParam(module, kPaperPage, 0, pageProcedure, 0);
    ASSERT_NE(page, 0);
    const HWND combo = GetDlgItem(page, kFormatCombo);
    ASSERT_NE(combo, 0);

    std::vector<std::int16_t> sizes;
    ASSERT_TRUE(guardian.deviceDataAccessor().getValueList(kMediaPoolId, sizes));
    std::int32_t current = 0;
    ASSERT_TRUE(guardian.settingsAccessor().getInt(kPaperSizeId, current));
    const GResourceMappingList* names = sheet.driver().idMappings();
    ASSERT_NE(names, nullptr);
    for (const std::int16_t size : sizes) {
        const GResourceMapping* mapping = names->findByDriverId(size);
        ASSERT_NE(mapping, nullptr) << size;
        char name[256] = {};
        ASSERT_GT(LoadString(module, static_cast<UINT>(mapping->nameStringId()), name, sizeof name),
                  0);
        ScopedFarReference text(name, kMessageTextKind, sizeof name);
        const LONG at = SendMessage(combo, CB_ADDSTRING, 0, text.lParam());
        SendMessage(combo, CB_SETITEMDATA, WORD(at), size);
        if (size == current) {
            SendMessage(combo, CB_SETCURSEL, WORD(at), 0);
        }
    }

    EXPECT_EQ(windowText(GetDlgItem(page, kFormatLabel)), "&Format:");
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(itemText(combo, 0), "A4");
    EXPECT_EQ(itemText(combo, 1), "Letter");
    EXPECT_EQ(itemText(combo, 2), "Offset Letter");
    EXPECT_GE(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "the current paper is selected";
    const std::string path = (pictureFolder() / "paper-page-format.png").string();
    EXPECT_TRUE(renderWindowToPng(page, path)) << path;
}

} // namespace
