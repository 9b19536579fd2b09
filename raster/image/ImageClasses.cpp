/*
 * Ties the class id and name of each listed image class to its createPersistent instantiation, in
 * a static table handed out as a span that stays valid while the program runs.
 */
#include "raster/image/ImageClasses.h"

#include "raster/image/GBitmap.h"
#include "raster/image/GBitmapImp.h"
#include "raster/image/GPaletteTable.h"
#include "raster/image/GRGBColor.h"

namespace {
const KitClassRow rows[] = {
    {GRGBColor::kClassId, GRGBColor::kClassName, createPersistent<GRGBColor>},
    {GBitmap::kClassId, GBitmap::kClassName, createPersistent<GBitmap>},
    {GBitmapImp::kClassId, GBitmapImp::kClassName, createPersistent<GBitmapImp>},
    {GPaletteTable::kClassId, GPaletteTable::kClassName, createPersistent<GPaletteTable>},
};
} // namespace

std::span<const KitClassRow> imageClassRows() {
    return rows;
}
