// What the printer already has of the PCL 5e writer's GL/2 and paint state: whether GL/2 is
// entered and set up, the pen and brush colours last sent, the logical operation and the two
// transparencies (with the bits of what is still pending), the clip, pen width, fill type,
// label rotation, the polygon being built. The writer sends a command only where the state
// differs from what it asks for, and forgets the page's part at each page start.
//
// Not the graphics state of the command model (the pens, brushes and clips a command carries):
// this is the printer's side, as far as the writer has written it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "foundation/GTransformAttribute.h"
#include "image/GRGBColor.h"

struct GP5PaintState {
    // The printer's own after a reset, so that a first operation of another value is sent.
    static constexpr std::int16_t kPrinterLogicalOperation = 252;

    // A colour last sent for the pen or the brush, with the paint mode it went in; -1: none.
    struct ColorCache {
        std::int16_t red = -1;
        std::int16_t green = -1;
        std::int16_t blue = -1;
        std::int16_t mode = -1;
        bool matches(const GRGBColor& rgb) const {
            return red == rgb.red() && green == rgb.green() && blue == rgb.blue();
        }
        void take(const GRGBColor& rgb, std::int16_t paintMode) {
            red = rgb.red();
            green = rgb.green();
            blue = rgb.blue();
            mode = paintMode;
        }
    };

    // Sends (send()) and takes the value when it differs from the one sent; true when it did.
    template <class Send> static bool update(std::int16_t& sent, std::int16_t value, Send&& send) {
        if (value == sent) {
            return false;
        }
        send();
        sent = value;
        return true;
    }
    template <class Send> bool updatePenWidth(std::int16_t width, Send&& send) {
        return update(penWidth, width, send);
    }
    template <class Send> bool updateLabelRotation(std::int16_t angle, Send&& send) {
        return update(labelRotation, angle, send);
    }
    template <class Send> bool updateSelectedPen(std::int16_t pen, Send&& send) {
        return update(selectedPen, pen, send);
    }
    template <class Send> bool updateFillType(std::int16_t type, Send&& send) {
        return update(fillType, type, send);
    }

    // A page start: the transform, label rotation, pen width and pen, fill type, polygon and
    // the colours count as never sent.
    void resetForPage();
    // A new job: outside GL/2 and not set up, the page's part forgotten, the printer's
    // defaults for the rest.
    void resetForJob();

    std::int16_t inGL2 = 0;
    std::int16_t gl2SetUp = 0;
    std::int16_t transformSent = 0;
    // The transform last visited on this page. A command's graphic set that lands whole in the
    // state replaces the set that brought the transform (a filter's set on a null command), yet
    // the page keeps drawing with it: text and bitmaps are placed with the one given here.
    std::optional<GTransformAttribute> givenTransform;
    std::uint16_t pendingPcl = 0;
    std::uint16_t pendingGL2 = 0;
    // Bit 0 pen, bit 1 brush.
    std::uint16_t paintBits = 1;
    std::int16_t fillRule = 0;
    std::int16_t logicalOperation = kPrinterLogicalOperation;
    std::int16_t patternTransparency = 1;
    std::int16_t sourceTransparency = 1;
    std::int16_t clipKind = 0;
    std::int16_t clipKindSent = 0;
    GBox clipBox{};
    std::vector<GBox> clipRectangles;
    std::int16_t penPaintKind = 3;
    std::int16_t brushPaintKind = 3;
    std::int16_t penWidth = -1;
    std::int16_t labelRotation = -1;
    std::int16_t dashed = 0;
    std::int16_t selectedPen = 255;
    std::int16_t fillType = -1;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Bit 0 a path is being built, bit 1 polygon mode is open.
    std::uint16_t polygonFlags = 0;
    std::optional<std::vector<GPoint>> cachedPolygon;
    bool forceBlack = false;
    // The palette id last selected; 10 when none is known.
    std::int16_t paintMode = 10;
    std::int16_t paletteFlag = 0;
    bool gl2FillSent = false;
    bool pclFillSent = false;
    ColorCache penColorCache;
    ColorCache brushColorCache;
    std::optional<GRGBColor> brushColor;
};
