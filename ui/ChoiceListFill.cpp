#include "ui/ChoiceListFill.h"

#include "ui/GDlgItem.h"
#include "ui/UIHelpers.h"

#include <cctype>
#include <string>

namespace {

constexpr UINT kChoiceCountString = 11051;

} // namespace

void fillChoiceList(const GDlgItem& list, const std::vector<std::int16_t>& choices,
                    ChoiceLabelId labelId) {
    list.comboResetContent();
    for (const std::int16_t choice : choices) {
        const std::int32_t id = labelId(choice);
        std::string text;
        if (id > 0 && loadResourceString(static_cast<UINT>(id), text) > 0) {
            list.comboAddStringWithData(text,
                                        static_cast<DWORD>(static_cast<std::int32_t>(choice)));
        }
    }
}

std::int32_t layoutChoiceCount() {
    std::string text;
    loadResourceString(kChoiceCountString, text);
    // As atol: leading blanks, a sign, then digits up to the first other character.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int32_t value = 0;
    // Digits past what 32 bits hold stop the number (a long never overflows here).
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 &&
           value <= 214748363) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return negative ? -value : value;
}
