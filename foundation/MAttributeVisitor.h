// The visits through which leaf attributes hand themselves to a peripheral (double dispatch).
// The peripheral base of the command model implements them among its other visits; each answers
// a 16-bit status, 0 when there is nothing to report.
#pragma once

#include <cstdint>

class GValueAttribute;
class GStringAttribute;
class GEnumAttribute;
class GRangeAttribute;
class GTransformAttribute;
class GMedia;
class GTray;
class GPeripheral;

class MAttributeVisitor {
public:
    virtual ~MAttributeVisitor() = default;

    virtual std::uint16_t visitValueAttribute(GValueAttribute& attribute) = 0;
    virtual std::uint16_t visitStringAttribute(GStringAttribute& attribute) = 0;
    virtual std::uint16_t visitEnumAttribute(GEnumAttribute& attribute) = 0;
    virtual std::uint16_t visitRangeAttribute(GRangeAttribute& attribute) = 0;
    virtual std::uint16_t visitTransformAttribute(GTransformAttribute& attribute) = 0;
    // The paper model's attributes (job library); a visitor that takes no interest answers 0.
    virtual std::uint16_t visitMedia(GMedia&) { return 0; }
    virtual std::uint16_t visitTray(GTray&) { return 0; }
    // The visitor as the command model's peripheral, or null: the graphic attributes' own
    // visits are made on a peripheral only.
    virtual GPeripheral* asPeripheral() { return nullptr; }
};
