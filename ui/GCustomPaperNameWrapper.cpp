/*
 * Runs a combo box and two buttons with which named paper sizes in the feature are saved, renamed
 * and deleted. The mode steers it: picking an entry enters delete mode, typing over it enters
 * rename mode, and a size that is not saved is in save mode. The action button first hands the
 * combo box's text to the feature as the working name, then calls the method of the mode.
 * updateControls() afterwards brings the list, mode, selection and caption in line with the
 * feature. The old name is remembered when a rename begins and has a meaning just in that mode.
 */
#include "ui/GCustomPaperNameWrapper.h"

#include "foundation/SettingIds.h"
#include "foundation/SystemString.h"
#include "platform/win16/TextCase.h"
#include "ui/GCustomFeature.h"
#include "ui/UIHelpers.h"

using namespace platform;

const GWrapper::ControlEntry GCustomPaperNameWrapper::kControls[] = {
    {2050, 218}, {2051, 217}, {8, 222}, {2049, -1}, {998, 1300}, {0, 0}};

namespace {

// These are positions in kControls, so the table and these constants must change together.
constexpr std::size_t kCombo = 0;
constexpr std::size_t kActionButton = 1;
constexpr std::size_t kCloseButton = 2;
constexpr UINT kUntitledText = 11029;
constexpr UINT kStandardNameText = 11007;
constexpr UINT kReplaceText = 11008;
constexpr UINT kNameTakenText = 11009;
constexpr UINT kListFullText = 11010;
constexpr UINT kProblemCaption = 11011;
constexpr UINT kDeleteQuestionText = 13600;
constexpr UINT kWarningCaption = 13601;
// Names are kept to what the stored size holds.
constexpr WORD kNameLimit = 31;

bool isCustomPaper(std::int16_t id) {
    return id >= kFirstUserPaperSize && id <= kLastUserPaperSize;
}

// Removes spaces at both ends and keeps those inside: in "  My size " the first kept index is 2
// and the last 8, which gives 7 characters. Text of spaces alone gives an empty string.
std::string strippedOfBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct StandardNameSearch {
    std::string name;
    bool found = false;
};

// The answer travels back through the search record, because nameIsStandardSize() does not look at
// what the enumeration returns.
std::int16_t compareStandardName(const std::string& standard, void* data) {
    auto* search = static_cast<StandardNameSearch*>(data);
    if (equalsIgnoringCase1250(standard, search->name)) {
        search->found = true;
        return 0;
    }
    return 1;
}

} // namespace

GCustomPaperNameWrapper::GCustomPaperNameWrapper(GCustomFeature* feature,
                                                 const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCustomPaperNameWrapper::~GCustomPaperNameWrapper() = default;

void GCustomPaperNameWrapper::onAttached() {
    // The combo box must be bound before the list is filled, and the list filled before an entry
    // can be selected by its paper id.
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(kCombo)));
    fillNameList();
    const std::int16_t paper = feature_->value();
    if (!isCustomPaper(paper)) {
        setUntitledName();
        setMode(kSaveMode);
    } else {
        setMode(kDeleteMode);
        combo_.comboSelectData(static_cast<DWORD>(paper));
        feature_->loadWorkingSize(paper);
    }
    combo_.comboLimitText(kNameLimit);
}

void GCustomPaperNameWrapper::fillNameList() {
    combo_.comboResetContent();
    feature_->resetIterator();
    std::string name;
    std::int16_t id = 0;
    while (feature_->nextSize(name, id)) {
        // The paper id goes along as the item's data, so a selection leads back to its size
        // without a search by name. The step through 16 unsigned bits keeps a negative id from
        // being sign-extended.
        combo_.comboAddStringWithData(name, static_cast<DWORD>(static_cast<std::uint16_t>(id)));
    }
}

void GCustomPaperNameWrapper::setUntitledName() {
    std::string name;
    // When the text cannot be loaded, the working name and the combo box stay as they are.
    if (loadResourceString(kUntitledText, name) == 0) {
        return;
    }
    feature_->makeUniqueName(name);
    feature_->setWorkingName(name);
    std::string shown;
    toSystemString(name, shown);
    SetWindowText(combo_.window(), shown.c_str());
}

// The caption is left alone here; updateControls() sets it at its end through setModeAndCaption().
void GCustomPaperNameWrapper::setMode(std::int16_t mode) {
    mode_ = mode;
    if (mode == kSaveMode || mode == kRenameMode) {
        SendMessage(dialogWindow(), DM_SETDEFID, static_cast<WORD>(controlId(kActionButton)), 0);
    } else if (mode == kDeleteMode) {
        SendMessage(dialogWindow(), DM_SETDEFID, static_cast<WORD>(controlId(kCloseButton)), 0);
    }
}

void GCustomPaperNameWrapper::setModeAndCaption(std::int16_t mode) {
    setMode(mode);
    std::string caption;
    loadResourceString(static_cast<UINT>(static_cast<std::uint16_t>(mode)), caption);
    setDlgItemTextIfChanged(dialogWindow(), static_cast<INT16>(controlId(kActionButton)),
                            caption.c_str());
}

std::int16_t GCustomPaperNameWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    // The list, the mode and the selection follow the working size whether or not the host
    // takes its dimensions: a saved size must show as saved either way.
    if (feature_->listChanged()) {
        // Refilling empties the combo box, so it has to come before the selection further down.
        fillNameList();
    }
    // A shown size that no longer matches a saved one cannot be deleted; it goes on as a new size
    // under an untitled name.
    if (mode_ == kDeleteMode && !feature_->isWorkingSizeSaved()) {
        setMode(kSaveMode);
        setUntitledName();
    }
    if (mode_ == kRenameMode) {
        // The old name is put back for a moment to ask whether the size being renamed is still
        // saved. If not, there is nothing to rename and the mode becomes save. The typed name must
        // be restored afterwards, or the user's input would be lost.
        const std::string typed = feature_->workingName();
        feature_->setWorkingName(oldName_);
        if (!feature_->isWorkingSizeSaved()) {
            setMode(kSaveMode);
        }
        feature_->setWorkingName(typed);
    }
    if (feature_->isWorkingSizeSaved()) {
        combo_.comboSelectData(
            static_cast<DWORD>(static_cast<std::uint16_t>(feature_->workingSizeId())));
    }
    setModeAndCaption(mode_);
    return 1;
}

