// What a person sees of the paper page's parts: the page-part list with its ticks, the media
// type and source combo boxes beside it, drawn as a picture.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/PaperPartsPage.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GMarbonisPaperTrayWrapper.h"
#include "ui/GMediaTypeWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

using PagesWrapper = GMarbonisFirstOtherAndCoverPagesWrapper;

class PaperPagePartsPictureTest : public PaperPartsPage {};

TEST_F(PaperPagePartsPictureTest, TheFirstPageAndTheFrontCoverAreTicked) {
    set(kDifferentFirstPageId, 1);
    // Every part on the automatic tray of the sample (7): the other pages and the last page
    // take the first page's paper.
    set(kFrontCoverOnId, 2);
    set(kFrontCoverSourceId, 1);
    setText(kFrontCoverMediaTypeId, "Letterhead");
    PagesWrapper pages(guardian());
    GMediaTypeWrapper mediaTypes(guardian());
    GMarbonisPaperTrayWrapper trays(guardian());
    forwarded() = {&pages, &mediaTypes, &trays};
    for (GWrapper* wrapper : forwarded()) {
        wrapper->setDialog(page());
        wrapper->refresh(1);
    }
    const HWND list = GetDlgItem(page(), PagesWrapper::kListId);
    const HWND media = GetDlgItem(page(), GMediaTypeWrapper::kComboId);
    const HWND source = GetDlgItem(page(), GMarbonisPaperTrayWrapper::kComboId);
    ASSERT_TRUE(IsWindowVisible(list) && IsWindowEnabled(list));
    ASSERT_TRUE(IsWindowVisible(media) && IsWindowEnabled(media));
    ASSERT_TRUE(IsWindowVisible(source) && IsWindowEnabled(source));
    EXPECT_EQ(windowText(GetDlgItem(page(), GMediaTypeWrapper::kLabelId)), "R&odzaj:");
    EXPECT_EQ(windowText(GetDlgItem(page(), GMarbonisPaperTrayWrapper::kLabelId)), "\x8F&r\xF3"
                                                                                   "d\xB3o:");

    const Raster picture = renderWindow(page());
    EXPECT_TRUE(renderWindowToPng(page(), (uiPictureFolder() / "paper-page-parts.png").string()));
    // The tick column of each item: black pixels of the tick in items 0 and 1 only (front
    // cover, first page).
    RECT at;
    GetWindowRect(list, &at);
    RECT origin;
    GetWindowRect(page(), &origin);
    const int left = at.left - origin.left + 2;
    const int top = at.top - origin.top + 2;
    std::vector<bool> ticked;
    for (int item = 0; item < 5; ++item) {
        int black = 0;
        for (int y = 0; y < PagesWrapper::kItemHeight; ++y) {
            for (int x = 0; x < 12; ++x) {
                black += picture.pixel(INT16(left + x), INT16(top + item * 15 + y)) == 0 ? 1 : 0;
            }
        }
        ticked.push_back(black > 10);
    }
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, false, false, false}));
}

} // namespace
