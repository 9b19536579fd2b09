// The page-part list: the parts in display order with their indices as item data, the ticks
// of the parts whose paper differs, the covers switched off while all pages use one paper,
// the drawing of an item and the choice of a part.
#include "foundation/SettingIds.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/MessageRecords.h"
#include "tests/ui/PaperPartsPage.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Pages = GMarbonisFirstOtherAndCoverPagesFeature;
using PagesWrapper = GMarbonisFirstOtherAndCoverPagesWrapper;

// Adds nothing to the page fixture; it only gives these tests a suite name of their own.
class PagePartListTest : public PaperPartsPage {};

TEST_F(PagePartListTest, TheChoiceIsMadeWithTheFeatureAndTheNamesMapToParts) {
    // The entry must be missing here, so that the 0 read after the next line can only come from
    // the feature's constructor.
    EXPECT_EQ(guardian().findUIStateEntry(kPagePartChoiceId), nullptr);
    Pages pages(guardian());
    EXPECT_EQ(valueOf(kPagePartChoiceId), 0) << "created with the first page";
    // The name ids stand in display order. Through the table below they give the parts 3, 0, 1, 4,
    // 2, the order the list box test expects as item data.
    EXPECT_EQ(std::vector<std::int32_t>(Pages::partNameIds().begin(), Pages::partNameIds().end()),
              (std::vector<std::int32_t>{12054, 12051, 12052, 12057, 12053}));
    // The last two rows are ids without a part; they fall back to part 0, the first page.
    const std::vector<std::pair<std::int32_t, std::int16_t>> names{
        {12051, 0}, {12052, 1}, {12053, 2}, {12054, 3}, {12057, 4}, {12055, 0}, {-1, 0}};
    for (const auto& [nameId, part] : names) {
        EXPECT_EQ(Pages::partOfNameId(nameId), part) << nameId;
    }
    // State 2 hides the list and state 0 leaves it usable. It depends on the first-page setting at
    // the time of the call, so the same object answers 0 after the write.
    EXPECT_EQ(pages.uiState(), 2) << "one paper for all pages";
    write(kDifferentFirstPageId, 1);
    EXPECT_EQ(pages.uiState(), 0);
    EXPECT_TRUE(pages.setValue(4));
    EXPECT_EQ(pages.value(), 4);
}

TEST_F(PagePartListTest, APartIsDifferentByItsTrayMediaOrCoverSetting) {
    struct Case {
        // Part 0 is different whatever the settings say; parts 1 and 4 go by tray and media, parts
        // 2 and 3 by their cover setting alone. Numbers outside 0 to 4 are never different here.
        std::int16_t part;
        // Part 1 is compared with the first page, part 4 with the other pages. So trays 7/1/1
        // leave part 4 equal, though the first page uses 7. A tray of 19 counts as no difference
        // from the page compared with.
        std::int16_t firstTray, otherTray, lastTray;
        // Media names are compared exactly, by case and by full length: "plain" and "Plai" both
        // differ from "Plain". A different name is enough even when the tray is 19.
        const char *firstMedia, *otherMedia, *lastMedia;
        std::int16_t backCover, frontCover;
        std::int16_t different;
    };
    const Case cases[] = {
        {0, 7, 7, 7, "", "", "", 0, 0, 1},
        {1, 15, 19, 7, "", "Letterhead", "", 0, 0, 1},
        {1, 15, 19, 7, "", "", "", 0, 0, 0},
        {1, 15, 15, 7, "", "", "", 0, 0, 0},
        {1, 15, 1, 7, "", "", "", 0, 0, 1},
        {1, 15, 15, 7, "Plain", "Plain", "", 0, 0, 0},
        {1, 15, 15, 7, "Plain", "plain", "", 0, 0, 1},
        {1, 15, 15, 7, "Plain", "Plai", "", 0, 0, 1},
        {4, 7, 1, 1, "", "", "", 0, 0, 0},
        {4, 7, 1, 19, "", "Bond", "Bond", 0, 0, 0},
        {4, 7, 1, 15, "", "", "", 0, 0, 1},
        {4, 7, 1, 1, "", "", "Labels", 0, 0, 1},
        {2, 15, 15, 15, "", "", "", 0, 0, 0},
        {2, 15, 15, 15, "", "", "", 2, 0, 1},
        {3, 15, 15, 15, "", "", "", 0, 0, 0},
        {3, 15, 15, 15, "", "", "", 0, 1, 1},
        {5, 15, 1, 4, "", "Bond", "", 1, 1, 0},
        {-1, 15, 1, 4, "", "Bond", "", 1, 1, 0},
    };
    Pages pages(guardian());
    // Each row writes all eight settings, so nothing is carried over from the row before. The
    // feature is made once and has to read the settings anew in each call.
    for (const Case& c : cases) {
        write(kPaperSourceId, c.firstTray);
        write(kOtherSourceId, c.otherTray);
        write(kLastPageSourceId, c.lastTray);
        writeText(kMediaTypeNameId, c.firstMedia);
        writeText(kOtherMediaTypeId, c.otherMedia);
        writeText(kLastPageMediaTypeId, c.lastMedia);
        write(kBackCoverChoiceId, c.backCover);
        write(kFrontCoverOnId, c.frontCover);
        EXPECT_EQ(pages.isPartDifferent(c.part), c.different)
            << "part " << c.part << " trays " << c.firstTray << "/" << c.otherTray << "/"
            << c.lastTray << " media '" << c.firstMedia << "'/'" << c.otherMedia << "'/'"
            << c.lastMedia << "'";
    }
}

