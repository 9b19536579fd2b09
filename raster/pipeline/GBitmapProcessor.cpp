/*
 * Builds a chain of row stages from the bottom up and then serves as its top. Both constructors
 * put the bottom stage in next_ directly and pass the others to link, which starts each one
 * against the chain built so far, so the order of linking is the order in which rows are
 * processed. nextRow forwards to the current top stage, and the destructor walks down from there.
 */
#include "raster/pipeline/GBitmapProcessor.h"

#include "command/GClippingRegion.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GBitmapScale.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "raster/pipeline/GReplicationScale.h"

namespace {
bool isEmpty(const GBox& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

std::uint32_t area(const GBox& box) {
    return isEmpty(box) ? 0
                        : std::uint32_t(box.right - box.left) * std::uint32_t(box.bottom - box.top);
}
} // namespace

GBitmapProcessor::GBitmapProcessor(std::int16_t left, std::int16_t top, std::int16_t right,
                                   std::int16_t bottom, GBox* destination,
                                   const GClippingRegion* region, GBitmap bitmap,
                                   std::uint16_t readKind, std::uint16_t ditherMode,
                                   const GDitherMatrix* matrix, GBitmapStrategy* finalStage,
                                   std::uint16_t forceScale, GGrayConverter grayConverter) {
    bitmap.setGrayConverter(grayConverter);
    const GBox source{left, top, right, bottom};
    const GBox box = destination != nullptr ? *destination : GBox{};
    // A null destination counts as an empty box and ends here too. The adopted final stage must be
    // deleted, as it never joins the chain; next_ stays null, so nextRow delivers no row.
    if (isEmpty(box) || isEmpty(GBox::intersection(source, bitmap.bounds()))) {
        delete finalStage;
        ready_ = 1;
        return;
    }
    // This depth serves the size comparison of mode 2. For these read kinds a 24-bit source counts
    // as 8 bits, the size its gray rows have.
    std::uint32_t depth = bitmap.bitsPerPixel();
    if (readKind == 0 || readKind == 1 || readKind == GBitmapRead::kReadInverted) {
        depth = depth < 8 ? depth : 8;
    }
    next_ = new GBitmapRead(readKind, left, top, right, bottom, bitmap);

    // Without a region, or when the region reports no bounds, the whole box stays effective.
    GBox effective = box;
    GBox regionBox{};
    if (region != nullptr && region->bounds(regionBox)) {
        effective = GBox::intersection(box, regionBox);
    }
    const std::uint32_t srcW = std::uint32_t(right - left);
    const std::uint32_t srcH = std::uint32_t(bottom - top);
    const std::uint32_t srcArea = area(source);
    const std::uint32_t effArea = area(effective);
    const bool sameSize =
        std::uint32_t(box.right - box.left) == srcW && std::uint32_t(box.bottom - box.top) == srcH;
    const GPoint corner1{box.left, box.top};
    const GPoint corner2{box.right, box.bottom};

    GBitmapStrategy* scale = nullptr;
    GBitmapStrategy* clip = nullptr;
    GBitmapStrategy* dither = nullptr;
    // With an 8-bit source of 100 x 100 pixels, 80000 bits, an effective box of 200 x 100 dithers,
    // since 20000 is less. A 50 x 50 source also has 20000 bits, so its rows pass as read. The
    // products are 64-bit because an area can already fill 32 bits.
    const bool dithers = ditherMode == 1 || (ditherMode == 2 && std::uint64_t(effArea) <
                                                                    depth * std::uint64_t(srcArea));
    if (ditherMode == 0 && (srcArea > effArea || forceScale == 1)) {
        scale = sameSize && region == nullptr
                    ? static_cast<GBitmapStrategy*>(new GBitmapNoScale(corner1, corner2))
                    : new GReplicationScale(corner1, corner2);
        // destination cannot be null here, since a null one gave an empty box and returned above.
        if (region != nullptr) {
            clip = new GBitmapClip(region);
            *destination = effective;
        }
    } else if (dithers) {
        scale = sameSize ? static_cast<GBitmapStrategy*>(new GBitmapNoScale(corner1, corner2))
                         : new GReplicationScale(corner1, corner2);
        if (region != nullptr) {
            clip = new GBitmapClip(region);
            *destination = effective;
        }
        // Built after the box was cut, so the dither stage receives the effective box.
        dither = new GMonoOrderedDither(*destination, matrix, grayConverter);
    }
    for (GBitmapStrategy* stage : {scale, clip, dither, finalStage}) {
        link(stage);
    }
    ready_ = 1;
}

GBitmapProcessor::GBitmapProcessor(GBitmapStrategy* bottom, GBitmapStrategy* middle1,
                                   GBitmapStrategy* middle2, GBitmapStrategy* middle3,
                                   GBitmapStrategy* middle4, GBitmapStrategy* top) {
    next_ = bottom;
    // Any older link below the bottom stage is cut, so the destructor's walk ends there.
    if (bottom != nullptr) {
        bottom->setNext(nullptr);
    }
    for (GBitmapStrategy* stage : {middle1, middle2, middle3, middle4, top}) {
        link(stage);
    }
    ready_ = 1;
}

GBitmapProcessor::~GBitmapProcessor() {
    while (next_ != nullptr) {
        // The link must be read before the stage that holds it is deleted.
        GBitmapStrategy* below = next_->next();
        delete next_;
        next_ = below;
    }
}

void GBitmapProcessor::link(GBitmapStrategy* stage) {
    if (stage == nullptr) {
        return;
    }
    // The link comes before start because a stage may read depth, bounds and palette from below
    // while starting. If it fails, next_ is unchanged and the next stage is linked to the same one
    // below.
    stage->setNext(next_);
    if (stage->start() != 0) {
        next_ = stage;
    } else {
        delete stage;
    }
}

std::uint16_t GBitmapProcessor::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                        std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                        std::uint8_t& rowsPerUse) {
    return passRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
}
