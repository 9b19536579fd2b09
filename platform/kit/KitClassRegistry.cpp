/*
 * Maps class ids and names to creator functions and makes objects through them. Two independent
 * maps are filled from the same rows, so a row may win its name yet lose its id. A file-level
 * pointer selects the active registry, which a Scope swaps and later restores.
 */
#include "platform/kit/KitClassRegistry.h"

namespace {
KitClassRegistry* activeRegistry = nullptr;

KitClassRegistry& emptyRegistry() {
    static KitClassRegistry empty;
    return empty;
}
} // namespace

void KitClassRegistry::addRows(std::span<const KitClassRow> rows) {
    for (const KitClassRow& row : rows) {
        add(row);
    }
}

void KitClassRegistry::add(const KitClassRow& row) {
    // emplace leaves an existing entry alone, which is what makes the first row win.
    byId_.emplace(row.id, row.create);
    if (row.name != nullptr) {
        byName_.emplace(row.name, row.create);
    }
}

void KitClassRegistry::removeRows(std::span<const KitClassRow> rows) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto byId = byId_.find(it->id);
        // Only the winner's creator was kept, so removing the winner leaves the id unregistered,
        // even if a losing row is still wanted.
        if (byId != byId_.end() && byId->second == it->create) {
            byId_.erase(byId);
        }
        if (it->name != nullptr) {
            auto byName = byName_.find(it->name);
            if (byName != byName_.end() && byName->second == it->create) {
                byName_.erase(byName);
            }
        }
    }
}

KitCollectable* KitClassRegistry::create(std::uint16_t id) const {
    auto it = byId_.find(id);
    // A row with a null creator still holds its id: hasId answers true while create gives null.
    return it == byId_.end() || it->second == nullptr ? nullptr : it->second();
}

KitCollectable* KitClassRegistry::create(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() || it->second == nullptr ? nullptr : it->second();
}

KitClassRegistry& KitClassRegistry::active() {
    return activeRegistry != nullptr ? *activeRegistry : emptyRegistry();
}

void KitClassRegistry::setActive(KitClassRegistry* registry) {
    activeRegistry = registry;
}

KitClassRegistry::Scope::Scope(KitClassRegistry& registry) : previous_(activeRegistry) {
    activeRegistry = &registry;
}

KitClassRegistry::Scope::~Scope() {
    // Nested scopes must end in reverse order for the right registry to come back.
    activeRegistry = previous_;
}
