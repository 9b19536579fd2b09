/*
 * Shows the page parts in an owner-drawn list box and paints each row itself. Every item carries
 * its part number as item data: fillList stores it, the WM_DRAWITEM branch uses it to ask whether
 * the row needs a tick, and readControls passes it to the feature as the new choice. User choices
 * come in through onMessage, while changed settings come in through refresh, which rebuilds the
 * list. onAttached has to run first, because it binds the list box and loads the tick bitmap that
 * drawItem copies.
 */
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"

#include "platform/win16/DeviceContexts.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

namespace {

// Help topic of the list (help ids are 16-bit).
constexpr std::int16_t kListHelpId = 705;
// The most characters of an item drawn.
constexpr std::size_t kMaxDrawnText = 63;

} // namespace

const GWrapper::ControlEntry GMarbonisFirstOtherAndCoverPagesWrapper::kControls[] = {
    {kListId, kListHelpId}, {0, 0}};

GMarbonisFirstOtherAndCoverPagesWrapper::GMarbonisFirstOtherAndCoverPagesWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

GMarbonisFirstOtherAndCoverPagesWrapper::~GMarbonisFirstOtherAndCoverPagesWrapper() {
    // This object owns the bitmap; the handle is still 0 when the list was never attached or the
    // bitmap did not load.
    if (tick_ != 0) {
        DeleteObject(tick_);
    }
}

std::int16_t GMarbonisFirstOtherAndCoverPagesWrapper::refresh(std::int16_t force) {
    std::int16_t answer = 0;
    if (feature_.wasChanged() || force != 0) {
        // updateControls ignores its argument, so 0 still refills the list; the answer stays 0
        // when nothing was refilled.
        answer = updateControls(0);
    }
    updateState();
    return answer;
}

std::int16_t GMarbonisFirstOtherAndCoverPagesWrapper::onMessage(UINT message, WORD wParam,
                                                                LONG lParam) {
    switch (message) {
    case WM_DRAWITEM: {
        const std::optional<DrawItem> record = drawItemOf(lParam);
        // Windows sends item id -1 for an empty list box that gets the focus, and there is no item
        // data to read then. Pure focus changes (ODA_FOCUS) are passed over, so no focus rectangle
        // is drawn.
        if (record && static_cast<INT16>(record->itemId) != -1 &&
            (record->itemAction == ODA_DRAWENTIRE || record->itemAction == ODA_SELECT)) {
            drawItem(*record, feature_.isPartDifferent(static_cast<std::int16_t>(record->itemData)),
                     (record->itemState & ODS_SELECTED) != 0);
        }
        return 0;
    }
    case WM_MEASUREITEM:
        // All rows have one height, so the answer needs no item and no bound list. For a
        // fixed-height owner-drawn list in a dialog, Windows asks this before WM_INITDIALOG.
        setMeasuredItemHeight(lParam, kItemHeight);
        return 0;
    case WM_COMMAND:
        // In the 16-bit WM_COMMAND the control id is the whole wParam and the notification code is
        // the high word of lParam.
        if (wParam == static_cast<WORD>(kListId) &&
            static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) == LBN_SELCHANGE) {
            readControls();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void GMarbonisFirstOtherAndCoverPagesWrapper::onAttached() {
    list_.listBind(dialogWindow(), static_cast<INT16>(kListId));
    list_.listResetContent();
    fillList();
    // A second attach keeps the bitmap already loaded, so the first handle is not lost.
    if (tick_ == 0) {
        tick_ = LoadBitmap(driverInstance(), kTickBitmapId);
    }
}

std::int16_t GMarbonisFirstOtherAndCoverPagesWrapper::updateControls(std::int16_t) {
    list_.listResetContent();
    fillList();
    return 1;
}

void GMarbonisFirstOtherAndCoverPagesWrapper::readControls() {
    const LONG selection = list_.listGetCurSel();
    // With nothing selected there is no item data to read, and the choice falls back to part 0,
    // the first page.
    feature_.setValue(selection == LB_ERR ? 0 : list_.listSelectedData());
}

void GMarbonisFirstOtherAndCoverPagesWrapper::updateState() {
    applyState(feature_.uiState());
}

void GMarbonisFirstOtherAndCoverPagesWrapper::fillList() {
    list_.listResetContent();
    for (const std::int32_t nameId : GMarbonisFirstOtherAndCoverPagesFeature::partNameIds()) {
        std::string name;
        loadResourceString(static_cast<UINT>(nameId), name);
        list_.listAddStringWithData(name,
                                    GMarbonisFirstOtherAndCoverPagesFeature::partOfNameId(nameId));
    }
    // Filling can therefore write settings, even when the refill was started by refresh or
    // onAttached and not by a user's choice.
    if (feature_.usesDifferentFirstPage() == 0) {
        feature_.clearBackCover();
        feature_.clearFrontCover();
    }
    // Emptying the list dropped its selection, so it is set again from the stored part once all
    // items are in.
    list_.listSelectData(feature_.value());
}

void GMarbonisFirstOtherAndCoverPagesWrapper::drawItem(const DrawItem& record,
                                                       std::int16_t different,
                                                       bool selected) const {
    const HDC dc = record.dc;
    const RECT& r = record.rectangle;
    const COLORREF textColor = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The null pen keeps Rectangle from drawing a border. A row with a tick is filled from 15
    // pixels further right, which leaves that column to the bitmap.
    Rectangle(dc, static_cast<INT16>(different != 0 ? r.left + kTickWidth : r.left), r.top, r.right,
              r.bottom);

    // The text is read at its own length; only its first characters are drawn.
    std::string text;
    if (list_.listItemText(static_cast<WORD>(record.itemId), text)) {
        if (text.size() > kMaxDrawnText) {
            text.resize(kMaxDrawnText);
        }
        // Transparent mode keeps the fill visible behind the letters. The text starts at x = 15
        // with or without a tick, so the names line up.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColor);
        TextOut(dc, kTickWidth, r.top, text.data(), static_cast<INT16>(text.size()));
    }

    // BitBlt copies from a device context, so the tick is selected into a temporary one. Its old
    // bitmap goes back before DeleteDC, which leaves tick_ free for the next row and for the
    // destructor.
    if (different != 0 && tick_ != 0) {
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ oldBitmap = SelectObject(memory, tick_);
        BitBlt(dc, r.left, r.top, kTickWidth, static_cast<INT16>(r.bottom - r.top), memory, 0, 0,
               SRCCOPY);
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
    }
    // The brush must be out of the device context before it is deleted, so the old objects go back
    // first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}
