// The printer of the enable fuzz targets: the sample printer of the tests (Letter media at 300
// and 600 dpi, the templates of the settings) behind a Windows 9x print driver, in raster
// mode 3, and its enable in each style.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/SamplePrinterConfiguration.h"
#include "win16/GWin95PrintDriver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzz {

inline constexpr const char* kSamplePrinter = "Office";
inline constexpr const char* kSampleModel = "Test Model";
inline constexpr const char* kSamplePort = "LPT1:";

// With a tree-form switch of 1 (940 in 366 of the base templates) the device modes hold the
// compact attribute-tree stream; otherwise the switch is left out.
inline std::unique_ptr<GWin95PrintDriver> makeSamplePrintDriver(std::int16_t treeFormSwitch = 0) {
    auto driver = std::make_unique<GWin95PrintDriver>(kSamplePrinter, kSampleModel, kSamplePort);
    SamplePrinterConfiguration sample;
    sample.documentTemplate->insert(new GValueAttribute(3, 0xFF));
    sample.jobTemplate->insert(new GValueAttribute(1, kScaledResolutionId));
    if (treeFormSwitch != 0) {
        auto* switches = new GAttributeComposite(kDriverSettingsId);
        switches->insert(new GValueAttribute(treeFormSwitch, kTreeFormSwitchId));
        sample.own->findById(kBaseTemplateId)->insert(switches);
    }
    driver->setDeviceTree(
        RecordingDeviceTree(newRecordingEnd(), sample.own, sample.defaultState).tree);
    driver->setIdMappings(SamplePrinterConfiguration::idMappings());
    return driver;
}

// Enables the driver in a style (bit 0 inquiry, bit 1 information context) with a DEVMODE
// (none when empty); the GDIINFO or PDEVICE buffer lacks `missing` bytes.
inline std::int16_t enableWith(GWin16PrintDriver& driver, std::uint8_t style,
                               const std::vector<std::uint8_t>& devMode,
                               std::vector<std::uint8_t>& buffer, std::size_t missing = 0) {
    const std::int16_t styles[] = {gdi::enable::kEnableDevice, gdi::enable::kInquire,
                                   gdi::enable::kEnableInformation,
                                   gdi::enable::kInquireInformation};
    const std::size_t full = (style & 1) != 0 ? gdi::info::kSize : pdevice::kSize;
    buffer.assign(full - std::min(full, missing), 0);
    return driver.enable(buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                         styles[style & 3], devMode.empty() ? nullptr : devMode.data(),
                         static_cast<std::uint32_t>(devMode.size()));
}

} // namespace fuzz
