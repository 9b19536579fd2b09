/*
 * Checks the object that starts and stops a mini installer module for a printer, driven by two
 * registry values: a request under the printer's key and a flag under the agent's key.
 * Construction reads both values and, when a start is due, loads the module and calls it;
 * destruction of an active object stops it, clears the flag and frees the module. The helpers read
 * and write the registry directly, so each test sets the values first, then builds the object and
 * compares the registry, the recorded calls and the module counters. Those counters and the mini
 * installer's record are shared state, which has to be reset between cases.
 */
#include "config/GWin16Eac.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/maker/MiniInstallerStandIn.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Registry.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kPrinters = "System\\CurrentControlSet\\Control\\Print\\Printers\\";
const std::string kAgentKey = "SOFTWARE\\Orvantis\\QX Network Registry Agent";

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// Creating a key also opens an existing one, so this serves both to add a value and to replace it.
// The bytes are written without regard to the type, which allows values of the wrong type to be
// planted.
void setValue(const std::string& path, const char* name, DWORD type, std::vector<BYTE> bytes) {
    platform::HKEY key = 0;
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, path.c_str(), &key), 0);
    platform::RegSetValueEx(key, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    platform::RegCloseKey(key);
}

void setNumber(const std::string& path, const char* name, std::uint32_t value) {
    std::vector<BYTE> bytes(4);
    // A REG_DWORD is held as four bytes with the lowest first, whatever the order of the machine
    // running the test.
    kitEncodeU32(bytes.data(), value);
    setValue(path, name, platform::REG_DWORD, bytes);
}

// Tells a missing key or value, which gives nullopt, from a value that exists but is empty. The
// first query passes no buffer and asks for the size, the second fetches the bytes.
std::optional<StoredValue> value(const std::string& path, const char* name) {
    platform::HKEY key = 0;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, path.c_str(), &key) != 0) {
        return std::nullopt;
    }
    StoredValue stored;
    DWORD size = 0;
    std::optional<StoredValue> result;
    if (platform::RegQueryValueEx(key, name, &stored.type, nullptr, &size) == 0) {
        stored.bytes.resize(size);
        platform::RegQueryValueEx(key, name, &stored.type, stored.bytes.data(), &size);
        result = stored;
    }
    platform::RegCloseKey(key);
    return result;
}

// 32-bit value, or -1 when missing or of another type.
std::int64_t number(const std::string& path, const char* name) {
    const auto stored = value(path, name);
    if (!stored || stored->type != platform::REG_DWORD || stored->bytes.size() != 4) {
        return -1;
    }
    // The result has 64 bits so that -1 cannot be mistaken for a stored number: 0xFFFFFFFF reads
    // as 4294967295.
    return kitDecodeU32(stored->bytes.data());
}

class AutomaticConfiguration : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        maker::resetMiniInstaller();
        new TestServicesFactory; // current from now on; the holder owns it
    }
    void TearDown() override {
        // The factory goes before the platform is torn down, in the reverse of the order in which
        // SetUp built them.
        servicesFactoryHolderDestroy();
        maker::resetMiniInstaller();
        PlatformTest::TearDown();
    }
    std::int64_t enabled() const { return number(kAgentKey, "EacEnabled"); }
    // The name is read when make is called, so each call uses the fixture's printer as it is at
    // that moment.
    std::unique_ptr<GWin16Eac> make() { return std::make_unique<GWin16Eac>(printer, driver); }

    // A network printer: its key holds the name with commas for the backslashes.
    std::string printer = "\\\\srv\\laser";
    std::string dataKey = kPrinters + ",,srv,laser\\PrinterDriverData";
    // Members are initialised in the order of their declaration, so the printer name must stay
    // above the driver that takes it.
    TestDriver driver{printer};
};

