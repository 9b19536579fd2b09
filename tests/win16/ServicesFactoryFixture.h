// A stand-in platform with one installed printer, a test driver for it and the stand-in
// services factory as the current factory.
#pragma once

#include "driver/GOSServicesFactory.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <string>
#include <vector>

// The raw helpers go past the factory straight to the printer "Office", so tests can see the
// stored form and plant values the factory would not write.
class ServicesFactoryTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
        // Building a factory makes it the current one, and the holder then owns it.
        factory = new TestServicesFactory();
    }
    void TearDown() override {
        // Destroys whichever factory is current, which may be one a test put in place of the
        // first.
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    // A raw printer value as the printer-data function answers it; empty when missing.
    std::vector<BYTE> rawValue(const std::string& name, DWORD* type = nullptr) {
        DWORD needed = 0;
        DWORD kind = 0;
        if (platform::DrvGetPrinterData("Office", name.c_str(), &kind, nullptr, 0, &needed) ==
            static_cast<DWORD>(platform::ERROR_FILE_NOT_FOUND)) {
            return {};
        }
        // The first call gave the size. The spare byte keeps data() from being null for an empty
        // value and is cut off again below.
        std::vector<BYTE> bytes(needed + 1);
        platform::DrvGetPrinterData("Office", name.c_str(), &kind, bytes.data(), needed, &needed);
        bytes.resize(needed);
        if (type != nullptr) {
            *type = kind;
        }
        return bytes;
    }
    // Tells a missing value from an empty one, which rawValue cannot.
    bool hasValue(const std::string& name) {
        DWORD needed = 0;
        return platform::DrvGetPrinterData("Office", name.c_str(), nullptr, nullptr, 0, &needed) !=
               static_cast<DWORD>(platform::ERROR_FILE_NOT_FOUND);
    }
    // A failed ASSERT here ends only this helper; the calling test runs on.
    void setRaw(const std::string& name, DWORD type, const std::vector<BYTE>& bytes) {
        ASSERT_EQ(platform::DrvSetPrinterData("Office", name.c_str(), type, bytes.data(),
                                              static_cast<DWORD>(bytes.size())),
                  0u);
    }

    TestServicesFactory* factory = nullptr;
    TestDriver driver;
};
