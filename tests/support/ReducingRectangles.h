// Solid rectangles as the rectangle-reducing filter takes them: made from a short description
// (box, colour, ROP3 code, clip), recorded back into that description as they leave a chain,
// and painted on a small grid as a printer would, for comparing what went in with what came
// out.
#pragma once

#include "command/GBrush.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GGraphicBundle.h"
#include "command/GPageEnd.h"
#include "command/GPen.h"
#include "command/GPeripheral.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "filters/GReducingFilter.h"
#include "image/GRGBColor.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0;

enum class RectClip { None, Page, Box, Path };

struct SolidRect {
    GBox box;
    std::uint32_t colour = kRed;
    std::uint16_t rop = 0xF0;
    RectClip clip = RectClip::None;
    GBox clipBox{};
    bool outline = false;
};

inline GCommand* newRectangle(const SolidRect& r) {
    auto* bundle = new GGraphicBundle();
    bundle->setBrush(
        new GBrush(new GColorPaint(new GRGBColor(r.colour & 0xFF, (r.colour >> 8) & 0xFF,
                                                 (r.colour >> 16) & 0xFF, 255)),
                   0));
    bundle->setPen(r.outline ? new GPen() : new GNoPen());
    bundle->setRasterOperation(new GRasterOperation(r.rop, 0, 0));
    if (r.clip == RectClip::Page) {
        bundle->setClip(new GClipToPage());
    } else if (r.clip == RectClip::Box) {
        bundle->setClip(new GClipToSingleRectangle(r.clipBox, 0, 1, 0));
    } else if (r.clip == RectClip::Path) {
        bundle->setClip(new GClipToPath());
    }
    return new GRectangleGraphic(r.box, bundle, 0);
}

// What leaves the filter: each rectangle as it would be drawn, and a marker for other commands.
struct SeenRectangle {
    SolidRect rect;
    bool pageEnd = false;
    bool operator==(const SeenRectangle& o) const {
        return pageEnd == o.pageEnd &&
               (pageEnd ||
                (rect.box == o.rect.box && rect.colour == o.rect.colour && rect.rop == o.rect.rop));
    }
};

// For test messages.
inline void PrintTo(const SeenRectangle& seen, std::ostream* out) {
    if (seen.pageEnd) {
        *out << "page end";
        return;
    }
    const SolidRect& r = seen.rect;
    *out << "(" << r.box.left << "," << r.box.top << "," << r.box.right << "," << r.box.bottom
         << ") colour " << std::hex << r.colour << " rop " << r.rop << std::dec << " clip "
         << static_cast<int>(r.clip);
}

class RectangleRecorder : public GPeripheral {
public:
    std::vector<SeenRectangle> seen;
    RectangleRecorder* newSpecies() const override { return new RectangleRecorder; }
    RectangleRecorder* copy() const override { return new RectangleRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint16_t visitRectangleGraphic(GRectangleGraphic& rectangle) override {
        const GState* state = rectangle.state();
        SolidRect r;
        r.box = rectangle.boundingBox();
        const auto* brush = kindCast<GBrush>(state->findById(kBrushId));
        const auto* paint = static_cast<const GColorPaint*>(brush->paint());
        const GRGBColor rgb = paint->color()->rgb();
        r.colour = rgb.red() + rgb.green() * 0x100u + rgb.blue() * 0x10000u;
        r.rop = kindCast<GRasterOperation>(state->findById(kRasterOperationId))->rop();
        const MPersistent* clip = state->findById(kClipId);
        r.outline = state->findById(kPenId) == nullptr ||
                    state->findById(kPenId)->isA() != GNoPen::kClassId;
        if (clip == nullptr) {
            r.clip = RectClip::None;
        } else if (clip->isA() == GClipToPage::kClassId) {
            r.clip = RectClip::Page;
        } else if (clip->isA() == GClipToSingleRectangle::kClassId) {
            r.clip = RectClip::Box;
            r.clipBox = static_cast<const GClipToSingleRectangle*>(clip)->rectangle();
        } else {
            r.clip = RectClip::Path;
        }
        seen.push_back({r, false});
        return 0;
    }
    std::uint16_t visitPageEnd(GPageEnd& end) override {
        seen.push_back({{}, true});
        return GPeripheral::visitPageEnd(end);
    }
};

// A small grid painted as the printer paints rectangles: each raster operation bit by bit as
// the two-operand operation of its kind, clipped to the clip in force and the grid. The printer
// keeps a clip until another comes: a rectangle without one is clipped as the one before it
// (at first, to the page). The pixels are grid × grid, row by row, white at first.
class PrinterCanvas {
public:
    explicit PrinterCanvas(int grid)
        : grid_(grid), pixels(static_cast<std::size_t>(grid * grid), 0xFFFFFF) {}

    void paint(const SolidRect& r) {
        if (r.clip != RectClip::None) {
            clip_ = r.clip;
            clipBox_ = GReducingFilter::normalizeBox(r.clipBox);
        }
        GBox area = GReducingFilter::normalizeBox(r.box);
        if (clip_ == RectClip::Box) {
            area = GBox::intersection(area, clipBox_);
        }
        const unsigned table = static_cast<unsigned>(GReducingFilter::rasterKindOf(r.rop) - 1);
        for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, grid_); ++y) {
            for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, grid_); ++x) {
                std::uint32_t& pixel = pixels[static_cast<std::size_t>(y * grid_ + x)];
                std::uint32_t out = 0;
                for (int bit = 0; bit < 24; ++bit) {
                    const unsigned p = (r.colour >> bit) & 1u;
                    const unsigned d = (pixel >> bit) & 1u;
                    out |= ((table >> (p * 2 + d)) & 1u) << bit;
                }
                pixel = out;
            }
        }
    }

private:
    int grid_;
    RectClip clip_ = RectClip::Page;
    GBox clipBox_{};

public:
    std::vector<std::uint32_t> pixels;
};
