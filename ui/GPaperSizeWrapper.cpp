/*
 * Keeps a combo box and an owner-drawn size button in step with the paper size feature. The list
 * is filled from fillList through enumerateSizes and addSizeCallback to addSize, which stores each
 * accepted id as item data; showsPaper and readControls translate between that data and the
 * feature's value. Paper and unit live in the feature, so the label and the drawing code ask it
 * for the text afresh. onAttached has to run first, since it binds the combo box and loads the
 * hand cursor.
 */
#include "ui/GPaperSizeWrapper.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/WindowValues.h"
#include "ui/GCustomFeature.h"
#include "ui/GPaperSizeFeature.h"
#include "ui/UIHelpers.h"

namespace {

constexpr UINT kHandCursor = 11270;
constexpr UINT kSizeSeparatorText = 11023;
constexpr UINT kMnemonicSeparatorText = 11024;
constexpr UINT kRightToLeftMnemonicSeparatorText = 11025;
constexpr UINT kSpaceText = 12000;
constexpr std::size_t kComboEntry = 0;
constexpr std::size_t kSizeButtonEntry = 1;

std::int16_t addSizeCallback(std::uint32_t, std::int16_t id, const std::string& name, void* data) {
    static_cast<GPaperSizeWrapper*>(data)->addSize(id, name);
    return 1;
}

platform::HCURSOR arrowCursor() {
    return platform::LoadCursor(0, platform::IDC_ARROW);
}

// The width and height of the text in the context's font.
platform::POINT textExtent(platform::HDC dc, const std::string& text) {
    // The width comes in the low word and the height in the high word: 0x000D0028 is 40 wide and
    // 13 high.
    const DWORD extent = platform::GetTextExtent(dc, text.data(), static_cast<INT16>(text.size()));
    return {static_cast<INT16>(extent & 0xFFFF), static_cast<INT16>(extent >> 16)};
}

} // namespace

// kComboEntry (0) and kSizeButtonEntry (1) are positions in this table, so a table passed to the
// constructor needs the same order.
const GWrapper::ControlEntry GPaperSizeWrapper::kControls[] = {
    {2015, 202}, {2014, 215}, {2013, 202}, {0, 0}};

GPaperSizeWrapper::GPaperSizeWrapper(GPaperSizeFeature* paper, GCustomFeature* custom,
                                     const ControlEntry* controls)
    : GWrapper(paper, controls), paper_(paper), custom_(custom) {}

// Defined here because the unique_ptr members need the complete feature types, which the header
// only declares.
GPaperSizeWrapper::~GPaperSizeWrapper() = default;

void GPaperSizeWrapper::onAttached() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(kComboEntry)));
    fillList();
    handCursor_ = platform::LoadCursor(resourceInstance(), kHandCursor);
    platform::SetCursor(arrowCursor());
    updateSizeLabel();
}

// Clearing drops the selection too; it stays gone until showsPaper selects the paper again.
void GPaperSizeWrapper::fillList() {
    combo_.comboResetContent();
    paper_->enumerateSizes(addSizeCallback, this);
}

void GPaperSizeWrapper::addSize(std::int16_t id, const std::string& name) {
    const std::int16_t mapped = paper_->mapSizeId(id);
    if (paper_->isSizeAccepted(mapped)) {
        // The cast through WORD prevents sign extension: -2 is stored as 65534. showsPaper must
        // use the same casts to find the entry.
        combo_.comboAddStringWithData(name, static_cast<DWORD>(static_cast<WORD>(mapped)));
    }
}

// Not a pure query: it first moves the selection to the feature's current paper, and
// updateControls relies on that effect.
bool GPaperSizeWrapper::showsPaper() const {
    std::string text;
    return combo_.comboSelectData(static_cast<DWORD>(static_cast<WORD>(paper_->value()))) &&
           combo_.comboSelectedText(text) && !text.empty();
}

