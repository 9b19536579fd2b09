// The notice of the paper source: a timed dialog that explains the source choice, shown while
// its setting says so and ticked off by the user for good.
#pragma once

#include "platform/win16/WindowValues.h"

#include <cstdint>

class GPaperTrayFeature;

// When the feature's settings hold 926 = 1: dialog 11535 over the parent, closing itself after
// ten seconds, its don't-show-again box clearing 926. The dialog's answer, 0 when not shown.
std::int16_t showTrayNotice(GPaperTrayFeature& feature, platform::HWND parent);
