// The realised objects of the Windows print driver and its small drawing-side entry points.
#include "win16/GWin16PrintDriver.h"

std::uint32_t GWin16PrintDriver::colorInfo(std::uint8_t*, std::uint32_t color, std::uint8_t*) {
    return color;
}

std::int16_t GWin16PrintDriver::enumObj(std::uint8_t*, std::int16_t, platform::EnumObjCallback,
                                        void*) {
    return 0;
}

std::uint32_t GWin16PrintDriver::realizeObject(std::uint8_t*, std::int16_t, const std::uint8_t*,
                                               std::uint8_t*, const std::uint8_t*) {
    return 0;
}

std::uint32_t GWin16PrintDriver::realizeBitmapObject(std::uint8_t*, std::int16_t,
                                                     const std::uint8_t*, std::uint8_t*,
                                                     const std::uint8_t*) {
    return 0;
}

std::int16_t GWin16PrintDriver::fastBorder(const GBox*, std::int16_t, std::int16_t, std::uint32_t,
                                           std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                                           const GBox*) {
    return 0;
}

std::int16_t GWin16PrintDriver::setAttribute(std::uint8_t*, std::int16_t, std::int16_t,
                                             std::int16_t) {
    return 0;
}
