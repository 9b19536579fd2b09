// The sample model data: the root composite of the model data file as the project authors it,
// built with the persistence framework. Members: the device tree (353) with the printer
// peripheral (76) and its configuration, the id mappings (191), the tray map (84) and the
// user-form mappings (194). Each area has its own builder function below; add members to the
// area that holds them.
#pragma once

#include "command/GPeripheral.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/MPersistentComposite.h"

#include <cstdint>
#include <filesystem>

namespace sample {

// The model whose data file the sample is, and that file's name in the system directory.
inline constexpr const char* kModelName = "QX Lumotype K4410 Series PCL6";
inline constexpr const char* kDataFileName = "qxbf3j20.PMD";

// Values the sample configuration holds.
inline constexpr std::int16_t kResolution = 600;
inline constexpr std::int16_t kCachedSetting = 3;
inline constexpr const char* kConfigurationString = "LUMOTYPE-K4410";

// One entry of the named-entry list (369): its name (370) and content (360).
GAttributeComposite* namedEntry(const char* name, std::int16_t content);

// The printer configuration's members, into the configuration set; the tree-form switch
// decides how named settings objects are stored.
void fillConfiguration(GConfiguration& configuration, std::int16_t treeFormSwitch);

// The root composite around the printer peripheral, which it adopts and stands at member 76 of
// the device tree. The peripheral brings its own members (page-language writer, ...); the
// builder fills its configuration.
MPersistentComposite* buildModelRoot(GPeripheral* printer, std::int16_t treeFormSwitch = 0);

// Writes the root as a model data file (binary stream) at the host path, making its folder.
bool writeModelDataFile(const std::filesystem::path& file, const MPersistent& root);

} // namespace sample
