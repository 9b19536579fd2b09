/*
 * Reads and writes dialog numbers as unsigned 16-bit values.
 */
#include "ui/NumberField.h"

#include "platform/win16/WindowFunctions.h"

#include <algorithm>

bool readClampedNumber(platform::HWND dialog, INT16 id, std::int16_t minimum, std::int16_t maximum,
                       std::int16_t& value) {
    BOOL translated = FALSE16;
    UINT typed = platform::GetDlgItemInt(dialog, id, &translated, FALSE16);
    if (translated == FALSE16) {
        return false;
    }
    // The limits pass through uint16_t, as a negative one would otherwise widen to a huge number.
    // With limits 1 and 99, 0 becomes 1 and 250 becomes 99.
    typed = std::max<UINT>(typed, static_cast<UINT>(std::uint16_t(minimum)));
    typed = std::min<UINT>(typed, static_cast<UINT>(std::uint16_t(maximum)));
    value = static_cast<std::int16_t>(typed);
    return true;
}

void showNumberIfChanged(platform::HWND dialog, INT16 id, std::int16_t value) {
    BOOL translated = FALSE16;
    const UINT shown = platform::GetDlgItemInt(dialog, id, &translated, FALSE16);
    // An empty field also reads as 0, so the translated flag is needed to get a 0 written.
    if (translated == FALSE16 || shown != static_cast<UINT>(std::uint16_t(value))) {
        platform::SetDlgItemInt(dialog, id, static_cast<UINT>(std::uint16_t(value)), FALSE16);
    }
}
