// The PCL 5e writer's pool of font download states. Its states come with the writer's soft-font
// download; until then it is the base pool and finds no state.
#pragma once

#include "fonts/GDLStatePool.h"

class GP5DLStatePool : public GDLStatePool {};
