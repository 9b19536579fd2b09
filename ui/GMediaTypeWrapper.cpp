/*
 * Ties the media type combo box to the media type feature. fillCombo lists the built-in types and
 * then the user's, each with its string id as item data, leaving out those the form-to-tray table
 * does not offer for the paper size. A choice goes back to the feature as both text and id,
 * whereas the current type is selected by text alone.
 */
#include "ui/GMediaTypeWrapper.h"

#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

namespace {

constexpr std::int16_t kMediaTypeHelpId = 203;

} // namespace

const GWrapper::ControlEntry GMediaTypeWrapper::kControls[] = {
    {kComboId, kMediaTypeHelpId}, {kLabelId, kMediaTypeHelpId}, {0, 0}};

GMediaTypeWrapper::GMediaTypeWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

void GMediaTypeWrapper::onAttached() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    fillCombo();
}

std::int16_t GMediaTypeWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_.wasChanged()) {
        return 1;
    }
    fillCombo();
    // The id could not be used to select here, because the feature resolves every user type's name
    // to the same 11385.
    combo_.comboSelectText(feature_.currentMediaText());
    return 1;
}

void GMediaTypeWrapper::readControls() {
    std::string text;
    combo_.comboSelectedText(text);
    // Both are needed: the id decides the stored name of a built-in type, the text that of a
    // user's type.
    feature_.setMediaType(text, combo_.comboSelectedData());
}

std::int16_t GMediaTypeWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(kComboId)) {
        if (static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) == CBN_SELCHANGE) {
            readControls();
            return 1;
        }
        return 0;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}

void GMediaTypeWrapper::updateState() {
    applyState(feature_.uiState());
}

void GMediaTypeWrapper::fillCombo() {
    combo_.comboResetContent();
    const std::int16_t assigned = feature_.hasFormAssignments();
    for (const GMediaTypeFeature::BuiltInType& type : GMediaTypeFeature::builtInTypes()) {
        std::string text;
        loadResourceString(static_cast<UINT>(type.stringId), text);
        // The unspecified type is listed even when the table does not offer it, but a type whose
        // string comes back empty is left out.
        if (!text.empty() && (assigned == 0 || feature_.isOfferedForPaper(type.stringId) != 0 ||
                              type.stringId == GMediaTypeFeature::kUnspecifiedId)) {
            combo_.comboAddStringWithData(text, static_cast<DWORD>(type.stringId));
        }
    }
    // The ids count the user's types that are not offered too.
    feature_.beginCustomNames();
    std::string name;
    std::int32_t id = GMediaTypeFeature::kFirstUserTypeId;
    // The count is tested before the walk moves on, so no sixth name is fetched. If the second of
    // three names is not offered, the list shows ids 11385 and 11387, which keeps each id tied to
    // the name's place in the walk.
    for (int n = 0; n < GMediaTypeFeature::kMaxUserTypes && feature_.nextCustomName(name);
         ++n, ++id) {
        if (assigned == 0 || feature_.isOfferedForPaper(id) != 0) {
            combo_.comboAddStringWithData(name, static_cast<DWORD>(id));
        }
    }
}
