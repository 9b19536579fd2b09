// Scan lines: the run list, the box worked out on every call, and the bracket commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GEndScanLine.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "foundation/SettingIds.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/StoredForms.h"

namespace {
class ScanLines : public CommandTest {};

// Wraps the vector without copying or owning its points, so the vector must outlive the array and
// keep its storage.
GPointArray view(std::vector<GPoint>& points) {
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}

// The first point carries the line's y in its second coordinate; the points after it are runs of
// start and end x, counted from 1. The box spans the smallest start to the largest end, and its
// bottom is y plus the number of runs: 40 with two runs gives 42, -5 with three gives -2.
TEST_F(ScanLines, TheRunListHoldsTheLineAndItsRunsInOrder) {
    std::vector<GPoint> runs{{0, 40}, {10, 20}, {25, 30}};
    GScanLineGraphic line(view(runs), nullptr, 0);
    EXPECT_EQ(line.y(), 40);
    ASSERT_EQ(line.runCount(), 2);
    EXPECT_EQ(*line.runAt(1), (GPoint{10, 20}));
    EXPECT_EQ(*line.runAt(2), (GPoint{25, 30}));
    EXPECT_EQ(line.boundingBox(), (GBox{10, 40, 30, 42}));
    EXPECT_FALSE(line.boxKnown());

    // Runs out of order still span from the leftmost start to the rightmost end.
    std::vector<GPoint> other{{0, -5}, {50, 60}, {-3, 2}, {70, 71}};
    line.setPoints(view(other));
    EXPECT_EQ(line.runCount(), 3);
    EXPECT_EQ(line.boundingBox(), (GBox{-3, -5, 71, -2}));
}

// An empty array and one with just the line's point both have zero runs, so the count must not
// come out as -1 for the empty one. The visit is still made.
TEST_F(ScanLines, ARunListWithoutRunsIsSafe) {
    std::vector<GPoint> one{{0, 40}};
    for (GPointArray runs : {GPointArray(), view(one)}) {
        GScanLineGraphic line(runs, nullptr, 0);
        EXPECT_EQ(line.runCount(), 0);
        EXPECT_EQ(line.boundingBox(), GBox{});
        RecordingPeripheral peripheral;
        line.applyToPeripheral(peripheral);
        EXPECT_EQ(peripheral.names(), std::vector<std::string>{"visitScanLineGraphic"});
    }
    EXPECT_EQ(GScanLineGraphic().y(), 0);
}

TEST_F(ScanLines, AStoredLineOwnsItsRunsAndTheBracketDispatches) {
    auto* runs = new GPoint[3]{{0, 40}, {10, 20}, {25, 30}};
    GScanLineGraphic line(GPointArray(runs, 3, false, 0), nullptr, 0);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeAs(kBinaryFileKind, &line));
    // Until here the line only views runs, so it needs its own copy before the buffer is deleted;
    // runAt(2) below reads that copy.
    line.ownData();
    delete[] runs;
    auto* read = dynamic_cast<GScanLineGraphic*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->points()->ownsData());
    EXPECT_TRUE(read->isEqual(&line));
    EXPECT_EQ(*line.runAt(2), (GPoint{25, 30}));

    RecordingPeripheral peripheral;
    GStartScanLine start(new GGraphicBundle, 0);
    GEndScanLine end(0);
    start.applyToPeripheral(peripheral);
    end.applyToPeripheral(peripheral);
    EXPECT_EQ(peripheral.names(),
              (std::vector<std::string>{"visitStartScanLine", "visitEndScanLine"}));
    EXPECT_EQ(start.state()->objectId(), kGraphicSetId);
    EXPECT_FALSE(start.isEqual(&end));
}
} // namespace
