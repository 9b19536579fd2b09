/*
 * Exercises the caching layer between drawing calls and command creation: a controller holds one
 * manager at a time and passes writes, flushes and gate checks to it. The pass-through manager
 * collects raw bytes and hands them on as pieces, while the scan-line manager collects spans and
 * turns them into polygon outlines. A recording target stands at the far end, so tests can see
 * when a flush happened and what it carried. Outlines are judged by filling them again and
 * comparing the dots with the spans they came from.
 */
#include "driver/GOSICacheController.h"

#include "command/GNoCommand.h"
#include "driver/GPassThroughCacheManager.h"
#include "driver/GScanLineCacheManager.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// A target that records what the managers hand it.
class RecordingTarget : public GOSICacheTarget {
public:
    // One call to makePassThroughCommand. The bytes themselves are not kept; fromCaller tells
    // whether the pointer was the caller's own buffer or another one.
    struct Piece {
        std::uint32_t length;
        std::int16_t tag;
        std::int16_t marker;
        std::int16_t hold;
        std::int16_t direct;
        bool fromCaller;
    };
    std::vector<Piece> pieces;
    // Set by a test that wants to tell direct output from buffered output; while it is null,
    // pieces with a non-null pointer record fromCaller as false.
    const std::uint8_t* callerBytes = nullptr;
    // Returned for later pieces, so a test can make a flush fail after some writes have succeeded.
    std::uint16_t passThroughStatus = 0;
    std::vector<std::vector<std::uint32_t>> outputs;
    std::vector<std::vector<GPoint>> outputPoints;
    // Nonzero stands for success: with 0 here the scan-line manager's flush answers 1.
    std::int16_t outputAnswer = 1;

    std::uint16_t makePassThroughCommand(const std::uint8_t* bytes, std::uint32_t length,
                                         std::int16_t tag, std::int16_t marker, std::int16_t hold,
                                         std::int16_t direct) override {
        pieces.push_back({length, tag, marker, hold, direct, bytes == callerBytes});
        return passThroughStatus;
    }
    std::int16_t outputPolyPolygon(std::uint16_t style, std::uint16_t count,
                                   const std::uint32_t* counts, const GPoint* points,
                                   const std::uint8_t*, const std::uint8_t*,
                                   const std::uint8_t*) override {
        EXPECT_EQ(style, 0x4016);
        // Counts and points are copied, so the record stays valid whatever the manager does with
        // its arrays after the call.
        outputs.emplace_back(counts, counts + count);
        // The points of all polygons lie in one array, so its length is the sum of the counts.
        std::uint32_t total = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            total += counts[i];
        }
        outputPoints.emplace_back(points, points + total);
        return outputAnswer;
    }
};

struct PassThroughFixture : ::testing::Test {
    GOSICacheController controller;
    RecordingTarget target;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(12000, 0x41);

    // The controller takes over the manager, which release may later delete; the target stays a
    // member of the fixture and is passed by address.
    PassThroughFixture() { controller.install(new GPassThroughCacheManager, &target); }
    std::uint16_t write(std::uint32_t length, std::int16_t tag = 767, std::int16_t marker = 0) {
        return controller.writeBytes(data.data(), length, tag, marker);
    }
};

// Two writes of 4000 fit in the buffer, but a third would make 12000. The 8000 bytes held go out
// first as one piece, and the third write then waits until the explicit flush.
TEST_F(PassThroughFixture, ThirdWriteOf4000FlushesTheFirst8000) {
    EXPECT_EQ(write(4000), 0);
    EXPECT_EQ(write(4000), 0);
    EXPECT_TRUE(target.pieces.empty());
    EXPECT_EQ(write(4000), 0);
    ASSERT_EQ(target.pieces.size(), 1u);
    EXPECT_EQ(target.pieces[0].length, 8000u);
    EXPECT_EQ(target.pieces[0].tag, 767);
    EXPECT_EQ(target.pieces[0].hold, 1);
    EXPECT_EQ(target.pieces[0].direct, 1);
    EXPECT_EQ(controller.flush(), 0);
    ASSERT_EQ(target.pieces.size(), 2u);
    EXPECT_EQ(target.pieces[1].length, 4000u);
}

