#include "job/JobClasses.h"

#include "foundation/MPersistent.h"
#include "job/GMedia.h"
#include "job/GMediaPool.h"

namespace {
const KitClassRow rows[] = {
    {GMedia::kClassId, "GMedia", createPersistent<GMedia>},
    {GMediaPool::kClassId, "GMediaPool", createPersistent<GMediaPool>},
};
} // namespace

std::span<const KitClassRow> jobClassRows() { return rows; }