std::int16_t GPaperSizeWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !paper_->wasChanged() && (custom_ == nullptr || !custom_->wasChanged())) {
        return 0;
    }
    if (force != 0) {
        fillList();
    }
    if (!showsPaper()) {
        // Back to the paper saved before, then to the host's default.
        paper_->setValue(0);
        if (!showsPaper()) {
            paper_->setDefaultSize();
            // Called only to select the default paper; there is nothing further to fall back to.
            showsPaper();
        }
    }
    updateSizeLabel();
    return 1;
}

void GPaperSizeWrapper::readControls() {
    // A result of -1 selects paper 1. No listed id can be mistaken for it, since even an id of -1
    // is stored as 65535 and narrowed back here.
    const LONG data = combo_.comboSelectedData();
    paper_->setValue(data == -1 ? 1 : static_cast<std::int16_t>(data));
}

void GPaperSizeWrapper::updateState() {
    applyState(paper_->uiState());
}

bool GPaperSizeWrapper::rightToLeft() const {
    return (platform::GetWindowLong(dialogWindow(), platform::GWL_EXSTYLE) &
            platform::WS_EX_RTLREADING) != 0;
}

void GPaperSizeWrapper::updateSizeLabel() {
    std::string text = paper_->sizeText(true);
    const std::string separator = resourceString(kSizeSeparatorText);
    // An empty separator would match at position 0 and put the mnemonic text before the size, so
    // it counts as not found.
    const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at != std::string::npos) {
        text.replace(at, separator.size(),
                     resourceString(rightToLeft() ? kRightToLeftMnemonicSeparatorText
                                                  : kMnemonicSeparatorText));
    }
    const platform::HWND button = controlWindow(kSizeButtonEntry);
    platform::InvalidateRect(button, nullptr, 1);
    platform::SetWindowText(button, text.c_str());
}

std::int16_t GPaperSizeWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if ((paper_->accessFlags() & 1) != 0) {
        return GWrapper::onMessage(message, wParam, lParam);
    }
    const auto buttonId = static_cast<WORD>(controlId(kSizeButtonEntry));
    switch (message) {
    case platform::WM_COMMAND:
        if (wParam == static_cast<WORD>(controlId(kComboEntry))) {
            // In the 16-bit layout the high word of lParam is the notification code. Only a new
            // selection is read; other combo box notifications end here.
            if (platform::highWord(lParam) != platform::CBN_SELCHANGE) {
                return 0;
            }
            readControls();
            return 1;
        }
        if (wParam == buttonId) {
            // In a non-zero UI state the click is consumed without changing the unit. Otherwise
            // the repaint shows the new unit, because drawSizeText fetches the text again.
            if (paper_->uiState() == 0) {
                paper_->toggleUnits();
                platform::InvalidateRect(controlWindow(kSizeButtonEntry), nullptr, 1);
                platform::SetCursor(handCursor_);
            }
            return 1;
        }
        break;
    case platform::WM_DRAWITEM:
        if (wParam == buttonId) {
            if (const std::optional<platform::DrawItem> item = platform::drawItemOf(lParam)) {
                if (item->itemAction == platform::ODA_DRAWENTIRE) {
                    drawSizeText(*item);
                }
                // Drawn after the text, so that the text does not paint over the frame.
                if ((item->itemState & platform::ODS_FOCUS) != 0) {
                    drawFocus(*item);
                }
            }
            return 0;
        }
        break;
    case platform::WM_SETCURSOR:
        setCursorShape();
        return 1;
    case platform::WM_MOUSEMOVE:
        if (paper_->uiState() == 0) {
            platform::SetCursor(handCursor_);
        }
        return 0;
    case platform::WM_LBUTTONDOWN:
        if (paper_->uiState() == 0) {
            paper_->toggleUnits();
            platform::SetCursor(handCursor_);
        }
        return 1;
    default:
        break;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}

