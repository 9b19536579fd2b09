#include "host/SampleModelData.h"

#include "driver/GDriver.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitRecursiveStore.h"

namespace sample {

namespace {

// Media pool (189) and paper-handling devices (90).
void addMedia(GConfiguration& configuration) {
    configuration.insert(new GAttributeComposite(GDriver::kMediaPoolId));
    configuration.insert(new GAttributeComposite(GDriver::kPaperHandlingDevicesId));
}

// Plain values and strings of the configuration.
void addValues(GConfiguration& configuration) {
    configuration.insert(new GValueAttribute(kResolution, GDriver::kResolutionValueId));
    configuration.insert(new GValueAttribute(kCachedSetting, GDriver::kCachedSettingId));
    configuration.insert(new GStringAttribute(kConfigurationString, GDriver::kConfigurationStringId));
}

// The named-entry list (369).
void addNamedEntries(GConfiguration& configuration) {
    auto* entries = new GAttributeComposite(GDriver::kNamedEntriesId);
    entries->insert(namedEntry("Letterhead", 11));
    entries->insert(namedEntry("Draft", 12));
    configuration.insert(entries);
}

// The settings-storage templates (359): how named settings objects are stored (366/940).
void addStorageTemplates(GConfiguration& configuration, std::int16_t treeFormSwitch) {
    auto* templates = new GAttributeComposite(359);
    auto* storage = new GAttributeComposite(366);
    storage->insert(new GValueAttribute(treeFormSwitch, 940));
    templates->insert(storage);
    configuration.insert(templates);
}

// The device tree (353) holding the printer peripheral.
void addDeviceTree(MPersistentComposite& root, GPeripheral* printer, std::int16_t treeFormSwitch) {
    auto* deviceTree = new GAttributeComposite(GDriver::kDeviceTreeId);
    fillConfiguration(*printer->configuration(), treeFormSwitch);
    deviceTree->insert(printer);
    root.insert(deviceTree);
}

// Driver paper ids and the system ids they stand for (191).
void addIdMappings(MPersistentComposite& root) {
    auto* idMappings = new GResourceMappingList(GDriver::kIdMappingsId);
    idMappings->add(new GResourceMapping(1001, 9, 23, 0)); // A4
    idMappings->add(new GResourceMapping(1002, 1, 1, 0));  // Letter
    root.insert(idMappings);
}

// The tray map (84) and the user-form mappings (194), empty.
void addTrayAndFormMaps(MPersistentComposite& root) {
    root.insert(new GAttributeComposite(GDriver::kTrayMapId));
    root.insert(new GResourceMappingList(GDriver::kUserFormMappingsId));
}

} // namespace

GAttributeComposite* namedEntry(const char* name, std::int16_t content) {
    auto* entry = new GAttributeComposite(0x171);
    entry->insert(new GStringAttribute(name, GDriver::kEntryNameId));
    auto* inner = new GAttributeComposite(GDriver::kEntryContentId);
    inner->insert(new GValueAttribute(content, 361));
    entry->insert(inner);
    return entry;
}

void fillConfiguration(GConfiguration& configuration, std::int16_t treeFormSwitch) {
    addMedia(configuration);
    addValues(configuration);
    addNamedEntries(configuration);
    addStorageTemplates(configuration, treeFormSwitch);
}

MPersistentComposite* buildModelRoot(GPeripheral* printer, std::int16_t treeFormSwitch) {
    auto* root = new MPersistentComposite(0);
    addDeviceTree(*root, printer, treeFormSwitch);
    addIdMappings(*root);
    addTrayAndFormMaps(*root);
    return root;
}

bool writeModelDataFile(const std::filesystem::path& file, const MPersistent& root) {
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
