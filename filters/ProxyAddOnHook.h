// The add-on hook of the page filters: the composites' add-on proxies are GPeripheralProxy
// objects.
#pragma once

#include "command/GAddOnHook.h"

class ProxyAddOnHook : public GAddOnHook {
public:
    GPeripheral* createProxy(const std::string& moduleName, std::uint32_t word) const override;
    bool isLoaded(const GPeripheral& proxy) const override;
};
