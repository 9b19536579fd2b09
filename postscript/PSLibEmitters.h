// The emitters of the standard procedure set's calls: each writes its operands and operator
// names, the last name with CR LF, and answers 0 or the first write failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "postscript/PSLibContext.h"

// "AS" gives 0x5341: one to four characters, first character lowest.
constexpr OperatorName psLibOperatorName(std::string_view text) {
    OperatorName name = 0;
    for (std::size_t k = 0; k < text.size() && k < 4; ++k) {
        name |= static_cast<OperatorName>(static_cast<unsigned char>(text[k])) << (8 * k);
    }
    return name;
}

struct PSLibPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct PSLibBox {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

std::uint16_t psLibArc(PSLibContext* context, const PSLibBox& box, PSLibPoint start, PSLibPoint end,
                       std::int16_t direction);
std::uint16_t psLibChord(PSLibContext* context, const PSLibBox& box, PSLibPoint first,
                         PSLibPoint second);
std::uint16_t psLibPie(PSLibContext* context, const PSLibBox& box, PSLibPoint first,
                       PSLibPoint second);
std::uint16_t psLibEllipse(PSLibContext* context, const PSLibBox& box);
std::uint16_t psLibRoundRectangle(PSLibContext* context, const PSLibBox& box, std::int16_t width,
                                  std::int16_t height);
// "B" paints the rectangle, "BP" only adds it to the path.
std::uint16_t psLibRectangle(PSLibContext* context, PSLibPoint corner, PSLibPoint opposite,
                             bool paint);
std::uint16_t psLibMoveTo(PSLibContext* context, PSLibPoint point);
// The points (or curves) follow as numbers.
std::uint16_t psLibPolyLine(PSLibContext* context, std::int16_t count);
std::uint16_t psLibPolyBezier(PSLibContext* context, std::int16_t count);
std::uint16_t psLibNewPath(PSLibContext* context);
std::uint16_t psLibClosePath(PSLibContext* context);
std::uint16_t psLibPaintPath(PSLibContext* context);
// "S", then x y count; the gap and length of each run follow as numbers, and
// psLibEndScanLines ends the data.
std::uint16_t psLibScanLine(PSLibContext* context, std::int16_t y, std::int16_t x,
                            std::int16_t runCount);
std::uint16_t psLibEndScanLines(PSLibContext* context);
std::uint16_t psLibSetFillMode(PSLibContext* context, std::int16_t mode);
std::uint16_t psLibSetClipMode(PSLibContext* context, std::int16_t mode);
std::uint16_t psLibClipRectangle(PSLibContext* context, PSLibPoint corner, PSLibPoint opposite,
                                 std::int16_t region);
std::uint16_t psLibClipPath(PSLibContext* context, std::int16_t region);
std::uint16_t psLibInitClip(PSLibContext* context);
std::uint16_t psLibSetLineCap(PSLibContext* context, std::int16_t cap);
std::uint16_t psLibSetLineJoin(PSLibContext* context, std::int16_t join);
std::uint16_t psLibSetMiterLimit(PSLibContext* context, std::int16_t limit);
std::uint16_t psLibSetLineWidth(PSLibContext* context, std::int16_t width);
std::uint16_t psLibSetDash(PSLibContext* context, const std::int16_t* lengths, std::uint16_t count);
std::uint16_t psLibTranslate(PSLibContext* context, std::int16_t x, std::int16_t y);
// Compact reals: 90 AD, .1199 -.1199 AC.
std::uint16_t psLibRotate(PSLibContext* context, float angle);
std::uint16_t psLibScale(PSLibContext* context, float sx, float sy);
std::uint16_t psLibSetColorSpace(PSLibContext* context, std::int16_t rgb);
std::uint16_t psLibSetBrushGray(PSLibContext* context, std::uint16_t gray);
std::uint16_t psLibSetPenGray(PSLibContext* context, std::uint16_t gray);
std::uint16_t psLibSetBrushRgb(PSLibContext* context, std::uint16_t red, std::uint16_t green,
                               std::uint16_t blue);
std::uint16_t psLibSetPenRgb(PSLibContext* context, std::uint16_t red, std::uint16_t green,
                             std::uint16_t blue);
std::uint16_t psLibSetNullBrush(PSLibContext* context);
std::uint16_t psLibSetNullPen(PSLibContext* context);
// The pattern left on the stack by the pattern block is the brush; the kind is not written.
std::uint16_t psLibSetPatternBrush(PSLibContext* context, std::int16_t kind);
std::uint16_t psLibSetPatternPen(PSLibContext* context, std::int16_t kind);
std::uint16_t psLibSetPalette(PSLibContext* context, std::int16_t rgb, std::int16_t depth,
                              const std::uint8_t* palette, std::uint32_t count);
std::uint16_t psLibBeginImage(PSLibContext* context, std::int16_t mapping, std::int16_t depth,
                              std::int16_t sourceWidth, std::int16_t sourceHeight,
                              std::int16_t destWidth, std::int16_t destHeight);
std::uint16_t psLibBeginPatternImage(PSLibContext* context, std::int16_t mapping,
                                     std::int16_t depth, std::int16_t sourceWidth,
                                     std::int16_t sourceHeight, std::int16_t destWidth,
                                     std::int16_t destHeight, std::int16_t transparent);
// The block header and the data operator "l"; the data block follows (binary mode on the
// next line).
std::uint16_t psLibImageBlock(PSLibContext* context, std::int16_t startLine,
                              std::int16_t blockHeight, std::int16_t compression);
std::uint16_t psLibPatternBlock(PSLibContext* context, std::int16_t startLine,
                                std::int16_t blockHeight, std::int16_t compression);
void psLibSetDataLength(PSLibContext* context, std::uint32_t length);
std::uint16_t psLibEndImage(PSLibContext* context);
std::uint16_t psLibNoOp(PSLibContext* context);
// The system's gsave and grestore, around application PostScript; CR LF after each.
std::uint16_t psLibGSave(PSLibContext* context);
std::uint16_t psLibGRestore(PSLibContext* context);
// Remembers the whole code; the procedure set sees its low byte.
std::uint16_t psLibSetRop(PSLibContext* context, std::uint16_t rop);
// The ROP3 codes that paint a 1-bit image as a mask in the brush colour.
bool psLibRopNeedsMask(const PSLibContext* context);
std::uint16_t psLibSetTransparency(PSLibContext* context, std::int16_t value);
