// An edit field with an up-down control beside it, as the configuration dialog's number fields
// are: the up-down's range and the field's length limit at attach, and what a message of the
// two asks of their wrapper.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GWrapper;

enum class UpDownFieldEvent {
    None,
    // The arrows: up for a delta of 0 or more.
    StepUp,
    StepDown,
    // Another notification of the up-down.
    UpDownOther,
    // The field lost the focus.
    EditLeft,
    // The up-down scrolled (WM_VSCROLL).
    Scrolled,
};

// The up-down's range (the maximum in the low word, the minimum in the high word) and the
// field limited to 7 characters.
void attachUpDownField(GWrapper& wrapper, std::size_t edit, std::size_t upDown,
                       std::int16_t minimum, std::int16_t maximum);
UpDownFieldEvent upDownFieldEvent(const GWrapper& wrapper, std::size_t edit, std::size_t upDown,
                                  UINT message, WORD wParam, LONG lParam);
// The caret at the start of the field, nothing selected.
void resetFieldSelection(const GWrapper& wrapper, std::size_t edit);
// The field's text, at most 7 characters of it.
std::string fieldText(const GWrapper& wrapper, std::size_t edit);
// Writes the text unless the field shows it already.
void showFieldText(const GWrapper& wrapper, std::size_t edit, const std::string& text);
