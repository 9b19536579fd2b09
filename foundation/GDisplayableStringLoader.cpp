/*
 * Picks the text to show for a display string, with the literal text as the fallback for a missing
 * or empty resource. A module loaded for the lookup is freed before the text is returned, while
 * the given instance is only borrowed.
 */
#include "foundation/GDisplayableStringLoader.h"

#include "foundation/GDisplayString.h"
#include "foundation/SystemString.h"
#include "platform/win16/Modules.h"

namespace {

constexpr int kStringBufferSize = 256;

std::string loadString(HANDLE16 module, std::int16_t id) {
    char buffer[kStringBufferSize];
    // The id is converted through 16 unsigned bits, so -1 asks for resource 65535.
    platform::LoadString(module, UINT(std::uint16_t(id)), buffer, sizeof buffer);
    return buffer;
}

} // namespace

std::string GDisplayableStringLoader::text() const {
    std::string text;
    if (display_ == nullptr) {
        return text;
    }
    toSystemString(display_->text(), text);
    if (display_->resourceId() == 0) {
        return text;
    }
    std::string loaded;
    if (!display_->moduleName().empty()) {
        const HANDLE16 module = platform::LoadLibrary(display_->moduleName());
        if (module >= platform::HINSTANCE_ERROR) {
            loaded = loadString(module, display_->resourceId());
            platform::FreeLibrary(module);
        }
    } else if (instance_ != 0) {
        // Reached only when no module is named: a named module that fails to load leads to the
        // literal text, not to this instance.
        loaded = loadString(instance_, display_->resourceId());
    }
    return loaded.empty() ? text : loaded;
}

std::string GDisplayableStringLoader::text(const GDisplayString* display) {
    // The pointer is kept, so the display string has to stay alive for later calls of text()
    // without an argument.
    display_ = display;
    return text();
}
