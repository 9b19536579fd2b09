// The escape dispatch of the Windows print driver and its font escapes.
#include "win16/GWin16PrintDriver.h"

std::int16_t GWin16PrintDriver::escape(std::int16_t, const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::getFaceName(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::downloadFace(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setAllJustValues(const GEscapeBuffers&) {
    return 0;
}
