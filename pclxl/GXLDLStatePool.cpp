/*
 * Leaves the lookup to the base pool's search by font keys.
 */
#include "pclxl/GXLDLStatePool.h"

GDLState* GXLDLStatePool::findState(GFont& font) {
    return findByFontKeys(font);
}
