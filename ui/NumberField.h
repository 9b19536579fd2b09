// The numbers of the option edit fields: read unsigned and clamped to a range, and written
// only when the field shows another number (or none), so that typing is not disturbed.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/WindowValues.h"

#include <cstdint>

// The field's number raised to the minimum and lowered to the maximum (unsigned); false and
// the value unchanged when the field holds no number.
bool readClampedNumber(platform::HWND dialog, INT16 id, std::int16_t minimum, std::int16_t maximum,
                       std::int16_t& value);
// Writes the number (unsigned) unless the field shows it already.
void showNumberIfChanged(platform::HWND dialog, INT16 id, std::int16_t value);
