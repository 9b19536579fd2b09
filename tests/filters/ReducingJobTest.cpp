// The rectangle-reducing filter in front of the sample printer's real chain, through the
// Windows print driver: a white rectangle inside a red one prints as the white one with the red
// one's four strips around it, and the page's marker after them.
#include "command/GGraphicCommand.h"
#include "filters/GReducingFilter.h"
#include "foundation/SettingIds.h"
#include "pclxl/XLProtocol.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/ReducingRectangles.h"
#include "tests/support/TestPeripheral.h"
#include "tests/support/XLListing.h"
#include "tests/win16/VectorOutputFixture.h"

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

namespace {

// In front of the chain: notes for each drawing whether its state set carries a brush.
class BrushWatcher : public TestPeripheral {
public:
    BrushWatcher* copy() const override { return new BrushWatcher(*this); }
    GCommandPtr filterCommand(GCommandPtr command) override {
        if (command->isKindOf(GGraphicCommand::kKindId)) {
            const GState* state = command->state();
            brushes.push_back(state != nullptr && state->findById(kBrushId) != nullptr);
        }
        return command;
    }
    std::vector<bool> brushes;
};

// Through the driver's OUTPUT: the brush goes out with every rectangle and with whatever
// follows while rectangles are pending, not with drawings after they were released.
TEST_F(ReducingJobTest, TheDriverSendsTheBrushAgainWhileRectanglesArePending) {
    auto* watcher = new BrushWatcher;
    JobRunner runner(home(), {watcher});
    ASSERT_TRUE(runner.enabled);
    const auto logicalPen = vectortest::logicalPen(5, 0); // the null pen
    const auto logicalBrush = vectortest::logicalBrush(0, 0x0000FF);
    vectortest::PenBlock pen{};
    vectortest::PenBlock brush{};
    const auto mode = vectortest::drawMode();
    const auto draw = [&](std::int16_t style, std::vector<GPoint> points) {
        runner.driver->output(nullptr, style, static_cast<std::int16_t>(points.size()),
                              points.data(),
                              static_cast<std::uint32_t>(points.size() * sizeof(GPoint)),
                              pen.data(), brush.data(), mode.data(), nullptr);
    };
    const JobRunner::Run run = runner.run(1, [&](int) {
        ASSERT_NE(runner.driver->realizeObject(nullptr, gdi::object::kPen, logicalPen.data(),
                                               pen.data(), nullptr),
                  0u);
        ASSERT_NE(runner.driver->realizeObject(nullptr, gdi::object::kBrush, logicalBrush.data(),
                                               brush.data(), nullptr),
                  0u);
        for (const std::int16_t left : {0, 100, 200}) {
            draw(gdi::output::kRectangle, {{left, 0}, {static_cast<std::int16_t>(left + 50), 50}});
        }
        // Held rectangles are pending: the polygon brings the brush and releases them.
        draw(gdi::output::kAlternatePolygon, {{0, 100}, {50, 100}, {0, 150}});
        draw(gdi::output::kAlternatePolygon, {{0, 200}, {50, 200}, {0, 250}});
    });
    EXPECT_EQ(run.ended, 1);
    ASSERT_GE(watcher->brushes.size(), 5u) << "five drawings, then the page's marker";
    EXPECT_EQ(std::vector<bool>(watcher->brushes.begin(), watcher->brushes.begin() + 5),
              (std::vector<bool>{true, true, true, true, false}));
    // The three rectangles leave the filter whole: none hides another.
    std::size_t rectangles = 0;
    for (const XLListedPage& page : xlListing(run.bytes)) {
        rectangles += page.all(kXLOpRectanglePath).size();
    }
    EXPECT_EQ(rectangles, 4u) << "three rectangles and the page's marker";
}

} // namespace
