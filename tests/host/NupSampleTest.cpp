// The sample job printed two pages per sheet, as a person sees it: the interpreter reads the
// job and its rendered sheets hold the pages in their cells.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/TwoUpSheets.h"

#include <gtest/gtest.h>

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

} // namespace
