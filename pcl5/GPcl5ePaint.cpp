// The PCL 5e writer's pen and fill paints: screened vectors and downloaded gray patterns in
// the screened path, palette colours in the colour modes (0 and 1).
#include "command/GColorPaint.h"
#include "command/GRasterPaint.h"
#include "driver/MJobServices.h"
#include "image/GrayConversion.h"
#include "pcl5/GPcl5e.h"

namespace {
bool isBlack(const GRGBColor& rgb) {
    return rgb.red() == 0 && rgb.green() == 0 && rgb.blue() == 0;
}
bool isWhite(const GRGBColor& rgb) {
    return rgb.red() == 255 && rgb.green() == 255 && rgb.blue() == 255;
}
// A paint without a colour yields a default-constructed GRGBColor, so callers need no null test of
// their own.
GRGBColor colorOf(const GColorPaint& paint) {
    const GColor* color = paint.color();
    return color != nullptr ? color->rgb() : GRGBColor();
}
// The result differs from the value in every bit; written into a colour cache it spoils the stored
// red. A red of 0x12 is stored as 0xED.
std::uint8_t complement(std::uint8_t value) {
    return static_cast<std::uint8_t>(~value);
}
} // namespace

GRGBColor GPcl5e::grayOf(const GRGBColor& rgb) const {
    const auto gray =
        static_cast<std::uint8_t>(grayConverter()(rgb.red(), rgb.green(), rgb.blue()));
    return GRGBColor(gray, gray, gray, rgb.alpha());
}

// The callers enter or leave GL/2 again after this call, so nothing they emit relies on the side
// it ends on.
std::int16_t GPcl5e::colorPatternId(const GRGBColor& rgb) {
    return patternCache_->grayPattern(rgb);
}

