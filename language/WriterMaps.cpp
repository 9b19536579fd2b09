/*
 * Searches association tables from key to value or from value back to key. The text searches walk
 * the members in order and compare through textOf, while mappedValue leaves the comparison to the
 * list.
 */
#include "language/WriterMaps.h"

#include "foundation/GStringAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"

namespace writermaps {

namespace {
// Null means "not a string attribute", which keeps it distinct from an empty text. A null
// attribute also gives null, since dynamic_cast passes null through.
const std::string* textOf(const MPersistent* attribute) {
    const auto* text = dynamic_cast<const GStringAttribute*>(attribute);
    return text != nullptr ? &text->value() : nullptr;
}
} // namespace

const MPersistent* mappedValue(const MPersistent* map, const MPersistent& key) {
    const auto* list = dynamic_cast<const MAssociationList*>(map);
    return list != nullptr ? list->findValue(&key) : nullptr;
}

// The result can be a reference to the name argument itself, so the caller must keep that string
// alive while using the result.
const std::string& mappedText(const MPersistent* map, const std::string& name) {
    if (map == nullptr) {
        return name;
    }
    for (auto members = map->createIterator(); members != nullptr && members->advance();) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(members->current());
        if (association == nullptr) {
            continue;
        }
        const std::string* key = textOf(association->key());
        if (key != nullptr && *key == name) {
            const std::string* value = textOf(association->value());
            // The first matching key ends the search even when its value is no string; a later
            // duplicate is not tried.
            return value != nullptr ? *value : name;
        }
    }
    return name;
}

const MPersistent* keyOfText(const MPersistent* map, const std::string& text) {
    if (map == nullptr) {
        return nullptr;
    }
    for (auto members = map->createIterator(); members != nullptr && members->advance();) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(members->current());
        if (association == nullptr) {
            continue;
        }
        // Associations with a non-string value are passed over, and the search goes on.
        const std::string* value = textOf(association->value());
        if (value != nullptr && *value == text) {
            return association->key();
        }
    }
    return nullptr;
}

} // namespace writermaps
