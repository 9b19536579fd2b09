/*
 * Checks how lists of absolute points are turned into relative line and curve runs, by comparing
 * the written bytes with hex text. The helpers linesFrom and curvesFrom run a writer on a new
 * stream, require that no error was recorded and return the bytes. The expected text joins a run
 * header from lineRun or curveRun to a data length and the steps. The cases cover the choice
 * between one-byte and 16-bit steps, and the switch to absolute points when a step does not fit
 * sint16.
 */
#include "pclxl/XLRelativePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pclxl/XLGolden.h"

namespace {
// LineRelPath and BezierRelPath headers: NumberOfPoints, PointType, the operator.
std::string lineRun(const char* count, const char* type) {
    return std::string("C1 ") + count + " 00 F8 4D C0 " + type + " F8 50 9D ";
}
std::string curveRun(const char* count, const char* type) {
    return std::string("C1 ") + count + " 00 F8 4D C0 " + type + " F8 50 95 ";
}

// The points reached by the x steps (y stays 0), from (0, 0).
std::vector<GPoint> stepsInX(const std::vector<int>& steps) {
    // The running sum must stay within sint16, or the cast would change the point.
    std::vector<GPoint> points;
    int x = 0;
    for (int step : steps) {
        x += step;
        points.push_back({static_cast<std::int16_t>(x), 0});
    }
    return points;
}

std::vector<std::uint8_t> linesFrom(GPoint from, const std::vector<GPoint>& points) {
    TestOutputStream stream;
    xlLineRelPoints(stream.context, from, points.data(), static_cast<std::uint32_t>(points.size()));
    EXPECT_EQ(stream.context->errorCode, kOutputNoError);
    return stream.bytes();
}

std::vector<std::uint8_t> curvesFrom(GPoint from, const std::vector<GPoint>& points) {
    TestOutputStream stream;
    // A segment takes three points, so points left over after the last full three are not sent.
    // The writer works in scratch memory owned by the caller, sized here by the number of
    // segments.
    const auto segments = static_cast<std::uint32_t>(points.size() / 3);
    std::vector<std::int32_t> scratch(segments * kXLBezierScratchPerSegment);
    xlBezierRelSegments(stream.context, from, points.data(), segments, scratch.data());
    EXPECT_EQ(stream.context->errorCode, kOutputNoError);
    return stream.bytes();
}
} // namespace

TEST(XLRelativePathTest, LineRunsFollowTheStretchesOfSmallSteps) {
    struct Case {
        const char* name;
        std::vector<int> steps;
        std::string hex;
    };
    // A step of 200 is too large for a signed byte, so it takes a run of one point with 4 data
    // bytes: C8 00 for x and 00 00 for y.
    const std::string word1 = lineRun("01", "03") + "FB 04 C8 00 00 00";
    // With five small steps between the large ones, all seven points share one run of 7 x 4 = 28
    // (1C) bytes. With six, the small steps get their own run of 6 x 2 = 12 (0C) bytes, between
    // two word runs.
    const Case cases[] = {
        {"five small steps stay in the word run",
         {200, 1, 1, 1, 1, 1, 200},
         lineRun("07", "03") + "FB 1C C8 00 00 00" + " 01 00 00 00" + " 01 00 00 00" +
             " 01 00 00 00" + " 01 00 00 00" + " 01 00 00 00" + " C8 00 00 00"},
        {"six small steps go out in bytes",
         {200, 1, 1, 1, 1, 1, 1, 200},
         word1 + " " + lineRun("06", "01") + "FB 0C 01 00 01 00 01 00 01 00 01 00 01 00 " + word1},
        {"a line of 2 to 5 small steps goes out in bytes",
         {1, 2, 3},
         lineRun("03", "01") + "FB 06 01 00 02 00 03 00"},
        {"a single small step stays in 16 bits", {5}, lineRun("01", "03") + "FB 04 05 00 00 00"},
        {"-128 does not fit a byte",
         {-128, 1},
         lineRun("02", "03") + "FB 08 80 FF 00 00 01 00 00 00"},
        {"127 and -127 fit", {127, -127}, lineRun("02", "01") + "FB 04 7F 00 81 00"},
        {"small steps at the end of a word run stay in it",
         {300, 1, 1},
         lineRun("03", "03") + "FB 0C 2C 01 00 00 01 00 00 00 01 00 00 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesFrom({0, 0}, stepsInX(c.steps)), hexBytes(c.hex)) << c.name;
    }
}

TEST(XLRelativePathTest, TenDiagonalStepsAreOneByteRun) {
    std::vector<GPoint> points;
    for (std::int16_t i = 1; i <= 10; ++i) {
        points.push_back({static_cast<std::int16_t>(100 + i), static_cast<std::int16_t>(50 + i)});
    }
    // Ten steps of (1, 1) take two bytes each, 20 (14) in all.
    EXPECT_EQ(linesFrom({100, 50}, points), hexBytes(lineRun("0A", "01") + "FB 14 01*20"));
}

TEST(XLRelativePathTest, StepsBeyondSint16GoOutAsAbsolutePoints) {
    // From -32767 to 32767 is 65534: the point goes out with LinePath, and the next steps are
    // taken from it.
    const std::vector<GPoint> points = {{-32767, 0}, {32767, 0}, {32766, 1}};
    // The first point equals the start, so its step is zero but is still sent. After the absolute
    // point the last step is (-1, 1), which shows that the current position moved to 32767; being
    // a single step, it uses 16 bits.
    EXPECT_EQ(linesFrom({-32767, 0}, points),
              hexBytes(lineRun("01", "03") + "FB 04 00 00 00 00 D3 FF 7F 00 00 F8 45 9B " +
                       lineRun("01", "03") + "FB 04 FF FF 01 00"));
}

TEST(XLRelativePathTest, LongLinesUseTheFourByteDataLength) {
    const std::vector<GPoint> points = stepsInX(std::vector<int>(100, 300));
    const std::vector<std::uint8_t> bytes = linesFrom({0, 0}, points);
    // These are 10 header bytes, the FA tag with its 4-byte length, and 100 steps of 4 bytes. The
    // 400 data bytes (0x190) exceed what the one-byte length after FB can express.
    ASSERT_EQ(bytes.size(), 10u + 5 + 400);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 15),
              hexBytes(lineRun("64", "03") + "FA 90 01 00 00"));
}

