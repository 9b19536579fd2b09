// Where the PCL 5e writer knows the printer's cursor (and GL/2 pen) to stand, so that a move
// to where it already is goes out shorter or not at all. An unknown axis is always sent.
#pragma once

#include <cstdint>

struct GP5Cursor {
    // After GL/2, a raster image or a page start the printer's position is not known.
    void forget() {
        xUnknown = 1;
        yUnknown = 1;
    }

    std::int16_t xUnknown = 1;
    std::int16_t yUnknown = 1;
    std::int16_t x = 0;
    std::int16_t y = 0;
};
