/*
 * Makes the add-on proxies, answering null when memory runs out, and reports a peripheral of
 * another class as not loaded.
 */
#include "filters/ProxyAddOnHook.h"

#include <new>

#include "filters/GPeripheralProxy.h"

GPeripheral* ProxyAddOnHook::createProxy(const std::string& moduleName, std::uint32_t word) const {
    return new (std::nothrow) GPeripheralProxy(moduleName, word);
}

bool ProxyAddOnHook::isLoaded(const GPeripheral& proxy) const {
    const auto* ours = dynamic_cast<const GPeripheralProxy*>(&proxy);
    return ours != nullptr && ours->isLoaded();
}
