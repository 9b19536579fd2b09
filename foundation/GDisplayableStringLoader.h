// Resolves a display string into the text to show: the string resource of its id, from its own
// module or else the given instance, when there is one and it is not empty; otherwise the
// literal text.
#pragma once

#include "platform/win16/Win16Types.h"

#include <string>

class GDisplayString;

class GDisplayableStringLoader {
public:
    // Both borrowed; instance 0: no instance to fall back on.
    GDisplayableStringLoader(HANDLE16 instance, const GDisplayString* display)
        : instance_(instance), display_(display) {}
    virtual ~GDisplayableStringLoader() = default;

    std::string text() const;
    // Makes the display string the one to resolve, then resolves it.
    std::string text(const GDisplayString* display);

private:
    HANDLE16 instance_;
    const GDisplayString* display_;
};
