// The driver's resources as the build compiles them from DriverResources.txt: string-table
// entries and typed resources in code page 1250, and the version block.
#pragma once

#include <cstdint>
#include <span>

namespace resources {

struct CompiledString {
    std::uint16_t id;
    const char* text; // code page 1250, zero-ended
    std::uint16_t length;
};

struct CompiledResource {
    std::uint16_t type; // RT_DIALOG, RT_BITMAP, ...
    std::uint16_t id;
    const std::uint8_t* bytes;
    std::uint32_t size;
};

std::span<const CompiledString> compiledStrings();
std::span<const CompiledResource> compiledResources();
std::span<const std::uint8_t> compiledVersionBlock();

} // namespace resources
