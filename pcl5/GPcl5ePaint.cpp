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
GRGBColor colorOf(const GColorPaint& paint) {
    const GColor* color = paint.color();
    return color != nullptr ? color->rgb() : GRGBColor();
}
std::uint8_t complement(std::uint8_t value) {
    return static_cast<std::uint8_t>(~value);
}
} // namespace

GRGBColor GPcl5e::grayOf(const GRGBColor& rgb) const {
    const auto gray =
        static_cast<std::uint8_t>(grayConverter()(rgb.red(), rgb.green(), rgb.blue()));
    return GRGBColor(gray, gray, gray, rgb.alpha());
}

std::int16_t GPcl5e::colorPatternId(const GRGBColor& rgb) {
    return patternCache_->grayPattern(rgb);
}

std::int16_t GPcl5e::setPenColor(GColorPaint& paint) {
    penPaintKind_ = 0;
    gl2FillSent_ = false;
    pclFillSent_ = false;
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
    const std::int16_t mode =
        paletteFlag_ != 0 || ((isBlack(rgb) || isWhite(rgb)) && paintMode_ == 1) ? 1 : 2;
    if (mode != penColorCache_.mode) {
        penColorCache_.red = complement(rgb.red());
    }
    setPaintMode(mode);
    enterGL2(0);
    selectPen(1);
    if (paletteMode_ == 0) {
        rgb = grayOf(rgb);
    }
    if (!penColorCache_.matches(rgb)) {
        emit("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {rgb.red(), rgb.green(), rgb.blue(), 1});
        penColorCache_.take(rgb, paintMode_);
    }
    return 0;
}

std::int16_t GPcl5e::setPenRaster(GRasterPaint& paint) {
    penPaintKind_ = paint.isDriverPattern() ? 1 : 2;
    patternId_ = patternCache_->bitmapPattern(paint);
    enterGL2(0);
    emit("SV22,%fA%A0", {patternId_});
    gl2FillSent_ = false;
    pclFillSent_ = false;
    return patternId_;
}

std::int16_t GPcl5e::setBrushColor(GColorPaint& paint) {
    brushPaintKind_ = 0;
    brushColor_ = colorOf(paint);
    gl2FillSent_ = false;
    pclFillSent_ = false;
    return 0;
}

std::int16_t GPcl5e::setBrushRaster(GRasterPaint& paint) {
    brushPaintKind_ = paint.isDriverPattern() ? 1 : 2;
    patternId_ = patternCache_->bitmapPattern(paint);
    gl2FillSent_ = false;
    pclFillSent_ = false;
    return patternId_;
}

void GPcl5e::setForceBlack(bool flag) {
    if (flag != forceBlack_) {
        gl2FillSent_ = false;
        pclFillSent_ = false;
        forceBlack_ = flag;
    }
}

void GPcl5e::selectPen(std::int16_t pen) {
    if (pen != selectedPen_) {
        enterGL2(0);
        emit("SP%fE%A0", {0, 0, 0, 0, pen});
        selectedPen_ = pen;
    }
}

void GPcl5e::setFillType(std::int16_t type) {
    if (type != fillType_) {
        enterGL2(0);
        emit("FT%fE%A0", {0, 0, 0, 0, type});
        fillType_ = type;
    }
}

void GPcl5e::setPaintMode(std::int16_t mode) {
    if ((paletteMode_ != 0 && paletteMode_ != 1) || mode == paintMode_) {
        return;
    }
    const bool wasInGL2 = inGL2_ != 0;
    leaveGL2();
    paintMode_ = mode;
    if (mode != 2) {
        selectedPen_ = 255;
    }
    emit("#1B&p%fE%A0S", {0, 0, 0, 0, mode});
    if (wasInGL2) {
        enterGL2(0);
    }
}

void GPcl5e::selectPaintFor(std::int16_t kind, std::int16_t use) {
    selectPaint(kind, use, false);
    setPatternTransparency(kind == 1 || kind == 3 ? patternTransparency_ : 0);
}

void GPcl5e::selectPaintForText(std::int16_t kind, std::int16_t use) {
    selectPaint(kind, use, true);
    setPatternTransparency(kind == 1 || kind == 3 ? patternTransparency_ : 0);
}

void GPcl5e::selectPaint(std::int16_t kind, std::int16_t use, bool keep) {
    if (kind == 3 && !forceBlack_) {
        return;
    }
    if (kind == 1 || kind == 2) {
        if (!forceBlack_) {
            setPaintMode(patternCache_->paletteOf(patternId_));
            if (selectedPen_ != 0) {
                gl2FillSent_ = false;
                pclFillSent_ = false;
                selectedPen_ = 0;
            }
            if (inGL2_ != 0 && !gl2FillSent_) {
                fillType_ = -1;
                setFillType(22);
                emit(",%fA%A0CF2", {patternId_});
                gl2FillSent_ = true;
            } else if (inGL2_ == 0 && !pclFillSent_) {
                emit("#1B*c%fA%A0G#1B*v4T", {patternId_});
                pclFillSent_ = true;
            }
            return;
        }
    }
    GRGBColor rgb;
    if (!forceBlack_) {
        rgb = brushColor_ ? *brushColor_
                          : GRGBColor(static_cast<std::uint8_t>(brushColorCache_.red),
                                      static_cast<std::uint8_t>(brushColorCache_.green),
                                      static_cast<std::uint8_t>(brushColorCache_.blue), 0);
    }
    if (paletteMode_ != 0 && paletteMode_ != 1) {
        // Screened: black and white are screened vectors, other colours gray patterns.
        const bool plain = isBlack(rgb) || isWhite(rgb);
        if (inGL2_ != 0 && !gl2FillSent_) {
            const std::int16_t id = plain ? (isBlack(rgb) ? 100 : 0) : colorPatternId(rgb);
            enterGL2(0);
            fillType_ = -1;
            setFillType(plain ? 10 : 22);
            emit(",%fA%A0CF2", {id});
            gl2FillSent_ = true;
        } else if (inGL2_ == 0 && !pclFillSent_) {
            if (plain) {
                emit(isWhite(rgb) ? "#1B*v1T" : "#1B*v0T");
            } else {
                const std::int16_t id = colorPatternId(rgb);
                leaveGL2();
                emit("#1B*c%fA%A0G#1B*v4T", {id});
            }
            pclFillSent_ = true;
        }
        return;
    }
    const std::int16_t mode =
        inGL2_ == 0
            ? 1
            : (paletteFlag_ != 0 || ((isBlack(rgb) || isWhite(rgb)) && paintMode_ == 1) ? 1 : 2);
    ColorCache& cache = use == 1 ? penColorCache_ : brushColorCache_;
    bool changed = false;
    if (mode != cache.mode) {
        if (use == 2) {
            cache.red = complement(rgb.red());
        } else {
            changed = true;
            rgb = GRGBColor(static_cast<std::uint8_t>(cache.red),
                            static_cast<std::uint8_t>(cache.green),
                            static_cast<std::uint8_t>(cache.blue), 0);
        }
        gl2FillSent_ = false;
        pclFillSent_ = false;
    }
    if (paletteMode_ == 0) {
        rgb = grayOf(rgb);
    }
    if (use == 2 && (!cache.matches(rgb) || !(inGL2_ != 0 ? gl2FillSent_ : pclFillSent_))) {
        changed = true;
    }
    const std::int16_t remembered = paintMode_;
    if (!keep || changed) {
        setPaintMode(mode);
    }
    if (inGL2_ != 0) {
        setFillType(1);
        selectPen(use);
        if (!gl2FillSent_) {
            if (changed) {
                emit("PC%fD%A0,%fA%A0,%fB%A0,%fC%A0", {rgb.red(), rgb.green(), rgb.blue(), use});
                if (use == 1 && penWidth_ >= 0) {
                    const std::int16_t width = penWidth_;
                    penWidth_ = static_cast<std::int16_t>(width + 1);
                    setPenWidth(width);
                }
            }
            gl2FillSent_ = true;
        }
    } else if (!pclFillSent_) {
        if (changed) {
            emit("#1B*v0T#1B*v%fA%A0a%fB%A0b%fC%A0c%fD%A0I#1B*v%fD%A0S",
                 {rgb.red(), rgb.green(), rgb.blue(), use});
        }
        pclFillSent_ = true;
    }
    if (changed) {
        cache.take(rgb, paintMode_);
        if (keep) {
            setPaintMode(remembered);
        }
    }
}
