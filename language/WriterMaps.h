// Look-ups in the association tables of a writer's configuration (paper sources, page sizes,
// media types). A table of another kind, or none, finds nothing.
#pragma once

#include <string>

class MPersistent;

namespace writermaps {

// The value of the first association whose key equals the key, or null.
const MPersistent* mappedValue(const MPersistent* map, const MPersistent& key);
// The text of the first association whose key is the same text (a string attribute); the name
// itself when no association names it or its value is no string.
const std::string& mappedText(const MPersistent* map, const std::string& name);
// The key of the first association whose value is a string attribute of the same text, or null.
const MPersistent* keyOfText(const MPersistent* map, const std::string& text);

} // namespace writermaps
