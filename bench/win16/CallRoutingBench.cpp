// The first step of every drawing call: the print driver of a PDEVICE (resolving the driver's
// reference and knowing the driver's class), for the class the services factory makes.
#include <benchmark/benchmark.h>

#include <array>

#include "driver/GDriverServer.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/CallRouting.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/PDevice.h"

namespace {

void BM_DriverFromDevice(benchmark::State& state) {
    static TestServicesFactory* factory = new TestServicesFactory(); // the holder owns it
    benchmark::DoNotOptimize(factory);
    GWin95PrintDriver driver("Office", "Test Model", "LPT1:");
    auto& table = platform::FarReferenceTable::global();
    const FARREF reference =
        table.add(static_cast<GDriver*>(&driver), GDriverServer::kDriverReferenceKind, 0);
    std::array<BYTE, pdevice::kSize> device{};
    kitEncodeU16(device.data(), pdevice::kEnabledWord);
    pdevice::bind(device.data(), 1, reference);
    if (driverFromDevice(device.data()) != &driver) {
        state.SkipWithError("the device does not lead to its driver");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(driverFromDevice(device.data()));
    }
    state.SetItemsProcessed(state.iterations());
    table.remove(reference);
}
BENCHMARK(BM_DriverFromDevice);

} // namespace
