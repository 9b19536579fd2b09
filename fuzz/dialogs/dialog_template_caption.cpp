// The caption of a dialog template as the tab sheet titles its tabs, over template bytes of any
// content handed over as a module's typed resource of exactly the input's size.
// Checked: the 64-byte title ends in a zero and is zero after its text; a template that the
// dialog manager parses gives its caption, cut to 63 characters.
#include "dialogs/GExtensionUILauncher.h"
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Modules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::resetModules();
    platform::ModuleImage image;
    image.resources[{platform::RT_DIALOG, 1}].assign(data, data + size);
    const HANDLE16 module = platform::registerModule("FUZZ.DLL", std::move(image));
    std::array<char, 64> title;
    title.fill('?');
    dialogTemplateCaption(module, 1, title.data(), title.size());
    const std::size_t length = std::strlen(title.data());
    if (title.back() != '\0' ||
        std::any_of(title.begin() + length, title.end(), [](char c) { return c != '\0'; })) {
        std::abort();
    }
    if (const auto dialog = platform::parseDialogTemplate(data, size);
        dialog && dialog->caption.substr(0, title.size() - 1) != title.data()) {
        std::abort();
    }
    return 0;
}
