// The dialog's default push button: the template's, then the one DM_SETDEFID names; only one
// push button is the default at a time. And dialog units mapped to pixels.
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

BOOL quietProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

DWORD kind(HWND dialog, INT16 id) {
    return DWORD(GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE)) & kButtonKindMask;
}

class DialogDefaultButton : public PlatformTest {};

TEST_F(DialogDefaultButton, SetDefIdMovesTheDefaultAndGetDefIdAnswersIt) {
    // Template 8000: "Zam&knij" (8) is the default, "Zap&isz" (2051) a push button, the unit
    // button (2052) and "Pomoc" (998) too.
    const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    const HWND dialog = CreateDialogParam(instance, 8000, 0, quietProcedure, 0);
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), makeLong(8, DC_HASDEFID));
    EXPECT_EQ(SendMessage(dialog, DM_SETDEFID, 2051, 0), TRUE16);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), makeLong(2051, DC_HASDEFID));
    EXPECT_EQ(kind(dialog, 2051), BS_DEFPUSHBUTTON);
    EXPECT_EQ(kind(dialog, 8), BS_PUSHBUTTON);
    EXPECT_EQ(kind(dialog, 998), BS_PUSHBUTTON);
    // An id of no push button leaves none the default.
    SendMessage(dialog, DM_SETDEFID, 11411, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), 0);
    DestroyWindow(dialog);
}

TEST_F(DialogDefaultButton, MapDialogRectTurnsDialogUnitsIntoPixels) {
    const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    const HWND dialog = CreateDialogParam(instance, 8000, 0, quietProcedure, 0);
    RECT rectangle{4, 8, 12, 16};
    ASSERT_EQ(MapDialogRect(dialog, &rectangle), TRUE16);
    EXPECT_EQ(rectangle.left, dialogUnitsToPixelsX(4));
    EXPECT_EQ(rectangle.top, dialogUnitsToPixelsY(8));
    EXPECT_EQ(rectangle.right, dialogUnitsToPixelsX(12));
    EXPECT_EQ(rectangle.bottom, dialogUnitsToPixelsY(16));
    EXPECT_NE(rectangle.bottom, 16) << "the base units are not 4 by 8";
    RECT untouched{1, 2, 3, 4};
    EXPECT_EQ(MapDialogRect(GetDlgItem(dialog, 8), &untouched), FALSE16) << "not a dialog";
    EXPECT_EQ(untouched.right, 3);
    DestroyWindow(dialog);
}

} // namespace
