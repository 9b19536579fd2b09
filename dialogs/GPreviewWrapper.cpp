/*
 * Draws the page preview into an owner-drawn control and turns clicks on it into setting changes.
 * On a draw message, paint reads the values afresh from the feature, sets a mapping in which paper
 * dots are logical units, places the sheet, and draws its cells, pages and marks. Later steps
 * depend on earlier ones: the sheet and paper rectangles come first, then the gap, margin and line
 * spacing, then the cells. The paper and size-text rectangles are kept in pixels, since the
 * cursor, click and focus code uses them between paints.
 */
#include "dialogs/GPreviewWrapper.h"

#include "platform/win16/DeviceContexts.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/UIHelpers.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr WORD kFocusAction = 4;
// The booklet papers whose halves touch: 11x17 and A3.
constexpr std::int16_t kTabloid = 21;
constexpr std::int16_t kA3 = 22;
constexpr std::size_t kControl = 0;
constexpr std::int16_t kReadOnlyBit = 1;

bool contains(const RECT& r, const POINT& p) {
    // The right and bottom edges do not belong to the rectangle, so an empty one contains no
    // point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

GPreviewWrapper::GPreviewWrapper(GPreviewFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GPreviewWrapper::~GPreviewWrapper() {
    // The wrapper owns the feature, so it must have been made with new and nobody else may delete
    // it.
    delete feature_;
}

void GPreviewWrapper::onAttached() {
    feature_->readResolution();
    // Until the first paint sets them, both rectangles are empty, so the cursor stays an arrow and
    // a click cannot hit the size text.
    paperDevice_ = RECT{};
    sizeText_ = RECT{};
    const GPreviewFeature::PaperSize largest = feature_->largestCustomSize();
    // The longer side of the largest custom paper sets the scale of every picture, so a small
    // paper looks small beside a large one.
    largestSize_ = std::max(largest.width, largest.height);
}

std::int16_t GPreviewWrapper::updateControls(std::int16_t) {
    GPreviewFeature& f = *feature_;
    Values& v = values_;
    v.pagesPerSheet = f.readKey266();
    v.grayscaleSamples = f.grayscaleSamples();
    v.econoMode = f.econoMode();
    v.negative = f.negativeImage();
    v.mirror = f.mirrorImage();
    v.cornerMarkA = f.cornerMarkA();
    v.cornerMarkB = f.cornerMarkB();
    v.envelope = f.isEnvelope();
    v.orientation = f.orientation();
    v.scale = f.scalePercent();
    v.border = f.pageBorder();
    v.duplexBinding = f.duplexBinding();
    v.watermarkFirstPageOnly = f.watermarkFirstPageOnly();
    v.resolution = f.resolution();
    v.fitToPaper = f.fitToPaper();
    v.bookletPaper = f.bookletPaper();
    v.scaleToFit = f.scaleToFit();
    v.outputAccessory = f.hasOutputAccessory();
    v.punch = f.punchOption();
    v.fold = f.foldOption();
    v.staple = f.stapleOption();
    v.foldingAccessory = 0;
    // The folding unit is asked only when the output accessory is absent, so the two are never
    // both 1. When it is present it also forces corner mark A, whatever the stapling setting says.
    if (v.outputAccessory == 0) {
        v.foldingAccessory = f.hasFoldingAccessory();
        if (v.foldingAccessory == 1) {
            v.cornerMarkA = 1;
        }
    }
    v.paperSize = f.paperSize();
    return 1;
}

std::int16_t GPreviewWrapper::refresh(std::int16_t force) {
    const std::int16_t changed = feature_->previewChanged();
    if (changed != 0 || force != 0) {
        updateControls(force);
        // The background is not erased, because paint fills the whole face itself and erasing
        // first would flicker.
        InvalidateRect(controlWindow(kControl), nullptr, FALSE16);
    }
    // A forced redraw without a changed setting still returns 0.
    return changed;
}

POINT GPreviewWrapper::cursorInControl() const {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(controlWindow(kControl), &point);
    return point;
}

void GPreviewWrapper::setPreviewCursor() {
    const POINT point = cursorInControl();
    if (contains(paperDevice_, point) || contains(sizeText_, point)) {
        if ((feature_->accessFlags() & kReadOnlyBit) == 0) {
            SetCursor(LoadCursor(resourceInstance(), kCursorId));
        }
        return;
    }
    SetCursor(LoadCursor(0, IDC_ARROW));
}

std::int16_t GPreviewWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_SETCURSOR:
        setPreviewCursor();
        // The dialog's answer to WM_SETCURSOR travels in DWL_MSGRESULT; the 1 keeps Windows from
        // putting its own cursor over the one just chosen.
        SetWindowLong(dialogWindow(), DWL_MSGRESULT, 1);
        return 1;
    case WM_DRAWITEM: {
        const std::optional<DrawItem> item = drawItemOf(lParam);
        if (!item || item->controlId != static_cast<UINT>(controlId(kControl))) {
            return 0;
        }
        const bool focused = (item->itemState & ODS_FOCUS) != 0;
        // A full draw paints the picture before the focus frame, since the frame is placed around
        // rectangles that paint computes. A change of focus alone adds only the frame, without a
        // new picture.
        if (item->itemAction == ODA_DRAWENTIRE) {
            paint(*item);
            if (focused) {
                drawFocus(*item);
            }
        } else if (item->itemAction == kFocusAction && focused) {
            drawFocus(*item);
        }
        return 0;
    }
    case WM_CONTEXTMENU:
        feature_->setSizeTextShown(feature_->showsSizeText() != 0 ? 0 : 1);
        return 1;
    case WM_COMMAND:
        // Three things must hold: the command comes from this control, its high word is a click,
        // and the feature is not read-only.
        if (wParam != static_cast<WORD>(controlId(kControl)) ||
            static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) != BN_CLICKED ||
            (feature_->accessFlags() & kReadOnlyBit) != 0) {
            return 0;
        }
        // A click that misses the size text turns the orientation, wherever on the control it
        // falls.
        if (contains(sizeText_, cursorInControl())) {
            feature_->toggleSizeUnits();
        } else {
            feature_->toggleOrientation();
        }
        return 1;
    default:
        return 0;
    }
}

