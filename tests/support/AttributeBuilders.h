// Settings trees written out in tests: a composite of members, a 16-bit value, a text.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"

#include <cstdint>
#include <initializer_list>

inline GAttributeComposite* node(std::int32_t id,
                                 std::initializer_list<MPersistent*> members = {}) {
    auto* composite = new GAttributeComposite(id);
    for (MPersistent* m : members) {
        composite->insert(m);
    }
    return composite;
}

inline GValueAttribute* value(std::int32_t id, std::int16_t v) {
    return new GValueAttribute(v, id);
}

inline GStringAttribute* text(std::int32_t id, const char* t) {
    return new GStringAttribute(t, id);
}
