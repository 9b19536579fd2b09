// The stand-in platform with the driver module in C:\WINDOWS\SYSTEM, the stand-in services
// factory, and the stand-in configuration library registered there (all 23 entries) with an
// empty table. Helpers build small settings trees; DmcTranslatorTest adds the bridge,
// DmcDriverTest a driver of the sample model.
#pragma once

#include "config/GDMCLibrary.h"
#include "config/GDMCTranslator.h"
#include "config/GDMCTranslatorFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "platform/maker/DmcLibraryStandIn.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DmcTest : public PlatformTest {
protected:
    static constexpr const char* kDirectory = "C:\\WINDOWS\\SYSTEM";

    void SetUp() override {
        PlatformTest::SetUp();
        platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV");
        new TestServicesFactory();
        maker::resetDmcStandIns();
        maker::registerDmcLibrary(kDirectory);
    }
    void TearDown() override {
        maker::resetDmcStandIns();
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    static maker::DmcLibraryTable& table() { return maker::dmcLibrary(); }

    // A composite of the id holding value settings {id, value}.
    static GAttributeComposite*
    composite(std::int32_t id, std::initializer_list<std::pair<std::int32_t, int>> values) {
        auto* node = new GAttributeComposite(id);
        for (const auto& [member, value] : values) {
            node->insert(new GValueAttribute(std::int16_t(value), member));
        }
        return node;
    }
    // The driver-internal settings with an empty lock list.
    static GAttributeComposite* lockList() {
        auto* internal = new GAttributeComposite(366);
        internal->insert(new GAttributeComposite(1102));
        return internal;
    }
    static std::unique_ptr<GAttributeComposite>
    root(std::initializer_list<GAttributeComposite*> parts) {
        auto tree = std::make_unique<GAttributeComposite>(0);
        for (GAttributeComposite* part : parts) {
            tree->insert(part);
        }
        return tree;
    }
    static int value(const MPersistent* tree, std::int32_t id) {
        return settingValue(tree, id).value_or(-9999);
    }
    // The ids of the composite's direct members, in order.
    static std::vector<std::int32_t> ids(const GAttributeComposite& node) {
        std::vector<std::int32_t> out;
        for (std::uint16_t i = 0; i < node.entries(); ++i) {
            out.push_back(node.members().at(i)->objectId());
        }
        return out;
    }
    // The calls the library got since the last look, then forgets them.
    static std::vector<std::string> calls() { return std::exchange(table().calls, {}); }
};

// The bridge over the stand-in library, and translators made by the factory.
class DmcTranslatorTest : public DmcTest {
protected:
    // The bridge is made once the stand-in library is registered.
    void SetUp() override {
        DmcTest::SetUp();
        library_ = std::make_unique<GDMCLibrary>();
    }
    void TearDown() override {
        library_.reset();
        DmcTest::TearDown();
    }
    std::unique_ptr<GDMCTranslator> make(const char16_t* name, const MPersistent* settings) {
        return std::unique_ptr<GDMCTranslator>(
            createTranslator({library_.get(), driver_, settings}, name));
    }
    // Imports the library's value of the path through the named translator.
    int importOne(const char16_t* name, const char16_t* path, const char16_t* text,
                  MPersistent* tree, MPersistent* changed) {
        table().values[path] = text;
        auto translator = make(name, tree);
        return translator ? translator->importValue(tree, changed) : -1;
    }
    int exportOne(const char16_t* name, MPersistent* tree) {
        auto translator = make(name, tree);
        return translator ? translator->exportValue(tree) : -1;
    }
    // The SetExport calls the library got, then forgets every call.
    static std::vector<std::string> exports() {
        std::vector<std::string> out;
        for (const std::string& call : calls()) {
            if (call.rfind("DMCSetExport ", 0) == 0) {
                out.push_back(call.substr(13));
            }
        }
        return out;
    }

    std::unique_ptr<GDMCLibrary> library_;
    // The driver the factory hands its translators (null: none).
    GDriver* driver_ = nullptr;
};

// The same with a driver of the sample model, whose printer configuration the translators
// read and change.
class DmcDriverTest : public DmcTranslatorTest {
protected:
    void SetUp() override {
        DmcTranslatorTest::SetUp();
        sampleDriver_ = std::make_unique<SampleModelDriver>(0);
        driver_ = sampleDriver_.get();
    }
    void TearDown() override {
        driver_ = nullptr;
        sampleDriver_.reset();
        DmcTranslatorTest::TearDown();
    }
    GConfiguration& configuration() { return *sampleDriver_->printerConfiguration(); }
    // Replaces the configuration's member of the object's id with the object (adopted).
    void replaceInConfiguration(MPersistent* object) {
        delete configuration().removeById(object->objectId());
        configuration().insert(object);
    }

    std::unique_ptr<SampleModelDriver> sampleDriver_;
};
