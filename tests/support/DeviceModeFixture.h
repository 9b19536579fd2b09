// Fixture of the device-mode tests: the stand-in platform, the stand-in services factory (its
// memory streams carry the settings area), the settings classes and their node types.
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitClassRegistry.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestServicesFactory.h"

#include <memory>

class DeviceModeFixture : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        new TestServicesFactory();
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        scope = std::make_unique<KitClassRegistry::Scope>(registry);
        addStateNodeType(GAttributeTreeNodeTable::shared());
    }
    void TearDown() override {
        removeStateNodeType(GAttributeTreeNodeTable::shared());
        scope.reset();
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    KitClassRegistry registry;
    std::unique_ptr<KitClassRegistry::Scope> scope;
};
