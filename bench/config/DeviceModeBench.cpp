// The device mode's settings area, as every CreateDC and EXTDEVICEMODE with a device mode
// converts it: storeSettings of the sample model's job settings in the compact form, then
// readSettingsData of the image written, or importDevmode of the image copied out.
#include <benchmark/benchmark.h>

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

// Runs the step over a device mode of the sample model that was reset to defaults, with the
// sample job settings; the step answers false when it failed.
template <class Step> void runOnSampleMode(benchmark::State& state, Step step) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    KitClassRegistry::Scope scope(registry);
    addStateNodeType(GAttributeTreeNodeTable::shared());
    new TestServicesFactory(); // the holder owns it
    {
        SampleModelDriver driver(1);
        std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
        TestDeviceMode mode(driver);
        mode.setDriver(driver);
        mode.markReset();
        for (auto _ : state) {
            if (mode.storeSettings(settings.get()) != 1 || !step(mode)) {
                state.SkipWithError("store or step failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["area bytes"] = mode.wordAt(GDeviceMode::kDataLengthOffset);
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

} // namespace
