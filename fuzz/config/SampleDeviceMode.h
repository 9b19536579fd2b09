// What the device-mode fuzz targets share: the start-up of the settings classes, their node
// types and the stand-in services factory, and a device mode of the sample model that was
// reset to defaults.
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "fuzz/support/FuzzSetup.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdint>

namespace fuzz {

inline void setUpDeviceModes() {
    setUp({foundationClassRows(), commandClassRows()});
    addStateNodeType(GAttributeTreeNodeTable::shared());
    new TestServicesFactory(); // the current factory from now on; the holder owns it
}

struct SampleDeviceMode {
    explicit SampleDeviceMode(std::int16_t treeFormSwitch) : driver(treeFormSwitch), mode(driver) {
        mode.setDriver(driver);
        mode.markReset();
    }

    SampleModelDriver driver;
    TestDeviceMode mode;
};

} // namespace fuzz
