// The sheet of the sample model with the driver's resource module loaded as the UI's resource
// module, and a guardian that records its propagations.
#pragma once

#include "platform/win16/Modules.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "ui/GFeature.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <memory>
#include <vector>

class RecordingGuardian : public GGuardian {
public:
    using GGuardian::GGuardian;
    void propagate(std::int16_t force) override {
        propagations.push_back(force);
        GGuardian::propagate(force);
    }
    std::vector<std::int16_t> propagations;
};

class DialogTest : public PlatformTest {
protected:
    static constexpr const char* kModule = "PRINTRES.DLL";

    void SetUp() override {
        PlatformTest::SetUp();
        loadModule(resources::resourceModuleImage());
        guardian = std::make_unique<RecordingGuardian>(sheet.hostBlock());
        feature = std::make_unique<GFeature>(*guardian);
    }
    void TearDown() override {
        feature.reset();
        guardian.reset();
        PlatformTest::TearDown();
    }
    // Registered under the name and loaded in place of the module loaded so far.
    void loadModule(platform::ModuleImage image, const char* name = kModule) {
        freeResourceModule();
        platform::registerModule(name, std::move(image));
        ASSERT_EQ(loadResourceModule(name), 1);
    }

    SheetFixture sheet;
    std::unique_ptr<RecordingGuardian> guardian;
    std::unique_ptr<GFeature> feature;
};