// Sends the pen colour at once, unlike setBrushColor. Both fill flags are cleared first, so the
// next fill selection is not taken as already sent.
std::int16_t GPcl5e::setPenColor(GColorPaint& paint) {
    paint_.penPaintKind = 0;
    paint_.gl2FillSent = false;
    paint_.pclFillSent = false;
    GRGBColor rgb = colorOf(paint);
    if (paletteMode_ != 0 && paletteMode_ != 1) {
        enterGL2(0);
        if (isBlack(rgb) || isWhite(rgb)) {
            emit("SV1,%fA%A0", {isBlack(rgb) ? 100 : 0});
        } else {
            const std::int16_t id = colorPatternId(rgb);
            enterGL2(0);
            emit("SV22,%fA%A0", {id});
        }
        return 0;
    }
    // Black and white stay in mode 1 if it is current, which saves a switch. With paletteFlag 0,
    // red takes mode 2, and black after it stays in 2.
    const std::int16_t mode =
        paint_.paletteFlag != 0 || ((isBlack(rgb) || isWhite(rgb)) && paint_.paintMode == 1) ? 1
                                                                                             : 2;
    if (mode != paint_.penColorCache.mode) {
        paint_.penColorCache.red = complement(rgb.red());
    }
    // The mode has to come before the pen: setPaintMode forgets the selected pen for modes other
    // than 2, and selectPen then selects it again.
    setPaintMode(mode);
    enterGL2(0);
    selectPen(1);
    if (paletteMode_ == 0) {
        rgb = grayOf(rgb);
    }
    if (!paint_.penColorCache.matches(rgb)) {
        // The letter after %f picks a value by position, so pen 1 in pure red goes out as
        // PC1,255,0,0.
        emit("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {rgb.red(), rgb.green(), rgb.blue(), 1});
        paint_.penColorCache.take(rgb, paint_.paintMode);
    }
    return 0;
}

std::int16_t GPcl5e::setPenRaster(GRasterPaint& paint) {
    paint_.penPaintKind = paint.isDriverPattern() ? 1 : 2;
    // Pen and brush share patternId_; the later of the two raster calls decides which pattern
    // selectPatternFill sends.
    patternId_ = patternCache_->bitmapPattern(paint);
    enterGL2(0);
    emit("SV22,%fA%A0", {patternId_});
    paint_.gl2FillSent = false;
    paint_.pclFillSent = false;
    return patternId_;
}

// Nothing is emitted here. The colour waits in brushColor until selectPaint needs a fill, and the
// cleared flags make it go out then.
std::int16_t GPcl5e::setBrushColor(GColorPaint& paint) {
    paint_.brushPaintKind = 0;
    paint_.brushColor = colorOf(paint);
    paint_.gl2FillSent = false;
    paint_.pclFillSent = false;
    return 0;
}

std::int16_t GPcl5e::setBrushRaster(GRasterPaint& paint) {
    paint_.brushPaintKind = paint.isDriverPattern() ? 1 : 2;
    patternId_ = patternCache_->bitmapPattern(paint);
    paint_.gl2FillSent = false;
    paint_.pclFillSent = false;
    return patternId_;
}

void GPcl5e::setForceBlack(bool flag) {
    // Only a real change invalidates the fills; repeating the same flag costs no output.
    if (flag != paint_.forceBlack) {
        paint_.gl2FillSent = false;
        paint_.pclFillSent = false;
        paint_.forceBlack = flag;
    }
}

void GPcl5e::selectPen(std::int16_t pen) {
    paint_.updateSelectedPen(pen, [&] {
        enterGL2(0);
        emit("SP%fE%A0", {0, 0, 0, 0, pen});
    });
}

void GPcl5e::setFillType(std::int16_t type) {
    paint_.updateFillType(type, [&] {
        enterGL2(0);
        emit("FT%fE%A0", {0, 0, 0, 0, type});
    });
}

void GPcl5e::setPaintMode(std::int16_t mode) {
    if ((paletteMode_ != 0 && paletteMode_ != 1) || mode == paint_.paintMode) {
        return;
    }
    // The mode is set by a PCL escape sequence, so GL/2 is left for it and entered again
    // afterwards if it was active.
    const bool wasInGL2 = paint_.inGL2 != 0;
    leaveGL2();
    paint_.paintMode = mode;
    if (mode != 2) {
        // No pen used here has the number 255, so the next selectPen differs from the remembered
        // pen and is written.
        paint_.selectedPen = 255;
    }
    emit("#1B&p%fE%A0S", {0, 0, 0, 0, mode});
    if (wasInGL2) {
        enterGL2(0);
    }
}

void GPcl5e::selectPaintFor(std::int16_t kind, std::int16_t use) {
    selectPaint(kind, use, false);
    // Kinds 1 and 3 carry the pattern transparency, the others reset it to 0. This runs even if
    // selectPaint returned early for kind 3.
    setPatternTransparency(kind == 1 || kind == 3 ? paint_.patternTransparency : 0);
}

void GPcl5e::selectPaintForText(std::int16_t kind, std::int16_t use) {
    selectPaint(kind, use, true);
    setPatternTransparency(kind == 1 || kind == 3 ? paint_.patternTransparency : 0);
}

// The current pattern as the fill, once per GL/2 or PCL side; pen 0 takes it anew.
void GPcl5e::selectPatternFill() {
    // The palette the pattern was downloaded under must be current. Switching to a mode other than
    // 2 also sets selectedPen to 255, so the test below discards fills already sent.
    setPaintMode(patternCache_->paletteOf(patternId_));
    if (paint_.selectedPen != 0) {
        paint_.gl2FillSent = false;
        paint_.pclFillSent = false;
        paint_.selectedPen = 0;
    }
    if (paint_.inGL2 != 0 && !paint_.gl2FillSent) {
        // The next emit starts with a comma and continues the FT instruction, so FT must be
        // written even if type 22 is current. Pattern 5 gives FT22,5CF2.
        paint_.fillType = -1;
        setFillType(22);
        emit(",%fA%A0CF2", {patternId_});
        paint_.gl2FillSent = true;
    } else if (paint_.inGL2 == 0 && !paint_.pclFillSent) {
        emit("#1B*c%fA%A0G#1B*v4T", {patternId_});
        paint_.pclFillSent = true;
    }
}

void GPcl5e::selectScreenedFill(const GRGBColor& rgb) {
    // Screened: black and white are screened vectors, other colours gray patterns.
    const bool plain = isBlack(rgb) || isWhite(rgb);
    if (paint_.inGL2 != 0 && !paint_.gl2FillSent) {
        // For type 10 the number is a shading percentage, 100 for black and 0 for white; for type
        // 22 it is a pattern id.
        const std::int16_t id = plain ? (isBlack(rgb) ? 100 : 0) : colorPatternId(rgb);
        enterGL2(0);
        paint_.fillType = -1;
        setFillType(plain ? 10 : 22);
        emit(",%fA%A0CF2", {id});
        paint_.gl2FillSent = true;
    } else if (paint_.inGL2 == 0 && !paint_.pclFillSent) {
        if (plain) {
            emit(isWhite(rgb) ? "#1B*v1T" : "#1B*v0T");
        } else {
            const std::int16_t id = colorPatternId(rgb);
            leaveGL2();
            emit("#1B*c%fA%A0G#1B*v4T", {id});
        }
        paint_.pclFillSent = true;
    }
}

// Kind 3 needs no output, and kinds 1 and 2 go to the pattern, unless forceBlack overrides them
// all. What remains is a colour, sent as a screened fill or through the cache of the pen or brush.
void GPcl5e::selectPaint(std::int16_t kind, std::int16_t use, bool keep) {
    if (kind == 3 && !paint_.forceBlack) {
        return;
    }
    if (kind == 1 || kind == 2) {
        if (!paint_.forceBlack) {
            selectPatternFill();
            return;
        }
    }
    GRGBColor rgb;
    if (!paint_.forceBlack) {
        rgb = paint_.brushColor
                  ? *paint_.brushColor
                  : GRGBColor(static_cast<std::uint8_t>(paint_.brushColorCache.red),
                              static_cast<std::uint8_t>(paint_.brushColorCache.green),
                              static_cast<std::uint8_t>(paint_.brushColorCache.blue), 0);
    }
    if (paletteMode_ != 0 && paletteMode_ != 1) {
        selectScreenedFill(rgb);
        return;
    }
    const std::int16_t mode =
        paint_.inGL2 == 0
            ? 1
            : (paint_.paletteFlag != 0 || ((isBlack(rgb) || isWhite(rgb)) && paint_.paintMode == 1)
                   ? 1
                   : 2);
    GP5PaintState::ColorCache& cache = use == 1 ? paint_.penColorCache : paint_.brushColorCache;
    bool changed = false;
    if (mode != cache.mode) {
        if (use == 2) {
            cache.red = complement(rgb.red());
        } else {
            // A pen colour known under another mode is sent again from its own cache; the brush
            // colour in rgb does not belong to it.
            changed = true;
            rgb = GRGBColor(static_cast<std::uint8_t>(cache.red),
                            static_cast<std::uint8_t>(cache.green),
                            static_cast<std::uint8_t>(cache.blue), 0);
        }
        paint_.gl2FillSent = false;
        paint_.pclFillSent = false;
    }
    if (paletteMode_ == 0) {
        rgb = grayOf(rgb);
    }
    if (use == 2 &&
        (!cache.matches(rgb) || !(paint_.inGL2 != 0 ? paint_.gl2FillSent : paint_.pclFillSent))) {
        changed = true;
    }
    const std::int16_t remembered = paint_.paintMode;
    if (!keep || changed) {
        setPaintMode(mode);
    }
    if (paint_.inGL2 != 0) {
        setFillType(1);
        selectPen(use);
        if (!paint_.gl2FillSent) {
            if (changed) {
                emit("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {rgb.red(), rgb.green(), rgb.blue(), use});
                if (use == 1 && paint_.penWidth >= 0) {
                    const std::int16_t width = paint_.penWidth;
                    // The remembered width is moved off by one so that setPenWidth is asked for a
                    // different value: with 3 remembered the field holds 4 while 3 is requested. A
                    // negative width is left alone.
                    paint_.penWidth = static_cast<std::int16_t>(width + 1);
                    setPenWidth(width);
                }
            }
            paint_.gl2FillSent = true;
        }
    } else if (!paint_.pclFillSent) {
        if (changed) {
            emit("#1B*v0T#1B*v%fA%A0a%fB%A0b%fC%A0c%fD%A0I#1B*v%fD%A0S",
                 {rgb.red(), rgb.green(), rgb.blue(), use});
        }
        paint_.pclFillSent = true;
    }
    if (changed) {
        // The cache must record the mode the colour was sent under, so it is filled before text
        // gets its former mode back.
        cache.take(rgb, paint_.paintMode);
        if (keep) {
            setPaintMode(remembered);
        }
    }
}