// The limit for direct output is 5632 bytes: that length goes out from the caller's own memory,
// while 5631 is buffered. The 100 bytes already held must leave first, or the output would change
// order.
TEST_F(PassThroughFixture, LargePiecesGoOutDirectlyAfterAFlush) {
    target.callerBytes = data.data();
    write(100);
    EXPECT_EQ(write(5632), 0);
    ASSERT_EQ(target.pieces.size(), 2u);
    EXPECT_EQ(target.pieces[0].length, 100u);
    EXPECT_FALSE(target.pieces[0].fromCaller);
    EXPECT_EQ(target.pieces[1].length, 5632u);
    EXPECT_TRUE(target.pieces[1].fromCaller);
    EXPECT_EQ(write(5631), 0);
    EXPECT_EQ(target.pieces.size(), 2u);
    // The 5631 bytes produced no piece because they are still held here.
    EXPECT_TRUE(controller.managerFor(608)->hasData());
}

// Bytes with different tags or markers cannot share a piece. The flushed piece carries the values
// its bytes were written with, not those of the write that caused the flush.
TEST_F(PassThroughFixture, ATagOrMarkerChangeFlushes) {
    write(10, 767, 0);
    write(20, 767, 1);
    ASSERT_EQ(target.pieces.size(), 1u);
    EXPECT_EQ(target.pieces[0].length, 10u);
    EXPECT_EQ(target.pieces[0].marker, 0);
    write(30, 788, 1);
    ASSERT_EQ(target.pieces.size(), 2u);
    EXPECT_EQ(target.pieces[1].length, 20u);
    EXPECT_EQ(target.pieces[1].marker, 1);
    controller.flush();
    EXPECT_EQ(target.pieces[2].tag, 788);
}

// Two writes of 5000 fit, and the extra 4000 forces the flush that fails. Its status 9 is returned
// and the new 4000 bytes are not buffered either, since the following flush produces no further
// piece.
TEST_F(PassThroughFixture, AFailedFlushStopsTheWriteWithItsStatus) {
    write(5000);
    write(5000);
    target.passThroughStatus = 9;
    EXPECT_EQ(write(4000), 9);
    EXPECT_EQ(target.pieces.size(), 1u);
    target.passThroughStatus = 0;
    EXPECT_EQ(controller.flush(), 0); // the failed flush emptied the buffer
    EXPECT_EQ(target.pieces.size(), 1u);
}

// A command that holds the token passes without a flush and uses the token up. A different command
// leaves the token in place, so the pending bytes stay until the token is gone and another command
// reaches the gate.
TEST_F(PassThroughFixture, GateFlushesUnlessTheCommandHoldsThePassToken) {
    GNoCommand token;
    GNoCommand other;
    write(10);
    controller.setPassToken(&token);
    EXPECT_TRUE(controller.hasPassToken());
    EXPECT_EQ(controller.gate(&other), 0);
    EXPECT_TRUE(controller.hasPassToken());
    EXPECT_EQ(controller.gate(&token), 0);
    EXPECT_FALSE(controller.hasPassToken());
    EXPECT_TRUE(target.pieces.empty());
    target.passThroughStatus = 4;
    // With no token left, the 10 waiting bytes are flushed before this command and the flush
    // status becomes the answer of the gate.
    EXPECT_EQ(controller.gate(&other), 4);
    EXPECT_EQ(target.pieces.size(), 1u);
}

// The answer is 1 when the installed manager is of the requested kind and is kept, and 2 when none
// is left afterwards and a new one has to be installed. Asking managerFor with another kind gives
// null but deletes nothing.
TEST_F(PassThroughFixture, ReleaseKeepsAManagerOfTheKindAndDeletesAnother) {
    EXPECT_EQ(controller.release(608), 1);
    write(10);
    EXPECT_EQ(controller.managerFor(661), nullptr);
    // Begin scan lines: the pass-through manager is flushed and deleted.
    EXPECT_EQ(controller.release(661), 2);
    EXPECT_EQ(target.pieces.size(), 1u);
    EXPECT_EQ(controller.managerFor(608), nullptr);
    controller.install(new GScanLineCacheManager(nullptr, nullptr, nullptr), &target);
    EXPECT_NE(controller.managerFor(661), nullptr);
    EXPECT_EQ(controller.release(661), 1);
}