void GPreviewWrapper::drawFocus(const DrawItem& item) {
    // All values here are pixels. This works after paint because drawSizeText has put the device
    // context back to MM_TEXT.
    RECT r{static_cast<INT16>(paperDevice_.left - 8), static_cast<INT16>(paperDevice_.top - 8),
           static_cast<INT16>(paperDevice_.right + 8),
           static_cast<INT16>(paperDevice_.bottom + 20)};
    // A size text wider than the paper widens the frame on both sides by the same amount, which
    // keeps it centred. With the paper's left at 50 and the text's at 30, r.left is 42, wider is
    // 12, and the frame runs from 30 before its last two pixels.
    if (sizeText_.left < r.left) {
        const INT16 wider = static_cast<INT16>(r.left - sizeText_.left);
        r.left = static_cast<INT16>(r.left - wider);
        r.right = static_cast<INT16>(r.right + wider);
    }
    r.left = static_cast<INT16>(r.left - 2);
    r.right = static_cast<INT16>(r.right + 2);
    // The frame ends below the size text, which may sit lower than the paper.
    r.bottom = static_cast<INT16>(sizeText_.bottom + 2);
    RECT client;
    GetClientRect(controlWindow(kControl), &client);
    // The frame is cut to the client area so that all four of its sides stay visible.
    r.left = std::max(r.left, client.left);
    r.top = std::max(r.top, client.top);
    r.right = std::min(r.right, client.right);
    r.bottom = std::min(r.bottom, client.bottom);
    DrawFocusRect(item.dc, &r);
}

