/*
 * Lists GPcl5e in static storage, so the returned span stays valid.
 */
#include "pcl5/Pcl5Classes.h"

#include "pcl5/GPcl5e.h"

namespace {
const KitClassRow rows[] = {
    {GPcl5e::kClassId, GPcl5e::kClassName, createPersistent<GPcl5e>},
};
} // namespace

std::span<const KitClassRow> pcl5ClassRows() {
    return rows;
}
