// Membership tests over the first count entries of a list.
#pragma once

#include <cstdint>

bool isInShortList(const std::int16_t* list, std::uint16_t count, std::int16_t value);
// Exact comparison: same length, same characters, case-sensitive.
bool isInStringList(const char* const* list, std::uint16_t count, const char* text);
