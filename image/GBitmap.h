// The one bitmap type of the driver: a small persistent handle onto a shared, counted body
// (GBitmapImp). Copying a handle shares the body, so a bitmap can sit in several stored
// commands without copying its bits. The queries are answered by the body; an empty handle
// answers 0 and null.
//
// Stored form, version 1: the root part, the version, then the body through the recursive
// store (written once per store operation however many handles share it; the nil object for
// an empty handle).
#pragma once

#include <cstdint>

#include "foundation/GBox.h"
#include "foundation/MPersistent.h"
#include "image/GBitmapImp.h"
#include "image/GPaletteTable.h"
#include "image/GrayConversion.h"

class GBitmap : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 551;
    static constexpr const char* kClassName = "GBitmap";

    // Read kinds of readRow: 0, 1 and 4 deliver colour sources as gray bytes, 2 delivers
    // colour triples blue first, 3 red first.
    static constexpr std::uint16_t kReadGray = 0;
    static constexpr std::uint16_t kReadBlueFirst = 2;
    static constexpr std::uint16_t kReadRedFirst = 3;

    // An empty handle.
    GBitmap();
    // A handle on a new body made from the format (see GBitmapImp); an empty handle when the
    // body cannot be made. Bits handed over with ownsBits 1 must come from
    // allocateBitmapMemory; the palette is adopted.
    GBitmap(std::uint16_t ownsBits, std::uint8_t* bits, std::uint32_t byteSize,
            std::uint8_t scanlineAlignment, GBox bounds, std::uint8_t bitsPerPixel,
            std::uint8_t planes, std::uint16_t rgbOrder, std::uint16_t compression,
            GPaletteTable* palette, std::uint16_t bottomUp, std::uint16_t mirrored,
            std::uint16_t masksGiven, std::uint32_t redMask, std::uint32_t greenMask,
            std::uint32_t blueMask, std::uint16_t segmentStep, std::uint16_t scansPerSegment,
            std::uint16_t fillBytes);
    // Share the other's body.
    GBitmap(const GBitmap& other);
    GBitmap& operator=(const GBitmap& other);
    ~GBitmap() override;

    GBitmap* newSpecies() const override;
    GBitmap* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object, or the same class and the same body (or both none) or equal bodies.
    bool isEqualTo(const MPersistent& other) const override;

    bool isNull() const { return imp_ == nullptr; }
    // The body, null for an empty handle.
    const GBitmapImp* imp() const { return imp_; }

    GBox bounds() const;
    std::uint32_t byteSize() const;
    // The depth in which rows are delivered (GBitmapImp::effectiveDepth).
    std::uint16_t bitsPerPixel() const;
    // Bytes that readRow delivers at most for pixels x1 .. x2 - 1: ((x2 - x1) * depth + 7) / 8,
    // kept to 16 bits; 0 when x2 is not beyond x1.
    std::uint16_t rowBytes(std::int16_t x1, std::int16_t x2) const;
    std::uint16_t compression() const;
    bool isCompressed() const { return compression() != 0; }
    GPaletteTable* palette() const;
    // Deletes the old palette and adopts the new one.
    void setPalette(GPaletteTable* palette);
    std::uint32_t redMask() const;
    std::uint32_t greenMask() const;
    std::uint32_t blueMask() const;
    std::uint16_t masksGiven() const;
    const std::uint8_t* bits() const;
    std::uint8_t scanlineAlignment() const;
    std::uint16_t scansPerSegment() const;
    std::uint16_t fillBytes() const;
    std::uint16_t segmentStep() const;
    bool isSegmented() const { return segmentStep() != 0; }
    bool isBottomUp() const;
    bool isMirrored() const;
    // byteSize, doubled while compressed; computed once and kept.
    std::uint32_t dataSize() const;
    // Bits borrowed from the caller are copied into memory the body owns (null bits when that
    // memory cannot be had), so the caller's memory may go.
    void ownBits();
    void setGrayConverter(GGrayConverter converter);

    // Delivers pixels x1 .. x2 - 1 of a row (row 0 the top row: bottom-up storage is turned
    // here) at the start of the buffer, which holds at least rowBytes(x1, x2) bytes: packed
    // indices for depths below 24, colour triples or gray bytes for depth 24 (read kinds
    // above). Answers the bytes delivered. Pixels outside the stored data are 0; a range
    // before the row, empty, or wider than 65535 bytes delivers nothing and answers 0.
    std::uint16_t readRow(std::uint8_t* buffer, std::int16_t x1, std::int16_t x2, std::int16_t row,
                          std::uint16_t readKind) const;
    // Where the bytes that readRow delivers for pixels x1 .. x2 - 1 of a row lie in the bits,
    // when it delivers them as stored there (indices of one plane, not mirrored, starting on a
    // byte, inside the data); else null. Valid while the bits are.
    const std::uint8_t* storedRow(std::int16_t x1, std::int16_t x2, std::int16_t row) const;
    // A copy of this bitmap with fewer bits per pixel where that can be had: an 8-bit bitmap
    // of at most 256 colours from a colour bitmap of at most 32767 pixels, and a 1-bit bitmap
    // from an 8-bit one with fewer than three palette entries; else a copy of the handle.
    GBitmap reduceColorDepth() const;

private:
    // Where pixels x1 .. x2 - 1 of a row lie in the bits (plane 0): the row's first byte, the
    // pixels' first byte within the row, their span and the bit at which they start.
    struct RowPlace {
        std::int64_t rowStart = 0;
        std::int64_t first = 0;
        std::size_t span = 0;
        unsigned subByte = 0;
    };
    RowPlace placeOf(std::int16_t x1, std::int16_t x2, std::int16_t row) const;
    // The pixels' first byte in the bits when readRow copies them from there; else null.
    const std::uint8_t* straightSource(const RowPlace& place) const;

    void releaseBody();
    template <class In> bool restoreHandle(In& in);
    template <class Out> void saveHandle(Out& out) const;

    GBitmapImp* imp_ = nullptr;
};
