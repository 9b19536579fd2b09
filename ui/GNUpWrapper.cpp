/*
 * Moves the pages-per-sheet settings between the feature and two lists and a check box. User input
 * runs from onMessage through readControls into the feature; updateControls goes the other way and
 * refills the count list before selecting in it. One page per sheet is the special case on both
 * paths: border and order then have no meaning, so they are not read from the controls, and a
 * refresh sets them to 0 and disables their controls.
 */
#include "ui/GNUpWrapper.h"

#include "platform/win16/MessageRecords.h"
#include "ui/ChoiceLabels.h"
#include "ui/ChoiceListFill.h"
#include "ui/GNUpFeature.h"

#include <vector>

using namespace platform;

const GWrapper::ControlEntry GNUpWrapper::kControls[] = {{3015, 323}, {3017, 323}, {3019, 324},
                                                         {3040, 325}, {3041, 325}, {0, 0}};

namespace {

// Positions in kControls; a change to the order of that table has to be repeated here.
constexpr std::size_t kCountList = 0;
constexpr std::size_t kBorderBox = 2;
constexpr std::size_t kOrderLabel = 3;
constexpr std::size_t kOrderList = 4;

} // namespace

GNUpWrapper::GNUpWrapper(GNUpFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

// The feature was adopted in the constructor, so its creator must not delete it as well.
GNUpWrapper::~GNUpWrapper() {
    delete feature_;
}

// A list has to be bound to its dialog control before it is filled, hence the order within each
// pair.
void GNUpWrapper::onAttached() {
    countList_.set(dialogWindow(), static_cast<INT16>(controlId(kCountList)));
    fillPagesPerSheetList();
    orderList_.set(dialogWindow(), static_cast<INT16>(controlId(kOrderList)));
    fillPageOrderList();
}

void GNUpWrapper::fillPagesPerSheetList() {
    std::vector<std::int16_t> choices;
    feature_->pagesPerSheetChoices(choices);
    fillChoiceList(countList_, choices, pagesPerSheetLabelId);
}

void GNUpWrapper::fillPageOrderList() {
    std::vector<std::int16_t> choices;
    feature_->pageOrderChoices(choices);
    fillChoiceList(orderList_, choices, pageOrderLabelId);
}

std::int16_t GNUpWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_NOTIFY) {
        const std::optional<NotifyHeader> header = notifyHeaderOf(lParam);
        // The property sheet sends this when the page is about to lose activation; the controls
        // are stored then, even if no selection was changed.
        if (header && header->code == PSN_KILLACTIVE) {
            readControls();
            return 1;
        }
        return 0;
    }
    if (message != WM_COMMAND) {
        return 0;
    }
    // In the 16-bit WM_COMMAND layout the notification code is the high word of lParam and wParam
    // is the bare control id.
    const auto code = static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16);
    if (wParam == static_cast<WORD>(controlId(kCountList))) {
        if (code == CBN_SELCHANGE) {
            readControls();
        }
        // Other notifications of the list are answered with 1 as well, though nothing is read for
        // them.
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kBorderBox)) ||
        wParam == static_cast<WORD>(controlId(kOrderList))) {
        // BN_CLICKED of the box or CBN_SELCHANGE of the list.
        if (code == BN_CLICKED || code == CBN_SELCHANGE) {
            readControls();
        }
        return 1;
    }
    return 0;
}

void GNUpWrapper::readControls() {
    LONG count = countList_.comboSelectedData();
    // No selection counts as one page per sheet.
    if (count == -1) {
        count = 1;
    }
    // With one page the border and order settings stay untouched here; updateControls resets them.
    // With more pages they are written before the count.
    if (count > 1) {
        feature_->setBorders(
            IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(kBorderBox))) != 0 ? 1
                                                                                               : 0);
        const LONG order = orderList_.comboSelectedData();
        feature_->setPageOrder(static_cast<std::int16_t>(order == -1 ? 0 : order));
    }
    feature_->setValue(static_cast<std::int16_t>(count));
}

std::int16_t GNUpWrapper::updateControls(std::int16_t force) {
    const std::int16_t count = feature_->value();
    const std::int16_t order = feature_->pageOrder();
    const bool borders = feature_->bordersOn();
    // Without force a refresh needs a change in one of the feature's three settings.
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    fillPagesPerSheetList();
    countList_.comboSelectData(static_cast<DWORD>(static_cast<std::int32_t>(count)));
    const INT16 borderBox = static_cast<INT16>(controlId(kBorderBox));
    if (count == 1) {
        CheckDlgButton(dialogWindow(), borderBox, 0);
        enableControl(kBorderBox, 0);
        enableControl(kOrderList, 0);
        enableControl(kOrderLabel, 0);
        // A refresh therefore writes settings too: after going from 4 pages to 1, a stored order
        // of 2 becomes 0 and does not return when 4 is chosen again.
        feature_->setPageOrder(0);
        feature_->setBorders(0);
    } else {
        enableControl(kBorderBox, 1);
        CheckDlgButton(dialogWindow(), borderBox, borders ? 1 : 0);
        enableControl(kOrderList, 1);
        enableControl(kOrderLabel, 1);
    }
    // The order read at the start may be the one just reset, so one page selects 0 explicitly.
    orderList_.comboSelectData(static_cast<DWORD>(count == 1 ? 0 : order));
    return 1;
}

void GNUpWrapper::updateState() {
    const std::int16_t state = feature_->uiState();
    applyState(state);
    // A nonzero state stands as applied; at state 0 the page count decides afterwards about border
    // and order.
    if (state != 0) {
        return;
    }
    enableLayoutControls(feature_->value() == 1 ? 0 : 1);
}

void GNUpWrapper::enableLayoutControls(std::int16_t enable) {
    enableControl(kBorderBox, enable);
    enableControl(kOrderLabel, enable);
    enableControl(kOrderList, enable);
}
