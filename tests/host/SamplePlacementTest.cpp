// Where the sample page lands on the paper: the PCL 5e printer puts the application's drawing
// where the PCL XL one does, within the interpreter's rounding of a dot, although its own page
// starts a quarter inch in and the imageable area a sixth.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/SamplePages.h"

namespace {

constexpr int kDpi = 600;

// The ink box of the one page printed in the language on the paper, rendered at 600 dpi.
PixelBox inkOfFirstPage(const std::string& language, const char* paper) {
    const std::string file =
        printSample(language + "-paper" + paper,
                    "--pages 1 --language " + language + " --paper " + std::string(paper));
    expectInterpreterAccepts(fileContents(file), language, 1);
    const auto pages = renderJob(file, kDpi);
    std::remove(file.c_str());
    if (!pages || pages->size() != 1) {
        ADD_FAILURE() << language << " on paper " << paper << ": no page rendered";
        return {};
    }
    const RenderedPage& page = pages->front();
    return page.inkBox({0, 0, page.width() - 1, page.height() - 1});
}

TEST(SamplePlacementTest, Pcl5ePageLandsWherePclXlDoes) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the jobs";
#endif
    // Letter, and the offset letter whose imageable area is off-centre.
    for (const char* paper : {"1", "2"}) {
        SCOPED_TRACE(std::string("paper ") + paper);
        const PixelBox xl = inkOfFirstPage("pclxl", paper);
        const PixelBox pcl5 = inkOfFirstPage("pcl5e", paper);
        ASSERT_FALSE(xl.empty());
        EXPECT_NEAR(pcl5.left, xl.left, 2);
        EXPECT_NEAR(pcl5.top, xl.top, 2);
        EXPECT_NEAR(pcl5.right, xl.right, 2);
        EXPECT_NEAR(pcl5.bottom, xl.bottom, 2);
    }
}

} // namespace
