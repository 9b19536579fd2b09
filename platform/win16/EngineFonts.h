// The font engine's physical fonts: ENGINEREALIZEFONT fills a FONTINFO for a logical font in
// device pixels, followed by the engine's record (the face name that dfFace points at and a
// 32-bit reference to the engine's font object); ENGINEDELETEFONT retires the object. The
// other engine calls on a FONTINFO find their font through engineFontOf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win16/FontEngine.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Win16Types.h"

namespace platform {

// The engine's record behind the FONTINFO's fixed part: the face name (32 bytes, zero-padded)
// and the font object's reference. The engine's part of a physical font is kEngineFontInfoSize
// bytes; dfBitsOffset is left 0 for the driver's block behind it (dfType bit 0x4 clear).
inline constexpr std::size_t kEngineFaceName = FontInfo::kHeaderSize;
inline constexpr std::size_t kEngineFaceNameSize = 32;
inline constexpr std::size_t kEngineFontReference = kEngineFaceName + kEngineFaceNameSize;
inline constexpr std::size_t kEngineFontInfoSize = kEngineFontReference + 4;
// Kind of the font object's far reference.
inline constexpr std::uint16_t kEngineFontKind = 0x4546;

// A font the engine realised: the catalogue entry's face, weight and italic state, its file,
// the em height in pixels, the width stretch an lfWidth asked for and the character set asked.
struct EnginePhysicalFont {
    std::string face;
    std::uint16_t weight = 400;
    bool italic = false;
    // An italic asked of an upright file: its glyphs are drawn slanted by kItalicSlant.
    bool simulatedItalic = false;
    std::shared_ptr<EngineFontFile> file;
    std::int32_t emSize = 0;
    double widthScale = 1.0;
    BYTE charSet = 0;
    // ENGINESETFONTCONTEXT's escapement in degrees.
    double escapement = 0.0;
};

// ENGINEREALIZEFONT: without a FONTINFO the size it needs (kEngineFontInfoSize); with one,
// the font realised into it and that size. 0 when the logical font finds no usable file or
// its em height is not 1..32767 pixels. The text transform is the driver's to fill.
DWORD engineRealizeFont(const void* logicalFont, const void* textTransform, void* fontInfo);
// The slant of a simulated italic: x gained per unit of height (about 17.5 degrees), the shear
// the writers give a font they slant themselves.
inline constexpr double kItalicSlant = 0.31623;
// ENGINEREALIZEFONTEXT's result flags: realised, and a simulated bold or italic.
inline constexpr DWORD kRealizedFont = 0x01;
inline constexpr DWORD kSimulatedBold = 0x40;
inline constexpr DWORD kSimulatedItalic = 0x80;
// ENGINEREALIZEFONTEXT: the font realised as ENGINEREALIZEFONT does, the FONTINFO showing a
// weight or italic state the file lacks as asked (the flags say which was simulated; a
// simulated italic's glyphs are drawn slanted, the bold is the driver's to draw); 0 without a
// FONTINFO or a font. The context and the flag change nothing here.
DWORD engineRealizeFontEx(HANDLE16 dc, const void* logicalFont, const void* textTransform,
                          void* fontInfo, DWORD flags);
// Font types of ENGINEENUMERATEFONT.
inline constexpr UINT16 RASTER_FONTTYPE = 0x1;
inline constexpr UINT16 TRUETYPE_FONTTYPE = 0x4;
// ENGINEENUMERATEFONT: the callback gets a LOGFONT, a TEXTMETRIC and the type of each
// catalogue font of the face (every face for a null or empty name); answers the callback's
// last answer, 1 when it listed nothing, 0 without a callback.
INT16 engineEnumerateFont(const char* faceName, EnumFontCallback callback, void* clientData);
// ENGINEDELETEFONT: retires the font object of a FONTINFO the engine realised and clears the
// engine's part of it (so it names no face and no block behind it); 1, or 0 for a FONTINFO
// the engine does not hold.
INT16 engineDeleteFont(void* fontInfo);
// ENGINEGETCHARWIDTHEX: the widths in pixels of the codes first to last (codes mapped as
// GetGlyphOutline maps them), a code without a glyph taking the default character's; 1, or 0
// for a FONTINFO the engine does not hold or first above last.
INT16 engineGetCharWidthEx(const void* fontInfo, UINT16 first, UINT16 last, INT16* widths);
// Glyph formats of ENGINEGETGLYPHBMP.
inline constexpr UINT16 kGlyphBitmap = 1;
inline constexpr UINT16 kGlyphMetrics = 4;
// ENGINESETFONTCONTEXT: the escapement of the font's glyphs from now on; 0 for a FONTINFO
// the engine does not hold.
INT16 engineSetFontContext(const void* fontInfo, INT16 escapementTenths);
// ENGINEGETGLYPHBMP: the code (mapped as GetGlyphOutline maps it) drawn without hinting in one
// bit per pixel, slanted when the italic is simulated, turned by the font's escapement; metrics as
// GetGlyphOutline's (black box, its top-left with y up, advance). Format 4 answers the bitmap's
// size without writing, format 1 writes it when it fits the size given. 0 for an unknown font,
// another format or no glyph.
DWORD engineGetGlyphBmp(HANDLE16 dc, const void* fontInfo, UINT16 code, UINT16 format, BYTE* buffer,
                        DWORD size, GLYPHMETRICS* metrics);
// The font of a FONTINFO the engine realised and has not deleted; null for any other bytes.
const EnginePhysicalFont* engineFontOf(const void* fontInfo);

// Lays a run of single-byte codes out in the font from pen position 0: each code advances by
// its width when widths are given, else by its upright glyph's advance; a drawer gets each
// glyph drawn at its pen position (x right, y down from the run's origin). A run turned
// counter-clockwise by the angle in degrees has its glyphs turned and its pen going along the
// turned baseline. Answers the run's width along its baseline in pixels.
using GlyphDrawer =
    std::function<void(std::int32_t penX, std::int32_t penY, const MonoGlyph& glyph)>;
std::int64_t layOutEngineText(const EnginePhysicalFont& font, const char* text, std::int32_t count,
                              const INT16* widths, const GlyphDrawer* draw, double angle = 0.0);

// The device resolution fonts are realised for (dfHorizRes, dfVertRes and with them
// dfPoints); the graphics interface sets the device's. 96 dpi until then.
void setEngineResolution(UINT16 horizontal, UINT16 vertical);

// Retires every realised font and the resolution set.
void resetEngineFonts();

} // namespace platform
