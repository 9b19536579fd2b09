// Job settings and printer values for whole jobs through the in-process job runner: values put
// into one of the driver's settings composites, the printer's own configuration (the one the
// driver reads is collected anew from it before every job), and the driver core the job wrapper
// reads the printer configuration through.
#pragma once

#include "command/GDriverLayer.h"
#include "command/GPeripheralComposite.h"
#include "foundation/GValueAttribute.h"
#include "tests/support/JobRunner.h"
#include "tests/support/StandInDriverLayer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace runnersettings {

// A vector, so that test cases may keep their values.
using Values = std::vector<std::pair<std::int32_t, std::int16_t>>;

inline void put(JobRunner& runner, std::int32_t composite, Values values) {
    MPersistent* settings = runner.driver->settingsComposite(composite);
    for (const auto& [id, v] : values) {
        delete settings->removeById(id);
        settings->insert(new GValueAttribute(v, id));
    }
}

inline MPersistent& printerConfiguration(JobRunner& runner) {
    return *static_cast<const GPeripheralComposite*>(runner.driver->printerPeripheral())
                ->ownConfiguration();
}

inline void useDriverCore(JobRunner& runner) {
    if (auto* layer = dynamic_cast<StandInDriverLayer*>(GDriverLayer::installed())) {
        layer->driverCores[runner.driver.get()] = runner.driver.get();
    }
}

} // namespace runnersettings
