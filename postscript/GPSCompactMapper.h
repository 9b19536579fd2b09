// The PostScript writer's map of character codes to the codes of its downloaded fonts, whose
// high byte is the subfont. Its own mapping comes with the writer's font download; until then
// codes are handed out one after another.
#pragma once

#include "fonts/GCompactMapper.h"

class GPSCompactMapper : public GCompactMapper {
public:
    void advanceNextCode() override { ++nextCode_; }
};
