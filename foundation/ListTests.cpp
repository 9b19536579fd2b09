/*
 * Searches short lists from the front and stops at the first match; a count of 0 answers false
 * without touching the list.
 */
#include "foundation/ListTests.h"

#include <cstring>

bool isInShortList(const std::int16_t* list, std::uint16_t count, std::int16_t value) {
    for (std::uint16_t i = 0; i < count; ++i) {
        if (list[i] == value) {
            return true;
        }
    }
    return false;
}

bool isInStringList(const char* const* list, std::uint16_t count, const char* text) {
    for (std::uint16_t i = 0; i < count; ++i) {
        // strcmp must not be given null, so null never matches, not even another null.
        if (list[i] != nullptr && text != nullptr && std::strcmp(list[i], text) == 0) {
            return true;
        }
    }
    return false;
}
