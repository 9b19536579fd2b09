// Assembles and owns a row pipeline for one image: from a description of the source
// rectangle, the destination box, an optional clipping region, the read kind, the dither mode
// and the caller's final stage, or from a list of stages. Stages that cannot start are left
// out of the chain. The processor answers for the top stage of its chain, and deletes every
// stage, the final one included, top first.
//
// Dither modes: 0 scales only where the source has more pixels than the effective box (or
// scaling is forced); 1 scales, clips and dithers; 2 does as 1 where the effective box at one
// bit per pixel holds fewer bits than the source, else passes the rows as read.
#pragma once

#include <cstdint>

#include "image/GBitmap.h"
#include "image/GrayConversion.h"
#include "raster/pipeline/GBitmapStrategy.h"

class GClippingRegion;
class GDitherMatrix;

class GBitmapProcessor : public GBitmapStrategy {
public:
    // The final stage is adopted. The destination box becomes the effective one (the box cut
    // by the region's bounds) when a clip stage is made. An empty destination box or source
    // rectangle within the bitmap gives a processor that delivers no rows.
    GBitmapProcessor(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     GBox* destination, const GClippingRegion* region, GBitmap bitmap,
                     std::uint16_t readKind, std::uint16_t ditherMode, const GDitherMatrix* matrix,
                     GBitmapStrategy* finalStage, std::uint16_t forceScale,
                     GGrayConverter grayConverter);
    // All stages adopted; null middle stages are omitted. The bottom stage is not started.
    GBitmapProcessor(GBitmapStrategy* bottom, GBitmapStrategy* middle1, GBitmapStrategy* middle2,
                     GBitmapStrategy* middle3, GBitmapStrategy* middle4, GBitmapStrategy* top);
    ~GBitmapProcessor() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;

private:
    // Links the stage on top of the chain when it starts, else deletes it.
    void link(GBitmapStrategy* stage);
};
