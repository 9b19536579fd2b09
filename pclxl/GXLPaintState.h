// What the PCL XL printer has of the writer's paint: whether the source and pattern are
// transparent, and the kind of pen and brush last set (solid, the driver's pattern, an
// application pattern, none). The writer asks it where a transparent mode would let the
// background through an opaque paint and switches to opaque around that paint; nothing here
// writes. A document start sets the stream's defaults again.
//
// The writer (pclxl/GSaltor.h) holds one beside its font state (pclxl/GXLFontState.h).
#pragma once

#include <cstdint>

class GXLPaintState {
public:
    static constexpr std::int16_t kSolid = 0;
    static constexpr std::int16_t kDriverPattern = 1;
    static constexpr std::int16_t kPattern = 2;
    static constexpr std::int16_t kNone = 3;

    // The stream's defaults: opaque, solid pen and brush.
    void reset() { *this = GXLPaintState(); }
    void setTransparent(bool transparent) { transparentMode_ = transparent ? 1 : 0; }
    // The kind of the pen (pen true) or the brush.
    void setKind(bool pen, std::int16_t kind) { (pen ? penKind_ : brushKind_) = kind; }

    std::int16_t transparentMode() const { return transparentMode_; }
    std::int16_t penKind() const { return penKind_; }
    std::int16_t brushKind() const { return brushKind_; }
    // A solid or pattern brush, which a transparent mode would let the background through.
    bool brushPaintsOpaque() const { return paintsOpaque(brushKind_); }
    // Whether an area filled with the brush must go out in opaque mode.
    bool brushNeedsOpaque() const { return transparentMode_ == 1 && brushPaintsOpaque(); }
    // The same for a path: its brush, or without one its pen.
    bool pathNeedsOpaque() const {
        return transparentMode_ == 1 &&
               (brushPaintsOpaque() || (brushKind_ == kNone && paintsOpaque(penKind_)));
    }

private:
    static bool paintsOpaque(std::int16_t kind) { return kind == kSolid || kind == kPattern; }

    std::int16_t transparentMode_ = 0;
    std::int16_t penKind_ = kSolid;
    std::int16_t brushKind_ = kSolid;
};
