#include "host/EngineTextDouble.h"

#include "host/CellTextDouble.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/PixelOnBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace enginetext {

DWORD extTextOut(BYTE* device, INT16 x, INT16 y, const void* clip, const char* string, INT16 count,
                 const BYTE* font, const BYTE* drawMode, const BYTE* textTransform,
                 const INT16* widths, const void* opaque, UINT16 options) {
    const platform::EnginePhysicalFont* physical = platform::engineFontOf(font);
    if (physical == nullptr) {
        return celltext::extTextOut(device, x, y, clip, string, count, font, drawMode,
                                    textTransform, widths, opaque, options);
    }
    const platform::FontInfo info(font, platform::kEngineFontInfoSize);
    const std::int32_t characters = std::abs(std::int32_t{count});
    const bool draw = count > 0 && string != nullptr && drawMode != nullptr;
    const DWORD colour = draw ? kitDecodeU32(drawMode + platform::kDrawModeTextColor) : 0;
    // The text transform's escapement turns the run about (x, y), the top-left of its first
    // cell: the baseline lies the ascent away along the turned downward normal.
    const double angle =
        textTransform != nullptr
            ? static_cast<INT16>(kitDecodeU16(textTransform + platform::kTextXformEscapement)) /
                  10.0
            : 0.0;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    const std::int32_t originX =
        x + static_cast<std::int32_t>(std::lround(info.ascent() * std::sin(radians)));
    const std::int32_t originY =
        y + static_cast<std::int32_t>(std::lround(info.ascent() * std::cos(radians)));
    // A pixel write on one bit is no raster operation: the colour alone decides.
    const platform::GlyphDrawer plot = [&](std::int32_t penX, std::int32_t penY,
                                           const platform::MonoGlyph& glyph) {
        for (std::int32_t row = 0; row < glyph.rows; ++row) {
            const std::int32_t py = originY + penY - glyph.top + row;
            const BYTE* bits = glyph.bits.data() + static_cast<std::size_t>(row) * glyph.pitch;
            for (std::int32_t column = 0; column < glyph.width; ++column) {
                const std::int32_t px = originX + penX + glyph.left + column;
                if ((bits[column / 8] & (0x80 >> column % 8)) != 0 && px >= -0x8000 &&
                    px <= 0x7FFF && py >= -0x8000 && py <= 0x7FFF) {
                    rasterengine::pixelOnBitmap(device, static_cast<INT16>(px),
                                                static_cast<INT16>(py), colour, drawMode);
                }
            }
        }
    };
    // A simulated italic's top leans past the run's advance by the slant of its ascent: the
    // extent takes in that overhang.
    const std::int64_t overhang =
        physical->simulatedItalic
            ? static_cast<std::int64_t>(std::ceil(platform::kItalicSlant * info.ascent()))
            : 0;
    const std::int64_t width = platform::layOutEngineText(*physical, string, characters, widths,
                                                          draw ? &plot : nullptr, angle) +
                               overhang;
    const DWORD height = info.pixHeight();
    return static_cast<DWORD>(std::clamp<std::int64_t>(width, 0, 0xFFFF)) | height << 16;
}

} // namespace enginetext
