// Ordered dithering of 1-, 4- and 8-bit rows to 1 bit: a pixel is white (1) when its gray
// level is at least the threshold of its place in the matrix tiled over the page, black (0)
// otherwise; bits go from the most significant, and a partial last byte has its unused bits
// 0. The matrix phase follows the source box, so neighbouring images tile alike. Without a
// matrix, or with an empty one, the shared 600-dpi matrix stands in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "raster/pipeline/GBitmapDither.h"

class GDitherMatrix;
class GPaletteTable;

class GMonoOrderedDither : public GBitmapDither {
public:
    // The matrix is not owned and must outlive the stage.
    GMonoOrderedDither(const GBox& destination, const GDitherMatrix* matrix,
                       GGrayConverter grayConverter);
    ~GMonoOrderedDither() override;

    std::uint16_t start() override;
    std::uint8_t bitsPerPixel() const override { return 1; }
    // Black at index 0, white at index 1.
    const GPaletteTable* palette() const override;

    std::uint16_t phaseX() const { return phaseX_; }
    std::uint16_t phaseY() const { return phaseY_; }
    const GDitherMatrix& matrix() const { return *matrix_; }

    // One row of width pixels of 8-bit gray against as many thresholds, packed as above: the
    // wide path, and the portable path that gives the same bits.
    static void ditherGrayRow(const std::uint8_t* gray, const std::uint8_t* thresholds,
                              std::uint32_t width, std::uint8_t* out);
    static void ditherGrayRowPortable(const std::uint8_t* gray, const std::uint8_t* thresholds,
                                      std::uint32_t width, std::uint8_t* out);

    // The same for 8-bit pixel values whose gray passes a threshold exactly when the value lies
    // in lower ... upper (the threshold folded through a gray map): white inside.
    static void ditherIndexRow(const std::uint8_t* index, const std::uint8_t* lower,
                               const std::uint8_t* upper, std::uint32_t width, std::uint8_t* out);
    static void ditherIndexRowPortable(const std::uint8_t* index, const std::uint8_t* lower,
                                       const std::uint8_t* upper, std::uint32_t width,
                                       std::uint8_t* out);

protected:
    bool buildTables(const GPaletteTable* palette) override;
    std::uint32_t rowBytesFor(std::uint32_t width) const override { return (width + 7) / 8; }
    void convertRow(const std::uint8_t* in, std::uint8_t* out, std::uint16_t rowIndex) override;

private:
    // Where in the tiles the output row's thresholds lie: the matrix row of the row index
    // tiled from phaseX.
    std::size_t tiledThresholds(std::uint16_t rowIndex);
    // Matrix row r from phaseX, repeated over the width at offset in the tiles (folded when
    // folded_ is set).
    void tileRow(std::uint16_t r, std::size_t offset);

    std::unique_ptr<GPaletteTable> outputPalette_;
    const GDitherMatrix* matrix_;
    std::uint16_t matrixWidth_;
    std::uint16_t matrixHeight_;
    std::uint16_t phaseX_ = 0;
    std::uint16_t phaseY_ = 0;
    GGrayConverter grayConverter_;
    ByteMap grayMap_{};
    bool identityMap_ = false;
    // For each threshold, the pixel values whose gray passes it, lowerIndex_ ... upperIndex_,
    // when these are intervals for every threshold (intervalMap_: monotone maps, for one).
    std::array<std::uint8_t, 256> lowerIndex_{};
    std::array<std::uint8_t, 256> upperIndex_{};
    bool intervalMap_ = false;
    // An 8-bit mapped source dithered by interval: tiles_ holds the lower ends of the folded
    // thresholds and upperTiles_ the upper ends, and no gray row is made.
    bool folded_ = false;
    std::vector<std::uint8_t> upperTiles_;
    // One matrix row, as copyRow gives it.
    std::vector<std::uint8_t> thresholdRow_;
    // The tiled rows of every matrix row when they fit in kTileLimit bytes (tiledRows_ set),
    // else the tiled row of tiledRow_.
    std::vector<std::uint8_t> tiles_;
    bool tiledRows_ = false;
    std::int32_t tiledRow_ = -1;
    // The gray levels of a row that goes through the map.
    std::vector<std::uint8_t> grayRow_;
};
