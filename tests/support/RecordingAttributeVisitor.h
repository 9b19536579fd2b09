// A peripheral stand-in for attribute dispatch: it records every visit (which visit, which
// attribute id) and answers the status set for that attribute id (0 when none is set).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAttributeVisitor.h"

class RecordingAttributeVisitor : public MAttributeVisitor {
public:
    struct Visit {
        std::string kind;
        std::int32_t attributeId;
        bool operator==(const Visit&) const = default;
    };

    std::uint16_t visitValueAttribute(GValueAttribute& a) override { return note("value", a); }
    std::uint16_t visitStringAttribute(GStringAttribute& a) override { return note("string", a); }
    std::uint16_t visitEnumAttribute(GEnumAttribute& a) override { return note("enum", a); }
    std::uint16_t visitRangeAttribute(GRangeAttribute& a) override { return note("range", a); }
    std::uint16_t visitTransformAttribute(GTransformAttribute& a) override {
        return note("transform", a);
    }

    std::vector<Visit> visits;
    std::map<std::int32_t, std::uint16_t> statusById;

private:
    std::uint16_t note(const char* kind, const MPersistent& attribute) {
        visits.push_back({kind, attribute.objectId()});
        auto it = statusById.find(attribute.objectId());
        return it == statusById.end() ? 0 : it->second;
    }
};
