// A driver whose document settings hold the extension host's stored lists (placeholders at
// first) and installed options 315 / 316, with the services-factory stand-in current and the
// extension module stand-ins' log cleared.
#pragma once

#include "driver/ExtensionStoredLists.h"
#include "driver/GExtensionHost.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Modules.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/ExtensionModuleStandIn.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Builds a list with a single entry that carries only the placeholder index, with neither a name
// nor data.
inline MPersistent* placeholderList(std::int32_t id) {
    return node(id, {node(0, {value(kExtensionIndexId, extension::kPlaceholderIndex)})});
}

class HostDriver : public TestDriver {
public:
    // A makeSettings function replaces the whole tree, not parts of it; without one, each call
    // builds a fresh default tree.
    MPersistent* createDocumentSettings() override {
        if (makeSettings) {
            return makeSettings();
        }
        // Both lists sit one level below their holder, which is the path that stored() follows to
        // read them back.
        return node(0, {node(kFurtherSettingsId, {placeholderList(kExtensionRegistrationsId)}),
                        node(kExtensionDataId, {placeholderList(kExtensionDataListId)}),
                        node(365, {text(315, ""), text(316, "")})});
    }
    using GDriver::setDocumentSettings;
    // Looked up at each creation, so assigning it affects only document settings created
    // afterwards.
    std::function<MPersistent*()> makeSettings;
};

class ExtensionHostTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        factory = std::make_unique<TestServicesFactory>();
        // The log is reached through the class and outlives a test, so entries of an earlier test
        // would otherwise show up in this one.
        ExtensionModuleStandIn::log().clear();
    }
    // The driver goes first, while the factory and the platform set up by the base class still
    // exist. Afterwards host() and settings() must not be called, as they dereference the driver.
    void TearDown() override {
        driver.reset();
        factory.reset();
        PlatformTest::TearDown();
    }

    GExtensionHost& host() { return *driver->extensionHost(); }
    MPersistent* settings() { return driver->documentSettings(); }
    // The stored list's entries as "index:name" (registrations) or "index:bytes" (data).
    std::vector<std::string> stored(std::int32_t holder, std::int32_t list, std::int32_t textId) {
        std::vector<std::string> entries;
        const auto* found = dynamic_cast<const GAttributeComposite*>(
            findSetting(findSetting(settings(), holder), list));
        // A list that is missing or of another type gives an empty result, the same as a list
        // without entries.
        for (std::uint16_t i = 0; found != nullptr && i < found->entries(); ++i) {
            const MPersistent& entry = *found->members().at(i);
            // An entry without an index shows as -9, so it stays visible in the result; index 2
            // with the name "X" would read "2:X".
            entries.push_back(std::to_string(settingValue(&entry, kExtensionIndexId).value_or(-9)) +
                              ":" + settingTextOr(&entry, textId));
        }
        return entries;
    }
    std::vector<std::string> registrations() {
        return stored(kFurtherSettingsId, kExtensionRegistrationsId, kExtensionNameId);
    }
    std::vector<std::string> dataEntries() {
        return stored(kExtensionDataId, kExtensionDataListId, kExtensionDataEntryId);
    }

    std::unique_ptr<TestServicesFactory> factory;
    // Built with the fixture object, hence before SetUp runs and before the services factory
    // exists.
    std::unique_ptr<HostDriver> driver = std::make_unique<HostDriver>();
};
