// The "cad" sample page: a thousand shapes as a technical drawing sends them (lines and short
// polylines, rectangles, ellipses, polygons), each with the pen and brush it was drawn with. The
// same page can be written as PostScript, so that another PCL XL generator can be timed on the
// very drawing the driver prints.
#pragma once

#include "foundation/GPoint.h"
#include "platform/win16/Win16Types.h"

#include <string>
#include <vector>

namespace cad {

inline constexpr int kShapesPerPage = 1000;

// A solid pen: width in device units, colour 0x00BBGGRR.
struct Pen {
    INT16 width;
    DWORD color;
};
// A solid brush of a colour, or a hollow one.
struct Brush {
    DWORD color;
    bool hollow;
};

enum class Shape { Polyline, Rectangle, Ellipse, Polygon };

struct Figure {
    Shape shape;
    std::size_t pen;   // index into pens()
    std::size_t brush; // index into brushes()
    // Polyline and polygon: the vertices; rectangle and ellipse: the bounding box's corners.
    std::vector<GPoint> points;
};

const std::vector<Pen>& pens();
const std::vector<Brush>& brushes();

// The page's figures on a page of that size in device units; the same every time.
std::vector<Figure> page(INT16 width, INT16 height);

// The pages as a PostScript document on letter paper, device units at the resolution.
std::string postScript(const std::vector<Figure>& figures, int pages, int resolution);

} // namespace cad
