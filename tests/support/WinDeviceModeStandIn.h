// The printer, driver and device mode of the device-mode tests: the sample printer's
// configuration (SamplePrinterConfiguration) with what the public fields are checked and
// converted against, a driver that adopts it with its id mappings, tray map and document
// settings, and a device mode of a chosen DEVMODE version. Header-only: the fuzz targets build
// it too.
#pragma once

#include "config/GWinDeviceMode.h"
#include "foundation/GConfiguration.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/SamplePrinterConfiguration.h"
#include "tests/support/TestDriver.h"

#include <cstdint>

namespace standin {

// Papers by driver id (system id): Letter 1 (1), A4 23 (9), A3 22 (8, not in the media pool),
// a custom size 0x4000 (256).
inline constexpr std::int16_t kA4 = 23;
inline constexpr std::int16_t kA3 = 22;
inline constexpr std::int16_t kA4System = 9;
inline constexpr std::int16_t kA3System = 8;
inline constexpr std::int16_t kCustomSystem = 256;
// The smallest and largest paper of the media pool, in dots at 600 dpi.
inline constexpr std::int16_t kSmallestPaper = 17385;
inline constexpr std::int16_t kLargestPaper = 17384;
// Trays by driver id, mapped to the system sources 1 and 2.
inline constexpr std::int16_t kUpperTray = 1;
inline constexpr std::int16_t kLowerTray = 2;

// A media in portrait at 600 dpi, its imageable area the whole sheet.
inline GMedia* media600(const char* name, std::int16_t sizeId, std::int16_t width,
                        std::int16_t length) {
    return new GMedia(name, {width, length}, {width, length}, {0, 0}, 0, sizeId, 600, 600, kMediaId,
                      0, nullptr, nullptr);
}

// The sample configuration with A4 and the two limit papers in the media pool, the copy range
// 1..999, the duplex range 0..2 and an installed input device with the two trays.
struct DeviceModeConfiguration : SamplePrinterConfiguration {
    DeviceModeConfiguration() {
        auto* pool = static_cast<GMediaPool*>(own->findById(kMediaPoolId));
        pool->insert(media600("A4", kA4, 4960, 7016));
        pool->insert(media600("Smallest", kSmallestPaper, 1800, 3000));
        pool->insert(media600("Largest", kLargestPaper, 5100, 8400));
        own->insert(new GRangeAttribute(1, 999, 1, 1, kCopyRangeId));
        own->insert(new GRangeAttribute(0, 2, 1, 0, kDuplexRangeId));
        auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
        auto* input =
            new GPaperHandlingDevice("Input", GPaperHandlingDevice::kInputDevice, 0, 1, 0, 0, 0);
        auto* trays = new GAttributeComposite(0);
        trays->insert(new GTray("Upper", kUpperTray, 0));
        trays->insert(new GTray("Lower", kLowerTray, 0));
        input->insertMember(1, GCountedSmrtPtr<MPersistent>(trays));
        devices->insert(input);
        own->insert(devices);
    }
};

struct DeviceModePrinter : DeviceModeConfiguration, RecordingDeviceTree<RecordingWriter> {
    DeviceModePrinter()
        : RecordingDeviceTree<RecordingWriter>(new RecordingWriter(767), own, defaultState) {}
};

// The driver of printer "Office" with the sample model's name.
class DeviceModeDriver : public TestDriver {
public:
    DeviceModeDriver() : TestDriver("Office", sample::kModelName) {
        setDeviceTree(printer.tree);
        GResourceMappingList* ids = SamplePrinterConfiguration::idMappings();
        ids->add(new GResourceMapping(1003, kA3System, kA3, 0));
        ids->add(new GResourceMapping(1004, kCustomSystem, kFirstUserPaperSize, 0));
        setIdMappings(ids);
        auto* trays = new GResourceMappingList(kTrayMapId);
        trays->add(new GResourceMapping(1101, 1, kUpperTray, 0));
        trays->add(new GResourceMapping(1102, 2, kLowerTray, 0));
        setTrayMap(trays);
        setDocumentSettings(document.root);
    }

    // Puts the setting into the printer configuration in place of one with the same id.
    void configure(MPersistent* setting) {
        GConfiguration* configuration = printerConfiguration();
        delete configuration->removeById(setting->objectId());
        configuration->insert(setting);
    }

    // Adopted by the driver.
    DeviceModePrinter printer;
    DocumentSettings document;
};

} // namespace standin

// A Windows device mode of the DEVMODE version the test sets (0x400 by default).
class StandInDeviceMode : public GWinDeviceMode {
public:
    using GWinDeviceMode::GWinDeviceMode;
    std::uint16_t specVersion() const override { return version; }

    std::uint16_t version = 0x400;
};
