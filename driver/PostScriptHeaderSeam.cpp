#include "driver/PostScriptHeaderSeam.h"

namespace {
PostScriptHeaderLookup replacement = nullptr;
} // namespace

bool postScriptHeaderName(const MPersistent* writer, std::int16_t headerNumber, std::string& name) {
    return replacement != nullptr && replacement(writer, headerNumber, name);
}

void setPostScriptHeaderLookup(PostScriptHeaderLookup lookup) { replacement = lookup; }
