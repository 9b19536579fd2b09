// The vector output of the Windows print driver: OUTPUT and its primitives.
#include "win16/GWin16PrintDriver.h"

std::int16_t GWin16PrintDriver::output(std::uint8_t*, std::int16_t, std::int16_t, const GPoint*,
                                       const std::uint8_t*, const std::uint8_t*,
                                       const std::uint8_t*, const GBox*) {
    return 0;
}

std::int16_t GWin16PrintDriver::outputPolyPolygon(std::uint16_t, std::uint16_t,
                                                  const std::uint32_t*, const GPoint*,
                                                  const std::uint8_t*, const std::uint8_t*,
                                                  const std::uint8_t*) {
    return 0;
}