// The answer 501 means that nobody took the data. A scan-line manager answers the same for objects
// and bytes, so a caller must be ready to send them another way.
TEST(GOSICacheControllerTest, WithoutManagerNothingIsTakenOrFlushed) {
    GOSICacheController controller;
    std::uint8_t byte = 0;
    EXPECT_EQ(controller.writeObject(1), 501);
    EXPECT_EQ(controller.writeBytes(&byte, 1, 0, 0), 501);
    EXPECT_EQ(controller.flush(), 0);
    // An empty controller gives the same 2 as one whose manager was just deleted.
    EXPECT_EQ(controller.release(608), 2);
    RecordingTarget target;
    controller.install(new GScanLineCacheManager(nullptr, nullptr, nullptr), &target);
    EXPECT_EQ(controller.writeObject(1), 501);
    EXPECT_EQ(controller.writeBytes(&byte, 1, 0, 0), 501);
}

// Scan-line calls: the first point gives the row, each further point one span.
std::vector<GPoint> scanLine(std::int16_t row, std::vector<std::pair<int, int>> spans) {
    // The row travels in y of the first point; in later points x is the left end and y is the
    // right end of a span.
    std::vector<GPoint> points{{0, row}};
    for (auto [left, right] : spans) {
        points.push_back({static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)});
    }
    return points;
}

// Expands spans to single dots. The right end is inclusive, so {0, 9} gives ten dots, and the set
// removes duplicates where spans overlap.
std::set<std::pair<int, int>>
cellsOf(const std::vector<std::pair<int, std::pair<int, int>>>& rows) {
    std::set<std::pair<int, int>> cells;
    for (const auto& [row, span] : rows) {
        for (int x = span.first; x <= span.second; ++x) {
            cells.insert({x, row});
        }
    }
    return cells;
}

// The dots inside the polygons under alternate fill, by the centre of each dot.
std::set<std::pair<int, int>> filledCells(const std::vector<std::uint32_t>& counts,
                                          const std::vector<GPoint>& points, int width,
                                          int height) {
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Vertices have whole coordinates, so a centre at a half can never lie level with one
            // and the crossing test has no ties.
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            bool inside = false;
            std::size_t first = 0;
            for (std::uint32_t count : counts) {
                for (std::size_t i = 0; i < count; ++i) {
                    const GPoint& a = points[first + i];
                    // The modulo joins the last point to the first; where the outline already
                    // repeats its first point, this adds an edge of no length that crosses
                    // nothing.
                    const GPoint& b = points[first + (i + 1) % count];
                    if ((a.y > cy) != (b.y > cy)) {
                        // The ends lie on opposite sides of cy, so the divisor is not zero. For a
                        // vertical edge at x = 10, dot 9 has its centre at 9.5 and counts the
                        // crossing, while dot 10 at 10.5 does not.
                        const double at = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
                        if (at > cx) {
                            inside = !inside;
                        }
                    }
                }
                // Moves to the next polygon. The inside flag carries on across polygons, which is
                // what makes an inner outline cut a hole.
                first += count;
            }
            if (inside) {
                cells.insert({x, y});
            }
        }
    }
    return cells;
}

// The inclusive span 0 to 9 on rows 0 and 1 becomes a box reaching to x = 10 and y = 2, one past
// the last dot each way. The shared edge between the rows disappears, and the fifth point repeats
// the first.
TEST(GScanLineCacheManagerTest, TwoStackedRowsGiveOnePolygon) {
    GOSICacheController controller;
    RecordingTarget target;
    controller.install(new GScanLineCacheManager(nullptr, nullptr, nullptr), &target);
    auto* manager = static_cast<GScanLineCacheManager*>(controller.managerFor(661));
    const auto first = scanLine(0, {{0, 9}});
    const auto second = scanLine(1, {{0, 9}});
    manager->addScanLines(2, first.data());
    manager->addScanLines(2, second.data());
    EXPECT_EQ(controller.flush(), 0);
    ASSERT_EQ(target.outputs.size(), 1u);
    ASSERT_EQ(target.outputs[0], std::vector<std::uint32_t>{5});
    const std::vector<GPoint> expected{{0, 0}, {10, 0}, {10, 2}, {0, 2}, {0, 0}};
    EXPECT_EQ(target.outputPoints[0], expected);
    EXPECT_FALSE(manager->hasData());
}

// 1500 rows with two spans each make 3000 spans. One output happens along the way and 270 spans
// remain, so 2730 went out together.
TEST(GScanLineCacheManagerTest, AFullTableFlushesAndKeepsTheRest) {
    GOSICacheController controller;
    RecordingTarget target;
    controller.install(new GScanLineCacheManager(nullptr, nullptr, nullptr), &target);
    auto* manager = static_cast<GScanLineCacheManager*>(controller.managerFor(661));
    for (int row = 0; row < 1500; ++row) {
        const auto line = scanLine(static_cast<std::int16_t>(row), {{0, 3}, {10, 12}});
        manager->addScanLines(3, line.data());
    }
    EXPECT_EQ(target.outputs.size(), 1u);
    EXPECT_EQ(manager->count(), 270);
}

