// What the command tests share: a class registry with the foundation, image, command and font
// classes and the test font, a driver layer with one registered driver, and small attribute
// fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "command/CommandClasses.h"
#include "fonts/FontsClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GValueAttribute.h"
#include "image/ImageClasses.h"
#include "tests/support/RecordingFont.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/StandInDriverLayer.h"

class CommandTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kDriverKey = 0x12345678;

    CommandTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(fontsClassRows());
        registry.add(RecordingFont::row());
        layer.drivers[kDriverKey] = driver;
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    StandInDriverLayer layer;
    int driverObject = 0;
    MJobServices* driver = StandInDriverLayer::driverAt(driverObject);
};

// A value attribute: id and 16-bit value.
inline GValueAttribute* value(std::int32_t id, std::int16_t v) {
    return new GValueAttribute(v, id);
}
