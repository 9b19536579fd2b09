/*
 * Gathers horizontal spans in a fixed-size table and turns them into closed polygons, sent to the
 * target in one call. addScanLines fills the table and flushes it when full; flush has trace walk
 * the span edges, empties the table and outputs with the stored pen, brush and draw mode. The walk
 * relies on spans ordered by row and, within a row, from left to right. A span's down and up marks
 * tell that its left and right end were walked.
 */
#include "driver/GScanLineCacheManager.h"

#include <algorithm>
#include <cstring>

namespace {

using Span = GScanLineCacheManager::Span;

// One walk around a closed outline: it records corner points, going down along left ends and
// up along right ends, until a step finds the mark it tests already set.
class OutlineWalk {
public:
    OutlineWalk(Span* spans, int count) : spans_(spans), count_(count) {}

    // A lone span at y 5 from x 10 to 19 gives (10,5), (10,6), (20,6), (20,5), (10,5): x2 is
    // inclusive, so right edges lie at x2 + 1, and the first point returns as the last.
    std::vector<GPoint> run(int start) {
        points_.clear();
        int s = start;
        // A start whose down mark is already set goes up instead, along the right end that an
        // earlier walk left, for instance beside a hole.
        bool down = spans_[s].down == 0;
        // Each step sets a mark or ends the walk; the bound keeps spans in an order the
        // graphics interface never sends from walking on.
        const long limit = 4L * count_ + 4;
        for (long step = 0; step < limit; ++step) {
            const bool closed = down ? stepDown(s, down) : stepUp(s, down);
            if (closed) {
                break;
            }
        }
        return points_;
    }

private:
    void record(int x, int y) {
        const GPoint point{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        if (!points_.empty() && points_.back().x == point.x && points_.back().y == point.y) {
            return;
        }
        points_.push_back(point);
    }

    // One step down from s; s and the direction become those of the next step. Answers TRUE
    // when the tested mark was already set.
    bool stepDown(int& s, bool& down) {
        Span& a = spans_[s];
        a.down = 1;
        const int L = a.x1, R = a.x2, y = a.y;
        // Without a lower row the scan from 0 matches nothing and falls through to the bottom
        // edge.
        int first = 0;
        for (int j = s + 1; j < count_; ++j) {
            if (spans_[j].y >= y + 1) {
                first = j;
                break;
            }
        }
        for (int j = first; j < count_ && spans_[j].y <= y + 1; ++j) {
            const Span& d = spans_[j];
            if (d.y != y + 1) {
                continue;
            }
            const int p = d.x1, q = d.x2;
            // The leftmost overlapping span below starts under this one: L 10 over p 12 gives
            // (10,y), (10,y+1), (12,y+1).
            if (L <= p && p <= R) {
                record(L, y);
                if (L < p) {
                    record(L, y + 1);
                }
                record(p, y + 1);
                s = j;
                return d.down != 0;
            }
            if (p <= L && L <= q) {
                // The span below also reaches under the left neighbour, so the gap between the two
                // ends here: the walk crosses it leftwards and turns up the neighbour's right end.
                if (s > 0 && spans_[s - 1].y == y && p <= spans_[s - 1].x2 &&
                    spans_[s - 1].x2 <= q) {
                    Span& e = spans_[s - 1];
                    record(L, y);
                    record(L, y + 1);
                    record(e.x2 + 1, y + 1);
                    record(e.x2 + 1, y);
                    const bool closed = e.up != 0;
                    e.up = 1;
                    s -= 1;
                    down = false;
                    return closed;
                }
                record(L, y);
                if (p < L) {
                    record(L, y + 1);
                }
                record(p, y + 1);
                s = j;
                return d.down != 0;
            }
        }
        // Nothing overlaps below, so the walk follows the bottom edge and turns up this span's own
        // right end.
        record(L, y);
        record(L, y + 1);
        record(R + 1, y + 1);
        record(R + 1, y);
        const bool closed = a.up != 0;
        a.up = 1;
        down = false;
        return closed;
    }

    // The mirror image: one step up from s along right ends.
    bool stepUp(int& s, bool& down) {
        Span& a = spans_[s];
        a.up = 1;
        const int L = a.x1, R = a.x2, y = a.y;
        int last = count_ - 1;
        for (int j = s - 1; j >= 0; --j) {
            if (spans_[j].y <= y - 1) {
                last = j;
                break;
            }
        }
        // Runs from right to left, so that the rightmost overlapping span above is the one
        // followed.
        for (int j = last; j >= 0 && spans_[j].y >= y - 1; --j) {
            const Span& d = spans_[j];
            if (d.y != y - 1) {
                continue;
            }
            const int p = d.x1, q = d.x2;
            if (L <= q && q <= R) {
                record(R + 1, y);
                if (q < R) {
                    record(q + 1, y);
                }
                record(q + 1, y - 1);
                s = j;
                return d.up != 0;
            }
            if (p <= R && R <= q) {
                // The span above also covers the right neighbour's start, so the walk follows the
                // top of the gap and goes down that neighbour: R 2 and x1 7 give (3,y), (7,y).
                if (s + 1 < count_ && spans_[s + 1].y == y && p <= spans_[s + 1].x1 &&
                    spans_[s + 1].x1 <= q) {
                    Span& e = spans_[s + 1];
                    record(R + 1, y);
                    record(e.x1, y);
                    const bool closed = e.down != 0;
                    e.down = 1;
                    s += 1;
                    down = true;
                    return closed;
                }
                record(R + 1, y);
                if (R < q) {
                    record(q + 1, y);
                }
                record(q + 1, y - 1);
                s = j;
                return d.up != 0;
            }
        }
        record(R + 1, y);
        record(L, y);
        const bool closed = a.down != 0;
        a.down = 1;
        down = true;
        return closed;
    }

    Span* spans_;
    int count_;
    std::vector<GPoint> points_;
};

// A point on one vertical line with both neighbours and strictly between them in y.
bool isVerticalMiddle(const GPoint& before, const GPoint& point, const GPoint& after) {
    return before.x == point.x && point.x == after.x && std::min(before.y, after.y) < point.y &&
           point.y < std::max(before.y, after.y);
}

} // namespace

GScanLineCacheManager::GScanLineCacheManager(const std::uint8_t* pen, const std::uint8_t* brush,
                                             const std::uint8_t* drawMode) {
    setDrawingContext(pen, brush, drawMode);
}

void GScanLineCacheManager::setDrawingContext(const std::uint8_t* pen, const std::uint8_t* brush,
                                              const std::uint8_t* drawMode) {
    // A null argument leaves its bit clear, and flush then passes null for it. Spans still waiting
    // are drawn with the context in force at the flush.
    contextFlags_ = 0;
    if (pen != nullptr) {
        std::memcpy(pen_.data(), pen, kPenSize);
        contextFlags_ |= 1;
    }
    if (brush != nullptr) {
        std::memcpy(brush_.data(), brush, kBrushSize);
        contextFlags_ |= 2;
    }
    if (drawMode != nullptr) {
        std::memcpy(drawMode_.data(), drawMode, kDrawModeSize);
        contextFlags_ |= 4;
    }
}

std::uint16_t GScanLineCacheManager::addScanLines(std::uint16_t count, const GPoint* points) {
    if (count < 2 || points == nullptr) {
        return 0;
    }
    // The first point gives only the row; in each later one x is the first and y the last column
    // of a span.
    const std::int16_t row = points[0].y;
    for (std::uint16_t i = 1; i < count; ++i) {
        spans_[count_++] = Span{row, points[i].x, points[i].y, 0, 0};
        if (count_ == kTableSize && flush() != 0) {
            break;
        }
    }
    return 0;
}

GScanLineCacheManager::Outline GScanLineCacheManager::trace(Span* spans, std::uint16_t count) {
    std::vector<std::vector<GPoint>> found;
    OutlineWalk walk(spans, count);
    // The position stays put after a walk, which marks at least one end of its start, so at most
    // two walks begin at a span.
    for (int position = 0; position < count;) {
        if (spans[position].down != 0 && spans[position].up != 0) {
            ++position;
            continue;
        }
        found.push_back(walk.run(position));
    }
    Outline outline;
    for (auto polygon = found.rbegin(); polygon != found.rend(); ++polygon) {
        const std::vector<GPoint> points(polygon->rbegin(), polygon->rend());
        std::uint32_t kept = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Neighbours come from the unthinned list, so (10,5), (10,6), (10,7), (10,8) keeps
            // just its two ends. The polygon's first and last points stay.
            if (i > 0 && i + 1 < points.size() &&
                isVerticalMiddle(points[i - 1], points[i], points[i + 1])) {
                continue;
            }
            outline.points.push_back(points[i]);
            ++kept;
        }
        outline.pointCounts.push_back(kept);
    }
    return outline;
}

std::uint16_t GScanLineCacheManager::flush() {
    if (count_ == 0) {
        return 0;
    }
    const Outline outline = trace(spans_.data(), count_);
    // Emptied before the output, so the spans are gone even without a target or after a failed
    // output, which is answered with 1.
    count_ = 0;
    if (target() == nullptr) {
        return 0;
    }
    const std::int16_t answer = target()->outputPolyPolygon(
        kPolyPolygonStyle, static_cast<std::uint16_t>(outline.pointCounts.size()),
        outline.pointCounts.data(), outline.points.data(),
        (contextFlags_ & 1) != 0 ? pen_.data() : nullptr,
        (contextFlags_ & 2) != 0 ? brush_.data() : nullptr,
        (contextFlags_ & 4) != 0 ? drawMode_.data() : nullptr);
    return answer == 0 ? 1 : 0;
}
