/*
 * Keeps a check box, a paper list and a scaling box in step with the settings for printing on
 * another paper. onAttached binds the list item before anything is filled in; after that
 * updateControls carries settings to the controls, readControls carries them back, and updateState
 * shows, hides and enables. The papers arrive through the feature's walk, whose callback returns
 * to addPaperChoice with this wrapper as its context.
 */
#include "ui/GFitToLetterWrapper.h"
#include "ui/ComboSelection.h"

#include "platform/win16/WindowValues.h"
#include "ui/GCustomFeature.h"
#include "ui/GFitToLetterFeature.h"
#include "ui/UIHelpers.h"

using namespace platform;

const GWrapper::ControlEntry GFitToLetterWrapper::kControls[] = {
    {6024, 507}, {6033, 508}, {6034, 509}, {6020, -1}, {0, 0}};

namespace {

// Positions in the control table, not dialog ids: a table given to the constructor has to keep
// this order.
constexpr std::size_t kCheckBox = 0;
constexpr std::size_t kPaperList = 1;
constexpr std::size_t kScaleToFit = 2;
constexpr UINT kCheckBoxText = 11617;

// The papers that scaling from larger paper cannot print on another paper.
bool keepsItsPaper(std::int16_t paper) {
    return paper == 44 || paper == 39 || paper == 21 || paper == 22;
}

std::int16_t addChoiceCallback(std::uint32_t, std::int16_t id, const std::string& name,
                               void* data) {
    return static_cast<GFitToLetterWrapper*>(data)->addPaperChoice(id, name);
}

} // namespace

GFitToLetterWrapper::GFitToLetterWrapper(GFitToLetterFeature* feature, GCustomFeature* custom,
                                         const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature), custom_(custom) {}

GFitToLetterWrapper::~GFitToLetterWrapper() {
    delete custom_;
    delete feature_;
}

void GFitToLetterWrapper::fillList() {
    list_.comboResetContent();
    feature_->listPaperSizes(addChoiceCallback, this);
}

std::int16_t GFitToLetterWrapper::addPaperChoice(std::int16_t id, const std::string& name) {
    if (feature_->acceptedByOptionalTrays(id)) {
        // The WORD cast stops sign extension: id -1 is stored as 65535, which readControls can
        // tell from the -1 it takes for no selection. selectPaper casts the same way, or its
        // search would miss such an item.
        list_.comboAddStringWithData(name, static_cast<DWORD>(static_cast<WORD>(id)));
    }
    return 1;
}

void GFitToLetterWrapper::onAttached() {
    list_.set(dialogWindow(), static_cast<INT16>(controlId(kPaperList)));
    fillList();
    if (feature_->paperOutsidePrintableRange()) {
        if (feature_->largePaperScaling() != 0) {
            feature_->setValue(1);
        } else {
            feature_->setPaperSizeThroughFeature(0);
        }
    }
}

void GFitToLetterWrapper::readControls() {
    const LONG selected = list_.comboSelectedData();
    feature_->setTargetSize(selected == -1 ? feature_->paperSize()
                                           : static_cast<std::int16_t>(selected));
    const HWND dialog = dialogWindow();
    feature_->setValue(
        IsDlgButtonChecked(dialog, static_cast<INT16>(controlId(kCheckBox))) != 0 ? 1 : 0);
    // A disabled box is not read, so the scaling choice already stored survives.
    if (IsWindowEnabled(controlWindow(kScaleToFit)) != FALSE16) {
        feature_->setScaleToFit(
            static_cast<std::int16_t>(IsDlgButtonChecked(dialog, INT16(controlId(kScaleToFit)))));
    }
}

bool GFitToLetterWrapper::selectPaper(std::int16_t id) const {
    std::string text;
    return list_.comboSelectData(static_cast<DWORD>(static_cast<WORD>(id))) &&
           list_.comboSelectedText(text) && !text.empty();
}

std::int16_t GFitToLetterWrapper::updateControls(std::int16_t force) {
    const bool customChanged = custom_ != nullptr && custom_->wasChanged();
    if (force == 0 && !feature_->wasChanged() && !customChanged) {
        return 0;
    }
    const std::int16_t value = feature_->value();
    const HWND dialog = dialogWindow();
    std::string text;
    if (loadResourceString(kCheckBoxText, text) != 0) {
        SetWindowText(controlWindow(kCheckBox), text.c_str());
    }
    CheckDlgButton(dialog, static_cast<INT16>(controlId(kCheckBox)), value == 1 ? 1 : 0);
    // Refilling empties the combo box and drops its selection, so it has to come before the paper
    // is selected below.
    if (customChanged || force != 0) {
        fillList();
    }
    std::int16_t target = feature_->targetSize();
    const std::int16_t paper = feature_->paperSize();
    if (value == 0 && paper != target) {
        // Shown only: the target the settings keep stays for when the option is on again.
        target = paper;
    }
    CheckDlgButton(dialog, static_cast<INT16>(controlId(kScaleToFit)),
                   feature_->scaleToFit() ? 1 : 0);
    // Up to three papers are tried: the target, the document paper, then the host's default. With
    // target 9 and document paper 1, a list without 9 selects 1 and stores it as the target; a
    // list with neither stores the default and tries that, without checking the outcome. While the
    // option is off the first two tries are the same paper.
    if (!selectPaper(target)) {
        if (!selectPaper(paper)) {
            feature_->resetTargetSize();
            target = feature_->targetSize();
        } else {
            feature_->setTargetSize(paper);
            target = paper;
        }
        selectPaper(target);
    }
    return 1;
}

// State 1 shows the controls but greys the check box, state 2 hides them, and other values leave
// them alone. The list and the scaling box follow the option's value, not the state.
void GFitToLetterWrapper::updateState() {
    const std::int16_t state = feature_->uiState();
    if (state == 0 || state == 1) {
        setVisible(1);
        const bool disabled =
            feature_->largePaperScaling() != 0 && keepsItsPaper(feature_->paperSize());
        enableControl(kCheckBox, state == 0 && !disabled ? 1 : 0);
        const std::int16_t on = feature_->value() == 1 ? 1 : 0;
        enableControl(kPaperList, on);
        enableControl(kScaleToFit, on);
    } else if (state == 2) {
        setVisible(0);
    }
}

// The base class sees only the messages that comboSelectionCommand leaves unanswered.
std::int16_t GFitToLetterWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, kPaperList, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
