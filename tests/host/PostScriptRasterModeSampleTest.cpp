// The sample job printed as raster images in PostScript: the same bands the PCL XL job sends,
// each a 1-bit image (0 black) painted as a mask under "source and destination". The page
// comes out as the PCL XL raster page does: black where the bands are black, white elsewhere,
// every shape where the bands put it.
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// At the printer's resolution, so that the bands' one-pixel patterns are not sampled away.
constexpr int kPrinterDpi = 600;

std::optional<RenderedPage> rasterPage(const std::string& language) {
    const std::string file =
        printSample("raster-" + language, "--language " + language + " --set 0x16C/0xFF=3");
    auto pages = renderInLanguage(file, language, kPrinterDpi);
    std::remove(file.c_str());
    if (!pages || pages->empty()) {
        return std::nullopt;
    }
    return std::move(pages->front());
}

TEST(PostScriptRasterModeSampleTest, TheBandsPrintAsThePclXlBandsDo) {
    const std::optional<RenderedPage> postscript = rasterPage("postscript");
    if (!postscript) {
        GTEST_SKIP() << "Ghostscript is not there to render the job";
    }
    const std::optional<RenderedPage> pclxl = rasterPage("pclxl");
    if (!pclxl) {
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
    }
    // Each shape's region in half units (a unit is a twentieth of the page width), and below
    // them the lower part of the page, which carries no ink. The PostScript page's scale of
    // .1199 points a dot draws it a little small: up to 6 dots short at the page's foot.
    struct Region {
        const char* name;
        int left, top, right, bottom;
    };
    const Region regions[] = {
        {"the polyline", 1, 1, 21, 9},
        {"the hatched polygon", 23, 1, 37, 9},
        {"the gray rectangle", 1, 9, 17, 19},
        {"the gray ellipse", 19, 9, 37, 19},
        {"the title", 1, 21, 25, 25},
        {"the bitmaps", 1, 25, 29, 29},
        {"the pattern brushes' rectangles", 1, 31, 23, 39},
    };
    const int half = pclxl->width() / 40;
    for (const Region& region : regions) {
        SCOPED_TRACE(region.name);
        const PixelBox box{half * region.left, half * region.top, half * region.right,
                           half * region.bottom};
        const PixelBox expected = pclxl->inkBox(box);
        const PixelBox seen = postscript->inkBox(box);
        ASSERT_FALSE(expected.empty());
        ASSERT_FALSE(seen.empty());
        EXPECT_NEAR(seen.left, expected.left, 6);
        EXPECT_NEAR(seen.top, expected.top, 6);
        EXPECT_NEAR(seen.right, expected.right, 6);
        EXPECT_NEAR(seen.bottom, expected.bottom, 6);
        const double black = pclxl->blackCount(box);
        EXPECT_NEAR(postscript->blackCount(box) / black, 1.0, 0.02);
    }
    const PixelBox below{0, half * 41, postscript->width() - 1, postscript->height() - 1};
    EXPECT_TRUE(postscript->inkBox(below).empty());
}

} // namespace
