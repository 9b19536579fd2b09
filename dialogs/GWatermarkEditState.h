// The watermark being edited, shared by every watermark feature of one sheet (the list, the
// text, the font and position controls and the preview all show the same working copy): kept
// by the guardian among its shared records, found through the handle in two UI-state values.
#pragma once

#include "foundation/MPersistent.h"
#include "ui/GSharedRecords.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class GWatermarkEditState : public GSharedRecord {
public:
    // The most entries the collection may hold, the none entry included.
    static constexpr std::int16_t kCapacity = 31;

    std::int16_t capacity = kCapacity;
    // The position of the next entry the iteration hands out: the collection may change
    // between two steps, so no iterator into it is kept.
    std::size_t iterator = 0;
    // A deep copy of the watermark being edited; null before editing begins.
    std::unique_ptr<MPersistent> workingCopy;
    // 0 the none entry, 1 New pressed, 2 a new watermark typed, 3 a stored one unchanged, 4 a
    // stored one changed.
    std::int16_t state = 0;
    std::int16_t references = 0;
};
