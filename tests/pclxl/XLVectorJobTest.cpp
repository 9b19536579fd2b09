// A job of vector pages, every kind of shape and path among them, read back by the job
// reader where it is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPathGraphic.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/support/JobReader.h"

namespace {
// The array's size and index are 16-bit, so a list may hold at most 65535 points.
GPointArray copied(std::vector<GPoint> points) {
    GPointArray array(static_cast<std::uint16_t>(points.size()));
    for (std::uint16_t i = 0; i < points.size(); ++i) {
        array.setAt(i, points[i]);
    }
    return array;
}

// Makes one page's drawing commands in the order in which they are sent; the scan line has to
// stand between its start and end commands. The caller wraps each raw pointer in a GCommandPtr of
// its own, so the list is built anew for each page.
std::vector<GCommand*> pageCommands() {
    auto* path = new GPathGraphic();
    path->insert(new GEllipseGraphic({0, 0, 50, 50}, 0, nullptr, 0));
    path->setClosed();
    std::vector<GPoint> wave;
    // A zigzag of 31 points with steps of 3 across and 300 up or down, so small and large
    // distances occur in the same line.
    for (std::int16_t i = 0; i <= 30; ++i) {
        wave.push_back({static_cast<std::int16_t>(100 + 3 * i),
                        static_cast<std::int16_t>(i % 2 == 0 ? 100 : 400)});
    }
    return {
        new GRectangleGraphic({10, 10, 200, 100}, nullptr, 0),
        new GRoundedRectangleGraphic({10, 10, 200, 100}, copied({{20, 20}}), nullptr, 0),
        new GArcGraphic({0, 0, 300, 200}, copied({{300, 100}, {0, 0}}), 1, nullptr, 0),
        new GPieGraphic({0, 0, 300, 200}, copied({{300, 100}, {0, 0}}), 0, nullptr, 0),
        new GPolyLineGraphic(copied(wave), nullptr, 0),
        new GPolygonGraphic(copied({{0, 0}, {1000, 0}, {1000, 5}}), nullptr, 0),
        new GPolyBezierGraphic(copied({{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}, {300, 9}}),
                               nullptr, 0),
        path,
        new GStartScanLine(),
        new GScanLineGraphic(copied({{0, 40}, {10, 20}, {30, 35}}), nullptr, 0),
        new GEndScanLine(),
    };
}
} // namespace

TEST_F(WriterPageTest, VectorPagesMakeAWellFormedStream) {
    startWriter();
    // Both pages draw the same shapes, so the second differs in its orientation alone. The page
    // setup is allocated inside the loop because each page start is given its own.
    for (std::int16_t orientation : {0, 90}) {
        auto* set = new GState(kPageSetId);
        set->insert(new GValueAttribute(28, kPaperSourceId));
        set->insert(new GValueAttribute(orientation, kOrientationId));
        // The smaller size plus the offset on both sides gives the larger one: 5000 + 2 * 50 =
        // 5100 and 6500 + 2 * 50 = 6600.
        set->insert(new GMedia("paper", {5100, 6600}, {5000, 6500}, {50, 50}, 0, 0x4001, 600, 600,
                               259, 0, nullptr, "Plain"));
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart(set, 0))), 0);
        for (GCommand* command : pageCommands()) {
            // Stops at the first command the writer does not answer with 0, since a later check of
            // the stream would not show which one it was.
            ASSERT_EQ(send(*writer, GCommandPtr(command)), 0);
        }
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
    }
    ASSERT_EQ(sendEnd(*writer), 0);
    // Holds even where no job reader is found, and keeps an empty job from being handed to it.
    ASSERT_FALSE(channel.bytes.empty());
    expectWellFormedJob(channel.bytes.data(), channel.bytes.size(), "xl-vector-job.prn");
}
