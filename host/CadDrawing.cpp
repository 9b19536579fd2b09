/*
 * Builds a reproducible page of pseudo-random shapes and can write the same shapes as PostScript
 * text. page() draws positions, sizes and vertex counts from one Sequence in a fixed order and
 * stores pens and brushes as indexes into the tables of pens() and brushes(). postScript() looks
 * those indexes up again, so reordering a table changes how existing figures look. Figures stay in
 * device units with y growing downwards; the PostScript page setup converts them to points.
 */
#include "host/CadDrawing.h"

#include <cstdint>
#include <cstdio>

namespace cad {
namespace {

// A small linear congruential generator: the page is the same on every run and machine.
class Sequence {
public:
    std::uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped and 24 bits remain.
        return state_ >> 8;
    }
    // Gives a value from low up to high - 1. high must be greater than low: equal bounds would
    // divide by zero.
    INT16 within(int low, int high) {
        return static_cast<INT16>(
            low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low)));
    }

private:
    std::uint32_t state_ = 20261227u;
};

// PostScript's gray level of a colour (the three components are equal here).
double gray(DWORD color) {
    // The low byte stands for all three, so 0x808080 gives 128 / 255 = 0.502.
    return static_cast<double>(color & 0xFF) / 255.0;
}

} // namespace

const std::vector<Pen>& pens() {
    static const std::vector<Pen> all = {{1, 0x000000}, {2, 0x000000}, {4, 0x000000},
                                         {8, 0x000000}, {3, 0x808080}, {6, 0x404040}};
    return all;
}

const std::vector<Brush>& brushes() {
    static const std::vector<Brush> all = {{0, true},         {0xC0C0C0, false}, {0x808080, false},
                                           {0xFFFFFF, false}, {0x404040, false}, {0x000000, false}};
    return all;
}

std::vector<Figure> page(INT16 width, INT16 height) {
    Sequence random;
    std::vector<Figure> figures;
    figures.reserve(kShapesPerPage);
    // The sizes below come from within(8, margin), so margin must be at least 9 and the width at
    // least 180. The height must exceed three margins for y to have a range.
    const int margin = width / 20;
    for (int i = 0; i < kShapesPerPage; ++i) {
        Figure figure;
        figure.shape = static_cast<Shape>(i % 4);
        // A drawing changes pen and brush every few shapes, not on every one.
        figure.pen = (static_cast<std::size_t>(i) / 3) % pens().size();
        // Pens change every 3 figures and brushes every 5, so figure 7 has pen 2 and brush 1; with
        // six entries each, they start over at figures 18 and 30.
        figure.brush = (static_cast<std::size_t>(i) / 5) % brushes().size();
        const INT16 x = random.within(margin, width - 2 * margin);
        const INT16 y = random.within(margin, height - 2 * margin);
        // Both sizes are drawn for polylines too, which do not use them. Adding, removing or
        // moving a draw changes all the figures after it.
        const INT16 w = random.within(8, margin);
        const INT16 h = random.within(8, margin);
        switch (figure.shape) {
        case Shape::Polyline: {
            const int count = 2 + static_cast<int>(random.next() % 4);
            for (int k = 0; k < count; ++k) {
                // Braces evaluate from left to right, so x is drawn before y on any compiler.
                figure.points.push_back(GPoint{static_cast<INT16>(x + random.within(0, margin)),
                                               static_cast<INT16>(y + random.within(0, margin))});
            }
            break;
        }
        case Shape::Rectangle:
        case Shape::Ellipse:
            figure.points = {GPoint{x, y},
                             GPoint{static_cast<INT16>(x + w), static_cast<INT16>(y + h)}};
            break;
        case Shape::Polygon: {
            const int count = 3 + static_cast<int>(random.next() % 5);
            for (int k = 0; k < count; ++k) {
                figure.points.push_back(GPoint{static_cast<INT16>(x + random.within(0, w)),
                                               static_cast<INT16>(y + random.within(0, h))});
            }
            break;
        }
        }
        figures.push_back(std::move(figure));
    }
    return figures;
}

std::string postScript(const std::vector<Figure>& figures, int pages, int resolution) {
    std::string out = "%!PS-Adobe-3.0\n%%Pages: " + std::to_string(pages) +
                      "\n%%BoundingBox: 0 0 612 792\n%%EndComments\n"
                      // Stroke and fill: the brush's gray (or none) inside, the pen's outline.
                      "/F { gsave setgray fill grestore } def\n"
                      "/S { setgray setlinewidth stroke } def\n"
                      // cx cy rx ry E: the ellipse's path.
                      "/E { newpath matrix currentmatrix 5 1 roll 4 2 roll translate scale\n"
                      "     0 0 1 0 360 arc closepath setmatrix } def\n";
    // The longest text is the rectangle's: 53 fixed characters and eight 16-bit numbers of up to 6
    // characters, 101 in all.
    char line[160];
    for (int p = 1; p <= pages; ++p) {
        out += "%%Page: " + std::to_string(p) + " " + std::to_string(p) + "\n";
        // Moves the origin to the top of the 792-point page and flips y. At 600 units per inch the
        // scale is 72 / 600 = 0.12.
        std::snprintf(line, sizeof line, "gsave 0 792 translate %.6f dup neg scale\n",
                      72.0 / resolution);
        out += line;
        for (const Figure& figure : figures) {
            const std::vector<GPoint>& pt = figure.points;
            switch (figure.shape) {
            case Shape::Polyline:
            case Shape::Polygon:
                std::snprintf(line, sizeof line, "newpath %d %d moveto", pt[0].x, pt[0].y);
                out += line;
                for (std::size_t k = 1; k < pt.size(); ++k) {
                    std::snprintf(line, sizeof line, " %d %d lineto", pt[k].x, pt[k].y);
                    out += line;
                }
                if (figure.shape == Shape::Polygon) {
                    out += " closepath";
                }
                break;
            case Shape::Rectangle:
                std::snprintf(
                    line, sizeof line,
                    "newpath %d %d moveto %d %d lineto %d %d lineto %d %d lineto closepath",
                    pt[0].x, pt[0].y, pt[1].x, pt[0].y, pt[1].x, pt[1].y, pt[0].x, pt[1].y);
                out += line;
                break;
            case Shape::Ellipse:
                // Corners (100, 50) and (120, 90) give "110 70 10 20 E". E puts the old matrix
                // back before the stroke, so the pen's width is not stretched with the ellipse.
                std::snprintf(line, sizeof line, "%d %d %d %d E", (pt[0].x + pt[1].x) / 2,
                              (pt[0].y + pt[1].y) / 2, (pt[1].x - pt[0].x) / 2,
                              (pt[1].y - pt[0].y) / 2);
                out += line;
                break;
            }
            const Brush& brush = brushes()[figure.brush];
            // The fill comes before the stroke, and F keeps the path by filling inside gsave and
            // grestore, so S can still outline it.
            if (figure.shape != Shape::Polyline && !brush.hollow) {
                std::snprintf(line, sizeof line, " %.3f F", gray(brush.color));
                out += line;
            }
            const Pen& pen = pens()[figure.pen];
            std::snprintf(line, sizeof line, " %d %.3f S\n", pen.width, gray(pen.color));
            out += line;
        }
        out += "grestore showpage\n";
    }
    out += "%%EOF\n";
    return out;
}

} // namespace cad
