// The stand-in platform with the driver module in C:\WINDOWS\SYSTEM, the stand-in services
// factory, and the stand-in configuration library registered there (all 23 entries) with an
// empty table. Helpers build small settings trees.
#pragma once

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "platform/maker/DmcLibraryStandIn.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/PlatformTest.h"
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
    // The calls the library got since the last look, then forgets them.
    static std::vector<std::string> calls() { return std::exchange(table().calls, {}); }
};