TEST_F(AutomaticConfiguration, StartsTheMiniInstallerForAFirstRequestAndStopsIt) {
    // An unrelated value makes the printer's key exist while the request is still missing. That
    // counts as a first request and starts the module, unlike a stored 0, which does not.
    setValue(dataKey, "Other", platform::REG_SZ, {'x'});
    maker::registerMiniInstaller();
    auto eac = make();
    EXPECT_EQ(number(dataKey, "QxrdbUpdateRequest"), 0) << "a missing request is created as 0";
    EXPECT_EQ(enabled(), 1);
    EXPECT_TRUE(eac->isActive());
    EXPECT_EQ(eac->moduleName(), "QXBMINT.DLL");
    EXPECT_EQ(maker::miniInstaller().calls,
              std::vector<std::string>{"InitializeMiniInstaller \\\\srv\\laser 1"});

    // Destroying the object must stop the module, clear the flag and free the module once, so one
    // load is matched by one free.
    eac.reset();
    EXPECT_EQ(maker::miniInstaller().calls.back(), "KillMiniInstaller \\\\srv\\laser 1");
    EXPECT_EQ(enabled(), 0);
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(AutomaticConfiguration, StartAnswersDecideWhetherItIsActive) {
    struct Case {
        std::int32_t answer;
        bool active;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        // All shared state starts afresh in every round: the counters are compared with absolute
        // numbers, and a flag left at 1 would prevent the start.
        platform::resetModules();
        maker::resetMiniInstaller();
        maker::registerMiniInstaller();
        maker::miniInstaller().startAnswer = c.answer;
        setNumber(dataKey, "QxrdbUpdateRequest", 1);
        setNumber(kAgentKey, "EacEnabled", 0);
        auto eac = make();
        EXPECT_EQ(eac->isActive(), c.active) << c.answer;
        EXPECT_EQ(enabled(), c.active ? 1 : 0) << c.answer;
        // The active object still holds its module at this point, so nothing is freed yet; after a
        // refusing answer, 2 or -1, the module has already been let go.
        EXPECT_EQ(platform::moduleCounters().frees, c.active ? 0 : 1) << c.answer;
        EXPECT_EQ(number(dataKey, "QxrdbUpdateRequest"), 1) << "the request stays";
    }
}

TEST_F(AutomaticConfiguration, NothingIsStartedWithoutAPendingRequestOrWhileOneRuns) {
    maker::registerMiniInstaller();
    setNumber(dataKey, "QxrdbUpdateRequest", 1);
    setNumber(kAgentKey, "EacEnabled", 1);
    EXPECT_FALSE(make()->isActive());
    // The registry values decide before the module is touched, so a start that is not due costs no
    // load.
    EXPECT_EQ(platform::moduleCounters().loads, 0);
    EXPECT_EQ(enabled(), 1) << "an inactive object leaves the flag alone";

    setNumber(kAgentKey, "EacEnabled", 0);
    for (std::uint32_t request : {0u, 2u}) {
        setNumber(dataKey, "QxrdbUpdateRequest", request);
        EXPECT_FALSE(make()->isActive()) << request;
    }
    EXPECT_EQ(platform::moduleCounters().loads, 0);

    printer = "Nowhere";
    TestDriver elsewhere{printer};
    EXPECT_FALSE(GWin16Eac(printer, elsewhere).isActive()) << "no printer key";
    // The answer -1 means that the request was not created either: it is added just where the
    // printer's key already exists.
    EXPECT_EQ(number(kPrinters + "Nowhere\\PrinterDriverData", "QxrdbUpdateRequest"), -1);
    EXPECT_TRUE(maker::miniInstaller().calls.empty());
}

TEST_F(AutomaticConfiguration, ValuesOfAnotherTypeReadAsTheirDefaults) {
    maker::registerMiniInstaller();
    setValue(dataKey, "QxrdbUpdateRequest", platform::REG_SZ, {'1'});
    // Read as a number these bytes would be 1 and block the start. Because the type is binary they
    // count as 0, and the flag is then rewritten as a proper 32-bit 1.
    setValue(kAgentKey, "EacEnabled", platform::REG_BINARY, {1, 0, 0, 0});
    auto eac = make();
    EXPECT_TRUE(eac->isActive()) << "a text request counts as missing, a binary flag as 0";
    EXPECT_EQ(value(dataKey, "QxrdbUpdateRequest")->type, platform::REG_SZ)
        << "an existing value is not replaced";
    EXPECT_EQ(enabled(), 1);
}

TEST_F(AutomaticConfiguration, ModulesThatCannotServe) {
    setNumber(dataKey, "QxrdbUpdateRequest", 1);
    EXPECT_FALSE(make()->isActive()) << "no module";
    EXPECT_EQ(enabled(), 0) << "a failed start clears the flag";

    // With this name the module loads but cannot be started, so it is freed at once. With
    // "KillMiniInstaller" below, the start succeeds and it is stop that answers -1.
    maker::registerMiniInstaller("InitializeMiniInstaller");
    EXPECT_FALSE(make()->isActive());
    EXPECT_EQ(platform::moduleCounters().frees, 1);
    EXPECT_EQ(enabled(), 0);

    platform::resetModules();
    maker::registerMiniInstaller("KillMiniInstaller");
    auto eac = make();
    ASSERT_TRUE(eac->isActive());
    EXPECT_EQ(eac->stop(), -1);
    // stop has already run and failed. Destruction afterwards must still leave the flag at 0 and
    // must not free the module a second time.
    eac.reset();
    EXPECT_EQ(enabled(), 0);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(AutomaticConfiguration, AMiniInstallerMayClearTheRequest) {
    maker::registerMiniInstaller();
    maker::miniInstaller().clearsRequest = true;
    setNumber(dataKey, "QxrdbUpdateRequest", 1);
    EXPECT_TRUE(make()->isActive());
    EXPECT_EQ(number(dataKey, "QxrdbUpdateRequest"), 0);
    // The module wrote 0 itself during the first start. A stored 0 is not a missing request, so
    // the second object stays inactive.
    EXPECT_FALSE(make()->isActive()) << "no request pending any more";
}

TEST_F(AutomaticConfiguration, TheWindows95FactoryMakesTheObject) {
    maker::registerMiniInstaller();
    setNumber(dataKey, "QxrdbUpdateRequest", 1);
    std::unique_ptr<GWin16Eac> eac(GOSServicesFactory::instance()->createEac(printer, driver));
    ASSERT_NE(eac, nullptr);
    EXPECT_EQ(eac->printerName(), printer);
    EXPECT_EQ(&eac->driver(), &driver);
    EXPECT_TRUE(eac->isActive());
    // The qualified name bypasses the virtual call and reaches the base class's own createEac on
    // the same object.
    EXPECT_EQ(GOSServicesFactory::instance()->GOSServicesFactory::createEac(printer, driver),
              nullptr)
        << "the base factory makes none";
}

} // namespace
