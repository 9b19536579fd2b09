// A recording peripheral that plays a page-language writer towards pens and brushes: a visited
// pen or brush hands the writer to its paint, and the paint's writer operation is recorded
// after the visit, with the paint it was called for.
#pragma once

#include <cstdint>
#include <new>

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GPen.h"
#include "command/GRasterPaint.h"
#include "command/MPaintWriter.h"
#include "tests/support/RecordingPeripheral.h"

class RecordingPaintWriter : public RecordingPeripheral, public MPaintWriter {
public:
    RecordingPaintWriter* newSpecies() const override {
        return new (std::nothrow) RecordingPaintWriter;
    }
    RecordingPaintWriter* copy() const override {
        return new (std::nothrow) RecordingPaintWriter(*this);
    }

    std::uint16_t visitPen(GPen& pen) override {
        RecordingPeripheral::visitPen(pen);
        return pen.paint() != nullptr ? static_cast<std::uint16_t>(pen.paint()->applyAsPen(*this))
                                      : answer;
    }
    std::uint16_t visitBrush(GBrush& brush) override {
        RecordingPeripheral::visitBrush(brush);
        return brush.paint() != nullptr
                   ? static_cast<std::uint16_t>(brush.paint()->applyAsBrush(*this))
                   : answer;
    }

    std::int16_t setPenColor(GColorPaint& paint) override { return record("setPenColor", paint); }
    std::int16_t setPenRaster(GRasterPaint& paint) override {
        return record("setPenRaster", paint);
    }
    std::int16_t setBrushColor(GColorPaint& paint) override {
        return record("setBrushColor", paint);
    }
    std::int16_t setBrushRaster(GRasterPaint& paint) override {
        return record("setBrushRaster", paint);
    }

private:
    std::int16_t record(const char* name, const GPaint& paint) {
        visits.push_back({name, &paint});
        return static_cast<std::int16_t>(answer);
    }
};
