// The PostScript writer's header-name lookup, as the header-download escape uses it: the name
// of the writer's first procedure-set header (the header number is not consulted). The
// PostScript writer gives it its body; until then no writer has a header and the answer is
// FALSE. Tests may put a lookup of their own in its place.
#pragma once

#include <cstdint>
#include <string>

class MPersistent;

// TRUE with the header name of the writer.
bool postScriptHeaderName(const MPersistent* writer, std::int16_t headerNumber, std::string& name);

using PostScriptHeaderLookup = bool (*)(const MPersistent* writer, std::int16_t headerNumber,
                                        std::string& name);
// Puts a lookup in place of the seam's own; null restores it.
void setPostScriptHeaderLookup(PostScriptHeaderLookup lookup);
