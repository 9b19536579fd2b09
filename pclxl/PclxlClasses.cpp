/*
 * Hands out a static table tying GSaltor's class id to its creating function.
 */
#include "pclxl/PclxlClasses.h"

#include "pclxl/GSaltor.h"

namespace {
const KitClassRow rows[] = {
    {GSaltor::kClassId, "GSaltor", createPersistent<GSaltor>},
};
} // namespace

std::span<const KitClassRow> pclxlClassRows() {
    return rows;
}
