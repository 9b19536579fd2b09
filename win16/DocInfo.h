// The DOCINFO block that an application may hand to STARTDOC (layout in
// platform/win16/gdi/DocInfoLayout.h).
#pragma once

#include "platform/win16/gdi/DocInfoLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace docinfo {

// The output name of a DOCINFO of `size` bytes; false when the block is too short for the
// field, the field is null or does not resolve to a live string.
bool outputName(const std::uint8_t* block, std::size_t size, std::string& name);

} // namespace docinfo
