// The print driver that the services factory of Windows 95 makes: the Windows print driver
// with the realisation of objects of that platform, the text encodings of its character sets
// and the last character code of its fonts, and one more capability in the GDIINFO.
#pragma once

#include "win16/GWin16PrintDriver.h"

class GBrush;

class GWin95PrintDriver : public GWin16PrintDriver {
public:
    GWin95PrintDriver(const std::string& printerName, const std::string& modelName,
                      const std::string& portName);
    ~GWin95PrintDriver() override;

    // The Windows print driver's GDIINFO, with dpCaps1 bit 0x40 when the printer
    // configuration's 0x12A is 1 and its capability set 0x89 has bit 1 or 2.
    std::int16_t fillGdiInfo(std::uint8_t* gdiInfo, std::uint32_t size) override;
    // 12 for a null block; else 0x8002 for solid, hollow and empty brushes, 0x8000 for
    // hatched and pattern brushes; 0 when a device-bitmap pattern gives no tile, 0x8002 when
    // a device-independent one gives none. lbHatch holds the global handle of the pattern's
    // block, for BS_DIBPATTERNPT the far reference of the packed bitmap.
    std::uint32_t realizeBrush(const std::uint8_t* logicalBrush, std::uint8_t* block,
                               const std::uint8_t* textTransform) override;
    std::uint32_t deleteBrush(std::uint8_t* block) override;
    // Hatched brushes take the driver's y scale, pattern brushes its x scale; a realisation
    // into a block answers 0x8001 once the engine has realised the brush.
    std::uint32_t realizeBitmapBrush(std::uint8_t* bitmap, const std::uint8_t* logicalBrush,
                                     std::uint8_t* block,
                                     const std::uint8_t* textTransform) override;
    std::uint32_t deleteBitmapBrush(std::uint8_t* bitmap, std::uint8_t* block) override;
    std::uint32_t realizeBitmapFont(std::uint8_t* bitmap, const std::uint8_t* logicalFont,
                                    std::uint8_t* physicalFont,
                                    const std::uint8_t* textTransform) override;
    std::uint16_t lastCharCode(const std::uint8_t* physicalFont) override;
    // Solid black and white, black with hatch 0 to 5, and the pattern brush in black and
    // white; the callback's last answer.
    std::int16_t enumBrushes(platform::EnumObjCallback callback, void* data) override;

    // The hatch pattern style of a hatch index: the two crosses swap, unknown indexes give
    // the diagonal cross.
    static std::int16_t hatchStyle(std::int16_t hatch);

private:
    // The brush painting the tile, no brush for an empty tile.
    static GBrush* patternBrush(const GBitmap& tile);
};
