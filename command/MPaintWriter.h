// What a paint needs of a page-language writer: the four operations through which a pen or
// brush paint hands itself over (the second dispatch, on the kind of paint). The printing-
// language base derives from it; each operation answers the writer's 16-bit status.
#pragma once

#include <cstdint>

class GColorPaint;
class GRasterPaint;

class MPaintWriter {
public:
    virtual ~MPaintWriter() = default;

    virtual std::int16_t setPenColor(GColorPaint& paint) = 0;
    virtual std::int16_t setPenRaster(GRasterPaint& paint) = 0;
    virtual std::int16_t setBrushColor(GColorPaint& paint) = 0;
    virtual std::int16_t setBrushRaster(GRasterPaint& paint) = 0;
};
