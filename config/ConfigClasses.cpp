/*
 * Gives the class ids, names and makers of the two persistent configuration classes as a view of a
 * static table.
 */
#include "config/ConfigClasses.h"

#include "config/GNRAProvider.h"
#include "config/GPMLDescriptor.h"

namespace {
const KitClassRow rows[] = {
    {GPMLDescriptor::kClassId, "GPMLDescriptor", createPersistent<GPMLDescriptor>},
    {GNRAProvider::kClassId, "GNRAProvider", createPersistent<GNRAProvider>},
};
} // namespace

std::span<const KitClassRow> configClassRows() {
    return rows;
}
