// The work list a constraint's check is given: the keys changed since the last pass.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Whether the key changed: it is in the work list.
inline bool workListHas(const std::vector<std::int32_t>& changedKeys, std::int32_t key) {
    return std::find(changedKeys.begin(), changedKeys.end(), key) != changedKeys.end();
}
