// A dialog that an option model opens over its page and waits for (the detail dialogs); the
// option models hold it through this interface, the dialogs library implements it.
#pragma once

#include "platform/win16/WindowValues.h"

#include <cstdint>

class GModalRunner {
public:
    virtual ~GModalRunner() = default;
    // Runs the dialog modal over the parent, inside an undo transaction when withTransaction is
    // 1; the dialog's result.
    virtual std::int16_t doModal(platform::HWND parent, std::int16_t withTransaction) = 0;
};
