// The writers' mapping of a colour-handling code to a device value or a string: the
// configuration holds association lists under list ids, each mapping a key (a value attribute
// holding a code) to a value attribute or a string attribute.
#pragma once

#include <cstdint>
#include <string>

class MPersistent;

// The value associated with the code in the list, 0 when the list, the association or a value
// attribute is missing (a member under the id that is not a list counts as missing).
std::uint16_t mapTintwiseCode(std::int32_t listId, const MPersistent* configuration,
                              std::uint16_t code);
// The same search for a string attribute: its text into the result, else the empty text.
std::string& lookupValueString(std::string& result, std::int32_t listId,
                               const MPersistent* configuration, std::uint16_t code);
