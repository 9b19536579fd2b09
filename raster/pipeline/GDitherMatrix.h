// A threshold matrix for ordered dithering, tiled over the page, found by resolution among the
// printer's matrices. Threshold of column c in row r at r * width + c. Selectors and id are
// lookup keys where 0 matches anything; id -1 marks matrices for exact lookup.
//
// Stored form: the root part, version 3 (4 bytes), width, height (2 each), the width x height
// thresholds in row order, xResolution, flag, yResolution, firstSelector, secondSelector, id
// (2 each). Version 1 ends after xResolution (yResolution becomes the same), version 2 after
// the flag. A width or height outside 1 ... 255 is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/MPersistent.h"

class MPersistentIterator;

class GDitherMatrix : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 774;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GDitherMatrix";
    static constexpr std::int16_t kExactId = -1;

    GDitherMatrix() = default;
    // x and y resolution both resolution; selectors, id and flag 0.
    GDitherMatrix(std::uint8_t width, std::uint8_t height, const std::uint8_t* cells,
                  std::uint16_t resolution, std::int32_t objectId = 0);
    GDitherMatrix(std::uint8_t width, std::uint8_t height, const std::uint8_t* cells,
                  std::uint16_t xResolution, std::uint16_t yResolution, std::uint8_t firstSelector,
                  std::uint8_t secondSelector, std::int16_t id, std::int32_t objectId);
    GDitherMatrix(const GDitherMatrix&) = default;
    GDitherMatrix& operator=(const GDitherMatrix&) = default;

    // The 16 x 16 matrix for 600 dpi made from the shared threshold table, for dithering
    // where the printer has no matrix of its own.
    static const GDitherMatrix& sharedDefault();

    static std::uint32_t version() { return 3; }
    GDitherMatrix* newSpecies() const override { return new GDitherMatrix(); }
    GDitherMatrix* copy() const override { return new GDitherMatrix(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class and object id, and equal fields and thresholds.
    bool isEqualTo(const MPersistent& other) const override;

    std::uint8_t width() const { return static_cast<std::uint8_t>(width_); }
    std::uint8_t height() const { return static_cast<std::uint8_t>(height_); }
    std::uint8_t firstSelector() const { return static_cast<std::uint8_t>(firstSelector_); }
    std::uint8_t secondSelector() const { return static_cast<std::uint8_t>(secondSelector_); }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::int16_t id() const { return id_; }
    std::uint16_t flag() const { return flag_; }
    void setFlag(std::uint16_t flag) { flag_ = flag; }

    // 0 outside the matrix.
    std::uint8_t threshold(std::uint16_t row, std::uint16_t column) const;
    // Ignored outside the matrix.
    void setThreshold(std::uint16_t row, std::uint16_t column, std::uint8_t value);
    // The first w x h thresholds in row order; what lies beyond the matrix reads as 0.
    void copyThresholds(std::uint8_t* destination, std::uint8_t w, std::uint8_t h) const;
    // width bytes: the row from the column to its end, then from its start up to the column.
    // A row or column outside the matrix gives zeros.
    void copyRow(std::uint8_t* destination, std::uint8_t column, std::uint8_t row) const;
    // A walker over one row, wrapping from the last column to the first.
    void startWalk(std::uint8_t column, std::uint8_t row);
    std::uint8_t nextThreshold();

private:
    template <class In> bool restoreValues(In& in);
    template <class Out> void saveValues(Out& out) const;

    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::vector<std::uint8_t> thresholds_;
    std::uint16_t xResolution_ = 0;
    std::uint16_t yResolution_ = 0;
    std::uint8_t lastColumn_ = 0;
    std::uint8_t column_ = 0;
    // Offsets into thresholds_ of the walked row's start and of the current threshold.
    std::uint32_t rowStart_ = 0;
    std::uint32_t position_ = 0;
    std::uint16_t firstSelector_ = 0;
    std::uint16_t secondSelector_ = 0;
    std::int16_t id_ = 0;
    std::uint16_t flag_ = 0;
};

// The first matrix after the iterator's position with both resolutions, selectors that agree
// (equal, or either 0) and, in exact mode, id -1; otherwise ids that agree. Members that are
// not dither matrices are passed over. Null when none matches.
GDitherMatrix* findDitherMatrix(std::uint16_t xResolution, std::uint16_t yResolution,
                                std::uint8_t firstSelector, std::uint8_t secondSelector,
                                std::int16_t id, MPersistentIterator& iterator, bool exact);
