/*
 * Pairs the id and name of each persistent raster class with the function that creates it, in one
 * constant table handed out as a view.
 */
#include "raster/pipeline/RasterClasses.h"

#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
template <class T> KitClassRow rowOf() {
    return {T::kClassId, T::kClassName, createPersistent<T>};
}

// GHalftone before GHalftoneEnhanced, so that a stored 790 reads back as a GHalftone.
const KitClassRow rows[] = {
    rowOf<GDitherMatrix>(),      rowOf<GHalftone>(),
    rowOf<GHalftoneEnhanced>(),  rowOf<GColorMap>(),
    rowOf<GTintwiseAttribute>(), rowOf<GTintwiseEnhancedAttribute>(),
    rowOf<GNeutralGrays>(),      rowOf<GEdgeControl>(),
    rowOf<GSRGBColor>(),         rowOf<GTintwiseEnhancedAttributeVer2>(),
    rowOf<GSRGBExtension>(),
};
} // namespace

// The span points at the static table, so it stays valid for the program's life and the caller
// frees nothing.
std::span<const KitClassRow> rasterClassRows() {
    return rows;
}
