// The face and character set of the factory watermarks: those of the user-interface language,
// by its code page, with the names the Windows 3.x systems of that language know.
#pragma once

#include <cstdint>
#include <string>

struct FactoryWatermarkFont {
    std::int16_t charSet = 0;
    // In the code page of the language.
    std::string face;
};

// The platform class as the services factory's version record gives it (2: Windows 3.x).
FactoryWatermarkFont factoryWatermarkFont(std::uint16_t codePage, int platformClass);
