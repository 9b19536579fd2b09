/*
 * Ties GPJL's class id and name to its creation function in the job class table.
 */
#include "job/JobClasses.h"

#include "foundation/MPersistent.h"
#include "job/GPJL.h"

namespace {
const KitClassRow rows[] = {
    {GPJL::kClassId, "GPJL", createPersistent<GPJL>},
};
} // namespace

std::span<const KitClassRow> jobClassRows() {
    return rows;
}
