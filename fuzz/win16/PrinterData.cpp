// Feeds a registry file to the stand-in registry and reads the printer's values back through
// the services factory: counts, pieces, texts and named objects from outside data.
#include "driver/DriverClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/Registry.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdio>
#include <filesystem>
#include <vector>

// The tables of foundation and driver classes go to the set-up once per process; the services
// factory is made anew for each input instead.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), driverClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Worked out on the first input and kept; opening with "wb" cuts the file to nothing first, so
    // a shorter input leaves no tail of a longer one.
    static const std::filesystem::path registryPath = fuzz::scratchDirectory() / "registry";
    if (std::FILE* file = std::fopen(registryPath.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    platform::loadRegistry(registryPath);

    auto* factory = new TestServicesFactory();
    TestDriver driver("Office", "Test Model", "LPT1:");
    std::vector<std::uint8_t> buffer(4096);
    std::uint32_t got = 0;
    factory->getPrinterBytes(driver, "Blob", buffer.data(), 4096, got);
    // The same value with no buffer and a size of 0, the case where nothing can be copied out.
    factory->getPrinterBytes(driver, "Blob", nullptr, 0, got);
    factory->getPrinterString(driver, "Text", "");
    factory->getPrinterNumber(driver, "Number", 0);
    factory->getPrinterKeyString(driver, "Options", "Tray", "");
    DateTimeRecord local;
    DateTimeRecord universal;
    std::int16_t bias = 0;
    factory->currentTimes(local, universal, bias);
    factory->windowsVersionClass();
    // The caller owns what is loaded, and delete accepts a null result.
    delete factory->loadNamedObject(driver, "Blob", 0);
    delete factory->loadNamedObject(driver, "Text", 1);
    // Factory and registry are both dropped here, so that no value of this input reaches the next
    // one.
    servicesFactoryHolderDestroy();
    platform::clearRegistry();
    return 0;
}
