// What a person sees of the copies, orientation, pages-per-sheet and booklet options: the pages
// "Podstawy" and "Wykończenie" of the driver's resources with these wrappers attached over the
// sample sheet, drawn as pictures.
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GBookletFeature.h"
#include "ui/GBookletWrapper.h"
#include "ui/GCopiesFeature.h"
#include "ui/GCopiesWrapper.h"
#include "ui/GDlgItem.h"
#include "ui/GNUpFeature.h"
#include "ui/GNUpWrapper.h"
#include "ui/GOrientationFeature.h"
#include "ui/GOrientationWrapper.h"
#include "ui/GWrapperList.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Each test writes its settings first, then opens a page of the driver's dialogs, binds a list of
// wrappers to it and refreshes them, so the controls take their state from the sheet. The checks
// read the controls back as window texts, visibility and ticks, and the page is then drawn into a
// PNG in the picture folder. The expected Polish texts are written as single bytes of code page
// 1250.
TEST_F(OptionPageTest, BasicsPageShowsCopiesAndOrientation) {
    setSetting(kCopyCountId, 3);
    setSetting(kOrientationId, 90);
    openPage(1000);
    GWrapperList wrappers;
    wrappers.add(
        new GCopiesWrapper(new GCopiesFeature(sheet.guardian()), GCopiesWrapper::kControls));
    wrappers.add(new GOrientationWrapper(new GOrientationFeature(sheet.guardian()),
                                         GOrientationWrapper::kControls));
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    EXPECT_EQ(windowText(GetDlgItem(page_, 1021)), "3");
    EXPECT_TRUE(isVisible(1023)) << "\"&Kopie\"";
    EXPECT_TRUE(isChecked(1032));
    EXPECT_EQ(windowText(GetDlgItem(page_, 1033)), "&Obr\xF3\xE6 o 180 stopni");
    const std::string path = (uiPictureFolder() / "basics-copies-orientation.png").string();
    EXPECT_TRUE(renderWindowToPng(page_, path)) << path;
}

TEST_F(OptionPageTest, FinishingPageShowsPagesPerSheetAndBooklets) {
    // The three values of the pages-per-sheet option sit together in one composite, which has to
    // be in the settings before the wrappers refresh: 4 pages, borders on, page order 1.
    auto* group = new GAttributeComposite(kNUpId);
    group->insert(new GValueAttribute(4, kPagesPerSheetId));
    group->insert(new GValueAttribute(1, kDrawBordersId));
    group->insert(new GValueAttribute(1, kPageOrderId));
    sheet.settings().insert(group);
    setSetting(kPaperSizeId, 23);
    setSetting(kBookletId, 2);
    // The booklet paper has the same id as the document's paper, 23, and the text expected below
    // for booklet choice 2 names A4.
    setSetting(kBookletPaperSizeId, 23);
    openPage(3000);
    GWrapperList wrappers;
    wrappers.add(new GNUpWrapper(new GNUpFeature(sheet.guardian()), GNUpWrapper::kControls));
    wrappers.add(
        new GBookletWrapper(new GBookletFeature(sheet.guardian()), GBookletWrapper::kControls));
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    std::string text;
    EXPECT_TRUE(GDlgItem(page_, 3041).comboSelectedText(text));
    EXPECT_EQ(text, "Na d\xF3\xB3 i w prawo");
    EXPECT_TRUE(GDlgItem(page_, 3025).comboSelectedText(text));
    EXPECT_EQ(text, "A4 (zszywanie z prawej strony)");
    EXPECT_TRUE(isChecked(3019));
    const std::string path = (uiPictureFolder() / "finishing-layout.png").string();
    EXPECT_TRUE(renderWindowToPng(page_, path)) << path;
    // The list is opened only after the first picture is written, so one file shows the closed
    // field and the other the dropped list.
    SendMessage(GetDlgItem(page_, 3025), CB_SHOWDROPDOWN, 1, 0);
    EXPECT_TRUE(
        renderWindowToPng(page_, (uiPictureFolder() / "finishing-booklet-dropped.png").string()));
}

} // namespace
