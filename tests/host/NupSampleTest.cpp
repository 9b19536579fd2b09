// The sample job printed two pages per sheet, as a person sees it: the interpreter reads the
// job and its rendered sheets hold the pages in their cells.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/TwoUpSheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace twoup;

class NupSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PD_PDLRENDER
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    }
};

TEST_F(NupSampleTest, EverySheetHoldsTwoPagesInReadingOrder) {
    const std::string file = printSample("--set 329/266=2", "nup");
    expectInterpreterAccepts(fileContents(file), "nup-sample.prn", 3);
    const auto sheets = renderJob(file, kDpi);
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 3u);
    for (std::size_t s = 0; s < sheets->size(); ++s) {
        SCOPED_TRACE(s);
        const std::vector<Half> parts = halves((*sheets)[s]);
        const int filled = s < 2 ? 2 : 1;
        for (int c = 0; c < 2; ++c) {
            const Half& half = parts[static_cast<std::size_t>(c)];
            if (c >= filled) {
                EXPECT_TRUE(half.drawing.empty());
                EXPECT_TRUE(half.markers.empty());
                continue;
            }
            ASSERT_FALSE(half.drawing.empty());
            ASSERT_EQ(half.markers.size(), 1u);
            EXPECT_EQ(pageOfMarker(half.markers[0], half.drawing), static_cast<int>(2 * s) + c + 1);
            // Wholly inside its half of the sheet, away from the edges.
            EXPECT_GT(half.drawing.top, half.region.top);
            EXPECT_LT(half.drawing.bottom, half.region.bottom);
            EXPECT_GT(half.drawing.left, 0);
        }
        if (filled == 2) {
            EXPECT_NEAR(parts[0].drawing.width(), parts[1].drawing.width(), 1);
            EXPECT_NEAR(parts[0].drawing.height(), parts[1].drawing.height(), 1);
        }
    }
    std::remove(file.c_str());
}

TEST_F(NupSampleTest, BordersFrameTheFilledCellsOnly) {
    const std::string file = printSample("--set 329/266=2 --set 329/267=1", "nup");
    const auto sheets = renderJob(file, kDpi);
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->size(), 3u);
    const std::vector<Half> last = halves(sheets->back());
    // The frame around a cell of 3181 x 4896 dots (the sample media's margins are 100 dots),
    // one dot outside it and 2 dots wide; the sheet is turned in the image.
    const PixelBox frame = last[0].drawing;
    EXPECT_NEAR(frame.width(), 4900 * kDpi / 600, 2);
    EXPECT_NEAR(frame.height(), 3185 * kDpi / 600, 2);
    int framed = 0;
    for (int y = frame.top; y <= frame.bottom; ++y) {
        framed += sheets->back().black(frame.left, y) ? 1 : 0;
    }
    EXPECT_GT(framed, frame.height() * 9 / 10);
    EXPECT_TRUE(last[1].drawing.empty());
    std::remove(file.c_str());
}

// The largest distance between the edges of two boxes, in pixels.
int edgeDistance(const PixelBox& a, const PixelBox& b) {
    return std::max({std::abs(a.left - b.left), std::abs(a.top - b.top),
                     std::abs(a.right - b.right), std::abs(a.bottom - b.bottom)});
}

// Where the PCL 5e sample printer puts the bitmaps and the title of every page of the shapes
// sample, two and four pages a sheet: in each cell, where the PCL XL printer puts them (75 dpi).
// The bitmaps are the solid shapes (lines, text and the fill patterns of the two languages leave
// none); the title is the ink of the strip before them along the page, which holds nothing
// else: the shapes end four bitmap heights earlier.
TEST_F(NupSampleTest, Pcl5eCellsHoldBitmapsAndTitleWherePclXlCellsDo) {
    constexpr int kCoarseDpi = 75;
    struct Layout {
        int pagesPerSheet;
        int columns, rows; // of the rendered image
        bool turned;       // the page's y axis runs across the image
    };
    for (const Layout layout : {Layout{2, 1, 2, true}, Layout{4, 2, 2, false}}) {
        SCOPED_TRACE(layout.pagesPerSheet);
        const std::string nup = "--set 329/266=" + std::to_string(layout.pagesPerSheet);
        const std::string xlFile = printSample(nup, "cells-xl");
        const std::string pcl5File = printSample(nup + " --language pcl5e", "cells-pcl5e");
        const auto xl = renderJob(xlFile, kCoarseDpi);
        const auto pcl5 = renderJob(pcl5File, kCoarseDpi);
        std::remove(xlFile.c_str());
        std::remove(pcl5File.c_str());
        ASSERT_TRUE(xl && pcl5);
        ASSERT_EQ(pcl5->size(), xl->size());
        int cellsFilled = 0;
        for (std::size_t s = 0; s < xl->size(); ++s) {
            SCOPED_TRACE(s);
            const RenderedPage& reference = (*xl)[s];
            const RenderedPage& sheet = (*pcl5)[s];
            const std::vector<PixelBox> expected = reference.solidShapes(4);
            const std::vector<PixelBox> seen = sheet.solidShapes(4);
            ASSERT_EQ(seen.size(), expected.size());
            for (const PixelBox& shape : expected) {
                const auto nearest = std::min_element(
                    seen.begin(), seen.end(), [&](const PixelBox& a, const PixelBox& b) {
                        return edgeDistance(a, shape) < edgeDistance(b, shape);
                    });
                EXPECT_LE(edgeDistance(*nearest, shape), 2)
                    << "bitmap at (" << shape.left << ", " << shape.top << ")";
            }
            const int cellWidth = reference.width() / layout.columns;
            const int cellHeight = reference.height() / layout.rows;
            for (int c = 0; c < layout.columns * layout.rows; ++c) {
                const int left = c % layout.columns * cellWidth;
                const int top = c / layout.columns * cellHeight;
                const PixelBox cell{left, top, left + cellWidth - 1, top + cellHeight - 1};
                PixelBox bitmaps;
                for (const PixelBox& shape : expected) {
                    if (cell.contains(shape.left, shape.top)) {
                        bitmaps.add(shape.left, shape.top);
                        bitmaps.add(shape.right, shape.bottom);
                    }
                }
                if (bitmaps.empty()) {
                    continue;
                }
                ++cellsFilled;
                // The bitmaps are two units along the page's y axis; the strip three before them.
                const int unit = (layout.turned ? bitmaps.width() : bitmaps.height()) / 2;
                const PixelBox strip =
                    layout.turned ? PixelBox{bitmaps.left - 3 * unit, bitmaps.top - unit / 2,
                                             bitmaps.left - 1, bitmaps.bottom + unit / 2}
                                  : PixelBox{bitmaps.left - unit / 2, bitmaps.top - 3 * unit,
                                             bitmaps.right + unit / 2, bitmaps.top - 1};
                const PixelBox title = reference.inkBox(strip);
                ASSERT_FALSE(title.empty()) << "cell " << c;
                EXPECT_LE(edgeDistance(sheet.inkBox(strip), title), 2) << "title of cell " << c;
            }
        }
        EXPECT_EQ(cellsFilled, 5);
    }
}

} // namespace