TEST(XLRelativePathTest, CurveSegmentsTakeTheirDeltasFromTheSegmentStart) {
    // Two small segments from (10, 10): deltas of the second from (16, 16).
    const std::vector<GPoint> two = {{11, 12}, {13, 14}, {16, 16}, {17, 17}, {18, 18}, {19, 20}};
    // Within a segment the deltas are not chained: (13, 14) is sent as (3, 4) from the start, not
    // as (2, 2) from the point before it. The start moves only when a segment ends.
    EXPECT_EQ(curvesFrom({10, 10}, two),
              hexBytes(curveRun("06", "01") + "FB 0C 01 02 03 04 06 06 01 01 02 02 03 04"));
    // One small segment alone stays in 16 bits.
    const std::vector<GPoint> one(two.begin(), two.begin() + 3);
    EXPECT_EQ(curvesFrom({10, 10}, one),
              hexBytes(curveRun("03", "03") + "FB 0C 01 00 02 00 03 00 04 00 06 00 06 00"));
    // A large segment between small ones keeps them all in 16 bits.
    const std::vector<GPoint> mixed = {{11, 10},  {12, 10},  {13, 10},  {213, 10}, {213, 10},
                                       {213, 10}, {214, 10}, {214, 10}, {214, 10}};
    // The middle segment starts at (13, 10), so its three deltas are 200 each. The nine points
    // share one run of 9 x 4 = 36 (24) bytes.
    EXPECT_EQ(curvesFrom({10, 10}, mixed),
              hexBytes(curveRun("09", "03") + "FB 24 01 00 00 00 02 00 00 00 03 00 00 00" +
                       " C8 00 00 00 C8 00 00 00 C8 00 00 00" +
                       " 01 00 00 00 01 00 00 00 01 00 00 00"));
}

TEST(XLRelativePathTest, CurveSegmentsBeyondSint16GoOutAbsolute) {
    const std::vector<GPoint> points = {{0, 0}, {32767, 0}, {32767, 5}};
    // The first delta is 0 - (-32768) = 32768, one more than sint16 holds. The whole segment is
    // then sent as three absolute points, including the ones after it.
    EXPECT_EQ(curvesFrom({-32768, 0}, points),
              hexBytes("D3 00 00 00 00 F8 51 D3 FF 7F 00 00 F8 52 D3 FF 7F 05 00 F8 45 93"));
}

TEST(XLRelativePathTest, LongestLineOfExtremePointsReachesEveryPoint) {
    std::vector<GPoint> points(65535);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {static_cast<std::int16_t>(i % 2 == 0 ? -32767 : 32767), 0};
    }
    // The first step fits sint16; every later one is sent as an absolute LinePath.
    const std::vector<std::uint8_t> bytes = linesFrom({0, 0}, points);
    // The first run takes 10 header bytes, 2 for the data length and 4 for the step. Each of the
    // other 65534 points takes 8: a tagged pair of 5, an attribute of 2 and the operator.
    EXPECT_EQ(bytes.size(), 16u + 65534u * 8u);
    // The last index, 65534, is even, so the path ends at x = -32767, written as 01 80.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()),
              hexBytes("D3 01 80 00 00 F8 45 9B"));
}
