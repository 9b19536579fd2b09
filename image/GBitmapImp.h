// The shared, counted body of a bitmap: the pixel data with its format, layout and palette.
// It takes device-independent and device bitmap formats as they arrive (1 to 32 bits per
// pixel, three-plane layouts, bottom-up or top-down rows, flat or segmented rows) and decodes
// 4- and 8-bit run-length data once, at construction. Handles (GBitmap) share it; refCount
// counts them.
//
// Stored form, version 2: the root part, the version, ownsBits, byteSize, the bounds, depth,
// planes, rgbOrder, compression, bottomUp, alignment, the three segment values, cachedSize,
// cachedSizeValid, paddedRowBytes, rowBytes, masksGiven, each colour mask with its shift and
// bit count, the palette through the recursive store, mirrored, then byteSize bytes of pixel
// data when there are any.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/GBox.h"
#include "foundation/MPersistent.h"
#include "image/GPaletteTable.h"
#include "image/GrayConversion.h"

// One colour component of a 16- or 32-bit pixel: (pixel AND mask) >> shift, `bits` wide.
struct GColorMask {
    std::uint32_t mask = 0;
    std::uint8_t bits = 0;
    std::uint8_t shift = 0;

    bool operator==(const GColorMask&) const = default;
};

class GBitmapImp : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 552;
    static constexpr const char* kClassName = "GBitmapImp";

    static std::uint32_t version() { return 2; }

    // No bits, no palette, no converter; ownsBits 1, refCount 1.
    GBitmapImp();
    // The format constructor of GBitmap: adopts the palette; decodes run-length data.
    GBitmapImp(std::uint16_t ownsBits, std::uint8_t* bits, std::uint32_t byteSize,
               std::uint8_t scanlineAlignment, GBox bounds, std::uint8_t bitsPerPixel,
               std::uint8_t planes, std::uint16_t rgbOrder, std::uint16_t compression,
               GPaletteTable* palette, std::uint16_t bottomUp, std::uint16_t mirrored,
               std::uint16_t masksGiven, std::uint32_t redMask, std::uint32_t greenMask,
               std::uint32_t blueMask, std::uint16_t segmentStep, std::uint16_t scansPerSegment,
               std::uint16_t fillBytes);
    // A deep copy: bits of its own, a copy of the palette, refCount 1.
    GBitmapImp(const GBitmapImp& other);
    // Frees its own bits and palette and takes a deep copy of the other; the count of the
    // handles sharing this body stays.
    GBitmapImp& operator=(const GBitmapImp& other);
    ~GBitmapImp() override;

    GBitmapImp* newSpecies() const override;
    GBitmapImp* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A body that cannot be right (depth, planes, alignment, compression, row sizes that do
    // not follow from the bounds, pixel data past the end of the input) fails the input.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // ((width * bitsPerPixel + 7) / 8) in 32 bits, kept to 16; padded up to the alignment.
    static std::uint16_t computeRowBytes(std::int32_t width, std::uint8_t bitsPerPixel);
    static std::uint16_t padRowBytes(std::uint16_t rowBytes, std::uint8_t alignment);
    // The depth rows are delivered in: 1 x 3 -> 4, 8 x 3, 16 and 32 -> 24, others as stored.
    static std::uint16_t effectiveDepth(std::uint8_t bitsPerPixel, std::uint8_t planes) {
        if (bitsPerPixel == 16 || bitsPerPixel == 32) {
            return 24;
        }
        if (planes == 3 && (bitsPerPixel == 1 || bitsPerPixel == 8)) {
            return bitsPerPixel == 1 ? 4 : 24;
        }
        return static_cast<std::uint16_t>(bitsPerPixel * planes);
    }

    std::uint16_t ownsBits() const { return ownsBits_; }
    std::uint32_t byteSize() const { return byteSize_; }
    const GBox& bounds() const { return bounds_; }
    std::uint8_t bitsPerPixel() const { return bitsPerPixel_; }
    std::uint8_t planes() const { return planes_; }
    std::uint16_t compression() const { return compression_; }
    std::uint16_t rgbOrder() const { return rgbOrder_; }
    std::uint16_t bottomUp() const { return bottomUp_; }
    const std::uint8_t* bits() const { return bits_; }
    std::uint8_t scanlineAlignment() const { return scanlineAlignment_; }
    GPaletteTable* palette() const { return palette_; }
    std::uint32_t refCount() const { return refCount_; }
    std::uint16_t scansPerSegment() const { return scansPerSegment_; }
    std::uint16_t fillBytes() const { return fillBytes_; }
    std::uint16_t segmentStep() const { return segmentStep_; }
    std::uint32_t cachedSize() const { return cachedSize_; }
    std::uint16_t cachedSizeValid() const { return cachedSizeValid_; }
    std::uint16_t rowBytes() const { return rowBytes_; }
    std::uint16_t paddedRowBytes() const { return paddedRowBytes_; }
    std::uint16_t masksGiven() const { return masksGiven_; }
    const GColorMask& redMask() const { return red_; }
    const GColorMask& greenMask() const { return green_; }
    const GColorMask& blueMask() const { return blue_; }
    std::uint16_t mirrored() const { return mirrored_; }
    GGrayConverter grayConverter() const { return grayConverter_; }

private:
    friend class GBitmap;

    void setComponentMasks(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
    void decodeRunLengthBits();
    // Copies borrowed bits into memory of its own (null bits when there is none to be had).
    void ownBits();
    // Takes over a new block of pixel data, freeing the old one when it was owned.
    void replaceBits(std::uint8_t* bits, std::uint32_t byteSize);
    void copyFrom(const GBitmapImp& other);
    void release();
    template <class In> bool restoreBody(In& in);
    template <class Out> void saveBody(Out& out) const;

    std::uint16_t ownsBits_ = 1;
    std::uint32_t byteSize_ = 0;
    GBox bounds_{};
    std::uint8_t bitsPerPixel_ = 0;
    std::uint8_t planes_ = 0;
    std::uint16_t compression_ = 0;
    std::uint16_t rgbOrder_ = 0;
    std::uint16_t bottomUp_ = 0;
    std::uint8_t* bits_ = nullptr;
    std::uint8_t scanlineAlignment_ = 0;
    GPaletteTable* palette_ = nullptr;
    // Handles sharing the body; wider than the original 16 bits so that it cannot wrap.
    std::uint32_t refCount_ = 1;
    std::uint16_t scansPerSegment_ = 0;
    std::uint16_t fillBytes_ = 0;
    std::uint16_t segmentStep_ = 0;
    std::uint32_t cachedSize_ = 0;
    std::uint16_t cachedSizeValid_ = 0;
    std::uint16_t rowBytes_ = 0;
    std::uint16_t paddedRowBytes_ = 0;
    std::uint16_t masksGiven_ = 0;
    GColorMask red_;
    GColorMask green_;
    GColorMask blue_;
    std::uint16_t mirrored_ = 0;
    GGrayConverter grayConverter_ = nullptr;

    // Kept between row reads: source bytes outside the data, and the row being mirrored.
    std::vector<std::uint8_t> sourceScratch_;
    std::vector<std::uint8_t> rowScratch_;
};
