// Fixture of the device-mode tests: the stand-in platform, the stand-in services factory (its
// memory streams carry the settings area), the settings classes and their node types (the
// sample's page settings hold the colour settings).
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitClassRegistry.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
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
        registry.addRows(rasterClassRows());
        scope = std::make_unique<KitClassRegistry::Scope>(registry);
        addStateNodeType(GAttributeTreeNodeTable::shared());
        addColorNodeTypes(GAttributeTreeNodeTable::shared());
    }
    void TearDown() override {
        removeColorNodeTypes(GAttributeTreeNodeTable::shared());
        removeStateNodeType(GAttributeTreeNodeTable::shared());
        scope.reset();
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    KitClassRegistry registry;
    std::unique_ptr<KitClassRegistry::Scope> scope;
};
