// What a person sees of the watermarks: the page "Efekty" with the watermark combo box and the
// details button over the sample sheet, choosing the sample's "Draft"; and the details dialog
// "Szczegóły znaków wodnych" with every watermark control attached over the factory watermarks.
#include "dialogs/GWMDetailsWrapper.h"
#include "dialogs/GWMEditNameWrapper.h"
#include "dialogs/GWMFontSizeWrapper.h"
#include "dialogs/GWMFontWrapper.h"
#include "dialogs/GWMLocationWrapper.h"
#include "dialogs/GWMNameWrapper.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/dialogs/WatermarkSheet.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDlgItem.h"
#include "ui/GWrapperList.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// A fixed portrait page with the proportions of 8.5 by 11 inches (5100 by 6600 at 600 units per
// inch), so that the angle worked out for a diagonal watermark does not depend on the sample
// sheet.
class PortraitLetter : public MPreviewPageSize {
public:
    std::int32_t previewPageWidth() override { return 5100; }
    std::int32_t previewPageHeight() override { return 6600; }
};

TEST_F(OptionPageTest, EffectsPageChoosesTheSamplesDraft) {
    openPage(6000);
    GWrapperList wrappers;
    // Kept as a separate pointer because the selection change further down has to be notified to
    // this particular wrapper, which the list gives back only as a base type.
    auto* names = new GWMNameWrapper(sheet.guardian());
    wrappers.add(names);
    wrappers.add(new GWMDetailsWrapper(sheet.guardian(), nullptr));
    // Each wrapper needs its dialog before refresh, since refresh is what fills the controls that
    // the checks below read.
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    const GDlgItem combo(page_, GWMNameWrapper::kComboId);
    ASSERT_EQ(combo.comboGetCount(), 3) << "none, Draft, Gray draft";
    std::string text;
    EXPECT_TRUE(combo.comboSelectedText(text));
    EXPECT_EQ(text, "Draft") << "the sample's selection";
    EXPECT_EQ(windowText(GetDlgItem(page_, GWMDetailsWrapper::kButtonId)), "&Edytuj...");
    EXPECT_TRUE(isEnabled(GWMDetailsWrapper::kButtonId));

    // Pins the starting value: the 0 expected after the selection proves a change only because the
    // group holds 2 here.
    ASSERT_EQ(watermarksheet::groupValue(sheet.settings(), kWatermarkNoneId), 2);
    combo.comboSelectText("Draft");
    // Windows sends no CBN_SELCHANGE when a program changes the selection, so the notification is
    // passed on by hand; without it the settings would keep their old values.
    EXPECT_EQ(notifyCommand(*names, GWMNameWrapper::kComboId, CBN_SELCHANGE), 1);
    EXPECT_EQ(watermarksheet::selectedName(sheet.settings()), "Draft");
    EXPECT_EQ(watermarksheet::groupValue(sheet.settings(), kWatermarkNoneId), 0);
    const std::string path = (uiPictureFolder() / "effects-watermark.png").string();
    EXPECT_TRUE(renderWindowToPng(page_, path)) << path;
}

TEST_F(OptionPageTest, WatermarkDetailsOverTheFactoryWatermarks) {
    // With the sample's stored watermarks gone, "Poufne" and its values have to come from the
    // factory set.
    watermarksheet::collection(sheet.settings()).clear();
    sheet.deviceData().insert(new GRangeAttribute(6, 300, 1, 6, kWatermarkSizeRangeId));
    openPage(5000);
    // Declared before the wrapper list so that it outlives the location wrapper, which is given
    // its address.
    PortraitLetter page;
    GWrapperList wrappers;
    auto* names = new GWMEditNameWrapper(sheet.guardian());
    wrappers.add(names);
    wrappers.add(new GWMFontWrapper(sheet.guardian()));
    wrappers.add(new GWMFontSizeWrapper(sheet.guardian()));
    wrappers.add(new GWMLocationWrapper(sheet.guardian(), &page));
    // The selection is made through the name wrapper alone, yet the font, size and location
    // controls must show its values too. It therefore has to come before the refresh loop.
    names->watermarks().selectWatermark("Poufne");
    names->watermarks().beginEditing();
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    std::string text;
    EXPECT_TRUE(GDlgItem(page_, GWMEditNameWrapper::kListId).listSelectedText(text));
    EXPECT_EQ(text, "Poufne");
    EXPECT_EQ(windowText(GetDlgItem(page_, GWMEditNameWrapper::kTextId)), "Poufne");
    EXPECT_TRUE(GDlgItem(page_, GWMFontWrapper::kStyleId).comboSelectedText(text));
    EXPECT_EQ(text, "Pogrubienie");
    EXPECT_TRUE(GDlgItem(page_, GWMFontWrapper::kShadeId).comboSelectedText(text));
    EXPECT_EQ(text, "Bardzo jasny");
    EXPECT_TRUE(GDlgItem(page_, GWMFontWrapper::kFaceId).comboSelectedText(text));
    EXPECT_EQ(text, "Arial");
    EXPECT_EQ(windowText(GetDlgItem(page_, GWMFontSizeWrapper::kEditId)), "140");
    EXPECT_TRUE(isChecked(GWMLocationWrapper::kDiagonalId));
    // The diagonal of the 5100 by 6600 page: 6600 / 5100 is about 1.294, whose arctangent is about
    // 52.3 degrees, shown as 52.
    EXPECT_EQ(windowText(GetDlgItem(page_, GWMLocationWrapper::kAngleEditId)), "52");
    // The caption is compared as Windows-1250 bytes, where F3 is ó and B3 is ł. Each escape ends
    // by itself, because neither a backslash, y nor w is a hex digit.
    EXPECT_EQ(windowText(page_), "Szczeg\xF3\xB3y znak\xF3w wodnych");
    const std::string path = (uiPictureFolder() / "watermark-details.png").string();
    EXPECT_TRUE(renderWindowToPng(page_, path)) << path;
}

} // namespace
