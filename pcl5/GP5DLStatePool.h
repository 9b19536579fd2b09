// The PCL 5e writer's pool of font download states, with the writers' common matching rule:
// a TrueType download serves every size, angle and scale of its face; a bitmap download only
// the same size, angle, scales and requested weight and italic; a printer-resident font of
// scalable kind 1 any size.
#pragma once

#include "fonts/GDLStatePool.h"

class GP5DLStatePool : public GDLStatePool {
public:
    // On a match a clone of the entry's state becomes the font's download state.
    GDLState* findState(GFont& font) override { return findByFontKeys(font); }
};
