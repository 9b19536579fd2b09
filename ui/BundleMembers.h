// The bundles of installed options: the printer models of the device data (369) and the
// configuration-status entries of the settings (1120), each a composite named by its model or
// status message (927). A member of another kind than asked for counts as absent.
#pragma once

#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"

#include <cstdint>

// The direct member under the id when its class is exactly the attribute type's, else null.
template <class Attribute> Attribute* bundleMember(MPersistent& bundle, std::int32_t id) {
    Attribute* found = nullptr;
    forEachMemberWhile(&bundle, [&](MPersistent& member) {
        if (member.objectId() == id && member.isA() == Attribute::kClassId) {
            found = static_cast<Attribute*>(&member);
        }
        return found == nullptr;
    });
    return found;
}

// The first composite member of the list whose 927 value is the id; null when none (or no
// list).
MPersistent* bundleNamed(MPersistent* list, std::int16_t id);
