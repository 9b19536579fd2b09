// Two Letter pages side by side on a rendered Letter sheet (the sample job printed two-up by the
// host, rendered at 100 dpi): the sheet's halves in reading order, the page markers and drawing in
// each, and the page number a marker stands for.
#pragma once

#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace twoup {

// The sample job of five pages with the host options, in a file of the test's temporary
// directory named after the test.
inline std::string printSample(const std::string& options, const std::string& name) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 5 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

inline constexpr int kDpi = 100;
// The page scale of two Letter pages on a Letter sheet, and where the marker of page k and the
// page's drawing begin on the page (device units, 600 dpi).
inline constexpr double kScale = 0.6198039;
inline constexpr double kMarkerCentre = 25;
inline constexpr double kDrawingStart = 255;

// The page number a marker stands for: on the turned sheet the page's x axis runs up the
// rendered image, so the marker lies (drawing start - marker) scaled below the drawing's edge.
inline int pageOfMarker(const PixelBox& marker, const PixelBox& drawing) {
    const double centre = (marker.top + marker.bottom) / 2.0;
    const double below = (centre - drawing.bottom) * 600.0 / (kScale * kDpi);
    return static_cast<int>(std::lround((kDrawingStart - below - kMarkerCentre) / 100.0));
}

struct Half {
    PixelBox region;
    std::vector<PixelBox> markers;
    PixelBox drawing;
};

// The two halves of a rendered landscape sheet in the reading order of the turned sheet: the
// bottom half of the image holds its first cell.
inline std::vector<Half> halves(const RenderedPage& sheet) {
    const int middle = sheet.height() / 2;
    std::vector<Half> found;
    for (const PixelBox region : {PixelBox{0, middle, sheet.width() - 1, sheet.height() - 1},
                                  PixelBox{0, 0, sheet.width() - 1, middle - 1}}) {
        Half half{region, {}, {}};
        for (const PixelBox& square : sheet.filledSquares(3, 8)) {
            if (region.contains(square.left, square.top)) {
                half.markers.push_back(square);
            }
        }
        half.drawing = sheet.inkBox(region, half.markers);
        found.push_back(half);
    }
    return found;
}

} // namespace twoup