void GPreviewWrapper::paint(const DrawItem& item) {
    paintContext_ = item.dc;
    HDC dc = item.dc;
    // Everything is read again on each paint, so the changes made below to the page count, paper
    // size and scale last for this picture only.
    updateControls(0);
    GPreviewFeature::PaperSize size = values_.paperSize;
    if (values_.bookletPaper != 0) {
        size = feature_->paperSizeOf(values_.bookletPaper);
        values_.paperSize = size;
        // A booklet always shows two pages on its own paper, whatever the pages-per-sheet setting
        // holds.
        values_.pagesPerSheet = 2;
    }
    item_ = item.rectangle;
    RECT face = item.rectangle;
    const auto side =
        static_cast<std::uint32_t>(std::min<INT16>(item.rectangle.right, item.rectangle.bottom));
    const auto largest = static_cast<std::uint32_t>(
        std::max({size.width, size.height, largestSize_, std::int32_t{0}}));
    // A control too small for the picture shows only its face.
    if (side <= 15 || size.width <= 0 || size.height <= 0) {
        fillButtonFace(dc, face);
        return;
    }
    // Chooses whole logical units per pixel so that the largest paper leaves at least 15 pixels
    // free. With a side of 115 and a largest length of 6600, 6600 / 100 + 1 gives 67 units a pixel
    // and an extent of 115 * 67 = 7705; 6600 units then take about 98 pixels.
    extent_ = static_cast<std::int32_t>(side * (largest / (side - 15) + 1));
    // A mirrored picture is drawn off screen, turned, and copied to the control at once.
    HDC memory = 0;
    HBITMAP canvas = 0;
    HGDIOBJ oldBitmap = 0;
    if (values_.mirror != 0) {
        memory = CreateCompatibleDC(item.dc);
        canvas = CreateCompatibleBitmap(item.dc, item.rectangle.right - item.rectangle.left,
                                        item.rectangle.bottom - item.rectangle.top);
        oldBitmap = SelectObject(memory, canvas);
        dc = memory;
    }
    // Both contexts get the same mapping, so the corners computed for one are right for the other
    // and the final copy needs no scaling.
    for (const HDC mapped : {item.dc, memory}) {
        if (mapped != 0) {
            SetMapMode(mapped, MM_ISOTROPIC);
            SetWindowExt(mapped, static_cast<INT16>(extent_), static_cast<INT16>(extent_));
            SetViewportExt(mapped, item.rectangle.right, item.rectangle.bottom);
        }
    }
    fillButtonFace(dc, face);

    std::int32_t lo = std::min(size.width, size.height);
    std::int32_t hi = std::max(size.width, size.height);
    std::int32_t lo2 = lo;
    std::int32_t hi2 = hi;
    fitsExactly_ = 0;
    if (values_.fitToPaper != 0) {
        const GPreviewFeature::PaperSize target = feature_->targetPaperSize();
        // The fit is in whole per cent: from 850 x 1100 to 425 x 660, sx is 50 and sy is 60, and
        // the smaller, 50, keeps the page inside the paper. Division drops the fraction, so a
        // target less than one per cent larger still counts as an exact fit.
        const std::int32_t sx = target.width * 100 / size.width;
        const std::int32_t sy = target.height * 100 / size.height;
        fitsExactly_ = sx == 100 && sy == 100 ? 1 : 0;
        values_.scale = values_.scaleToFit != 0 ? static_cast<std::int16_t>(std::min(sx, sy)) : 100;
        lo2 = std::min(target.width, target.height);
        hi2 = std::max(target.width, target.height);
    }
    // The lengths were sorted into short and long above, so the order is upright by default and a
    // turned page needs the swap.
    if (values_.orientation != 0 && values_.orientation != 180) {
        std::swap(lo, hi);
        std::swap(lo2, hi2);
    }
    const auto half = [&](std::int32_t length) {
        // Half of what the length leaves free, used on both sides to centre it: an extent of 7705
        // and a length of 5100 give 1302.
        return static_cast<INT16>(static_cast<std::uint32_t>(extent_ - length) / 2);
    };
    const INT16 e1 = half(lo);
    const INT16 e2 = half(hi);
    const INT16 e3 = half(lo2);
    const INT16 e4 = half(hi2);
    const auto ext = static_cast<INT16>(extent_);
    // Two or six pages lie on a sheet turned against the page orientation, so the axes change
    // places. sheet_ comes from the document's paper and paper_ from the paper it is fitted to;
    // without fitting they are equal.
    if (values_.pagesPerSheet == 2 || values_.pagesPerSheet == 6) {
        sheet_ = RECT{e2, e1, static_cast<INT16>(ext - e2), static_cast<INT16>(ext - e1)};
        paper_ = RECT{e4, e3, static_cast<INT16>(ext - e4), static_cast<INT16>(ext - e3)};
    } else {
        sheet_ = RECT{e1, e2, static_cast<INT16>(ext - e1), static_cast<INT16>(ext - e2)};
        paper_ = RECT{e3, e4, static_cast<INT16>(ext - e3), static_cast<INT16>(ext - e4)};
    }
    POINT corners[2] = {{paper_.left, paper_.top}, {paper_.right, paper_.bottom}};
    LPtoDP(dc, corners, 2);
    // Must be converted while the isotropic mapping is in force; the cursor and click tests later
    // compare these pixels with the mouse.
    paperDevice_ = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    beforeSheet(dc);
    beforeSheetLate(dc);
    drawSheet(dc);
    if (memory != 0) {
        mirrorPaper(memory);
        POINT area[2] = {{item.rectangle.left, item.rectangle.top},
                         {item.rectangle.right, item.rectangle.bottom}};
        // BitBlt takes logical coordinates under this mapping, so the pixel rectangle is converted
        // first.
        DPtoLP(item.dc, area, 2);
        BitBlt(item.dc, area[0].x, area[0].y, static_cast<INT16>(area[1].x - area[0].x),
               static_cast<INT16>(area[1].y - area[0].y), memory, area[0].x, area[0].y, SRCCOPY);
        // A bitmap cannot be deleted while it is selected, so the old one goes back in before the
        // clean-up.
        SelectObject(memory, oldBitmap);
        DeleteObject(canvas);
        DeleteDC(memory);
        // The accessory, the finishing marks and the size text go straight to the control, after
        // the turning, so they are not mirrored.
        dc = item.dc;
    }
    if (values_.outputAccessory == 1 || values_.foldingAccessory == 1) {
        drawAccessory(dc);
    }
    if (values_.punch != 0) {
        drawPunchMarks(dc);
    }
    if (values_.staple != 0) {
        drawStapleMarks(dc);
    }
    if (values_.fold != 0) {
        drawFoldMarks(dc);
    }
    afterMarks(dc);
    if (feature_->showsSizeText() != 0) {
        drawSizeText(dc);
    }
}

