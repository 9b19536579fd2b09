/*
 * Fills four combo boxes (face, shade, style, colour) and carries their selections to and from the
 * working copy that the feature holds. Attaching binds and fills the boxes; updateControls then
 * moves the working copy's values into them, and a CBN_SELCHANGE handled in onMessage moves the
 * user's choice back through the feature's setters. Shade, style and colour items carry their
 * string resource id as item data, so that id is the common key between the boxes, the feature's
 * tables and the owner drawing. Face items carry a character set instead.
 */
#include "dialogs/GWMFontWrapper.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontFamilies.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

namespace {

constexpr std::int16_t kFaceHelpId = 515;
constexpr std::int16_t kShadeHelpId = 516;
constexpr std::int16_t kStyleHelpId = 517;
constexpr std::int16_t kColorHelpId = 523;
constexpr std::int16_t kHelpButtonHelpId = 1300;

// Positions in kControls, passed to controlId. The first four rows of that table must stay in this
// order, or a message would be matched to the wrong combo box.
constexpr std::size_t kFace = 0;
constexpr std::size_t kShade = 1;
constexpr std::size_t kStyle = 2;
constexpr std::size_t kColor = 3;

constexpr UINT kFirstShade = 11089;
constexpr UINT kLastShade = 11097;
constexpr UINT kFirstStyle = 11061;
constexpr UINT kLastStyle = 11064;
constexpr UINT kGrey = 11067;
constexpr UINT kFirstColor = 11083;
constexpr UINT kLastColor = 11088;
constexpr const char* kFallbackFace = "Arial";
// Stored when the face box has no selection, so that CB_ERR (-1) never reaches the working copy as
// a character set.
constexpr std::int16_t kNoCharSet = 1;
// Byte offset of the character set in the 16-bit LOGFONT: five two-byte fields, then the italic,
// underline and strikeout bytes, 10 + 3 = 13.
constexpr std::size_t kLogFontCharSet = 13;

struct Swatch {
    UINT id;
    COLORREF color;
};
// The ids must match those fillColors puts into the box, since drawColorItem looks a colour up by
// item data. An id without a row, such as the grey one, is drawn with kGreySwatch.
constexpr Swatch kSwatches[] = {{11083, RGB(255, 0, 0)}, {11084, RGB(255, 255, 0)},
                                {11085, RGB(0, 255, 0)}, {11086, RGB(0, 255, 255)},
                                {11087, RGB(0, 0, 255)}, {11088, RGB(255, 0, 255)}};
constexpr COLORREF kGreySwatch = RGB(127, 127, 127);

// Both ends are included: 11061 to 11064 gives four items. The id kept as item data is what the
// selection is later set and read by, so the text may be translated freely.
void fillWithIds(const GDlgItem& combo, UINT first, UINT last) {
    for (UINT id = first; id <= last; ++id) {
        combo.comboAddStringWithData(resourceString(id), id);
    }
}

void fillRectangle(HDC dc, const RECT& rectangle, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rectangle, brush);
    DeleteObject(brush);
}

} // namespace

const GWrapper::ControlEntry GWMFontWrapper::kControls[] = {{kFaceId, kFaceHelpId},
                                                            {kShadeId, kShadeHelpId},
                                                            {kStyleId, kStyleHelpId},
                                                            {kColorId, kColorHelpId},
                                                            {5010, 0},
                                                            {5011, kFaceHelpId},
                                                            {5026, kColorHelpId},
                                                            {5013, kShadeHelpId},
                                                            {5018, kStyleHelpId},
                                                            {998, kHelpButtonHelpId},
                                                            {0, 0}};

GWMFontWrapper::GWMFontWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

void GWMFontWrapper::onAttached() {
    const HWND dialog = dialogWindow();
    face_.set(dialog, static_cast<INT16>(controlId(kFace)));
    face_.comboResetContent();
    // The printer's names have to be loaded before the enumeration, because addFontFamily checks
    // each screen family against them.
    feature_.loadPrinterFontNames();
    const HDC screen = GetDC(0);
    EnumFontFamilies(screen, nullptr, addFontFamily, this);
    ReleaseDC(0, screen);
    shade_.set(dialog, static_cast<INT16>(controlId(kShade)));
    fillShades();
    color_.set(dialog, static_cast<INT16>(controlId(kColor)));
    fillColors();
    style_.set(dialog, static_cast<INT16>(controlId(kStyle)));
    fillStyles();
}

// Called by GDI once per family; the wrapper pointer is the one onAttached handed to
// EnumFontFamilies. Returning 1 keeps the enumeration going for skipped families too, as 0 would
// end it.
INT16 GWMFontWrapper::addFontFamily(const BYTE* logicalFont, const BYTE*, UINT16 fontType,
                                    void* wrapper) {
    auto& self = *static_cast<GWMFontWrapper*>(wrapper);
    const std::string face(reinterpret_cast<const char*>(logicalFont + kFaceNameOffset));
    if ((fontType & TRUETYPE_FONTTYPE) != 0 && self.feature_.isPrinterFontName(face) == 0) {
        self.face_.comboAddStringWithData(face, logicalFont[kLogFontCharSet]);
    }
    return 1;
}

