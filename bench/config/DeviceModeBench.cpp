// The device mode's settings area, as every CreateDC and EXTDEVICEMODE with a device mode
// converts it: storeSettings of the sample model's job settings in the compact form, then
// readSettingsData of the image written, importDevmode of the image copied out, or the
// Windows device mode's import of an image with every public field set.
#include <benchmark/benchmark.h>

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/WinDeviceModeStandIn.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

void reset(TestDeviceMode& mode) {
    mode.markReset();
}
void reset(GWinDeviceMode& mode) {
    mode.resetToDefaults();
}

// Runs the step over a device mode of the sample model that was reset to defaults, with the
// sample job settings; the step answers false when it failed.
template <class Mode = TestDeviceMode, class Step>
void runOnSampleMode(benchmark::State& state, Step step) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    KitClassRegistry::Scope scope(registry);
    addStateNodeType(GAttributeTreeNodeTable::shared());
    new TestServicesFactory(); // the holder owns it
    {
        SampleModelDriver driver(1);
        std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
        Mode mode(driver);
        mode.setDriver(driver);
        reset(mode);
        for (auto _ : state) {
            if (mode.storeSettings(settings.get()) != 1 || !step(mode)) {
                state.SkipWithError("store or step failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["area bytes"] = kitDecodeU16(mode.image() + GDeviceMode::kDataLengthOffset);
    }
    servicesFactoryHolderDestroy();
    removeStateNodeType(GAttributeTreeNodeTable::shared());
}

void BM_StoreThenRead(benchmark::State& state) {
    runOnSampleMode(state, [](TestDeviceMode& mode) {
        std::unique_ptr<MPersistent> read(mode.readSettingsData(mode.imageSpan(), 0));
        benchmark::DoNotOptimize(read.get());
        return read != nullptr;
    });
}
BENCHMARK(BM_StoreThenRead);

void BM_StoreThenImport(benchmark::State& state) {
    std::array<std::uint8_t, GDeviceMode::kImageSize> devmode{};
    runOnSampleMode(state, [&devmode](TestDeviceMode& mode) {
        if (mode.copyTo(devmode.data(), GDeviceMode::kImageSize) != 1) {
            return false;
        }
        // The public fields an application hands back with the image.
        kitEncodeU16(devmode.data() + GDeviceMode::kSizeOffset, GDeviceMode::kPublicSize);
        kitEncodeU16(devmode.data() + GDeviceMode::kDriverExtraOffset, GDeviceMode::kDriverExtra);
        const bool imported = mode.importDevmode(devmode.data(), GDeviceMode::kImageSize) == 1;
        mode.settingsCalls.clear();
        return imported;
    });
}
BENCHMARK(BM_StoreThenImport);

void BM_StoreThenImportEveryField(benchmark::State& state) {
    namespace dm = gdi::devmode;
    std::array<std::uint8_t, GDeviceMode::kImageSize> devmode{};
    runOnSampleMode<StandInDeviceMode>(state, [&devmode](StandInDeviceMode& mode) {
        if (mode.copyTo(devmode.data(), GDeviceMode::kImageSize) != 1) {
            return false;
        }
        std::uint8_t* at = devmode.data();
        kitEncodeU32(at + dm::kDmFields, 0x0180BF0F);
        for (const auto& [offset, value] :
             {std::pair{dm::kDmOrientation, 2}, std::pair{dm::kDmPaperSize, 9},
              std::pair{dm::kDmPaperLength, 2970}, std::pair{dm::kDmPaperWidth, 2100},
              std::pair{dm::kDmCopies, 3}, std::pair{dm::kDmDefaultSource, 1},
              std::pair{dm::kDmPrintQuality, 600}, std::pair{dm::kDmColor, 1},
              std::pair{dm::kDmDuplex, 2}, std::pair{dm::kDmYResolution, 600},
              std::pair{dm::kDmCollate, 1}, std::pair{dm::kDmICMMethod, 2},
              std::pair{dm::kDmICMIntent, 3}}) {
            kitEncodeU16(at + offset, static_cast<std::uint16_t>(value));
        }
        return mode.importDevmode(at, GDeviceMode::kImageSize) == 1;
    });
}
BENCHMARK(BM_StoreThenImportEveryField);

} // namespace
