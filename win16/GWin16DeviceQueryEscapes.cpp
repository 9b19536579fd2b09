// The device query and drawing escapes of the Windows print driver.
#include "win16/GWin16PrintDriver.h"

// Answers 0 without reading or writing the escape buffers, so a caller finds its output buffer as
// it left it. The other handlers below work the same way and keep no state between calls.
std::int16_t GWin16PrintDriver::queryEscapeSupport(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::queryDibSupport(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::physicalPageSize(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::printingOffset(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::technology(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::scalingFactor(const GEscapeBuffers&) {
    return 0;
}

// Draws nothing and leaves the driver's state alone; the 0 goes back at once, just as it does from
// the line, arc and polygon settings that follow.
std::int16_t GWin16PrintDriver::drawPatternRect(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setLineCap(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setLineJoin(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setMiterLimit(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setArcDirection(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setPolyMode(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::extDeviceCaps(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::refreshQueryConfiguration(const GEscapeBuffers&) {
    return 0;
}
