/*
 * Writes line and Bezier paths as relative deltas, choosing between byte and 16-bit data by the
 * size of the steps. The two public functions split the input wherever a delta does not fit sint16
 * and send that point or segment with absolute coordinates. What lies between goes to a figure
 * encoder, which cuts it into byte and word runs. A run writer then emits the operator, the data
 * length and the deltas, in that order.
 */
#include "pclxl/XLRelativePath.h"

#include <limits>

#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"

namespace {
constexpr std::uint16_t kPointTypeByte = 1;
constexpr std::uint16_t kPointTypeWord = 3;
// Line stretches of this many small steps, and curve stretches of this many small segments,
// go out in bytes.
constexpr std::uint32_t kLineByteStretch = 6;
constexpr std::uint32_t kBezierByteStretch = 2;

inline bool fitsByte(std::int32_t d) {
    // One unsigned compare tests both ends: -127 gives 0 and 127 gives 254, while -128 wraps to a
    // huge value and is refused.
    return static_cast<std::uint32_t>(d + 127) <= 254u;
}
inline bool fitsWord(std::int32_t d) {
    return d >= std::numeric_limits<std::int16_t>::min() &&
           d <= std::numeric_limits<std::int16_t>::max();
}

// Collects embedded data bytes and hands them to the stream in blocks.
class DeltaWriter {
public:
    explicit DeltaWriter(OutputStreamContext* c) : c_(c) {}
    // Sends the remainder when a run writer returns, so a run's data is out before the next
    // operator is written.
    ~DeltaWriter() { flush(); }
    DeltaWriter(const DeltaWriter&) = delete;
    DeltaWriter& operator=(const DeltaWriter&) = delete;