void GPreviewWrapper::drawSizeText(HDC dc) {
    POINT corners[2] = {{paper_.left, paper_.top}, {paper_.right, paper_.bottom}};
    LPtoDP(dc, corners, 2);
    paperDevice_ = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // From here on coordinates are pixels, so the paper's corners had to be converted first. The
    // context stays in this mode afterwards, which makes this the last step of the picture.
    SetMapMode(dc, MM_TEXT);
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    const HBRUSH brush = CreateSolidBrush(background);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = feature_->sizeText();
    const auto count = static_cast<INT16>(std::min<std::size_t>(text.size(), 0x7FFF));
    const DWORD extent = GetTextExtent(dc, text.c_str(), count);
    const COLORREF oldText = SetTextColor(dc, 0);
    // SetTextColor is called once to learn the current colour, then again to restore it or, when
    // it equals the background, to use the inverse so the text stays readable.
    SetTextColor(dc, oldText == background ? (~background & 0xFFFFFF) : oldText);
    // The extent packs the width in the low word and the height in the high word; the additions
    // leave 4 pixels at each side and 2 above and below.
    const std::int32_t width = static_cast<std::int32_t>(extent & 0xFFFF) + 8;
    const std::int32_t height = static_cast<std::int32_t>(extent >> 16) + 4;
    const std::int32_t paperHeight = paperDevice_.bottom - paperDevice_.top;
    const bool lowered3 = feature_->accessoryOption(3) != 0;
    const bool lowered5 = feature_->accessoryOption(5) != 0;
    std::int32_t top = paperDevice_.bottom + 2;
    // Room is left for what a derived preview draws under the paper: with a paper 200 pixels high,
    // both options lower the text by 30 and one alone by 20.
    if (lowered3 && lowered5) {
        top += paperHeight * 15 / 100;
    } else if (lowered3 || lowered5) {
        top += paperHeight * 10 / 100;
    }
    // Near the lower edge the text moves up, even over the paper, rather than being cut off.
    if (top + height >= item_.bottom) {
        top = item_.bottom - height;
    }
    const std::int32_t left =
        paperDevice_.left + (paperDevice_.right - paperDevice_.left - width) / 2;
    sizeText_ = RECT{static_cast<INT16>(left), static_cast<INT16>(top),
                     static_cast<INT16>(left + width), static_cast<INT16>(top + height)};
    Rectangle(dc, sizeText_.left, sizeText_.top, sizeText_.right, sizeText_.bottom);
    const INT16 oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, static_cast<INT16>(left + 4), static_cast<INT16>(top + 2), text.c_str(), count);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    // The font and brush are put back before the brush is deleted, because a selected object must
    // not be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void GPreviewWrapper::mirrorPaper(HDC dc) {
    POINT pixel[2] = {{0, 0}, {1, 1}};
    // Finds how many logical units one pixel covers, at least 1, so that the loops move pixel by
    // pixel and cannot stand still.
    DPtoLP(dc, pixel, 2);
    const std::int32_t px = std::max(1, pixel[1].x - pixel[0].x);
    const std::int32_t py = std::max(1, pixel[1].y - pixel[0].y);
    const std::int32_t across = paper_.left + paper_.right;
    for (std::int32_t y = paper_.top; y < paper_.bottom; y += py) {
        // Stops at the middle, since going on would swap each pair back. With the paper from 10 to
        // 110, across is 120 and x = 30 trades colours with 90.
        for (std::int32_t x = paper_.left; x < across / 2; x += px) {
            const auto left = static_cast<INT16>(x);
            const auto right = static_cast<INT16>(across - x);
            const auto row = static_cast<INT16>(y);
            const COLORREF leftColor = GetPixel(dc, left, row);
            const COLORREF rightColor = GetPixel(dc, right, row);
            // A pair with one point outside the drawable area is left alone, because CLR_INVALID
            // is not a colour to write.
            if (leftColor != CLR_INVALID && rightColor != CLR_INVALID) {
                SetPixel(dc, left, row, rightColor);
                SetPixel(dc, right, row, leftColor);
            }
        }
    }
}

std::int32_t GPreviewWrapper::roundedToPixels(HDC dc, std::int32_t length) const {
    POINT points[2] = {{0, 0}, {static_cast<INT16>(length), 0}};
    // Going to pixels and back turns a length into whole pixels, so cells, lines and strokes built
    // from it keep an even spacing over the sheet.
    LPtoDP(dc, points, 2);
    POINT back[2] = {{0, 0}, {static_cast<INT16>(points[1].x - points[0].x), 0}};
    DPtoLP(dc, back, 2);
    return back[1].x - back[0].x;
}

COLORREF GPreviewWrapper::previewColor(std::int16_t red, std::int16_t green,
                                       std::int16_t blue) const {
    std::int16_t v[3] = {red, green, blue};
    for (std::int16_t& component : v) {
        // The inversion comes before the lightening, and the order matters: blue (0, 0, 255) turns
        // to (255, 255, 0) and then to (255, 255, 128).
        if (values_.negative != 0) {
            component = static_cast<std::int16_t>(255 - component);
        }
        if (values_.econoMode != 0) {
            component = static_cast<std::int16_t>(128 + component / 2);
        }
    }
    return RGB(static_cast<BYTE>(v[0]), static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]));
}

