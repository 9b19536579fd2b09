// The page preview's control: what a refresh reads and when it repaints, the clicks, the right
// click, the cursor over the paper, and a control too small for a picture.
#include "dialogs/GPreviewWrapper.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/PngWriter.h"
#include "tests/ui/OptionPageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace platform;

namespace {

// The control on the page that all tests here paint, click and point at; 901 is its help topic,
// and {0, 0} ends the table.
constexpr INT16 kPreviewId = 1070;
const GWrapper::ControlEntry kPreviewControls[] = {{kPreviewId, 901}, {0, 0}};

// One square resolution, 600 dots per inch, in the device data.
void useResolution600(MPersistent& deviceData) {
    // Takes the device data as an argument because one test brings a second sheet of its own. The
    // old list is detached and deleted first, which does nothing when there is none.
    delete deviceData.removeById(kResolutionListId);
    auto* resolutions = new GAttributeComposite(kResolutionListId);
    auto* entry = new GAttributeComposite(kResolutionId);
    entry->insert(new GValueAttribute(600, kXResolutionId));
    entry->insert(new GValueAttribute(600, kYResolutionId));
    resolutions->insert(entry);
    deviceData.insert(resolutions);
}

class PreviewWrapperTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        // The resolution is put in place before the page opens, so whatever the page reads while
        // opening already finds 600 dots per inch.
        useResolution600(sheet.deviceData());
        openPage(6000);
    }
    // Ties a new wrapper to the open page and forces a refresh, which fills values(). Settings
    // therefore have to be written before this call, or be followed by another refresh. The
    // guardian is a parameter so that a wrapper on another sheet can use the same page window.
    std::unique_ptr<GPreviewWrapper> attach(GGuardian& guardian) {
        auto wrapper =
            std::make_unique<GPreviewWrapper>(new GPreviewFeature(guardian), kPreviewControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
        return wrapper;
    }
    // Paints the control as a square of the side on a bitmap of its own; the picture is kept
    // in `picture`, and written as NAME.png into the folder PD_WRITE_PREVIEW_PICTURES names
    // when it is set, for a person to look at.
    void paint(GPreviewWrapper& wrapper, INT16 side, const char* name = nullptr) {
        const HDC screen = GetDC(0);
        const HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's context, not from the new memory context: that one still holds a
        // one-pixel monochrome bitmap, and a bitmap compatible with it would have no colours.
        const HBITMAP canvas = CreateCompatibleBitmap(screen, side, side);
        const HGDIOBJ old = SelectObject(dc, canvas);
        DrawItem item;
        item.controlId = kPreviewId;
        item.itemAction = ODA_DRAWENTIRE;
        item.dc = dc;
        // The picture is sized by this rectangle, so a test can choose a side without resizing the
        // real control.
        item.rectangle = RECT{0, 0, side, side};
        wrapper.paint(item);
        // Copies the pixels while the bitmap exists; tests read the copy after everything here is
        // released.
        picture = *bitmapRaster(canvas);
        const char* folder = std::getenv("PD_WRITE_PREVIEW_PICTURES");
        if (folder != nullptr && name != nullptr) {
            writePng(std::string(folder) + "/" + name + ".png", picture);
        }
        // A bitmap must not be deleted while it is selected, so the old one goes back first, then
        // bitmap, memory context and screen context are given up.
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        ReleaseDC(0, screen);
    }
    // The cursor over the control's client point.
    void pointAt(INT16 x, INT16 y) {
        POINT point{x, y};
        // SetCursorPos wants screen coordinates. Since paint() starts its square at 0, 0, its
        // device points can be passed here as client points.
        ClientToScreen(GetDlgItem(page_, kPreviewId), &point);
        SetCursorPos(point.x, point.y);
    }
    // From the call log: the paper, then each page's white face (a rectangle drawn with a white
    // brush made for it just before).
    static std::vector<RECT> paperAndFaces() {
        std::vector<RECT> drawn;
        // No log line is expected to end in this word, so nothing counts as a face before the
        // first white brush is made.
        std::string whiteBrush = "none";
        std::string previous;
        for (const std::string& line : dcLog()) {
            RECT r;
            int dc = 0;
            int brush = 0;
            if (std::sscanf(line.c_str(), "CreateSolidBrush FFFFFF = %d", &brush) == 1) {
                // The leading blank makes the match cover the whole handle: a line ending in 112
                // is not taken for brush 12.
                whiteBrush = " " + std::to_string(brush);
            }
            // The first rectangle in the log is taken as the paper whatever its brush is; the ones
            // after it need the white brush.
            const bool paper = drawn.empty();
            // True when the line just before ends in the white brush's handle. The size test comes
            // first because the unsigned subtraction would wrap on a shorter line. The box of the
            // size text is drawn with another brush and so is not counted.
            const bool face = previous.size() > whiteBrush.size() &&
                              previous.compare(previous.size() - whiteBrush.size(),
                                               whiteBrush.size(), whiteBrush) == 0;
            // All five numbers must be read; other log lines fail here, even while the paper is
            // still awaited.
            if ((paper || face) && std::sscanf(line.c_str(), "Rectangle %d %hd %hd %hd %hd", &dc,
                                               &r.left, &r.top, &r.right, &r.bottom) == 5) {
                drawn.push_back(r);
            }
            // Updated for each line, rectangle or not, so the brush has to be named directly
            // before the rectangle it fills.
            previous = line;
        }
        return drawn;
    }
    // Replaces the whole layout group, with the page order fixed at 0.
    void setPagesPerSheet(std::int16_t pages, std::int16_t borders) {
        delete sheet.settings().removeById(kNUpId);
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(pages, kPagesPerSheetId));
        group->insert(new GValueAttribute(borders, kDrawBordersId));
        group->insert(new GValueAttribute(0, kPageOrderId));
        sheet.settings().insert(group);
    }
    Raster picture;
    std::vector<std::string> logged(const std::string& start) {
        std::vector<std::string> lines;
        for (const std::string& line : windowLog()) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (line.rfind(start, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(PreviewWrapperTest, AClickOnThePaperTurnsItAndSwapsTheBinding) {
    setSetting(kOrientationId, 180);
    setSetting(kDuplexId, 1);
    const auto preview = attach(sheet.guardian());
    EXPECT_EQ(preview->values().orientation, 180);
    // The wrapper answers 1 for a notification it has used. The click takes the same path as the
    // model's turn: 180 becomes 90 and the binding goes from 1 to 2.
    EXPECT_EQ(notifyCommand(*preview, kPreviewId, BN_CLICKED), 1);
    EXPECT_EQ(setting(kOrientationId), 90);
    EXPECT_EQ(setting(kDuplexId), 2);
    EXPECT_EQ(notifyCommand(*preview, kPreviewId, 5), 0) << "another notification";

    // The right click leaves the paper alone and switches the size text off, in the UI state.
    EXPECT_EQ(preview->onMessage(WM_CONTEXTMENU, 0, 0), 1);
    EXPECT_EQ(sheet.guardian().uiStateAccessor().getIntOr(kPreviewSizeTextId, -1), 0);
}

TEST_F(PreviewWrapperTest, OneChangedKeyRepaints) {
    setSetting(kBindingId, 0);
    const auto preview = attach(sheet.guardian());
    sheet.guardian().beginChanges(page_);
    // An unforced refresh inside the batch answers 0 as long as no setting the picture uses has
    // changed.
    EXPECT_EQ(preview->refresh(0), 0);
    // Attaching may have logged repaints already, so the test counts from here.
    const std::size_t before = logged("InvalidateRect").size();
    sheet.guardian().settingsAccessor().setInt(kBindingId, 1);
    EXPECT_EQ(preview->refresh(0), 1);
    const std::vector<std::string> invalidated = logged("InvalidateRect");
    // One more line than before: a single changed key leads to a single repaint of the control.
    ASSERT_EQ(invalidated.size(), before + 1);
    EXPECT_EQ(invalidated.back(),
              "InvalidateRect " + std::to_string(GetDlgItem(page_, kPreviewId)) + " all 0");
    EXPECT_EQ(preview->values().cornerMarkB, 1);
    sheet.guardian().endChanges();
}

TEST_F(PreviewWrapperTest, TheFoldingAccessoryDrawsCornerMarkA) {
    sheet.settings().insert(new GStringAttribute("QXACC-03", kBinDeviceNameId));
    setSetting(kBookletAtOptionalBinsId, 1);
    setSetting(kStaplingId, 0);
    const auto preview = attach(sheet.guardian());
    EXPECT_EQ(preview->values().outputAccessory, 0);
    EXPECT_EQ(preview->values().foldingAccessory, 1);
    // Stapling is 0, yet the mark is on, because the folding accessory switches it on by itself.
    // That accessory is recognised by its part name together with the optional bins, and it is not
    // an output accessory.
    EXPECT_EQ(preview->values().cornerMarkA, 1);
}

TEST_F(PreviewWrapperTest, ThePaperLiesInTheMiddleOfTheSquare) {
    const auto preview = attach(sheet.guardian());
    paint(*preview, 95);
    const GPreviewFeature::PaperSize paper = preview->values().paperSize;
    const GPreviewFeature::PaperSize largest = preview->preview().largestCustomSize();
    // The scale allows for the largest custom paper as well as for the current one, in either
    // direction.
    const std::int32_t m = std::max({paper.width, paper.height, largest.width, largest.height});
    // The division drops its rest and 1 is added, so a pixel stands for m / 80 + 1 units and the
    // longest side always takes less than 80 of the 95 pixels. With m = 6600 that is 83 units to a
    // pixel.
    EXPECT_EQ(preview->extent(), 95 * (m / 80 + 1));
    // Centred in the square by halving what is left over (an odd rest widens the paper by one).
    const auto ext = static_cast<INT16>(preview->extent());
    // With a paper of 5100 x 6600 and an extent of 7885, e1 is 2785 / 2 = 1392 and e2 is 1285 / 2
    // = 642. The right edge 7885 - 1392 = 6493 makes the sheet 5101 wide, one more than the paper.
    const auto e1 = static_cast<INT16>((ext - paper.width) / 2);
    const auto e2 = static_cast<INT16>((ext - paper.height) / 2);
    EXPECT_EQ(preview->sheetRectangle(),
              (RECT{e1, e2, static_cast<INT16>(ext - e1), static_cast<INT16>(ext - e2)}));
    EXPECT_EQ(preview->paperRectangle(), preview->sheetRectangle()) << "no fit to paper";
    const RECT& device = preview->paperDeviceRectangle();
    EXPECT_GT(device.left, 0);
    EXPECT_LT(device.right, 95);
    EXPECT_LT(device.left, device.right);

    // The middle of the paper in pixels. This needs the paint above, which is what sets the device
    // rectangle.
    pointAt(static_cast<INT16>((device.left + device.right) / 2),
            static_cast<INT16>((device.top + device.bottom) / 2));
    EXPECT_EQ(preview->onMessage(WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(logged("SetCursor").back(),
              "SetCursor " +
                  std::to_string(LoadCursor(resourceInstance(), GPreviewWrapper::kCursorId)));
    // A dialog gives its real answer through DWL_MSGRESULT; the 1 there tells the system that the
    // cursor has been set and must not be replaced by the default.
    EXPECT_EQ(GetWindowLong(page_, DWL_MSGRESULT), 1);
    // This corner lies beside the paper, whose left edge is at about pixel 17 and whose top is at
    // about pixel 8, so the arrow comes back.
    pointAt(1, 1);
    preview->onMessage(WM_SETCURSOR, 0, 0);
    EXPECT_EQ(logged("SetCursor").back(), "SetCursor " + std::to_string(LoadCursor(0, IDC_ARROW)));
}

TEST_F(PreviewWrapperTest, ASmallControlShowsOnlyItsFace) {
    const auto preview = attach(sheet.guardian());
    // Twelve pixels are too few for a picture. The extent stays 0 and the device rectangle empty,
    // so code that divides by the extent or tests the cursor against the paper has to expect these
    // values.
    paint(*preview, 12);
    EXPECT_EQ(preview->extent(), 0);
    EXPECT_EQ(preview->paperDeviceRectangle(), RECT{});
}

TEST_F(PreviewWrapperTest, OnAReadOnlySheetClicksDoNothingAndTheCursorStays) {
    // A second sheet, made with the argument 1, stands beside the fixture's own. The wrapper works
    // on its guardian but sits on the fixture's page window, so it needs its own resolution list
    // too.
    SheetFixture readOnly(1);
    useResolution600(readOnly.deviceData());
    const auto preview = attach(readOnly.guardian());
    paint(*preview, 95);
    // The answer 0 says that the click was not used, and the orientation below is still 0.
    EXPECT_EQ(notifyCommand(*preview, kPreviewId, BN_CLICKED), 0);
    EXPECT_EQ(readOnly.guardian().settingsAccessor().getIntOr(kOrientationId, -1), 0);
    const RECT& device = preview->paperDeviceRectangle();
    pointAt(static_cast<INT16>((device.left + device.right) / 2),
            static_cast<INT16>((device.top + device.bottom) / 2));
    // Comparing counts rather than the last line is what shows that no cursor call was made at
    // all.
    const std::size_t before = logged("SetCursor").size();
    preview->onMessage(WM_SETCURSOR, 0, 0);
    EXPECT_EQ(logged("SetCursor").size(), before) << "over the paper: left as it is";
}

// The sample's paper 1 at 600 dots per inch is 5100 x 6600 dots and it has no largest custom
// size: a 95-pixel control shows ext = 95 x (6600 / 80 + 1) = 7885 logical units, 83 to a
// pixel. Portrait sheet (1392, 642, 6493, 7243), landscape (642, 1392, 7243, 6493); the gap is
// (5101 + 6601) / 28 = 417. Cell sizes are rounded to whole pixels.
TEST_F(PreviewWrapperTest, PagesLaidOutOnTheSheet) {
    struct Case {
        std::int16_t pages;
        std::int16_t orientation;
        std::int16_t order;
        RECT first;
        // Left empty where the position of the second page is not checked; it shows the page
        // order.
        RECT second;
        std::size_t count;
    };
    // One page: 5100 units round to 61 pixels = 5063, and 6600 to 80 pixels = 6640, so the face
    // may end a little beyond the sheet. Two pages: the width is (6601 - 3 x 417) / 2 = 2675 and
    // the height 2675 x 129 / 100 = 3450, rounded to 2656 x 3486. The top is 1392 + (5101 - 3450)
    // / 2 = 2217, centred by the height before rounding. With four pages, order 0 runs right, 1
    // down, 2 starts at the right and runs left, and 3 starts at the right and runs down.
    for (const Case& c : {
             Case{1, 0, 0, {1392, 642, 6455, 7282}, {}, 1},
             Case{1, 90, 0, {642, 1392, 7282, 6455}, {}, 1},
             // Two pages lie turned: the sheet of the other orientation.
             Case{2, 0, 0, {1059, 2217, 3715, 5703}, {}, 2},
             Case{2, 90, 0, {2205, 1059, 5691, 3715}, {}, 2},
             // 2 x 2: ratio 129, cells 2075 x 2656 (from 2073 x 2675), spaces 318 and 417.
             Case{4, 0, 0, {1710, 1059, 3785, 3715}, {4103, 1059, 6178, 3715}, 4},
             Case{4, 0, 1, {1710, 1059, 3785, 3715}, {1710, 4132, 3785, 6788}, 4},
             Case{4, 0, 2, {4103, 1059, 6178, 3715}, {1710, 1059, 3785, 3715}, 4},
             Case{4, 0, 3, {4103, 1059, 6178, 3715}, {4103, 4132, 6178, 6788}, 4},
             Case{4, 90, 0, {1175, 1809, 3665, 3718}, {}, 4},
             Case{16, 0, 0, {1712, 1059, 2625, 2221}, {}, 16},
             Case{16, 90, 0, {1179, 1809, 2175, 2556}, {}, 16},
         }) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages at " + std::to_string(c.orientation) +
                     ", order " + std::to_string(c.order));
        delete sheet.settings().removeById(kNUpId);
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(c.pages, kPagesPerSheetId));
        group->insert(new GValueAttribute(0, kDrawBordersId));
        group->insert(new GValueAttribute(c.order, kPageOrderId));
        sheet.settings().insert(group);
        setSetting(kOrientationId, c.orientation);
        setSetting(kScaleId, 100);
        const auto preview = attach(sheet.guardian());
        // Logging brackets the paint alone, and the log is read before it is switched off. The
        // exact count below holds only because the log of an earlier case is not carried over.
        setDCLogging(true);
        paint(*preview, 95);
        const std::vector<RECT> drawn = paperAndFaces();
        setDCLogging(false);
        EXPECT_EQ(preview->extent(), 7885);
        // Stops before the elements are indexed; with at least the paper and one page, drawn[0]
        // and drawn[1] exist.
        ASSERT_EQ(drawn.size(), c.count + 1) << "the paper, then each page";
        EXPECT_EQ(drawn[0], preview->paperRectangle());
        EXPECT_EQ(drawn[1], c.first);
        if (c.second != RECT{}) {
            EXPECT_EQ(drawn[2], c.second);
        }
    }
}

TEST_F(PreviewWrapperTest, PreviewColours) {
    const auto preview = attach(sheet.guardian());
    EXPECT_EQ(preview->previewColor(100, 200, 50), RGB(100, 200, 50));
    setSetting(kEconomodeId, 1);
    // The colour setting was changed after attaching, so the wrapper needs this refresh to take it
    // in.
    preview->refresh(1);
    // Economy mode moves each component halfway to white and rounds up: (100 + 255) / 2 = 177.5
    // becomes 178, 200 becomes 228 and 50 becomes 153.
    EXPECT_EQ(preview->previewColor(100, 200, 50), RGB(178, 228, 153));
    setSetting(kNegativeImageId, 1);
    preview->refresh(1);
    // The negative of 100, 200, 50 is 155, 55, 205, and halfway to white that gives 205, 155, 230.
    // In the other order the result would be 77, 27, 102.
    EXPECT_EQ(preview->previewColor(100, 200, 50), RGB(205, 155, 230)) << "negative first";
}

TEST_F(PreviewWrapperTest, TextLinesAndTheSampleChartInGrey) {
    delete sheet.settings().removeById(kNUpId);
    auto* group = new GAttributeComposite(kNUpId);
    group->insert(new GValueAttribute(4, kPagesPerSheetId));
    group->insert(new GValueAttribute(1, kDrawBordersId));
    group->insert(new GValueAttribute(0, kPageOrderId));
    sheet.settings().insert(group);
    setSetting(kScaleId, 100);
    // Colour space 1 is one of the two values for which the samples are drawn in grey.
    setSetting(kColorSpaceId, 1);
    const auto preview = attach(sheet.guardian());
    setDCLogging(true);
    paint(*preview, 160);
    std::vector<std::string> brushes;
    int lines = 0;
    for (const std::string& line : dcLog()) {
        if (line.rfind("CreateSolidBrush", 0) == 0) {
            // The name and its blank take 17 characters; the six after them are the colour.
            brushes.push_back(line.substr(17, 6));
        }
        lines += line.rfind("LineTo", 0) == 0 ? 1 : 0;
    }
    setDCLogging(false);
    // More than twelve lines over four pages, that is, more than three to a page on average.
    EXPECT_GT(lines, 4 * 3) << "paragraphs on every page";
    const std::vector<std::string> bars = {"757575", "F3F3F3", "CCCCCC", "404040"};
    // The four greys must follow each other in this order with no other solid brush made in
    // between, so creating another brush while the bars are drawn would break this.
    EXPECT_NE(std::search(brushes.begin(), brushes.end(), bars.begin(), bars.end()), brushes.end())
        << "the chart's bars in grey, once";
}

TEST_F(PreviewWrapperTest, AnEnvelopeShowsItsAddressesWithoutAWhiteFace) {
    delete sheet.settings().removeById(kNUpId);
    auto* group = new GAttributeComposite(kNUpId);
    // Only the page count is given here; the group holds neither a border nor an order, so the
    // preview has to do without them.
    group->insert(new GValueAttribute(1, kPagesPerSheetId));
    sheet.settings().insert(group);
    setSetting(kScaleId, 100);
    setSetting(kPaperSizeId, 9);
    const auto preview = attach(sheet.guardian());
    // Checked first, because the counts below make sense only if paper 9 is taken for an envelope.
    ASSERT_EQ(preview->values().envelope, 1);
    setDCLogging(true);
    paint(*preview, 95);
    int lines = 0;
    int rectangles = 0;
    int whiteBrushes = 0;
    for (const std::string& line : dcLog()) {
        lines += line.rfind("LineTo", 0) == 0 ? 1 : 0;
        rectangles += line.rfind("Rectangle", 0) == 0 ? 1 : 0;
        whiteBrushes += line.rfind("CreateSolidBrush FFFFFF", 0) == 0 ? 1 : 0;
    }
    setDCLogging(false);
    EXPECT_EQ(lines, 3 + 4) << "three lines of the return address, four of the address";
    EXPECT_EQ(rectangles, 2) << "the paper and the size-text box only";
    // An ordinary page would make a white brush for its face; none at all proves that the face was
    // skipped, not merely hidden.
    EXPECT_EQ(whiteBrushes, 0);
}

// A booklet on 11x17 (6600 x 10200 dots): ext = 95 x (10200 / 80 + 1) = 12160, 128 to a
// pixel; the two pages lie turned on the sheet (980, 2780, 11180, 9380) without a gap, each half
// of it (5100 x 6600, rounded to 5120 x 6656), bound on the right: the right half first.
TEST_F(PreviewWrapperTest, ABookletOn11x17ShowsTwoTouchingHalves) {
    // The sample has no such paper, so a medium with the number 21 is added to the device's pool
    // before the preview reads it. The booklet paper below refers to that number.
    MPersistent* pool = findSetting(&sheet.deviceData(), kMediaPoolId);
    ASSERT_NE(pool, nullptr);
    pool->insert(new GMedia("11x17", {6600, 10200}, {6400, 10000}, {100, 100}, 0, 21, 600, 600,
                            kMediaId, 0, nullptr, nullptr));
    setSetting(kBookletId, 2);
    setSetting(kBookletPaperSizeId, 21);
    setSetting(kScaleId, 100);
    const auto preview = attach(sheet.guardian());
    setDCLogging(true);
    paint(*preview, 95);
    const std::vector<RECT> faces = paperAndFaces();
    setDCLogging(false);
    EXPECT_EQ(preview->extent(), 12160);
    EXPECT_EQ(preview->gap(), 0);
    // No layout was set to two pages; the booklet brings this about.
    EXPECT_EQ(preview->values().pagesPerSheet, 2);
    EXPECT_EQ(preview->sheetRectangle(), (RECT{980, 2780, 11180, 9380}));
    ASSERT_EQ(faces.size(), 3u) << "the paper and two pages";
    // The left half starts at 980 and is 5120 wide, so the right half starts at 6100. It ends at
    // 11220, 40 units past the sheet, because each half is rounded up to 40 whole pixels.
    EXPECT_EQ(faces[1], (RECT{6100, 2780, 11220, 9436}));
    EXPECT_EQ(faces[2], (RECT{980, 2780, 6100, 9436}));
}

TEST_F(PreviewWrapperTest, ThePictureShowsTheWhitePaperAndItsPages) {
    setSetting(kScaleId, 100);
    for (const std::int16_t pages : {1, 4}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        setPagesPerSheet(pages, 1);
        const auto preview = attach(sheet.guardian());
        paint(*preview, 160, pages == 1 ? "preview-1" : "preview-4");
        // The paper in device pixels: the logical rectangle over the extent, 160 pixels.
        const RECT paper = preview->paperRectangle();
        // Half the extent is added before dividing, so the result is rounded to the nearest pixel
        // instead of cut off.
        const auto pixel = [&](INT16 logical) {
            return INT16((logical * 160 + preview->extent() / 2) / preview->extent());
        };
        const INT16 left = pixel(paper.left);
        const INT16 top = pixel(paper.top);
        // Both probes keep two pixels away from the paper's edge, so a frame line or a rounding
        // step of one pixel does not decide the result. Row 80 is the middle of the square.
        EXPECT_EQ(picture.pixel(INT16(left - 2), 80), GetSysColor(COLOR_BTNFACE))
            << "the face beside the paper";
        EXPECT_EQ(picture.pixel(INT16(left + 2), INT16(top + 2)), 0xFFFFFFu) << "white paper";
    }
}

TEST_F(PreviewWrapperTest, AnInexactFitFramesThePageDottedAndTheTargetBlack) {
    MPersistent* pool = findSetting(&sheet.deviceData(), kMediaPoolId);
    ASSERT_NE(pool, nullptr);
    // A paper of 3000 x 4000 with the number 99. Its sides are as 3 to 4, while paper 1 has 5100
    // to 6600, so a page cannot fill both with one scale.
    pool->insert(new GMedia("small", {3000, 4000}, {2800, 3800}, {100, 100}, 0, 99, 600, 600,
                            kMediaId, 0, nullptr, nullptr));
    setSetting(kScaleId, 100);
    setSetting(kFitToSizeId, 1);
    // With the companion setting off, the page keeps its stored scale of 100, which the last check
    // in the loop confirms.
    setSetting(kFitCompanionId, 0);
    for (const std::int16_t target : {1, 99}) {
        SCOPED_TRACE("target paper " + std::to_string(target));
        setSetting(kSecondPaperSizeId, target);
        const auto preview = attach(sheet.guardian());
        setDCLogging(true);
        paint(*preview, 95);
        int dotted = 0;
        int clips = 0;
        for (const std::string& line : dcLog()) {
            // Dotted style, one pixel wide, in mid grey: the pen this test takes as the sign of
            // the page frame.
            dotted += line.rfind("CreatePen 2 1 808080", 0) == 0 ? 1 : 0;
            clips += line.rfind("SelectClipRgn", 0) == 0 ? 1 : 0;
        }
        setDCLogging(false);
        EXPECT_EQ(dotted, target == 1 ? 0 : 1) << "the dotted page frame only when inexact";
        // The count is 2 for both targets. The second call matters because a clip left in place
        // would cut off whatever is drawn afterwards.
        EXPECT_EQ(clips, 2) << "the page clipped, then the clip removed";
        EXPECT_EQ(preview->values().scale, 100) << "scale to fit is off";
    }
}

TEST_F(PreviewWrapperTest, AMirroredPictureIsTheFlippedOne) {
    setSetting(kScaleId, 100);
    setPagesPerSheet(4, 1);
    const auto plain = attach(sheet.guardian());
    paint(*plain, 95, "preview-4");
    // A copy, because the next paint overwrites picture.
    const Raster unmirrored = picture;
    setSetting(kMirrorImageId, 1);
    const auto mirrored = attach(sheet.guardian());
    // Counted after attaching and around the paint alone, so any bitmap or context the mirrored
    // drawing makes for itself has to be released again by its end.
    const std::size_t bitmaps = liveBitmapCount();
    const std::size_t contexts = liveContextCount();
    paint(*mirrored, 95, "preview-4-mirrored");
    EXPECT_EQ(liveBitmapCount(), bitmaps);
    EXPECT_EQ(liveContextCount(), contexts);
    // The paper in device pixels, and its columns exchanged about its middle.
    POINT paper[2] = {{mirrored->paperRectangle().left, mirrored->paperRectangle().top},
                      {mirrored->paperRectangle().right, mirrored->paperRectangle().bottom}};
    // The same rounding as the drawing, for a square of 95 pixels and an extent of 7885: 1392
    // becomes column 17 and 6493 column 78.
    const auto device = [](INT16 logical) { return INT16((logical * 95 + 7885 / 2) / 7885); };
    const INT16 left = device(paper[0].x);
    const INT16 right = device(paper[1].x);
    std::size_t differing = 0;
    // The size text is drawn after the turn, over the paper's foot in a small control.
    const INT16 bottom = std::min(device(paper[1].y), mirrored->sizeTextRectangle().top);
    for (INT16 y = device(paper[0].y); y < bottom; ++y) {
        for (INT16 x = left; x < right; ++x) {
            // Column x is compared with left + right - x, so 17 goes with 78 and 77 with 18.
            // Counting the differences, instead of checking each pixel, gives one failure with a
            // number and not thousands of lines.
            differing +=
                picture.pixel(x, y) != unmirrored.pixel(INT16(left + right - x), y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0u);
    // Only the paper is turned; a point near the corner of the control has to look the same in
    // both pictures.
    EXPECT_EQ(picture.pixel(2, 2), unmirrored.pixel(2, 2)) << "the face around stays";
}

TEST_F(PreviewWrapperTest, TheSizeTextBoxLiesBelowThePaperInsideTheControl) {
    setSetting(kScaleId, 100);
    const auto preview = attach(sheet.guardian());
    paint(*preview, 160, "preview-size-text");
    const RECT box = preview->sizeTextRectangle();
    const RECT paper = preview->paperDeviceRectangle();
    // The box keeps two pixels below the paper if there is room. Otherwise it moves up until its
    // bottom is flush with the control, which can bring it over the paper's foot.
    EXPECT_EQ(box.top, std::min(paper.bottom + 2, 160 - (box.bottom - box.top)))
        << "below the paper, or pushed up into the control";
    EXPECT_LE(box.bottom, 160) << "never below the client area";
    EXPECT_EQ((box.left + box.right) / 2, (paper.left + paper.right) / 2) << "centred";
    // One pixel in from the corner is past the frame and still clear of the text, so it shows the
    // box's background.
    EXPECT_EQ(picture.pixel(INT16(box.left + 1), INT16(box.top + 1)), GetSysColor(COLOR_INFOBK));
    bool text = false;
    // Scans the middle row for one black pixel, leaving out four pixels at each end so that the
    // frame cannot be taken for text.
    for (INT16 x = INT16(box.left + 4); x < box.right - 4; ++x) {
        text = text || picture.pixel(x, INT16((box.top + box.bottom) / 2)) == 0;
    }
    EXPECT_TRUE(text) << "the size in black on the info colour";
}

} // namespace
