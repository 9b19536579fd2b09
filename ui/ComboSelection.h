// The commands of a wrapper's combo box: a selection change reads the wrapper's controls and
// answers a change (1), any other notification of the box answers 0. Other messages are not
// the box's (no answer).
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class GWrapper;

std::optional<std::int16_t> comboSelectionCommand(GWrapper& wrapper, std::size_t entry,
                                                  UINT message, WORD wParam, LONG lParam);
