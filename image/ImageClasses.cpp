/*
 * Holds one static table of id, name and creation function for four image classes; the returned
 * span points into it and stays valid for the whole run.
 */
#include "image/ImageClasses.h"

#include "image/GBitmap.h"
#include "image/GBitmapImp.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"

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
