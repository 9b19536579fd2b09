// The PCL 5e writer's pool of font download states. Its states come with the writer's soft-font
// download; until then it finds no state.
#pragma once

#include "fonts/GDLStatePool.h"

class GP5DLStatePool : public GDLStatePool {
public:
    GDLState* findState(GFont&) override { return nullptr; }
};