TEST_F(PagePartListTest, TheChangeTestWatchesItsTenKeys) {
    Pages pages(guardian());
    // Starts a batch without changes; otherwise writes made while the page was set up could
    // already count as a change.
    newBatch();
    EXPECT_FALSE(pages.wasChanged());
    write(kLastChosenSourceId, 1);
    write(kBackCoverSourceId, 1);
    EXPECT_FALSE(pages.wasChanged()) << "not watched";
    for (const std::int32_t key : {kDifferentFirstPageId, kPaperSourceId, kOtherSourceId,
                                   kLastPageSourceId, kBackCoverChoiceId, kFrontCoverOnId}) {
        // A new batch for each key, or the change of the key before would still be reported and
        // hide a key that is not watched.
        newBatch();
        write(key, 1);
        EXPECT_TRUE(pages.wasChanged()) << key;
    }
    for (const std::int32_t key : {kMediaTypeNameId, kOtherMediaTypeId, kLastPageMediaTypeId}) {
        newBatch();
        writeText(key, "Bond");
        EXPECT_TRUE(pages.wasChanged()) << key;
    }
    newBatch();
    // The tenth key is the part choice itself, written through the feature as the list does it.
    pages.setValue(2);
    EXPECT_TRUE(pages.wasChanged());
}

TEST_F(PagePartListTest, TheListShowsThePartsInDisplayOrderAndSelectsTheCurrentOne) {
    set(kDifferentFirstPageId, 1);
    set(kFrontCoverOnId, 2);
    // The part must be chosen before the dialog is set, because filling the list also selects the
    // current part.
    choosePart(4);
    PagesWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const GDlgItem list(page(), PagesWrapper::kListId);
    ASSERT_EQ(list.listGetCount(), 5);
    std::vector<std::string> names;
    std::vector<LONG> data;
    for (WORD i = 0; i < 5; ++i) {
        std::string name;
        list.listItemText(i, name);
        names.push_back(name);
        data.push_back(list.listGetItemData(i));
    }
    // The literal is split after \xB3 because a hex escape takes in every hex digit that follows,
    // and the "ad" of "adka" would be read as two more.
    EXPECT_EQ(names, (std::vector<std::string>{"Ok\xB3"
                                               "adka przednia",
                                               "Pierwsza strona", "Inne strony", "Ostatnia strona",
                                               "Tylna strona"}));
    // The item data is the part number, not the position: the front cover, part 3, comes first and
    // the back cover, part 2, last.
    EXPECT_EQ(data, (std::vector<LONG>{3, 0, 1, 4, 2}));
    // Part 4 has position 3 in the order 3, 0, 1, 4, 2.
    EXPECT_EQ(list.listGetCurSel(), 3);
    EXPECT_EQ(valueOf(kFrontCoverOnId), 2) << "covers stay while the first page differs";

    // Clicking an item writes its part; no selection writes the first page.
    list.listSetCurSel(0);
    // In 16-bit Windows the high word of lParam carries the notification code and the low word the
    // control's window.
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, PagesWrapper::kListId,
                                LONG(DWORD(LBN_SELCHANGE) << 16 | list.window())),
              1);
    // Position 0 was selected, and its item data 3 is what gets stored.
    EXPECT_EQ(valueOf(kPagePartChoiceId), 3);
    // Another notification from the list, or the right one from another control, is left unhandled
    // and returns 0.
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, PagesWrapper::kListId, LONG(DWORD(2) << 16)), 0);
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, 11554, LONG(DWORD(LBN_SELCHANGE) << 16)), 0);
    list.listSetCurSel(WORD(-1));
    wrapper.readControls();
    EXPECT_EQ(valueOf(kPagePartChoiceId), 0);

    // A value no item has selects nothing in the refilled list.
    choosePart(7);
    // The list still gets its five items, but none carries 7 as its data, so no item is selected.
    wrapper.refresh(1);
    EXPECT_EQ(list.listGetCount(), 5);
    EXPECT_EQ(list.listGetCurSel(), LB_ERR);
}

