// The sample job printed as a booklet on Letter sheets bound at the left edge, as a person sees
// it: the interpreter reads four sides, and the pages lie in their halves in booklet order.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/TwoUpSheets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace twoup;

TEST(BookletSampleTest, FivePagesLieOnFourSidesInBookletOrder) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    const std::string file = printSample("--set 279=1 --set 280=1", "booklet");
    expectInterpreterAccepts(fileContents(file), "booklet-sample.prn", 4);
    const auto sides = renderJob(file, kDpi);
    ASSERT_TRUE(sides);
    ASSERT_EQ(sides->size(), 4u);
    // The page in the first and second half of each side; 0 for a blank half.
    const std::vector<std::vector<int>> expected = {{0, 1}, {2, 0}, {0, 3}, {4, 5}};
    for (std::size_t s = 0; s < sides->size(); ++s) {
        SCOPED_TRACE(s);
        const std::vector<Half> parts = halves((*sides)[s]);
        for (std::size_t c = 0; c < 2; ++c) {
            const Half& half = parts[c];
            if (expected[s][c] == 0) {
                EXPECT_TRUE(half.drawing.empty());
                EXPECT_TRUE(half.markers.empty());
                continue;
            }
            ASSERT_FALSE(half.drawing.empty());
            ASSERT_EQ(half.markers.size(), 1u);
            EXPECT_EQ(pageOfMarker(half.markers[0], half.drawing), expected[s][c]);
            EXPECT_GT(half.drawing.top, half.region.top);
            EXPECT_LT(half.drawing.bottom, half.region.bottom);
            EXPECT_GT(half.drawing.left, 0);
            EXPECT_LT(half.drawing.right, half.region.right);
        }
    }
    std::remove(file.c_str());
}

} // namespace
