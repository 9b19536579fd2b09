// What the device-mode fuzz targets share: the start-up of the settings classes, their node
// types and the stand-in services factory, and device modes of the sample model that were
// reset to defaults: the image alone, and the Windows device mode.
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "fuzz/support/FuzzSetup.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/WinDeviceModeStandIn.h"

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

struct SampleWinDeviceMode {
    explicit SampleWinDeviceMode(std::int16_t treeFormSwitch)
        : driver(treeFormSwitch), mode(driver) {
        mode.resetToDefaults();
    }

    SampleModelDriver driver;
    StandInDeviceMode mode;
};

} // namespace fuzz