void GPreviewWrapper::drawSheet(HDC dc) {
    const std::int32_t W = sheet_.right - sheet_.left;
    const std::int32_t H = sheet_.bottom - sheet_.top;
    const bool halves = values_.bookletPaper == kTabloid || values_.bookletPaper == kA3;
    // The gap is the basis for the spacing between cells and for the inset of scaled pages;
    // touching booklet halves need none.
    gap_ = halves ? 0 : (W + H) / 28;
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, paper_.left, paper_.top, paper_.right, paper_.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    const bool portrait = values_.orientation == 0 || values_.orientation == 180;
    std::int32_t rows = 1;
    std::int32_t columns = 1;
    bool widthOverHeight = true;
    switch (values_.pagesPerSheet) {
    case 2:
        rows = portrait ? 1 : 2;
        columns = portrait ? 2 : 1;
        break;
    case 4:
        rows = columns = 2;
        widthOverHeight = false;
        break;
    case 6:
        rows = portrait ? 2 : 3;
        columns = portrait ? 3 : 2;
        break;
    case 9:
        rows = columns = 3;
        widthOverHeight = false;
        break;
    case 16:
        rows = columns = 4;
        widthOverHeight = false;
        break;
    default:
        break;
    }
    // A sheet far longer than wide would make the ratio 0: at least 1 %.
    const std::int32_t ratio = std::max<std::int32_t>(
        1, widthOverHeight ? W * 100 / std::max(H, 1) : H * 100 / std::max(W, 1));
    // Cells are sized from the height first, then from the width if the columns end up too tight.
    // A sheet of 1100 x 850 with two columns has a gap of 69 and a ratio of 129, so ch is 712, cw
    // is 551 and hs is 0. The second pass gives cw 446, ch 575, vs 137 and hs 69.
    std::int32_t ch = (H - gap_ * (rows + 1)) / rows;
    std::int32_t cw = ch * 100 / ratio;
    std::int32_t vs = (H - rows * ch) / (rows + 1);
    std::int32_t hs = (W - columns * cw) / (columns + 1);
    if (gap_ / 2 > hs) {
        cw = (W - gap_ * (columns + 1)) / columns;
        ch = cw * ratio / 100;
        vs = (H - rows * ch) / (rows + 1);
        hs = (W - columns * cw) / (columns + 1);
    }
    const bool onePage = rows * columns == 1;
    // A single page fills the sheet, without the spacing computed for a grid; scaling is then
    // applied to that full size.
    if (onePage) {
        cw = W;
        ch = H;
        hs = vs = 0;
    }
    if (halves) {
        cw = portrait ? W / 2 : W;
        ch = portrait ? H : H / 2;
        hs = vs = 0;
    }
    if (onePage && values_.scale != 100) {
        cw = values_.scale * cw / 100;
        ch = values_.scale * ch / 100;
    }
    innerMargin_ = cw / 28 + ch / 28;
    POINT two[2] = {{0, 0}, {2, 0}};
    DPtoLP(dc, two, 2);
    // Lines lie at least two pixels apart so they do not merge on a small control; otherwise the
    // spacing is a 24th of the cell's longer side, such as 23 for 575.
    lineSpacing_ = roundedToPixels(
        dc, static_cast<std::int32_t>(std::max(static_cast<std::uint32_t>(two[1].x - two[0].x),
                                               static_cast<std::uint32_t>(std::max(cw, ch) / 24))));
    if (values_.fitToPaper != 0 && fitsExactly_ != 0) {
        cw = paper_.right - paper_.left;
        ch = paper_.bottom - paper_.top;
    }
    cw = roundedToPixels(dc, cw);
    ch = roundedToPixels(dc, ch);

    std::int16_t order = feature_->readKey268();
    // A booklet ignores the page-order setting: binding 2 puts the first page on the right, any
    // other binding puts it on the left.
    if (values_.bookletPaper != 0) {
        order = feature_->bookletBinding() == 2 ? 2 : 0;
    }
    // Counts the cells in drawing order, not by position, so page 1 is the first one visited and
    // receives the samples wherever the order starts.
    std::int32_t counter = 0;
    const auto cell = [&](std::int32_t i, std::int32_t j) {
        drawCell(dc, i, j, counter, hs, vs, ch, cw);
    };
    switch (order) {
    case 1:
        for (std::int32_t j = 1; j <= columns; ++j) {
            for (std::int32_t i = 1; i <= rows; ++i) {
                cell(i, j);
            }
        }
        break;
    case 2:
        for (std::int32_t i = 1; i <= rows; ++i) {
            for (std::int32_t j = columns; j >= 1; --j) {
                cell(i, j);
            }
        }
        break;
    case 3:
        for (std::int32_t j = columns; j >= 1; --j) {
            for (std::int32_t i = 1; i <= rows; ++i) {
                cell(i, j);
            }
        }
        break;
    default:
        for (std::int32_t i = 1; i <= rows; ++i) {
            for (std::int32_t j = 1; j <= columns; ++j) {
                cell(i, j);
            }
        }
        break;
    }
}

