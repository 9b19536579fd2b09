// Collects the scan-line spans that the graphics interface sends with OUTPUT and, when the
// table is full or the scan run ends, traces their outlines into polygons that go to the
// target's OUTPUT as one alternate-fill poly-polygon.
//
// A span covers the dots from its left end to its right end, both included, on its row; the
// traced outlines run along the dot boundaries (x from left to right end + 1, y from row to
// row + 1), so that the polygons under alternate fill cover exactly the spans.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "driver/GOSICacheManager.h"

class GScanLineCacheManager : public GOSICacheManager {
public:
    static constexpr std::uint16_t kTableSize = 2730;
    static constexpr std::uint16_t kPolyPolygonStyle = 0x4016;
    static constexpr std::size_t kPenSize = 12;
    static constexpr std::size_t kBrushSize = 12;
    static constexpr std::size_t kDrawModeSize = 32;

    struct Span {
        std::int16_t y = 0;
        std::int16_t x1 = 0;
        std::int16_t x2 = 0;
        std::uint8_t down = 0;
        std::uint8_t up = 0;
    };

    // The polygons of a trace: each polygon's point count, and the points of all.
    struct Outline {
        std::vector<std::uint32_t> pointCounts;
        std::vector<GPoint> points;
    };

    // Each context block may be null.
    GScanLineCacheManager(const std::uint8_t* pen, const std::uint8_t* brush,
                          const std::uint8_t* drawMode);

    // Traces the spans and hands the polygons to the target's OUTPUT; 1 when OUTPUT answered
    // 0, else 0. Without spans: 0.
    std::uint16_t flush() override;
    bool accepts(std::uint16_t kind) const override { return kind == kScanLineKind; }
    bool hasData() const override { return count_ != 0; }
    // Copies the 12-, 12- and 32-byte blocks that are given.
    virtual void setDrawingContext(const std::uint8_t* pen, const std::uint8_t* brush,
                                   const std::uint8_t* drawMode);
    // The first point's y is the row; each further point is one span (x the left end, y the
    // right end). A full table flushes; a flush status drops the rest of the call. Answers 0.
    virtual std::uint16_t addScanLines(std::uint16_t count, const GPoint* points);

    std::uint16_t count() const { return count_; }

    // The outlines of the spans, in reverse order of discovery, each polygon's points in
    // reverse order of recording, with the middle points of vertical runs dropped. The marks
    // of the spans are used up.
    static Outline trace(Span* spans, std::uint16_t count);

private:
    std::array<Span, kTableSize> spans_{};
    std::uint16_t count_ = 0;
    std::uint16_t contextFlags_ = 0;
    std::array<std::uint8_t, kPenSize> pen_{};
    std::array<std::uint8_t, kBrushSize> brush_{};
    std::array<std::uint8_t, kDrawModeSize> drawMode_{};
};