void GCustomPaperNameWrapper::updateState() {
    applyState(feature_->uiState());
}

std::string GCustomPaperNameWrapper::typedName() {
    std::string text;
    if (!combo_.getText(text)) {
        setUntitledName();
        combo_.getText(text);
    }
    return text;
}

void GCustomPaperNameWrapper::focusCombo() const {
    SetFocus(combo_.window());
}

std::int16_t GCustomPaperNameWrapper::ask(UINT textId, UINT type) const {
    return messageBox(resourceString(textId).c_str(), resourceString(kProblemCaption).c_str(),
                      type);
}

std::int16_t GCustomPaperNameWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message != WM_COMMAND) {
        return 0;
    }
    const WORD code = highWord(lParam);
    if (wParam == static_cast<WORD>(controlId(kCloseButton))) {
        // The selection stands for a saved size in delete mode alone; in the other modes closing
        // leaves the paper unchanged. The -1 tested below means that nothing is selected.
        if (mode_ != kDeleteMode) {
            return 0;
        }
        const LONG selected = combo_.comboSelectedData();
        if (selected != -1) {
            feature_->setValue(static_cast<std::int16_t>(selected));
        }
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kActionButton))) {
        std::string name = typedName();
        // The stripped name is written back to the box because renameSize() reads it from there
        // again.
        if (mode_ == kSaveMode || mode_ == kRenameMode) {
            name = strippedOfBlanks(name);
            std::string shown;
            toSystemString(name, shown);
            SetWindowText(combo_.window(), shown.c_str());
        }
        feature_->setWorkingName(name);
        if (mode_ == kSaveMode) {
            saveSize();
        } else if (mode_ == kRenameMode) {
            renameSize();
        } else if (mode_ == kDeleteMode && messageBox(resourceString(kDeleteQuestionText).c_str(),
                                                      resourceString(kWarningCaption).c_str(),
                                                      MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
            deleteSize();
        }
        return 1;
    }
    if (wParam != static_cast<WORD>(controlId(kCombo))) {
        return 0;
    }
    switch (code) {
    case CBN_SELCHANGE: {
        const LONG selected = combo_.comboSelectedData();
        if (combo_.comboGetCurSel() != -1) {
            setMode(kDeleteMode);
            // Blank text may have disabled the button before an entry was picked.
            enableControl(kActionButton, 1);
            feature_->loadWorkingSize(static_cast<std::int16_t>(selected));
        }
        return 1;
    }
    case CBN_KILLFOCUS:
        feature_->setWorkingName(typedName());
        return 1;
    case CBN_EDITCHANGE: {
        std::string text;
        combo_.getText(text);
        // Blanks alone disable the button, since stripping them would leave an empty name to save.
        enableControl(kActionButton, text.find_first_not_of(' ') != std::string::npos ? 1 : 0);
        if (mode_ == kDeleteMode) {
            // The working name is still the saved one here, as typing reaches the feature when the
            // box loses the focus or the action button is pressed. Later keystrokes find rename
            // mode set and leave the old name alone.
            oldName_ = feature_->workingName();
            setModeAndCaption(kRenameMode);
        }
        return 0;
    }
    default:
        return 0;
    }
}

bool GCustomPaperNameWrapper::nameIsStandardSize() {
    StandardNameSearch search;
    toSystemString(feature_->workingName(), search.name);
    feature_->enumerateStandardSizes(compareStandardName, &search);
    return search.found;
}

// A standard name is refused outright, while a saved one may be replaced after a yes. The replaced
// size is deleted before the save so that the name is not kept twice. If the save returns 0, the
// mode stays as it was.
void GCustomPaperNameWrapper::saveSize() {
    if (nameIsStandardSize()) {
        ask(kStandardNameText, MB_ICONHAND);
        setUntitledName();
        focusCombo();
        return;
    }
    if (feature_->findByName(feature_->workingName()) != nullptr) {
        if (ask(kReplaceText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            focusCombo();
            return;
        }
        feature_->deleteWorkingSize();
    }
    if (feature_->saveWorkingSize() != 0) {
        setMode(kDeleteMode);
    } else {
        ask(kListFullText, MB_ICONHAND);
    }
}

void GCustomPaperNameWrapper::renameSize() {
    if (nameIsStandardSize()) {
        ask(kStandardNameText, MB_ICONHAND);
        focusCombo();
        return;
    }
    const std::string name = typedName();
    if (feature_->findByName(name) != nullptr) {
        ask(kNameTakenText, MB_ICONHAND);
        focusCombo();
        return;
    }
    // The old size is deleted only after both name checks have passed, so a refused name costs
    // nothing. Renaming "Card" to "Card 2" makes "Card" the working name for the deletion, then
    // "Card 2" for the save.
    feature_->setWorkingName(oldName_);
    if (feature_->isWorkingSizeSaved()) {
        feature_->deleteWorkingSize();
    }
    feature_->setWorkingName(name);
    saveSize();
}

// The mode is not changed here; updateControls() turns delete mode into save mode once it finds
// the size no longer saved.
void GCustomPaperNameWrapper::deleteSize() {
    feature_->deleteWorkingSize();
    setUntitledName();
}
