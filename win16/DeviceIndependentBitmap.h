// A device-independent bitmap as the graphics interface hands it to the driver: the info
// block (BITMAPINFOHEADER, then the colour table of RGBQUAD entries or, for BI_BITFIELDS, the
// red, green and blue masks) and the rows of pixels, each with the byte size the caller gave.
// Every field is read byte by byte from inside the info block; the bitmaps made over the rows
// never reach past the bytes supplied.
#pragma once

#include "image/GBitmap.h"
#include "image/GPaletteTable.h"
#include "image/GrayConversion.h"

#include <cstdint>

// Where a transfer of a device-independent bitmap takes its pixels from and puts them.
struct DibPlacement {
    // Over the caller's rows; null when they cannot be had.
    GBitmap bitmap;
    // In the bitmap's rows counted from the top, cut to its bounds.
    GBox source{};
    // Normalised; never cut to the source.
    GBox destination{};
};

// (left, top) to (right, bottom) with left <= right and top <= bottom.
GBox normalisedBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
bool isEmptyBox(const GBox& box);

class DeviceIndependentBitmap {
public:
    // biCompression values.
    static constexpr std::uint32_t kRgb = 0;
    static constexpr std::uint32_t kRle8 = 1;
    static constexpr std::uint32_t kRle4 = 2;
    static constexpr std::uint32_t kBitFields = 3;
    // The fields read end with biClrUsed.
    static constexpr std::uint32_t kHeaderSize = 40;
    // Header fields after biSize (at 0).
    static constexpr std::uint32_t kWidthField = 4;
    static constexpr std::uint32_t kHeightField = 8;
    static constexpr std::uint32_t kPlanesField = 12;
    static constexpr std::uint32_t kBitCountField = 14;
    static constexpr std::uint32_t kCompressionField = 16;
    static constexpr std::uint32_t kSizeImageField = 20;
    static constexpr std::uint32_t kClrUsedField = 32;
    // Bytes of an RGBQUAD of the colour table.
    static constexpr std::uint32_t kQuadSize = 4;

    // Reads the header of the info block (infoSize readable bytes, null for none).
    DeviceIndependentBitmap(const std::uint8_t* info, std::uint32_t infoSize);

    // The header lies inside the block, its compression and bit count are ones the driver
    // reads, its colour table lies inside the block and holds at most 1 << biBitCount
    // entries, the width is positive, the height neither 0 nor INT_MIN, both fit 16-bit
    // coordinates, and the image size fits 32 bits.
    bool isSupported() const { return supported_; }

    std::int32_t width() const { return width_; }
    // biHeight as given: negative for top-down rows.
    std::int32_t height() const { return height_; }
    std::int32_t rows() const { return height_ < 0 ? -height_ : height_; }
    bool isTopDown() const { return height_ < 0; }
    std::uint16_t planes() const { return planes_; }
    std::uint16_t bitCount() const { return bitCount_; }
    std::uint32_t compression() const { return compression_; }
    bool isRunLength() const { return compression_ == kRle8 || compression_ == kRle4; }
    // Bytes of one row, padded to a multiple of 4.
    std::uint32_t rowBytes() const { return rowBytes_; }
    // Bytes of `rows` uncompressed rows (rowBytes x rows; the whole image with -1).
    std::uint32_t imageSize(std::int32_t rows = -1) const;
    // Where the pixel rows of a packed bitmap start: after the header and the colour table.
    std::uint32_t tableEnd() const { return tableEnd_; }

    // The colour table as a palette for 8 bits per pixel or fewer (red from byte 2 of each
    // RGBQUAD), new; null for deeper bitmaps.
    GPaletteTable* newPalette() const;

    // A bitmap over the caller's rows (not owned, not copied): `rows` rows of the given order,
    // mirrored or not, with the palette, the masks of a 16- or 32-bit BI_BITFIELDS bitmap and
    // the gray routine (none with null). Its byte size is at most bitsSize. Run-length data
    // is decoded from at most bitsSize bytes (biSizeImage when that is smaller and not 0);
    // uncompressed rows that bitsSize cannot hold give an empty bitmap.
    GBitmap bitmapOver(const std::uint8_t* bits, std::uint32_t bitsSize, std::int32_t rows,
                       std::uint16_t bottomUp, std::uint16_t mirrored,
                       GGrayConverter grayConverter) const;

    // A transfer of `rows` rows from the source box (y counted from the bottom row, sizes of
    // either sign) to the destination box (as given: a negative height turns the rows over, a
    // negative width mirrors them). A top-down bitmap turns its rows over as well, so both
    // together leave them as they are.
    DibPlacement place(const std::uint8_t* bits, std::uint32_t bitsSize, std::int32_t rows,
                       const GBox& destination, const GBox& source,
                       GGrayConverter grayConverter) const;

private:
    bool masksGiven() const {
        return compression_ == kBitFields && (bitCount_ == 16 || bitCount_ == 32);
    }

    const std::uint8_t* info_ = nullptr;
    bool supported_ = false;
    std::uint32_t headerSize_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::uint16_t planes_ = 0;
    std::uint16_t bitCount_ = 0;
    std::uint32_t compression_ = 0;
    std::uint32_t sizeImage_ = 0;
    std::uint32_t colourEntries_ = 0;
    std::uint32_t tableEnd_ = 0;
    std::uint32_t rowBytes_ = 0;
};
