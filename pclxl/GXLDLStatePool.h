// The PCL XL writer's pool of font download states, with the writers' common matching rule:
// serves every size, angle and scale of its face; a bitmap download only the same size, angle,
// scales and requested weight and italic; a printer-resident font of scalable kind 1 any size.
#pragma once

#include "fonts/GDLStatePool.h"

class GXLDLStatePool : public GDLStatePool {
public:
    // On a match a clone of the entry's state becomes the font's download state.
    GDLState* findState(GFont& font) override;
};