    void put(std::int32_t d, bool bytes) {
        // Reserves room for a word even in byte mode, so the block can't overflow in either.
        if (used_ + 2 > sizeof block_) {
            flush();
        }
        // Keeps the two's complement bits, low byte first: -300 is 0xFED4 and goes out as D4 FE.
        const auto v = static_cast<std::uint16_t>(d);
        block_[used_++] = static_cast<std::uint8_t>(v);
        if (!bytes) {
            block_[used_++] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    void flush() {
        if (used_ > 0) {
            outputBufferWrite(c_, block_, used_);
            used_ = 0;
        }
    }

private:
    OutputStreamContext* c_;
    std::uint32_t used_ = 0;
    std::uint8_t block_[1024];
};

// One LineRelPath of points [begin, end), the first delta from `prev`.
void writeLineRun(OutputStreamContext* c, GPoint prev, const GPoint* points, std::uint32_t begin,
                  std::uint32_t end, bool bytes) {
    const std::uint32_t n = end - begin;
    xlLineRelPathData(c, static_cast<std::uint16_t>(n), bytes ? kPointTypeByte : kPointTypeWord);
    // Two deltas per point, so 2 bytes or 4; this must match what the loop below puts.
    xlDataLength(c, n * (bytes ? 2 : 4));
    DeltaWriter out(c);
    // A run that starts inside the figure continues from the point before it, which the previous
    // run ended on.
    std::int32_t x = begin == 0 ? prev.x : points[begin - 1].x;
    std::int32_t y = begin == 0 ? prev.y : points[begin - 1].y;
    for (std::uint32_t i = begin; i < end; ++i) {
        out.put(points[i].x - x, bytes);
        out.put(points[i].y - y, bytes);
        x = points[i].x;
        y = points[i].y;
    }
}

// A figure whose steps all fit sint16.
void encodeLineFigure(OutputStreamContext* c, GPoint prev, const GPoint* points, std::uint32_t n) {
    const auto small = [&](std::uint32_t i) {
        const GPoint& from = i == 0 ? prev : points[i - 1];
        return fitsByte(points[i].x - from.x) && fitsByte(points[i].y - from.y);
    };
    std::uint32_t runStart = 0;
    std::uint32_t i = 0;
    while (i < n) {
        if (!small(i)) {
            ++i;
            continue;
        }
        const std::uint32_t stretch = i;
        while (i < n && small(i)) {
            ++i;
        }
        const std::uint32_t length = i - stretch;
        // A shorter stretch leaves runStart alone and so stays in the surrounding word run,
        // sparing an extra operator. A figure that is small throughout needs no split, so two
        // steps are enough. With n = 10 and steps 3 to 8 small, the runs are words [0,3), bytes
        // [3,9), words [9,10).
        if (length >= kLineByteStretch || (stretch == 0 && i == n && length >= 2)) {
            if (stretch > runStart) {
                writeLineRun(c, prev, points, runStart, stretch, false);
            }
            writeLineRun(c, prev, points, stretch, i, true);
            runStart = i;
        }
    }
    if (runStart < n) {
        writeLineRun(c, prev, points, runStart, n, false);
    }
}

// One BezierRelPath of segments [begin, end).
void writeBezierRun(OutputStreamContext* c, const std::int32_t* deltas, std::uint32_t begin,
                    std::uint32_t end, bool bytes) {
    const std::uint32_t n = end - begin;
    // Three points per segment, with the data length counted per delta instead.
    xlBezierRelPathData(c, static_cast<std::uint16_t>(3 * n),
                        bytes ? kPointTypeByte : kPointTypeWord);
    xlDataLength(c, n * kXLBezierScratchPerSegment * (bytes ? 1 : 2));
    DeltaWriter out(c);
    for (std::uint32_t i = begin * kXLBezierScratchPerSegment; i < end * kXLBezierScratchPerSegment;
         ++i) {
        out.put(deltas[i], bytes);
    }
}

bool segmentFits(const std::int32_t* d, bool (*fits)(std::int32_t)) {
    for (std::uint32_t k = 0; k < kXLBezierScratchPerSegment; ++k) {
        if (!fits(d[k])) {
            return false;
        }
    }
    return true;
}

// Segments [first, last) whose deltas all fit sint16.
void encodeBezierFigure(OutputStreamContext* c, const std::int32_t* deltas, std::uint32_t first,
                        std::uint32_t last) {
    const auto small = [&](std::uint32_t s) {
        return segmentFits(deltas + s * kXLBezierScratchPerSegment, fitsByte);
    };
    std::uint32_t runStart = first;
    std::uint32_t s = first;
    while (s < last) {
        if (!small(s)) {
            ++s;
            continue;
        }
        const std::uint32_t stretch = s;
        while (s < last && small(s)) {
            ++s;
        }
        // A lone small segment stays in words, even when it is the whole figure.
        if (s - stretch >= kBezierByteStretch) {
            if (stretch > runStart) {
                writeBezierRun(c, deltas, runStart, stretch, false);
            }
            writeBezierRun(c, deltas, stretch, s, true);
            runStart = s;
        }
    }
    if (runStart < last) {
        writeBezierRun(c, deltas, runStart, last, false);
    }
}
} // namespace

void xlLineRelPoints(OutputStreamContext* c, GPoint from, const GPoint* points,
                     std::uint32_t count) {
    GPoint prev = from;
    std::uint32_t figure = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const GPoint& before = i == 0 ? from : points[i - 1];
        if (fitsWord(points[i].x - before.x) && fitsWord(points[i].y - before.y)) {
            continue;
        }
        // Writes nothing when the figure is empty, as when two long steps follow each other. Must
        // come before the absolute line to keep path order.
        encodeLineFigure(c, prev, points + figure, i - figure);
        xlLinePathS16(c, points[i].x, points[i].y);
        // The next figure's indices restart at 0, where its first delta is taken from this point.
        prev = points[i];
        figure = i + 1;
    }
    encodeLineFigure(c, prev, points + figure, count - figure);
}

void xlBezierRelSegments(OutputStreamContext* c, GPoint from, const GPoint* points,
                         std::uint32_t segments, std::int32_t* scratch) {
    GPoint start = from;
    for (std::uint32_t s = 0; s < segments; ++s) {
        // The caller's scratch must hold kXLBezierScratchPerSegment values per segment.
        std::int32_t* d = scratch + s * kXLBezierScratchPerSegment;
        for (std::uint32_t k = 0; k < 3; ++k) {
            // All three points are relative to the segment's start, not to one another: start 100
            // with x values 110, 120, 130 gives 10, 20, 30.
            d[2 * k] = points[3 * s + k].x - start.x;
            d[2 * k + 1] = points[3 * s + k].y - start.y;
        }
        start = points[3 * s + 2];
    }
    std::uint32_t figure = 0;
    for (std::uint32_t s = 0; s < segments; ++s) {
        if (segmentFits(scratch + s * kXLBezierScratchPerSegment, fitsWord)) {
            continue;
        }
        // Needs no previous point, unlike the line case, because the deltas already hold each
        // segment's own start.
        encodeBezierFigure(c, scratch, figure, s);
        const GPoint* p = points + 3 * s;
        xlBezierPathS16(c, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        figure = s + 1;
    }
    encodeBezierFigure(c, scratch, figure, segments);
}