void GWMFontWrapper::fillShades() {
    shade_.comboResetContent();
    fillWithIds(shade_, kFirstShade, kLastShade);
}

void GWMFontWrapper::fillStyles() {
    style_.comboResetContent();
    fillWithIds(style_, kFirstStyle, kLastStyle);
}

void GWMFontWrapper::fillColors() {
    color_.comboResetContent();
    // Grey goes in first and unconditionally, so the box has an item even when the printer has no
    // colour.
    fillWithIds(color_, kGrey, kGrey);
    if (feature_.colorSupported() != 0) {
        fillWithIds(color_, kFirstColor, kLastColor);
    }
}

// Name and character set are taken together, since the set belongs to the chosen family.
// setFontName also reports the change and moves an unchanged stored watermark to the changed
// state, which setCharSet does not do.
void GWMFontWrapper::takeFace() {
    std::string face;
    face_.comboSelectedText(face);
    const LONG data = face_.comboSelectedData();
    feature_.setFontName(face);
    feature_.setCharSet(data == CB_ERR ? kNoCharSet : static_cast<std::int16_t>(data));
}

std::int16_t GWMFontWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_.anyWatermarkKeyChanged()) {
        return 1;
    }
    std::string face;
    feature_.fontName(face);
    // A selection made from code sends no CBN_SELCHANGE, so a substituted face has to be written
    // back here; otherwise the box would show one face and the working copy would keep another.
    if (!face_.comboSelectText(face)) {
        if (!face_.comboSelectText(kFallbackFace)) {
            face_.comboSetCurSel(0);
        }
        takeFace();
    }
    style_.comboSelectData(feature_.styleStringId());
    shade_.comboSelectData(feature_.shadeStringId());
    if (feature_.colorSupported() != 0) {
        color_.comboSelectData(feature_.colorStringId());
    }
    return 1;
}

std::int16_t GWMFontWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_DRAWITEM && wParam == static_cast<WORD>(controlId(kColor))) {
        if (const std::optional<DrawItem> item = drawItemOf(lParam)) {
            drawColorItem(*item);
        }
        // The message counts as handled even when lParam yields no draw item.
        return 1;
    }
    // The notification code is in the high word of lParam and the control id in wParam, the 16-bit
    // layout of WM_COMMAND.
    if (message != WM_COMMAND ||
        static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) != CBN_SELCHANGE) {
        return 0;
    }
    // Without a selection CB_ERR narrows to 65535, which is in none of the feature's tables, so
    // the setters use their fallback rows.
    const auto data = [](const GDlgItem& combo) {
        return static_cast<std::uint16_t>(combo.comboSelectedData());
    };
    if (wParam == static_cast<WORD>(controlId(kFace))) {
        takeFace();
    } else if (wParam == static_cast<WORD>(controlId(kShade))) {
        feature_.setShadeById(data(shade_));
    } else if (wParam == static_cast<WORD>(controlId(kColor))) {
        if (feature_.colorSupported() != 0) {
            feature_.setColorById(data(color_));
        }
    } else if (wParam == static_cast<WORD>(controlId(kStyle))) {
        feature_.setStyleById(data(style_));
    } else {
        return 0;
    }
    return 1;
}

void GWMFontWrapper::updateState() {
    applyState(feature_.dialogRestriction());
}

void GWMFontWrapper::drawColorItem(const DrawItem& item) {
    COLORREF color = kGreySwatch;
    UINT label = kGrey;
    for (const Swatch& swatch : kSwatches) {
        if (swatch.id == item.itemData) {
            color = swatch.color;
            label = swatch.id;
        }
    }
    const RECT& whole = item.rectangle;
    const INT16 width = static_cast<INT16>(whole.right - whole.left);
    const INT16 height = static_cast<INT16>(whole.bottom - whole.top);
    // A quarter of the item's width less margins: for an item 100 wide starting at 0, the swatch
    // runs from 2 to 23.
    const RECT swatch{static_cast<INT16>(whole.left + 2), static_cast<INT16>(whole.top + 3),
                      static_cast<INT16>(whole.left + width / 4 - 2),
                      static_cast<INT16>(whole.bottom - 3)};
    const HDC dc = item.dc;
    fillRectangle(dc, swatch, color);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The hollow brush lets Rectangle draw the outline without painting over the colour just
    // filled.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, static_cast<INT16>(swatch.left - 1), static_cast<INT16>(swatch.top - 1),
              static_cast<INT16>(swatch.right + 1), static_cast<INT16>(swatch.bottom + 1));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);

    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const RECT rest{swatch.right, whole.top, whole.right, whole.bottom};
    fillRectangle(dc, rest, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::string text = resourceString(label);
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const INT16 oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor =
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const auto count = static_cast<INT16>(text.size());
    // GetTextExtent packs the height into the high word and the width into the low one. An item 20
    // high with text 14 high puts the text 3 below the top.
    const INT16 textHeight = static_cast<INT16>(GetTextExtent(dc, text.c_str(), count) >> 16);
    TextOut(dc, static_cast<INT16>(swatch.right + width / 8),
            static_cast<INT16>(whole.top + (height - textHeight) / 2), text.c_str(), count);
    // The context belongs to the sender of the message, so text colour, background mode and font
    // are put back before returning.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
