#include "command/GPeripheral.h"

#include <new>

GPeripheral::GPeripheral() : GPeripheral(0) {}

GPeripheral::GPeripheral(std::int32_t attributeId)
    : GAttribute(attributeId),
      configurationSet_(new (std::nothrow) GConfiguration(kConfigurationId)) {}

GPeripheral::~GPeripheral() = default;

bool GPeripheral::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}
