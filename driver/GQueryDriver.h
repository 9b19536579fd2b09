// The driver object behind the configuration calls: it has a printer's settings trees but
// never prints, so it holds no job. Its platform operations stay for the Windows query drivers.
#pragma once

#include "driver/GDriver.h"
#include "foundation/SettingIds.h"

class GQueryDriver : public virtual GDriver {
public:
    GPrintDriver* asPrintDriver() override { return nullptr; }
    GQueryDriver* asQueryDriver() override { return this; }
    void rebind(const GDriverIdentifier* identifier) override { GDriver::rebind(identifier); }
    void releaseJobResources() override {}

    // Flag 0 (attribute 1100) or 1 (attribute 1025): 1 when the printer configuration holds
    // the attribute with the value 1, else 0. Looked up once per library instance, on the
    // first call that finds a printer configuration; until then 0.
    static std::int16_t cachedConfigurationFlag(int instance, const GDriver& driver);
    // Forgets both answers (a new library instance).
    static void forgetCachedConfigurationFlags();
};
