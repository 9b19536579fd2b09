/*
 * Plugs state sets into the node table as composite type 2 under GState's class id; the maker
 * answers null when no memory can be had.
 */
#include "command/StateNodeType.h"

#include "command/GState.h"
#include "foundation/GAttributeTreeNodeTable.h"

#include <new>

namespace {
constexpr std::uint8_t kStateType = 2;
} // namespace

void addStateNodeType(GAttributeTreeNodeTable& table) {
    table.addComposite(kStateType, GState::kClassId, [](std::int32_t id) -> MPersistent* {
        return new (std::nothrow) GState(id);
    });
}

void removeStateNodeType(GAttributeTreeNodeTable& table) {
    table.remove(kStateType, GState::kClassId);
}
