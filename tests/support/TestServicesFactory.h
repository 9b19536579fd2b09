// The services-factory stand-in: the Windows 95 factory over the stand-in platform, with a
// clock that can be fixed or made to fail, a fixed operating-system record, and a huge-memory
// allocation that can be made to fail. When asked to, it makes test print and query drivers
// and counts the input streams opened on files (the model data file among them). Making one (with
// new: the holder owns it) makes it the current factory.
#pragma once

#include "platform/win16/SystemInfo.h"
#include "tests/support/TestDriverObjects.h"
#include "win16/GWin95ServicesFactory.h"

#include <functional>
#include <optional>

class TestServicesFactory : public GWin95ServicesFactory {
public:
    // The platform clock answers this time from now on (weekday 0 = Sunday).
    void setFixedClock(int year, int month, int day, int hour, int minute, int second,
                       int weekday) {
        const platform::ClockReading reading{0, year, month, day, hour, minute, second, weekday};
        platform::setClock([reading] { return std::optional<platform::ClockReading>(reading); });
    }
    void setClockFails() {
        platform::setClock([] { return std::optional<platform::ClockReading>(); });
    }
    void setOSVersion(const OSVersion& record) { osVersion_ = record; }
    void setHugeAllocationFails(bool fails) { hugeFails_ = fails; }

    OSVersion& osVersion(OSVersion& record) override {
        return osVersion_ ? (record = *osVersion_) : GWin95ServicesFactory::osVersion(record);
    }
    void* allocateHuge(std::uint32_t bytes) override {
        return hugeFails_ ? nullptr : GWin95ServicesFactory::allocateHuge(bytes);
    }

    GQueryDriver* createQueryDriver(const GDriverIdentifier& identifier) override {
        if (makesWindowsQueryDrivers) {
            return GWin95ServicesFactory::createQueryDriver(identifier);
        }
        return makesDrivers ? new TestQueryDriver(identifier, &driverCounts) : nullptr;
    }
    GPrintDriver* createPrintDriver(const GDriverIdentifier& identifier) override {
        if (printDriverMaker) {
            return printDriverMaker(identifier);
        }
        return makesDrivers ? new TestPrintDriver(identifier, &driverCounts) : nullptr;
    }
    GStreamManager<KitVIStream>* openInputStream(const std::string& fileName, short kind) override {
        ++inputStreamOpens;
        return GWin95ServicesFactory::openInputStream(fileName, kind);
    }

    bool makesDrivers = false;
    // When set, makes the Windows 95 query drivers in place of the test query driver.
    bool makesWindowsQueryDrivers = false;
    // When set, makes the print drivers in place of the test print driver.
    std::function<GPrintDriver*(const GDriverIdentifier&)> printDriverMaker;
    TestDriverCounts driverCounts;
    int inputStreamOpens = 0;

private:
    std::optional<OSVersion> osVersion_;
    bool hugeFails_ = false;
};
