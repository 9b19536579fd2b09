// The PCL XL writer's map of character codes to the codes of its downloaded fonts. Its rule
// comes with the writer's font download; until then it is the base mapper.
#pragma once

#include "fonts/GCompactMapper.h"

class GXLCompactMapper : public GCompactMapper {};
