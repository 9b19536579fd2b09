// The stand-in platform and services factory with the driver registry made: the sample model
// data installed for the sample model, the start-up classes registered, the end-process hook
// recording its codes.
#pragma once

#include "driver/FontFilePoolSeam.h"
#include "driver/GDriverServer.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/ProcessExit.h"
#include "platform/win16/Registry.h"
#include "tests/support/SampleModelData.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/ClassStartupTable.h"
#include "win16/GWin16DriverIdentifier.h"

#include <memory>
#include <string>
#include <vector>

// Builds the driver server on top of the services factory fixture. Tests reach the server through
// the raw pointer, which is valid from the end of SetUp until TearDown destroys the instance.
class DriverServerTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        // The base class runs first because the lines below use the factory it provides.
        ServicesFactoryTest::SetUp();
        registerStartupClasses(classes);
        classes.add(sample::kPeripheralRow);
        factory->makesDrivers = true;
        // A failed assertion here leaves server null. GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(sample::writeModelDataFile(dataFile(), *root));
        server = GDriverServer::createInstance();
        ASSERT_NE(server, nullptr);
        // The hook captures this fixture, so the codes land in the running test's own list, in
        // call order.
        platform::setEndProcessHook([this](UINT code) { exits.push_back(code); });
    }
    void TearDown() override {
        // The server goes first, before the base class takes down the factory it was built on.
        GDriverServer::destroyInstance();
        releaseFontFilePool();
        ServicesFactoryTest::TearDown();
    }
    std::filesystem::path dataFile() const {
        return home() / "c" / "WINDOWS" / "SYSTEM" / sample::kDataFileName;
    }
    // A text value of the model's driver key.
    static void setDriverKeyString(const std::string& model, const char* name,
                                   const std::string& text) {
        platform::HKEY key = 0;
        const std::string path =
            "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\" +
            model;
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, path.c_str(), &key), 0);
        // The size counts the closing null: a text of 10 characters is stored as 11 bytes.
        ASSERT_EQ(platform::RegSetValueEx(key, name, platform::REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>(text.size() + 1)),
                  0);
        platform::RegCloseKey(key);
    }
    // The model's driver key names its data file, which holds the sample root.
    void installDataFile(const std::string& model, const std::string& file) {
        // The key holds the bare file name; the file itself is written to the same directory as
        // the default data file.
        setDriverKeyString(model, "Data File", file);
        ASSERT_TRUE(sample::writeModelDataFile(dataFile().parent_path() / file, *root));
    }
    // The identifier comes from new as a raw pointer, so whoever receives it has to see to its
    // release.
    static GWin16DriverIdentifier* device(const std::string& printer,
                                          const std::string& model = sample::kModelName) {
        return new GWin16DriverIdentifier(printer, model, "LPT1:");
    }

    KitClassRegistry classes;
    // Declared after classes, so it is built from a living registry and destroyed before that
    // registry.
    KitClassRegistry::Scope scope{classes};
    std::unique_ptr<MPersistentComposite> root{sample::modelRoot()};
    GDriverServer* server = nullptr;
    std::vector<UINT> exits;
};
