// The sample job with the pages printed as raster images: the driver draws every page into its
// bands and sends each band as an image. The interpreter reads the job, and the sample's
// bitmaps, shapes and title come out where the job printed with vectors puts them.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDpi = 300;

std::string printSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 1 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

std::optional<RenderedPage> pageOf(const std::string& file, int dpi = kDpi) {
    const std::string bytes = fileContents(file);
    const std::string name = file.substr(file.rfind('/') + 1);
    expectWellFormedJob(bytes, name);
    expectInterpreterAccepts(bytes, name, 1);
    auto pages = renderJob(file, dpi);
    std::remove(file.c_str());
    if (!pages || pages->size() != 1) {
        return std::nullopt;
    }
    return std::move(pages->front());
}

} // namespace

TEST(RasterModeSampleTest, TheBitmapsPrintFromTheBandsWhereTheVectorJobPutsThem) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    const std::optional<RenderedPage> vectors = pageOf(printSample("vectors", ""));
    const std::optional<RenderedPage> raster = pageOf(printSample("raster", "--set 0x16C/0xFF=3"));
    ASSERT_TRUE(vectors && raster);
    // The row of the four bitmaps: 1 to 12 units across, 13 to 15 down (a unit is a twentieth
    // of the page width), with a margin of half a unit.
    const int unit = vectors->width() / 20;
    const PixelBox row{unit / 2, unit * 25 / 2, unit * 25 / 2, unit * 31 / 2};
    const PixelBox seen = raster->inkBox(row);
    const PixelBox expected = vectors->inkBox(row);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.left, expected.left, 2);
    EXPECT_NEAR(seen.top, expected.top, 2);
    EXPECT_NEAR(seen.right, expected.right, 2);
    EXPECT_NEAR(seen.bottom, expected.bottom, 2);
    const PixelBox bitmaps{expected.left, expected.top, expected.right, expected.bottom};
    const int black = vectors->blackCount(bitmaps);
    EXPECT_NEAR(raster->blackCount(bitmaps), black, black / 50);
}

TEST(RasterModeSampleTest, TheRotatedLinePrintsFromTheBandsTurnedWhereTheVectorJobPutsIt) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    // At the printer's resolution, where the band's glyphs are the vector job's pixels.
    constexpr int kFullDpi = 600;
    const std::optional<RenderedPage> vectors =
        pageOf(printSample("text-vectors", "--sample text"), kFullDpi);
    const std::optional<RenderedPage> raster =
        pageOf(printSample("text-raster", "--sample text --set 0x16C/0xFF=3"), kFullDpi);
    ASSERT_TRUE(vectors && raster);
    // The line goes up from (16, 20) units, its glyphs right of its start: tall and narrow.
    const int unit = vectors->width() / 20;
    const PixelBox around{unit * 31 / 2, unit * 8, unit * 35 / 2, unit * 41 / 2};
    const PixelBox expected = vectors->inkBox(around);
    const PixelBox seen = raster->inkBox(around);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(expected.height(), 5 * expected.width());
    EXPECT_NEAR(seen.left, expected.left, 2);
    EXPECT_NEAR(seen.top, expected.top, 2);
    EXPECT_NEAR(seen.right, expected.right, 2);
    EXPECT_NEAR(seen.bottom, expected.bottom, 2);
    const int black = vectors->blackCount(expected);
    EXPECT_NEAR(raster->blackCount(expected), black, black / 50);
}

TEST(RasterModeSampleTest, TheShapesPrintFromTheBandsAsTheVectorJobDrawsThem) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    // At the printer's resolution, so that the bands' one-pixel patterns are not sampled away.
    constexpr int kFullDpi = 600;
    const std::optional<RenderedPage> vectors = pageOf(printSample("vectors", ""), kFullDpi);
    const std::optional<RenderedPage> raster =
        pageOf(printSample("raster", "--set 0x16C/0xFF=3"), kFullDpi);
    ASSERT_TRUE(vectors && raster);
    // Each shape's region in half units (a unit is a twentieth of the page width) and how far
    // the bands' ink may lie from the vectors': the printer's halftone of the light gray and
    // its enlarged hatch are not the driver's dither and hatch, so their ink differs. The title
    // and the memory bitmap (a gray rectangle in its outline, copied transparently) come out
    // as on the vector page, not as their negative.
    struct Shape {
        const char* name;
        int left, top, right, bottom;
        double tolerance;
    };
    const Shape shapes[] = {
        {"the polyline", 1, 1, 21, 9, 0.05},
        {"the hatched polygon", 23, 1, 37, 9, 0.6},
        {"the gray rectangle", 1, 9, 17, 19, 1.0},
        {"the gray ellipse", 19, 9, 37, 19, 1.0},
        {"the device pattern's rectangle", 1, 31, 11, 39, 0.05},
        {"the device-independent pattern's rectangle", 11, 31, 23, 39, 0.05},
        {"the title", 1, 21, 25, 25, 0.05},
        {"the memory bitmap", 25, 25, 29, 29, 0.05},
    };
    const int half = vectors->width() / 40;
    for (const Shape& shape : shapes) {
        const PixelBox region{half * shape.left, half * shape.top, half * shape.right,
                              half * shape.bottom};
        const PixelBox expected = vectors->inkBox(region);
        const PixelBox seen = raster->inkBox(region);
        ASSERT_FALSE(expected.empty()) << shape.name;
        ASSERT_FALSE(seen.empty()) << shape.name;
        EXPECT_NEAR(seen.left, expected.left, 3) << shape.name;
        EXPECT_NEAR(seen.top, expected.top, 3) << shape.name;
        EXPECT_NEAR(seen.right, expected.right, 3) << shape.name;
        EXPECT_NEAR(seen.bottom, expected.bottom, 3) << shape.name;
        const double black = vectors->blackCount(region);
        EXPECT_NEAR(raster->blackCount(region) / black, 1.0, shape.tolerance) << shape.name;
    }
}
