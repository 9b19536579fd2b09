// What a person sees of a wrapper's combo box: the booklet choices of the page "Wykończenie"
// filled by a wrapper from the label table with the resource module's texts, drawn closed and
// dropped down, and the same list shown as a popup menu with the selection checked.
#include "foundation/GValueAttribute.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/UiPictures.h"
#include "ui/ChoiceLabels.h"
#include "ui/GDlgItem.h"
#include "ui/GValueFeature.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A small wrapper fills a real combo box of page 3000 from the booklet label table, and the test
// follows that list through selection, drawing and display as a menu. The stored value 3 reaches
// the control through the feature when the wrapper refreshes. The resource module must be
// registered and loaded before that, because it supplies both the dialog and the label texts.
// Pictures of the page with the list closed and dropped are compared by counting pixels over a
// neighbouring button.
constexpr char kModule[] = "PRINTRES.DLL";
constexpr INT16 kBookletCombo = 3025;
constexpr std::int32_t kBookletKey = 0x7400;
constexpr GWrapper::ControlEntry kControls[] = {{kBookletCombo, 0}, {3024, 0}, {0, 0}};

// Lists every booklet choice that has a label, its value as item data, and selects the
// feature's value.
class BookletTestWrapper : public GWrapper {
public:
    // The feature is passed to the base and also kept as a reference, so it must outlive the
    // wrapper; the test declares it earlier for that reason.
    explicit BookletTestWrapper(GValueFeature& feature)
        : GWrapper(&feature, kControls), feature_(feature) {}
    std::int16_t updateControls(std::int16_t) override {
        const GDlgItem combo(dialogWindow(), kBookletCombo);
        // Emptying the list first keeps a second refresh from adding every choice again.
        combo.comboResetContent();
        for (std::int32_t choice = 0; bookletLabelId(choice) != -1; ++choice) {
            std::string label;
            // A choice whose string is absent is skipped without ending the loop, so positions can
            // fall behind choice numbers. That is why the number travels as item data and the
            // selection below goes by data, not by position.
            if (loadResourceString(static_cast<UINT>(bookletLabelId(choice)), label) > 0) {
                combo.comboAddStringWithData(label, static_cast<DWORD>(choice));
            }
        }
        combo.comboSelectData(static_cast<DWORD>(feature_.value()));
        return 1;
    }
    void readControls() override {}
    void updateState() override { applyState(feature_.uiState()); }

private:
    GValueFeature& feature_;
};

// TRUE for WM_INITDIALOG lets the system set the default focus; FALSE for the rest leaves those
// messages to the default dialog handling.
BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

class BookletComboPictureTest : public PlatformTest {};

TEST_F(BookletComboPictureTest, TheLabelsAreListedWithTheirDiacriticsAndAsAMenu) {
    SheetFixture sheet;
    sheet.settings().insert(new GValueAttribute(3, kBookletKey));
    GValueFeature feature(sheet.guardian(), kBookletKey);
    const HANDLE16 instance = registerModule(kModule, resources::resourceModuleImage());
    ASSERT_EQ(loadResourceModule(kModule), 1);
    const HWND page = CreateDialogParam(instance, 3000, 0, pageProcedure, 0);
    ASSERT_NE(page, 0);
    ShowWindow(page, SW_SHOW);
    BookletTestWrapper wrapper(feature);
    wrapper.setDialog(page);
    EXPECT_EQ(wrapper.refresh(1), 1);

    const GDlgItem combo(page, kBookletCombo);
    ASSERT_EQ(combo.comboGetCount(), 11) << "the choices 11 to 14 have no text";
    std::string text;
    ASSERT_TRUE(combo.comboSelectedText(text));
    EXPECT_EQ(text, "A4 (zszywanie z lewej strony)");
    combo.comboSetCurSel(0);
    combo.comboSelectedText(text);
    // The c is written as \x63 because a plain c after \xB9 would be read as a further hex digit
    // of that escape.
    EXPECT_EQ(text, "Wy\xB3\xB9\x63zona") << "code page 1250";
    // Puts the selection back on the stored value, which the menu's check mark and the last data
    // check rely on.
    combo.comboSelectData(3);

    const std::filesystem::path folder = uiPictureFolder();
    EXPECT_TRUE(renderWindowToPng(page, (folder / "booklet-combo.png").string()));
    const Raster closed = renderWindow(page);
    SendMessage(combo.window(), CB_SHOWDROPDOWN, 1, 0);
    EXPECT_EQ(SendMessage(combo.window(), CB_GETDROPPEDSTATE, 0, 0), 1);
    EXPECT_TRUE(renderWindowToPng(page, (folder / "booklet-combo-dropped.png").string()));
    // The question-mark button below the field: drawn while closed, under the list dropped.
    RECT at;
    GetWindowRect(GetDlgItem(page, 3026), &at);
    RECT origin;
    GetWindowRect(page, &origin);
    // Counts window-coloured pixels inside the button's rectangle. Both rectangles are in screen
    // coordinates while the picture starts at the page's corner, hence the subtraction of the
    // origin.
    const auto fieldPixels = [&](const Raster& picture) {
        int count = 0;
        for (int y = at.top - origin.top; y < at.bottom - origin.top; ++y) {
            for (int x = at.left - origin.left; x < at.right - origin.left; ++x) {
                count += picture.pixel(INT16(x), INT16(y)) == GetSysColor(COLOR_WINDOW) ? 1 : 0;
            }
        }
        return count;
    };
    const int area = (at.right - at.left) * (at.bottom - at.top);
    EXPECT_LT(fieldPixels(closed), area / 2);
    EXPECT_GT(fieldPixels(renderWindow(page)), area / 2);
    SendMessage(combo.window(), CB_SHOWDROPDOWN, 0, 0);

    INT16 count = 0;
    ASSERT_TRUE(combo.showComboAsMenu(count)) << "no choice scripted: the menu is only shown";
    EXPECT_EQ(count, 11);
    const std::optional<TrackedMenu>& menu = lastTrackedMenu();
    ASSERT_TRUE(menu);
    for (const MenuItem& item : menu->items) {
        // Menu commands are numbered by position. Choices 0 to 10 are listed without a gap, so
        // position 3 is also choice 3, and only that item may be checked.
        EXPECT_EQ(item.checked, item.id == GDlgItem::kFirstMenuCommand + 3) << item.text;
    }
    EXPECT_EQ(combo.comboSelectedData(), 3);
    freeResourceModule();
}

} // namespace
