// The PCL XL writer's pool of font download states. Its states come with the writer's font
// download; until then it is the base pool.
#pragma once

#include "fonts/GDLStatePool.h"

class GXLDLStatePool : public GDLStatePool {};
