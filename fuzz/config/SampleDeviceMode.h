// What the device-mode fuzz targets share: the start-up of the settings classes, their node
// types and the stand-in services factory, and device modes of the sample model that were
// reset to defaults: the image alone, and the Windows device mode; and the check of an image
// copied out.
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitLittleEndian.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/WinDeviceModeStandIn.h"

#include <array>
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

using ImageBytes = std::array<std::uint8_t, GDeviceMode::kImageSize>;

// True when the image copied out of the device mode into `out` has the header words every image
// of this driver has and a data length within the area.
inline bool copiesOutSound(GDeviceMode& mode, ImageBytes& out) {
    if (mode.copyTo(out.data(), GDeviceMode::kImageSize) != 1) {
        return false;
    }
    const auto word = [&out](std::size_t offset) { return kitDecodeU16(out.data() + offset); };
    return word(GDeviceMode::kImageSizeOffset) == GDeviceMode::kImageSize &&
           word(GDeviceMode::kHeaderSizeOffset) == GDeviceMode::kPrivateHeaderSize &&
           word(GDeviceMode::kFormatOffset) == GDeviceMode::kFormatNumber &&
           word(GDeviceMode::kVersionOffset) == GDeviceMode::kSettingsVersion &&
           word(GDeviceMode::kDataLengthOffset) <= GDeviceMode::kDataCapacity;
}

} // namespace fuzz
