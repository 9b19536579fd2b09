#include "win16/ClassStartupTable.h"

#include <span>

#include "command/CommandClasses.h"
#include "driver/DriverClasses.h"
#include "foundation/FoundationClasses.h"
#include "job/JobClasses.h"
#include "job/media/MediaClasses.h"
#include "pclxl/PclxlClasses.h"
#include "raster/image/ImageClasses.h"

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
using RowsFunction = std::span<const KitClassRow> (*)();
const RowsFunction startupTable[] = {
    foundationClassRows,
    imageClassRows,
    commandClassRows,
    pclxlClassRows,
    mediaClassRows,
    jobClassRows,
    driverClassRows,
};
} // namespace

void registerStartupClasses(KitClassRegistry& registry) {
    for (RowsFunction rows : startupTable) {
        registry.addRows(rows());
    }
}

void unregisterStartupClasses(KitClassRegistry& registry) {
    for (auto it = std::rbegin(startupTable); it != std::rend(startupTable); ++it) {
        registry.removeRows((*it)());
    }
}
