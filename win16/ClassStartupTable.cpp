#include "win16/ClassStartupTable.h"

#include <span>

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "config/ConfigClasses.h"
#include "driver/DriverClasses.h"
#include "filters/FiltersClasses.h"
#include "fonts/DeviceFontNodeTypes.h"
#include "fonts/FontsClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "image/ImageClasses.h"
#include "job/JobClasses.h"
#include "media/MediaClasses.h"
#include "pcl5/Pcl5Classes.h"
#include "pclxl/PclxlClasses.h"
#include "postscript/PostScriptClasses.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "ui/plugin/UiClasses.h"

namespace {
// The libraries' class rows in start-up order. The registry keeps the first creator of a
// class id, so this order decides which class an id shared by two classes reads back as: the
// image library's rows (GBitmap 551, in raster/) must come before the command model's
// (GHatchPattern 551), and GHalftone's row before GHalftoneEnhanced's (790).
//
// How a library adds its classes: give it a function returning its rows in the order of its
// class list (as foundationClassRows() does; a library with rows already listed here appends
// to its own array instead), and add that function below in subsystem order, keeping the
// image library ahead of the command model.
//
// Seams: where a library calls on a subsystem built above it, it holds a small interface with
// today's answer as its default (PageFilterSeam::installed() and the like), and the owning
// subsystem installs its implementation when its library starts. The first library with one
// to install gives its entry here an install and a removal function beside its rows, run at
// registration and, in reverse order, at unregistration. The seams and who installs each:
// - command/GDriverLayer: the driver core (driver/), by the driver server it makes;
// - command/GAddOnHook: the page filters (filters/);
// - driver/PageFilterSeam: the page filters (filters/);
// - driver/PostScriptHeaderSeam: the PostScript writer (postscript/);
// - driver/TimedDialogSeam (the timed dialog of the dialogs library) and
//   driver/PropertySheetSeam (the dialogs' sheet launcher, and UI_CONFIGTOSETTINGS over the UI
//   extension modules): the UI plug-in library (ui/plugin/), by its row after the
//   configuration's (uiClassRows).
// The font seams (driver/FontFilePoolSeam, the job font store, driver/MassStorageFonts) are
// filled in place by fonts/, which lies below driver/.
// The seams of this library (win16/ManualDuplexSeam, DibTransferSeam, RasterEngineSeam) sit
// above their owners and call them directly.
// Besides seams, a library may plug the attribute-tree nodes of its classes into the shared
// node table the same way (the command model's state set, the raster library's colour
// settings, the font library's device font lists).
struct StartupEntry {
    std::span<const KitClassRow> (*rows)();
    void (*install)() = nullptr;
    void (*remove)() = nullptr;
};
const StartupEntry startupTable[] = {
    {foundationClassRows},
    {imageClassRows},
    {commandClassRows, [] { addStateNodeType(GAttributeTreeNodeTable::shared()); },
     [] { removeStateNodeType(GAttributeTreeNodeTable::shared()); }},
    {rasterClassRows, [] { addColorNodeTypes(GAttributeTreeNodeTable::shared()); },
     [] { removeColorNodeTypes(GAttributeTreeNodeTable::shared()); }},
    {pclxlClassRows},
    {pcl5ClassRows},
    {postScriptClassRows, installPostScriptSeams, removePostScriptSeams},
    {fontsClassRows, [] { addDeviceFontNodeTypes(GAttributeTreeNodeTable::shared()); },
     [] { removeDeviceFontNodeTypes(GAttributeTreeNodeTable::shared()); }},
    {mediaClassRows},
    {jobClassRows},
    {driverClassRows},
    {filtersClassRows, installFiltersSeams, removeFiltersSeams},
    {configClassRows},
    {uiClassRows, installUiSeams, removeUiSeams},
};
} // namespace

void registerStartupClasses(KitClassRegistry& registry) {
    for (const StartupEntry& entry : startupTable) {
        registry.addRows(entry.rows());
        if (entry.install != nullptr) {
            entry.install();
        }
    }
}

void unregisterStartupClasses(KitClassRegistry& registry) {
    for (auto it = std::rbegin(startupTable); it != std::rend(startupTable); ++it) {
        if (it->remove != nullptr) {
            it->remove();
        }
        registry.removeRows(it->rows());
    }
}