void GPaperSizeWrapper::drawSizeText(const platform::DrawItem& item) {
    const platform::HDC dc = item.dc;
    const platform::HGDIOBJ oldFont =
        platform::SelectObject(dc, platform::GetStockObject(platform::DEFAULT_GUI_FONT));
    const std::string text = paper_->sizeText(true);
    platform::SetBkColor(dc, platform::GetSysColor(platform::COLOR_BTNFACE));
    const platform::COLORREF color = platform::GetSysColor(
        (item.itemState & platform::ODS_DISABLED) != 0 ? platform::COLOR_GRAYTEXT
                                                       : platform::COLOR_BTNTEXT);
    platform::SetTextColor(dc, color);
    // The x given to ExtTextOut is now the text's right end, 4 pixels inside the rectangle;
    // underline and focus frame are measured from the same edge.
    platform::SetTextAlign(dc, platform::TA_RIGHT);
    const INT16 right = item.rectangle.right;
    platform::ExtTextOut(dc, static_cast<INT16>(right - 4),
                         static_cast<INT16>(item.rectangle.top + 2), 0, nullptr, text.data(),
                         static_cast<UINT16>(text.size()), nullptr);
    // The mnemonic's underline under the "x": the separator without its spaces, found in the
    // text, and the width of the text from there to its end.
    std::string letter = resourceString(kSizeSeparatorText);
    const std::string space = resourceString(kSpaceText);
    // An empty space string would match at position 0 and erase nothing, so without the check the
    // loop would never end.
    for (std::size_t at; !space.empty() && (at = letter.find(space)) != std::string::npos;) {
        letter.erase(at, space.size());
    }
    const std::size_t at = letter.empty() ? std::string::npos : text.find(letter);
    const platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, color);
    const platform::HGDIOBJ oldPen = platform::SelectObject(dc, pen);
    if (at != std::string::npos) {
        const platform::POINT tail = textExtent(dc, text.substr(at));
        const platform::POINT mark = textExtent(dc, letter);
        // With the rectangle's top at 0 and a height of 13, the text fills rows 2 to 14 and the
        // line falls on row 14.
        const auto y = static_cast<INT16>(tail.y + 1);
        // With right 100, a tail 40 wide and a letter 6 wide, the line runs from 56 (58 for
        // right-to-left) to 63; LineTo leaves out its end point, so 62 is the last pixel.
        platform::MoveTo(dc, static_cast<INT16>(right - tail.x - (rightToLeft() ? 2 : 4)), y);
        platform::LineTo(dc, static_cast<INT16>(right - tail.x + mark.x - 3), y);
    }
    // A pen still selected into a context cannot be deleted, so the old one goes back first.
    platform::SelectObject(dc, oldPen);
    platform::SelectObject(dc, oldFont);
    platform::DeleteObject(pen);
}

void GPaperSizeWrapper::drawFocus(const platform::DrawItem& item) {
    const platform::HDC dc = item.dc;
    const platform::HGDIOBJ oldFont =
        platform::SelectObject(dc, platform::GetStockObject(platform::DEFAULT_GUI_FONT));
    const platform::POINT size = textExtent(dc, paper_->sizeText(true));
    platform::SelectObject(dc, oldFont);
    const INT16 right = item.rectangle.right;
    const INT16 top = item.rectangle.top;
    // Matches the text box of drawSizeText, which needs the same font: with right 100, top 0 and a
    // text of 60 by 13 it spans 36,2 to 96,15.
    const platform::RECT focus{static_cast<INT16>(right - size.x - 4), static_cast<INT16>(top + 2),
                               static_cast<INT16>(right - 4), static_cast<INT16>(top + size.y + 2)};
    platform::DrawFocusRect(dc, &focus);
}

void GPaperSizeWrapper::setCursorShape() {
    platform::POINT at;
    platform::GetCursorPos(&at);
    platform::RECT button;
    platform::GetWindowRect(controlWindow(kSizeButtonEntry), &button);
    // Both positions are screen coordinates; right and bottom lie just outside the window, hence
    // the strict comparisons.
    const bool inside =
        at.x >= button.left && at.x < button.right && at.y >= button.top && at.y < button.bottom;
    platform::SetCursor(inside ? handCursor_ : arrowCursor());
    // A dialog procedure returns its message result through DWL_MSGRESULT; 1 stops further
    // processing, which could set another cursor.
    platform::SetWindowLong(dialogWindow(), platform::DWL_MSGRESULT, 1);
}