void GPreviewWrapper::drawCell(HDC dc, std::int32_t row, std::int32_t column, std::int32_t& counter,
                               std::int32_t horizontalSpacing, std::int32_t verticalSpacing,
                               std::int32_t cellHeight, std::int32_t cellWidth) {
    // Rows and columns count from 1: with the sheet at 100, a spacing of 69 and cells 446 wide,
    // column 2 starts at 100 + 138 + 446 = 684.
    std::int32_t left = sheet_.left + column * horizontalSpacing + (column - 1) * cellWidth;
    std::int32_t top = sheet_.top + row * verticalSpacing + (row - 1) * cellHeight;
    // A page scaled to another paper is centred on that paper instead of being placed in the
    // sheet's grid.
    if (values_.fitToPaper != 0 && values_.scale != 100) {
        left = paper_.left + (paper_.right - paper_.left - cellWidth) / 2;
        top = paper_.top + (paper_.bottom - paper_.top - cellHeight) / 2;
    }
    cell_ = RECT{static_cast<INT16>(left), static_cast<INT16>(top),
                 static_cast<INT16>(left + cellWidth), static_cast<INT16>(top + cellHeight)};
    ++counter;
    if (values_.envelope != 0) {
        drawEnvelopePage(dc, counter);
    } else {
        drawPage(dc, counter);
    }
}

void GPreviewWrapper::drawEnvelopePage(HDC dc, std::int32_t) {
    if (values_.border != 0 && values_.pagesPerSheet > 1) {
        frameCell(dc);
    }
    if (values_.fitToPaper != 0 && fitsExactly_ == 0) {
        frameInexactFit(dc, false);
    }
    clipTo(dc, values_.pagesPerSheet > 1 || values_.fitToPaper != 0 ? paper_ : sheet_, 1, 2);
    const std::int32_t m = innerMargin_;
    const std::int32_t ls = lineSpacing_;
    const std::int32_t len = (cell_.right - cell_.left) / 5;
    const HPEN pen = CreatePen(PS_SOLID, 1, previewColor(128, 128, 128));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const auto bottom = static_cast<std::uint32_t>(cell_.bottom - m);
    // At most that many lines from y down, ending where the envelope's margin begins.
    const auto lines = [&](std::int32_t from, std::int32_t to, std::int32_t y, int count) {
        // Lines are spaced by ls in logical units, and the test against the lower margin comes
        // before each line is drawn.
        for (int k = 0; k < count && static_cast<std::uint32_t>(y) <= bottom; ++k, y += ls) {
            MoveTo(dc, static_cast<INT16>(from), static_cast<INT16>(y));
            LineTo(dc, static_cast<INT16>(to), static_cast<INT16>(y));
        }
    };
    // For a reduced page this replaces the inner margin by the sheet's gap, since left + m + (gap_
    // - m) is left + gap_.
    const std::int32_t shift = values_.scale < 100 ? gap_ - m : 0;
    const std::int32_t x = cell_.left + m;
    // Three short lines stand in the upper left corner; four lines twice as long start two fifths
    // in and two fifths down. In a cell 500 wide, len is 100 and the longer lines run from 200 to
    // 400 past the margin.
    lines(x + shift, x + len + shift, cell_.top + m + shift, 3);
    lines(x + 2 * len, x + 4 * len, cell_.top + m + 2 * (cell_.bottom - cell_.top) / 5, 4);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    removeClip(dc);
    if (values_.border != 0 && values_.pagesPerSheet >= 2 && values_.bookletPaper == 0) {
        frameCell(dc);
    }
}

