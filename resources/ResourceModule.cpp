/*
 * Copies the compiled strings, typed resources and version block into a new module image returned
 * by value.
 */
#include "resources/ResourceModule.h"

#include "resources/ResourceTables.h"

namespace resources {

platform::ModuleImage resourceModuleImage() {
    platform::ModuleImage image;
    for (const CompiledString& string : compiledStrings()) {
        // The stored length sets the extent, so a zero inside the text is kept; a repeated id
        // replaces the earlier string.
        image.strings[string.id] = std::string(string.text, string.length);
    }
    for (const CompiledResource& resource : compiledResources()) {
        image.resources[{resource.type, resource.id}].assign(resource.bytes,
                                                             resource.bytes + resource.size);
    }
    const std::span<const std::uint8_t> version = compiledVersionBlock();
    image.versionBlock.assign(version.begin(), version.end());
    return image;
}

} // namespace resources