TEST_F(PagePartListTest, FillingWithOnePaperForAllPagesSwitchesTheCoversOff) {
    set(kBackCoverChoiceId, 1);
    set(kBackCoverSourceId, 1);
    set(kFrontCoverOnId, 2);
    set(kFrontCoverSourceId, 15);
    // The first-page setting is not switched on here, so all pages share one paper. The covers
    // were given values beforehand so that the reset can be seen.
    PagesWrapper wrapper(guardian());
    wrapper.setDialog(page());
    // Filling the list writes settings: both cover choices go to 0 and both cover sources to 19,
    // whatever they were. Merely opening the page in this state therefore changes the sheet.
    EXPECT_EQ(valueOf(kBackCoverChoiceId), 0);
    EXPECT_EQ(valueOf(kBackCoverSourceId), 19);
    EXPECT_EQ(valueOf(kFrontCoverOnId), 0);
    EXPECT_EQ(valueOf(kFrontCoverSourceId), 19);
    wrapper.refresh(0);
    // The state 2 of the feature reaches the control as hidden and disabled together.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page(), PagesWrapper::kListId)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page(), PagesWrapper::kListId)));
}

// The reset of a cover's source depends on its choice setting being there. With both choices
// removed, the sources keep their 1 and 15 and do not become 19.
TEST_F(PagePartListTest, ACoverWithoutItsSettingIsLeftAlone) {
    remove(kBackCoverChoiceId);
    remove(kFrontCoverOnId);
    set(kBackCoverSourceId, 1);
    set(kFrontCoverSourceId, 15);
    PagesWrapper wrapper(guardian());
    wrapper.setDialog(page());
    EXPECT_EQ(valueOf(kBackCoverSourceId), 1);
    EXPECT_EQ(valueOf(kFrontCoverSourceId), 15);
}