void GPreviewWrapper::frameInexactFit(HDC dc, bool lightBackground) {
    const HPEN dotted = CreatePen(PS_DOT, 1, 0x808080);
    const HGDIOBJ oldPen = SelectObject(dc, dotted);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The background colour shows in the gaps of the dotted pen, so it is changed only for the
    // dotted rectangle and restored right after it.
    const COLORREF oldBackground = lightBackground ? SetBkColor(dc, 0xC0C0C0) : 0;
    Rectangle(dc, cell_.left, cell_.top, cell_.right, cell_.bottom);
    if (lightBackground) {
        SetBkColor(dc, oldBackground);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The paper's outline is drawn after the page's, so it stays solid where the two meet.
    Rectangle(dc, paper_.left, paper_.top, paper_.right, paper_.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(dotted);
}

void GPreviewWrapper::clipTo(HDC dc, const RECT& area, std::int16_t in, std::int16_t inEnd) {
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    // Clip regions are in device pixels whatever the mapping mode, so the area is converted before
    // the insets are applied; these keep the outline around the area from being painted over.
    LPtoDP(dc, corners, 2);
    const HRGN region = CreateRectRgn(
        static_cast<INT16>(corners[0].x + in), static_cast<INT16>(corners[0].y + in),
        static_cast<INT16>(corners[1].x - inEnd), static_cast<INT16>(corners[1].y - inEnd));
    SelectClipRgn(dc, region);
    // SelectClipRgn works with a copy, so the region can be deleted at once.
    DeleteObject(region);
}

void GPreviewWrapper::removeClip(HDC dc) {
    SelectClipRgn(dc, 0);
}

void GPreviewWrapper::frameCell(HDC dc) {
    const HPEN pen = CreatePen(PS_SOLID, 1, previewColor(0, 0, 0));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, cell_.left, cell_.top, cell_.right, cell_.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void GPreviewWrapper::drawPage(HDC dc, std::int32_t page) {
    const bool framed =
        values_.border != 0 && values_.pagesPerSheet > 1 && values_.bookletPaper == 0;
    if (values_.fitToPaper != 0 && fitsExactly_ == 0) {
        frameInexactFit(dc, true);
    }
    if (values_.pagesPerSheet > 1 || values_.fitToPaper != 0) {
        // The clip is the part the cell and the paper share, so a page larger than its paper does
        // not spill over the edge.
        const RECT area{std::max(cell_.left, paper_.left), std::max(cell_.top, paper_.top),
                        std::min(cell_.right, paper_.right), std::min(cell_.bottom, paper_.bottom)};
        clipTo(dc, area, 1, 1);
    } else {
        clipTo(dc, sheet_, 1, 1);
    }
    if (framed) {
        frameCell(dc);
    }
    const HBRUSH white = CreateSolidBrush(previewColor(255, 255, 255));
    // The page is filled without a pen, so no outline appears here; the fill uses previewColor, so
    // a negative page turns black.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, white);
    Rectangle(dc, cell_.left, cell_.top, cell_.right, cell_.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    drawTextLines(dc, page);
    // A booklet has its samples on the second page, and its first page stops after two paragraphs.
    const bool samplesHere = values_.bookletPaper != 0 ? page == 2 : page == 1;
    if (samplesHere) {
        drawSampleShape(dc);
        drawSampleChart(dc);
    }
    removeClip(dc);
    // The white fill has covered the inner part of the first frame, so it is drawn again once the
    // clip is gone.
    if (framed) {
        frameCell(dc);
    }
}

std::int32_t GPreviewWrapper::onePixel(HDC dc) const {
    POINT one[2] = {{0, 0}, {1, 0}};
    DPtoLP(dc, one, 2);
    return one[1].x - one[0].x;
}

void GPreviewWrapper::drawTextLines(HDC dc, std::int32_t page) {
    const std::int32_t m = innerMargin_;
    const std::int32_t ls = lineSpacing_;
    // The loop below moves down by ls, so a spacing of 0 would never end.
    if (ls <= 0) {
        return;
    }
    std::int32_t x1 = cell_.left + m;
    std::int32_t x2 = cell_.right - m;
    std::int32_t xm = x1 / 2 + x2 / 2;
    std::int32_t y = cell_.top + m;
    std::int32_t yEnd =
        static_cast<std::int32_t>(std::min(static_cast<std::uint32_t>(cell_.bottom - m),
                                           static_cast<std::uint32_t>(sheet_.bottom - gap_)));
    if (values_.scale < 100) {
        const std::int32_t shift = gap_ - m;
        x1 += shift;
        x2 += shift;
        xm += shift;
        y += shift;
        // The end moves with the start, so a reduced page keeps its number of lines.
        yEnd += shift;
    } else if (values_.scale > 100) {
        // An enlarged page runs past the sheet, so its full lines stop at the sheet's right edge
        // and the short ones are held inside it too.
        x2 = sheet_.right;
        if (xm > sheet_.right || xm < x1) {
            xm = sheet_.right;
        }
    }
    // The paragraph height is a quarter of the space, but at least three line spacings. At exactly
    // 3 * ls, a paragraph is one indented line, two full lines and a short last line.
    const auto q = std::max<std::int32_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(cell_.bottom - m - y) / 4), 3 * ls);
    const HPEN pen = CreatePen(PS_SOLID, 1, previewColor(128, 128, 128));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const auto line = [&](std::int32_t from, std::int32_t to) {
        MoveTo(dc, static_cast<INT16>(from), static_cast<INT16>(y));
        LineTo(dc, static_cast<INT16>(to), static_cast<INT16>(y));
    };
    std::int32_t rest = 0;
    bool paragraphPending = true;
    int paragraphs = 0;
    for (; y < yEnd; y += ls, rest -= ls) {
        if (rest > 0) {
            line(x1, x2);
        } else if (paragraphPending) {
            line(x1 + m, x2);
            rest = q;
            paragraphPending = false;
            ++paragraphs;
        } else {
            // After the short line rest falls below 0 and the flag is set again, so the next line
            // opens a new paragraph.
            line(x1, xm);
            paragraphPending = true;
            // A booklet's first page holds two paragraphs only.
            if (paragraphs == 2 && page == 1 && values_.bookletPaper != 0) {
                break;
            }
        }
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void GPreviewWrapper::drawSampleShape(HDC dc) {
    const std::int32_t m = innerMargin_;
    const std::int32_t u = onePixel(dc);
    // The letter is built on a quarter of the cell's smaller inner side, divided into fifths that
    // are rounded to whole pixels so both posts come out equally wide.
    const auto s = static_cast<std::int32_t>(
        std::min(static_cast<std::uint32_t>(cell_.right - cell_.left - 2 * m),
                 static_cast<std::uint32_t>(cell_.bottom - cell_.top - 2 * m)) /
        4);
    const std::int32_t shift = values_.scale < 100 ? gap_ - m : 0;
    const std::int32_t x0 = cell_.left + m + shift;
    const std::int32_t y0 = cell_.top + m + shift;
    const std::int32_t f = roundedToPixels(dc, s / 5);
    const auto at = [](std::int32_t x, std::int32_t y) {
        return POINT{static_cast<INT16>(x), static_cast<INT16>(y)};
    };
    const HBRUSH white = CreateSolidBrush(previewColor(255, 255, 255));
    // White is laid one pixel beyond the letter first, so that the text lines drawn before do not
    // touch it.
    const RECT under{static_cast<INT16>(x0 - u), static_cast<INT16>(y0 - u),
                     static_cast<INT16>(x0 + 5 * f + u), static_cast<INT16>(y0 + 5 * f + 2 * u)};
    FillRect(dc, &under, white);
    DeleteObject(white);
    const HBRUSH brush = CreateSolidBrush(values_.grayscaleSamples != 0 ? previewColor(64, 64, 64)
                                                                        : previewColor(0, 0, 255));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    // An H of two posts and a bar, the posts one pixel wider than a fifth.
    const POINT h[] = {at(x0, y0),
                       at(x0, y0 + 5 * f + u),
                       at(x0 + f + u, y0 + 5 * f + u),
                       at(x0 + f + u, y0 + 3 * f + u),
                       at(x0 + 3 * f, y0 + 3 * f + u),
                       at(x0 + 3 * f, y0 + 5 * f + u),
                       at(x0 + 4 * f + u, y0 + 5 * f + u),
                       at(x0 + 4 * f + u, y0),
                       at(x0 + 3 * f, y0),
                       at(x0 + 3 * f, y0 + 2 * f),
                       at(x0 + f + u, y0 + 2 * f),
                       at(x0 + f + u, y0)};
    Polygon(dc, h, 12);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
}

void GPreviewWrapper::drawSampleChart(HDC dc) {
    const std::int32_t m = innerMargin_;
    const std::int32_t p = onePixel(dc);
    const auto b = std::min(static_cast<std::uint32_t>(cell_.right - cell_.left - 2 * m),
                            static_cast<std::uint32_t>(cell_.bottom - cell_.top - 2 * m));
    // The box is half of the smaller inner side, ten units of b / 20: for b = 200 the box is 100
    // wide and u is 10.
    const auto u = static_cast<std::int32_t>(b / 20);
    const auto halfBox = static_cast<std::int32_t>(b / 2);
    const std::int32_t shift = values_.scale < 100 ? gap_ - m : 0;
    // The box's corners wrap to 16 bits, as the picture's coordinates do; the sums are taken
    // wide so that a huge half box (a cell narrower than its margins) cannot overflow.
    const auto corner = [](std::int64_t value) { return static_cast<INT16>(value); };
    const std::int64_t left = std::int64_t{cell_.left} + m + shift;
    const std::int64_t bottom = std::int64_t{cell_.bottom} - m;
    const RECT box{corner(left), corner(bottom - halfBox), corner(left + halfBox), corner(bottom)};
    // With an enlarged page the box can begin below the visible part of the sheet, and then no
    // chart is drawn.
    if (static_cast<std::uint32_t>(sheet_.bottom - gap_) <
        static_cast<std::uint32_t>(static_cast<std::int32_t>(box.top))) {
        return;
    }
    // The white rim is two pixels wide at full size and shrinks with the page: with 67 units a
    // pixel, e is 67 at 100 % and 33 at 50 %.
    const auto e = static_cast<std::uint16_t>(values_.scale * p / 100);
    const auto fill = [&](const RECT& area, COLORREF color) {
        const HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    };
    fill(RECT{static_cast<INT16>(box.left - 2 * e), static_cast<INT16>(box.top - 2 * e),
              static_cast<INT16>(box.right + 2 * e), static_cast<INT16>(box.bottom + 2 * e)},
         previewColor(255, 255, 255));
    struct Bar {
        std::int32_t from;
        std::int32_t top;
        std::int16_t red, green, blue;
        std::int16_t grey;
    };
    const bool grey = values_.grayscaleSamples != 0;
    // Each bar is two units wide and its top is counted down from the box's top. With u = 10 the
    // first bar runs from 10 to 30 and starts 70 down, so it is 30 high.
    for (const Bar& bar : {Bar{1, 7, 255, 0, 0, 117}, Bar{3, 4, 255, 255, 0, 243},
                           Bar{5, 5, 0, 255, 0, 204}, Bar{7, 2, 0, 0, 255, 64}}) {
        fill(RECT{static_cast<INT16>(box.left + bar.from * u),
                  static_cast<INT16>(box.top + bar.top * u),
                  static_cast<INT16>(box.left + (bar.from + 2) * u), box.bottom},
             grey ? previewColor(bar.grey, bar.grey, bar.grey)
                  : previewColor(bar.red, bar.green, bar.blue));
    }
    const HPEN pen = CreatePen(PS_SOLID, 1, previewColor(0, 0, 0));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The outline comes last, so that the bars do not cover its lower edge.
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
