// Parses dialog templates in their 16-bit stored form, handed over as the typed resource of a
// module (FindResource, LoadResource, LockResource, SizeofResource), in a block of exactly the
// input's size.
// Checked: the resource's size is the input's; a parsed template has as many items as its count
// byte says, and none of its texts holds a zero byte.
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Modules.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

bool hasZero(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::resetModules();
    platform::ModuleImage image;
    image.resources[{platform::RT_DIALOG, 1}].assign(data, data + size);
    const HANDLE16 module = platform::registerModule("FUZZ.DLL", std::move(image));
    const platform::HRSRC found = platform::FindResource(module, 1, platform::RT_DIALOG);
    const void* bytes = platform::LockResource(platform::LoadResource(module, found));
    if (found == 0 || platform::SizeofResource(module, found) != size ||
        (size != 0 && bytes == nullptr)) {
        std::abort();
    }
    const auto dialog =
        platform::parseDialogTemplate(static_cast<const std::uint8_t*>(bytes), size);
    if (dialog) {
        if (dialog->items.size() != data[4] || hasZero(dialog->caption) ||
            hasZero(dialog->faceName)) {
            std::abort();
        }
        for (const platform::DialogItemTemplate& item : dialog->items) {
            if (hasZero(item.text.text) || hasZero(item.className)) {
                std::abort();
            }
        }
    }
    return 0;
}
