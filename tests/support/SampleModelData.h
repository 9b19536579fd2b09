// The sample model data: the root composite of the model data file as the project authors it.
// Members: the device tree (353) with the printer peripheral (76) and its configuration, the
// id mappings (191), the tray map (84) and the user-form mappings (194). Issues add the members
// they read.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GConfiguration.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitRecursiveStore.h"
#include "tests/support/TestPeripheral.h"

#include <filesystem>

namespace sample {

// The model whose data file the sample is, and that file's name in the system directory.
inline constexpr const char* kModelName = "QX Lumotype K4410 Series PCL6";
inline constexpr const char* kDataFileName = "qxbf3j20.PMD";
// The class row of the sample's printer peripheral, for the registries that read it back.
inline constexpr KitClassRow kPeripheralRow = {TestPeripheral::kClassId, "TestPeripheral",
                                               createPersistent<TestPeripheral>};

// Values the sample configuration holds.
inline constexpr std::int16_t kResolution = 600;
inline constexpr std::int16_t kCachedSetting = 3;
inline constexpr const char* kConfigurationString = "LUMOTYPE-K4410";

// One entry of the named-entry list (369): its name (370) and content (360).
inline GAttributeComposite* namedEntry(const char* name, std::int16_t content) {
    auto* entry = new GAttributeComposite(0x171);
    entry->insert(new GStringAttribute(name, 370));
    auto* inner = new GAttributeComposite(360);
    inner->insert(new GValueAttribute(content, 361));
    entry->insert(inner);
    return entry;
}

// The printer configuration's members, into the configuration set.
inline void fillConfiguration(GConfiguration& configuration, std::int16_t treeFormSwitch) {
    configuration.insert(new GAttributeComposite(189)); // media pool
    configuration.insert(new GAttributeComposite(90));  // paper-handling devices
    configuration.insert(new GValueAttribute(kResolution, 958));
    configuration.insert(new GValueAttribute(kCachedSetting, 339));
    configuration.insert(new GStringAttribute(kConfigurationString, 401));
    auto* entries = new GAttributeComposite(369);
    entries->insert(namedEntry("Letterhead", 11));
    entries->insert(namedEntry("Draft", 12));
    configuration.insert(entries);
    auto* templates = new GAttributeComposite(359);
    auto* storage = new GAttributeComposite(366);
    storage->insert(new GValueAttribute(treeFormSwitch, 940));
    templates->insert(storage);
    configuration.insert(templates);
}

// The root composite; the tree-form switch decides how named settings objects are stored.
inline MPersistentComposite* modelRoot(std::int16_t treeFormSwitch = 0) {
    auto* root = new MPersistentComposite(0);
    auto* deviceTree = new GAttributeComposite(353);
    auto* printer = new TestPeripheral(76);
    fillConfiguration(*printer->configuration(), treeFormSwitch);
    printer->insert(new GAttributeComposite(765)); // page-language writer
    deviceTree->insert(printer);
    root->insert(deviceTree);
    auto* idMappings = new GResourceMappingList(191);
    idMappings->add(new GResourceMapping(1001, 9, 23, 0)); // A4
    idMappings->add(new GResourceMapping(1002, 1, 1, 0));  // Letter
    root->insert(idMappings);
    root->insert(new GAttributeComposite(84));
    root->insert(new GResourceMappingList(194));
    return root;
}

// Writes the root as a model data file (binary stream) at the host path.
inline bool writeModelDataFile(const std::filesystem::path& file, const MPersistent& root) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    GBasicOStreamManager output(file.string(), 1);
    if (output.stream() == nullptr) {
        return false;
    }
    kitStore(*output.stream(), &root);
    return !output.stream()->failed();
}

} // namespace sample
