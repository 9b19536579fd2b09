// What the peripheral composites need of the page-filter layer, which is built on top of the
// command model: the peripheral proxy (class 779) that stands for an add-on module, and whether
// its module loaded. The filter layer installs its hook when the library starts; until then no
// add-on is made.
#pragma once

#include <cstdint>
#include <string>

class GPeripheral;

class GAddOnHook {
public:
    virtual ~GAddOnHook();

    // A new proxy (the caller owns it) for the module, with the word: the add-on mode in the
    // high 16 bits, the add-on kind in the low 16 bits. Null when none can be made.
    virtual GPeripheral* createProxy(const std::string& moduleName, std::uint32_t word) const = 0;
    // True when the proxy's add-on peripheral exists.
    virtual bool isLoaded(const GPeripheral& proxy) const = 0;

    // The installed hook, or null.
    static GAddOnHook* installed();
    // Installs a hook (null: none); it must outlive its installation.
    static void install(GAddOnHook* hook);
};