TEST_F(PagePartListTest, AnItemIsDrawnWithItsTickTextAndColours) {
    set(kDifferentFirstPageId, 1);
    PagesWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const GDlgItem list(page(), PagesWrapper::kListId);
    // A long item: read at its own length, drawn to 63 characters.
    const std::string longName(100, 'x');
    // Becomes item 5, after the five parts, and carries the data of part 1, so it is judged like
    // the other pages.
    list.listAddStringWithData(longName, 1);

    std::array<BYTE, kMeasureItemSize> question =
        measureItemBytes(MeasureItem{ODT_LISTBOX, PagesWrapper::kListId, 0, 80, 13, 0});
    {
        // Gives the handler an lParam through which it can reach the bytes. It has to live until
        // the height has been read back from the record.
        ScopedFarReference reference(question.data(), kMeasureItemKind, question.size());
        // The return value stays 0; the answer is the height the handler writes into the record.
        EXPECT_EQ(wrapper.onMessage(WM_MEASUREITEM, PagesWrapper::kListId, reference.lParam()), 0);
        EXPECT_EQ(measureItemOf(reference.lParam())->itemHeight, 15u);
    }

    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(dc, 700, 15);
    const HGDIOBJ old = SelectObject(dc, canvas);
    // Sends one WM_DRAWITEM as the list box would. The record is packed into its byte layout
    // first, and the reference lasts just for the call. The data argument is the part number that
    // decides on the tick, so it must fit the item.
    const auto draw = [&](UINT item, UINT action, UINT state, DWORD data) {
        DrawItem record;
        record.controlType = ODT_LISTBOX;
        record.controlId = PagesWrapper::kListId;
        record.itemId = item;
        record.itemAction = action;
        record.itemState = state;
        record.item = list.window();
        record.dc = dc;
        // The same size as the bitmap, so the 700 and 15 in the logged calls are the right and
        // bottom edges of the item.
        record.rectangle = RECT{0, 0, 700, 15};
        record.itemData = data;
        std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(record);
        ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
        return wrapper.onMessage(WM_DRAWITEM, PagesWrapper::kListId, reference.lParam());
    };
    // Counts log entries equal to the whole text, so a call with other coordinates is not counted.
    const auto countOf = [](const std::string& call) {
        return std::count(dcLog().begin(), dcLog().end(), call);
    };
    // A log entry names the call, then the device context, then the arguments, as in "Rectangle
    // <dc> 15 0 700 15".
    const std::string at = std::to_string(dc) + " ";
    // The first page is always ticked: the background leaves the tick column out, the tick is
    // copied there, the text in the highlight-text colour from x = 15.
    setDCLogging(true);
    // Item 1 is the first page, part 0.
    EXPECT_EQ(draw(1, ODA_DRAWENTIRE, ODS_SELECTED, 0), 0);
    EXPECT_EQ(countOf("Rectangle " + at + "15 0 700 15"), 1);
    EXPECT_EQ(GetPixel(dc, 300, 5), GetSysColor(COLOR_HIGHLIGHT));
    int tick = 0;
    // The tick is looked for in a 12 by 12 square. More than 10 black pixels are asked for, not an
    // exact picture, so a small change of its shape does not break the test.
    for (INT16 y = 0; y < 12; ++y) {
        for (INT16 x = 0; x < 12; ++x) {
            tick += GetPixel(dc, x, y) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(tick, 10) << "the tick's black";
    int text = 0;
    for (INT16 y = 0; y < 15; ++y) {
        // Starts at 15, where the text column begins, so that no pixel of the tick is counted as
        // text.
        for (INT16 x = 15; x < 120; ++x) {
            text += GetPixel(dc, x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 20) << "Pierwsza strona";
    // rfind with position 0 matches at the start only, so this counts calls by name whatever their
    // arguments; one copy means one tick.
    EXPECT_EQ(std::count_if(dcLog().begin(), dcLog().end(),
                            [](const std::string& call) { return call.rfind("BitBlt", 0) == 0; }),
              1);
    EXPECT_EQ(
        std::count_if(dcLog().begin(), dcLog().end(),
                      [](const std::string& call) { return call.rfind("DrawFocusRect", 0) == 0; }),
        0);
    // Other pages equal to the first: no tick, the window colour from the left.
    EXPECT_EQ(draw(2, ODA_SELECT, 0, 1), 0);
    // Without a tick the background has to cover the tick column too, or a tick drawn there
    // earlier would stay visible.
    EXPECT_EQ(countOf("Rectangle " + at + "0 0 700 15"), 1);
    EXPECT_EQ(GetPixel(dc, 3, 5), GetSysColor(COLOR_WINDOW));
    // Focus changes and item -1 draw nothing.
    const std::size_t calls = dcLog().size();
    // Action 4 is neither ODA_DRAWENTIRE nor ODA_SELECT, the two that draw.
    EXPECT_EQ(draw(2, 4, 0, 1), 0);
    // 0xFFFF is -1 in 16 bits, the item number a list box sends when it has no items.
    EXPECT_EQ(draw(0xFFFF, ODA_DRAWENTIRE, 0, 1), 0);
    // No record was registered under this value, so the handler must return without drawing.
    EXPECT_EQ(wrapper.onMessage(WM_DRAWITEM, PagesWrapper::kListId, 0x12345678), 0);
    EXPECT_EQ(dcLog().size(), calls);
    setDCLogging(false);

    // The long item: its first 63 characters reach no further than they are wide.
    EXPECT_EQ(draw(5, ODA_DRAWENTIRE, 0, 1), 0);
    // Ends as the rightmost column that holds a pixel in the text colour.
    int right = 0;
    for (INT16 y = 0; y < 15; ++y) {
        for (INT16 x = 15; x < 700; ++x) {
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) {
                right = std::max<int>(right, x);
            }
        }
    }
    // GetTextExtent returns the width in the low word and the height in the high word.
    const int width63 = int(GetTextExtent(dc, longName.data(), 63) & 0xFFFF);
    const int width62 = int(GetTextExtent(dc, longName.data(), 62) & 0xFFFF);
    // The text starts at x = 15, so its last pixel must fall within the 63rd character: left of 15
    // + width63, yet not before 15 + width62. All characters are the same, so a cut one character
    // earlier or later would land outside these bounds.
    EXPECT_LT(right, 15 + width63);
    EXPECT_GE(right, 15 + width62);
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a device context. The created context is deleted, the one from GetDC released.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

} // namespace
