// The PostScript writer's pool of font download states. Its states and their matching rule
// come with the writer's font download; until then it finds no state.
#pragma once

#include "fonts/GDLStatePool.h"

class GPSDLStatePool : public GDLStatePool {
public:
    GDLState* findState(GFont&) override { return nullptr; }
};
