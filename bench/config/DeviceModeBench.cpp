// The device mode's settings area, as every CreateDC and EXTDEVICEMODE with a device mode
// converts it: storeSettings of the sample model's job settings in the compact form, then
// readSettingsData of the image written.
#include <benchmark/benchmark.h>

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitClassRegistry.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

#include <memory>

namespace {

void BM_StoreThenRead(benchmark::State& state) {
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
            if (mode.storeSettings(settings.get()) != 1) {
                state.SkipWithError("store failed");
                break;
            }
            std::unique_ptr<MPersistent> read(mode.readSettingsData(mode.imageSpan(), 0));
            if (read == nullptr) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(read.get());
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["area bytes"] = mode.wordAt(GDeviceMode::kDataLengthOffset);
    }
    servicesFactoryHolderDestroy();
    removeStateNodeType(GAttributeTreeNodeTable::shared());
}
BENCHMARK(BM_StoreThenRead);

} // namespace
