/*
 * Describes the colour attribute classes to the class registry: rowOf takes the id and name from
 * the class itself and adds its createPersistent function, so a new class needs just one line in
 * the array.
 */
#include "raster/color/ColorClasses.h"

#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

namespace {
template <class T> KitClassRow rowOf() {
    return {T::kClassId, T::kClassName, createPersistent<T>};
}

const KitClassRow rows[] = {
    rowOf<GHalftone>(),
    rowOf<GHalftoneEnhanced>(),
    rowOf<GColorMap>(),
    rowOf<GTintwiseAttribute>(),
    rowOf<GTintwiseEnhancedAttribute>(),
    rowOf<GNeutralGrays>(),
    rowOf<GEdgeControl>(),
    rowOf<GSRGBColor>(),
    rowOf<GTintwiseEnhancedAttributeVer2>(),
    rowOf<GSRGBExtension>(),
};
} // namespace

std::span<const KitClassRow> colorClassRows() {
    // The span refers to the static array, so it stays valid after the return.
    return rows;
}
