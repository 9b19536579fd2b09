#include "raster/pipeline/RasterClasses.h"

#include "raster/pipeline/GDitherMatrix.h"

namespace {
const KitClassRow rows[] = {
    {GDitherMatrix::kClassId, GDitherMatrix::kClassName, createPersistent<GDitherMatrix>},
};
} // namespace

std::span<const KitClassRow> rasterClassRows() {
    return rows;
}
