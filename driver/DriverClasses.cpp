#include "driver/DriverClasses.h"

#include "driver/GPMDVersionInfo.h"

namespace {
const KitClassRow rows[] = {
    {GPMDVersionInfo::kClassId, "GPMDVersionInfo", createPersistent<GPMDVersionInfo>},
};
} // namespace

std::span<const KitClassRow> driverClassRows() { return rows; }