TEST(GScanLineCacheManagerTest, FlushAnswersOneWhenOutputFailsAndPassesTheContext) {
    RecordingTarget target;
    target.outputAnswer = 0;
    std::uint8_t pen[12] = {};
    GScanLineCacheManager manager(pen, nullptr, nullptr);
    // Used without a controller, the manager has to be given its target by init before a flush can
    // reach it.
    manager.init(nullptr, &target);
    const auto line = scanLine(4, {{1, 2}});
    manager.addScanLines(2, line.data());
    // A failed output still empties the table, which is why the second flush has nothing to do and
    // answers 0.
    EXPECT_EQ(manager.flush(), 1);
    EXPECT_EQ(manager.flush(), 0); // nothing left
}

// The first point holds just the row, so a call needs at least two points to describe a span. With
// a count of 0 the pointer may be null.
TEST(GScanLineCacheManagerTest, CallsWithFewerThanTwoPointsAddNothing) {
    GScanLineCacheManager manager(nullptr, nullptr, nullptr);
    const GPoint row{0, 5};
    EXPECT_EQ(manager.addScanLines(1, &row), 0);
    EXPECT_EQ(manager.addScanLines(0, nullptr), 0);
    EXPECT_EQ(manager.count(), 0);
}

TEST(GScanLineCacheManagerTest, OutlinesCoverTheSpansUnderAlternateFill) {
    using Rows = std::vector<std::pair<int, std::pair<int, int>>>;
    // Entries are {row, {left, right}}, sorted by row and then by left end. The shapes make
    // outlines split, join, enclose a hole, or meet at single corners.
    const std::vector<Rows> shapes = {
        {{0, {0, 9}}, {1, {0, 9}}},
        {{0, {0, 3}}, {0, {6, 9}}},                           // two apart
        {{0, {0, 9}}, {1, {0, 2}}, {1, {7, 9}}, {2, {0, 9}}}, // a ring
        {{0, {0, 2}}, {0, {6, 8}}, {1, {0, 8}}},              // a U
        {{0, {0, 8}}, {1, {0, 2}}, {1, {6, 8}}},              // an upturned U
        {{0, {4, 5}}, {1, {2, 7}}, {2, {0, 9}}, {3, {3, 4}}}, // widening, then narrow
        {{0, {0, 1}}, {1, {2, 3}}, {2, {4, 5}}},              // diagonal, not touching
    };
    for (const Rows& rows : shapes) {
        std::vector<GScanLineCacheManager::Span> spans;
        for (const auto& [row, span] : rows) {
            spans.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(span.first),
                             static_cast<std::int16_t>(span.second), 0, 0});
        }
        const auto outline =
            GScanLineCacheManager::trace(spans.data(), static_cast<std::uint16_t>(spans.size()));
        // The 12 by 6 grid is larger than these shapes, which end at column 9 and row 3, so fill
        // that spills to the right or below is noticed as well.
        EXPECT_EQ(filledCells(outline.pointCounts, outline.points, 12, 6), cellsOf(rows))
            << "shape of " << rows.size() << " spans starting at row " << rows[0].first;
    }
}

// Feeds trace 40 spans that may overlap, repeat and go back in row order. The check is that
// tracing ends and gives at least one polygon, not that the polygons cover the spans.
TEST(GScanLineCacheManagerTest, SpansInAnyOrderEndTheTrace) {
    // The fixed seed repeats the same sequence in every run, so a failing round can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-4, 20);
    for (int round = 0; round < 200; ++round) {
        std::vector<GScanLineCacheManager::Span> spans(40);
        for (auto& span : spans) {
            const int a = coordinate(random);
            const int b = coordinate(random);
            // Division truncates toward zero, so coordinates from -4 to 20 give rows from -1 to 6;
            // with 40 spans on eight rows, many share one.
            span = {static_cast<std::int16_t>(coordinate(random) / 3),
                    static_cast<std::int16_t>(std::min(a, b)),
                    static_cast<std::int16_t>(std::max(a, b)), 0, 0};
        }
        const auto outline = GScanLineCacheManager::trace(spans.data(), 40);
        EXPECT_FALSE(outline.pointCounts.empty());
    }
}

} // namespace
