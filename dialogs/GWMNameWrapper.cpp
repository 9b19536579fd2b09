/*
 * Shows the stored watermark names in a combo box and passes the chosen one to the feature as the
 * job's selection. fillList rebuilds the box from the feature's iteration, and updateControls then
 * selects the item for the current name. The item texts themselves are the key: the chosen text
 * goes back to selectByName, which recognises the none text.
 */
#include "dialogs/GWMNameWrapper.h"

#include "platform/win16/TextCase.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <utility>

using namespace platform;

namespace {

constexpr std::int16_t kComboHelpId = 501;
constexpr UINT kNoneText = 11060;

// Used for comparing only; the names shown keep their own capitals.
std::string sortKey(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), lowerCodePage1250);
    return key;
}

// Byte by byte as unsigned values, a prefix before the longer name.
bool below(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

} // namespace

const GWrapper::ControlEntry GWMNameWrapper::kControls[] = {
    {kComboId, kComboHelpId}, {kGroupId, 0}, {0, 0}};

GWMNameWrapper::GWMNameWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

// Keys and names are swapped in parallel, so index i means the same watermark in both vectors. An
// empty list or a single name passes through without a comparison.
void GWMNameWrapper::sortNames(std::vector<std::string>& names) {
    std::vector<std::string> keys(names.size());
    std::transform(names.begin(), names.end(), keys.begin(), sortKey);
    // A pass that swaps nothing leaves every later pass nothing to swap either.
    bool swapped = true;
    for (std::size_t pass = 1; pass < names.size() && swapped; ++pass) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            // Equal keys are swapped too and keep the flag set, so the pass limit is what ends the
            // loop then. For "Ab" and "ab" there is one pass, which exchanges them.
            if (!below(keys[i], keys[i + 1])) {
                std::swap(keys[i], keys[i + 1]);
                std::swap(names[i], names[i + 1]);
                swapped = true;
            }
        }
    }
}

void GWMNameWrapper::onAttached() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    fillList();
}

void GWMNameWrapper::fillList() {
    combo_.comboResetContent();
    combo_.comboAddStringWithData(resourceString(kNoneText), 0);
    std::vector<std::string> names;
    std::string name;
    std::int16_t unmarked = 0;
    // The position lives in the feature and stays at the end after a full pass; without the
    // restart a refill would find no names.
    feature_.restartIteration();
    while (feature_.nextWatermark(name, unmarked) != 0) {
        // An entry with an empty name is left out, because the none text added above already
        // stands for it.
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    sortNames(names);
    DWORD data = 1;
    for (const std::string& sorted : names) {
        combo_.comboAddStringWithData(sorted, data++);
    }
}

std::int16_t GWMNameWrapper::updateControls(std::int16_t force) {
    // The refill comes first, so that a newly added name is in the box before it is selected.
    if (force != 0 || feature_.collectionChanged()) {
        fillList();
    }
    if (force != 0 || feature_.selectionChanged()) {
        std::string name;
        feature_.selectedName(name);
        if (name.empty()) {
            // Index 0 is the none text, which fillList puts in before the sorted names.
            combo_.comboSetCurSel(0);
        } else {
            combo_.comboSelectText(name);
        }
    }
    return 1;
}

std::int16_t GWMNameWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(0))) {
        // Other notifications of the box are left unhandled, so only a changed selection writes to
        // the settings.
        if (static_cast<WORD>(static_cast<DWORD>(lParam) >> 16) != CBN_SELCHANGE) {
            return 0;
        }
        std::string text;
        combo_.comboSelectedText(text);
        feature_.selectByName(text);
        return 1;
    }
    return 0;
}

void GWMNameWrapper::updateState() {
    applyState(feature_.uiState());
}
