// The rectangle-reducing filter in front of the sample printer's real chain, through the
// Windows print driver: a white rectangle inside a red one prints as the white one with the red
// one's four strips around it, and the page's marker after them.
#include "filters/GReducingFilter.h"
#include "pclxl/XLProtocol.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ReducingRectangles.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ReducingJobTest : public PlatformTest {};

TEST_F(ReducingJobTest, OverdrawLeavesAsStripsAroundTheCover) {
    JobRunner runner(home(), {new GReducingFilter(GReducingFilter::kClassName, nullptr, nullptr,
                                                  GReducingFilter::kClassId)});
    ASSERT_TRUE(runner.enabled);
    std::vector<std::uint16_t> drawn;
    const JobRunner::Run run = runner.run(1, [&](int) {
        drawn.push_back(runner.driver->submitCommand(
            newRectangle({{1000, 1000, 1100, 1100}, 0x0000FF, 0xF0, RectClip::Page})));
        drawn.push_back(runner.driver->submitCommand(
            newRectangle({{1040, 1040, 1060, 1060}, 0xFFFFFF, 0xF0, RectClip::Page})));
    });
    EXPECT_EQ(drawn, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(run.ended, 1);
    EXPECT_EQ(run.pages, (std::vector<int>{1}));
    std::vector<std::vector<double>> boxes;
    for (const XLListedPage& page : xlListing(run.bytes)) {
        for (const XLOperation& operation : page.operations) {
            const std::vector<double>* box = operation.attribute(kXLAttrBoundingBox);
            if (operation.code == kXLOpRectanglePath && box != nullptr) {
                boxes.push_back(*box);
            }
        }
    }
    EXPECT_EQ(boxes, (std::vector<std::vector<double>>{{1000, 1040, 1040, 1100},
                                                       {1040, 1040, 1060, 1060},
                                                       {1060, 1040, 1100, 1100},
                                                       {1000, 1000, 1100, 1040},
                                                       {1040, 1060, 1060, 1100},
                                                       {100, 100, 150, 150}}));
}

} // namespace
