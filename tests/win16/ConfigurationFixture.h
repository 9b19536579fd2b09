// The driver registry over the sample printer "Office" of the model "Test Model", with Windows
// query drivers, a fixed clock and no property sheet, port, or mutex chain left from before.
#pragma once

#include "driver/PropertySheetSeam.h"
#include "tests/win16/DriverServerFixture.h"
#include "win16/DriverModule.h"
#include "win16/GTaskMutexChain.h"

class ConfigurationTest : public DriverServerTest {
protected:
    void SetUp() override {
        DriverServerTest::SetUp();
        installDataFile("Test Model", sample::kDataFileName);
        factory->makesWindowsQueryDrivers = true;
        factory->setFixedClock(2026, 12, 27, 10, 0, 0, 0);
        driverModule().lastPort.clear();
        GTaskMutexChain::instance().reset();
        // The recorder of the property sheet answers, as each test scripts it.
        PropertySheetSeam::install(nullptr);
        resetPropertySheets();
    }
    void TearDown() override {
        resetPropertySheets();
        DriverServerTest::TearDown();
    }
};
