/*
 * Ties the class ids of two persistent driver classes to their names and creation functions, in a
 * static table handed out as a span.
 */
#include "driver/DriverClasses.h"

#include "driver/GPMDVersionInfo.h"
#include "driver/GSpoolerProvider.h"

namespace {
const KitClassRow rows[] = {
    {GPMDVersionInfo::kClassId, "GPMDVersionInfo", createPersistent<GPMDVersionInfo>},
    {GSpoolerProvider::kClassId, "GSpoolerProvider", createPersistent<GSpoolerProvider>},
};
} // namespace

std::span<const KitClassRow> driverClassRows() {
    return rows;
}
