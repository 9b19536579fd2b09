// The sample job on the paper whose imageable area is off-centre (100 dots left and top, 200
// right and bottom at 600 dpi), two-sided on a printer with a duplex unit, as a person sees it:
// with the scaling setting each page's drawing comes out slightly smaller and centred, so that
// the imageable area's blank borders are equal left and right and equal top and bottom.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDpi = 600;
constexpr double kPaperWidth = 5100;
constexpr double kPaperHeight = 6600;
// The imageable area of the offset paper, right and bottom edges excluded.
constexpr double kLeft = 100, kTop = 100, kRight = 4900, kBottom = 6400;
// 1 - (200 - 100) / 4800: the horizontal margins differ more for their extent.
constexpr double kScale = 1.0f - 100.0f / 4800.0f;

std::vector<RenderedPage> printSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) +
                                " sample --pages 2 --paper 2 --config 204=1 --set 253=2 -o " +
                                file + " " + options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    expectInterpreterAccepts(fileContents(file), name + ".prn", 2);
    std::vector<RenderedPage> pages = renderJob(file, kDpi).value_or(std::vector<RenderedPage>{});
    std::remove(file.c_str());
    return pages;
}

TEST(SymmetricalDuplexSampleTest, ThePagesShrinkToEqualBorders) {
    const std::vector<RenderedPage> plain = printSample("duplex-plain", "");
    const std::vector<RenderedPage> centred = printSample("duplex-centred", "--set 983=0");
    if (plain.empty() && centred.empty()) {
        GTEST_SKIP() << "no interpreter to render the jobs";
    }
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(centred.size(), 2u);
    const PixelBox sheet{0, 0, 1 << 20, 1 << 20};
    for (std::size_t k = 0; k < plain.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const PixelBox before = plain[k].inkBox(sheet);
        const PixelBox after = centred[k].inkBox(sheet);
        ASSERT_FALSE(before.empty() || after.empty());
        // The drawing is whole and scaled alike on both axes: nothing is cut.
        const double sx = static_cast<double>(after.width()) / before.width();
        const double sy = static_cast<double>(after.height()) / before.height();
        EXPECT_NEAR(sx, kScale, 0.002);
        EXPECT_NEAR(sy, kScale, 0.002);
        // Where the drawing's scaling puts the imageable area: its blank borders match.
        const auto placed = [](double at, int from, int to, double scale) {
            return to + (at - from) * scale;
        };
        const double left = placed(kLeft, before.left, after.left, sx);
        const double right = kPaperWidth - placed(kRight, before.left, after.left, sx);
        const double top = placed(kTop, before.top, after.top, sy);
        const double bottom = kPaperHeight - placed(kBottom, before.top, after.top, sy);
        EXPECT_NEAR(left, right, 4) << left << " " << right;
        EXPECT_NEAR(top, bottom, 4) << top << " " << bottom;
        EXPECT_GT(after.left, before.left);
        EXPECT_GT(after.top, before.top);
    }
}

} // namespace
