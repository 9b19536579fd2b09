/*
 * Keeps a table of dither thresholds, stored row after row, with the resolutions, selectors and id
 * by which findDitherMatrix chooses among stored matrices. Thresholds can be read singly, as a
 * rotated row, or by a walk that startWalk sets up and nextThreshold advances round one row. The
 * walk position is part of the object, so two walks over the same matrix disturb each other.
 * Saving and restoring run the base class first and share one template each for files and streams.
 */
#include "raster/pipeline/GDitherMatrix.h"

#include <algorithm>

#include "foundation/MPersistentIterator.h"
#include "image/StoredValues.h"
#include "image/ThresholdTable.h"

// One resolution serves both axes; the zero selectors and id agree with whatever findDitherMatrix
// is asked for when it is not in exact mode.
GDitherMatrix::GDitherMatrix(std::uint8_t width, std::uint8_t height, const std::uint8_t* cells,
                             std::uint16_t resolution, std::int32_t objectId)
    : GDitherMatrix(width, height, cells, resolution, resolution, 0, 0, 0, objectId) {}

GDitherMatrix::GDitherMatrix(std::uint8_t width, std::uint8_t height, const std::uint8_t* cells,
                             std::uint16_t xResolution, std::uint16_t yResolution,
                             std::uint8_t firstSelector, std::uint8_t secondSelector,
                             std::int16_t id, std::int32_t objectId)
    : MPersistent(objectId), width_(width), height_(height), xResolution_(xResolution),
      yResolution_(yResolution), firstSelector_(firstSelector), secondSelector_(secondSelector),
      id_(id) {
    // cells must hold width times height bytes, which are copied; null gives a table of zeros of
    // that size.
    if (cells != nullptr) {
        thresholds_.assign(cells, cells + std::size_t(width) * height);
    } else {
        thresholds_.assign(std::size_t(width) * height, 0);
    }
}

const GDitherMatrix& GDitherMatrix::sharedDefault() {
    // Built on the first call and shared by all callers, hence const.
    static const GDitherMatrix matrix(16, 16, kThresholdTable16.data(), 600);
    return matrix;
}

std::uint32_t GDitherMatrix::binaryStoreSize() const {
    // The 20 bytes are 4 for the version, 4 for width and height and 12 for the six 16-bit values
    // after the cells. A 16 x 16 matrix thus adds 276 to the base size.
    return MPersistent::binaryStoreSize() + 20 + std::uint32_t(width_) * height_;
}

template <class In> bool GDitherMatrix::restoreValues(In& in) {
    std::uint32_t version = 0;
    if (!readValue(in, version)) {
        return false;
    }
    // Version 0 carries no further values, so the present ones stay.
    if (version == 0) {
        return true;
    }
    std::uint16_t width = 0, height = 0;
    if (!readValues(in, width, height)) {
        return false;
    }
    // Sizes are stored in 16 bits, but rows and columns are addressed elsewhere in 8, so a larger
    // size is refused before memory is taken for it.
    if (width < 1 || width > 255 || height < 1 || height > 255) {
        in.setFailed();
        return false;
    }
    // The cells, like the other values, are read into locals and assigned at the end, so a failed
    // read leaves this class's members as they were.
    std::vector<std::uint8_t> thresholds(std::size_t(width) * height);
    for (std::uint8_t& cell : thresholds) {
        if (!readValue(in, cell)) {
            return false;
        }
    }
    std::uint16_t xResolution = 0;
    if (!readValue(in, xResolution)) {
        return false;
    }
    // Older versions lack some values: version 1 ends after the x resolution, which then serves
    // for y as well, and version 2 adds the flag. What is not stored keeps its present value.
    std::uint16_t flag = flag_, yResolution = xResolution;
    std::uint16_t firstSelector = firstSelector_, secondSelector = secondSelector_;
    std::int16_t id = id_;
    if (version >= 2 && !readValue(in, flag)) {
        return false;
    }
    if (version >= 3 && !readValues(in, yResolution, firstSelector, secondSelector, id)) {
        return false;
    }
    width_ = width;
    height_ = height;
    thresholds_ = std::move(thresholds);
    xResolution_ = xResolution;
    yResolution_ = yResolution;
    flag_ = flag;
    firstSelector_ = firstSelector;
    secondSelector_ = secondSelector;
    id_ = id;
    return true;
}

template <class Out> void GDitherMatrix::saveValues(Out& out) const {
    // The order must stay that in which restoreValues reads version 3.
    writeValues(out, version(), width_, height_);
    for (std::uint8_t cell : thresholds_) {
        writeValue(out, cell);
    }
    writeValues(out, xResolution_, flag_, yResolution_, firstSelector_, secondSelector_, id_);
}

bool GDitherMatrix::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreValues(file);
}

bool GDitherMatrix::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreValues(stream);
}

void GDitherMatrix::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveValues(file);
}

void GDitherMatrix::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveValues(stream);
}

bool GDitherMatrix::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDitherMatrix::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    // The cast gives null for another class. Type and object id must agree along with the values,
    // while the walk position is left out.
    const auto* matrix = dynamic_cast<const GDitherMatrix*>(&other);
    return matrix != nullptr && other.isA() == isA() && other.objectId() == objectId() &&
           matrix->width_ == width_ && matrix->height_ == height_ &&
           matrix->xResolution_ == xResolution_ && matrix->yResolution_ == yResolution_ &&
           matrix->firstSelector_ == firstSelector_ && matrix->secondSelector_ == secondSelector_ &&
           matrix->id_ == id_ && matrix->flag_ == flag_ && matrix->thresholds_ == thresholds_;
}

std::uint8_t GDitherMatrix::threshold(std::uint16_t row, std::uint16_t column) const {
    // Row 2, column 3 of a matrix 16 wide is cell 35; a position outside the matrix reads as 0.
    return row < height_ && column < width_ ? thresholds_[std::size_t(row) * width_ + column] : 0;
}

void GDitherMatrix::setThreshold(std::uint16_t row, std::uint16_t column, std::uint8_t value) {
    if (row < height_ && column < width_) {
        thresholds_[std::size_t(row) * width_ + column] = value;
    }
}

void GDitherMatrix::copyThresholds(std::uint8_t* destination, std::uint8_t w,
                                   std::uint8_t h) const {
    const std::size_t wanted = std::size_t(w) * h;
    // A request for more cells than are held is filled up with zeros: 8 x 8 from a 4 x 4 matrix
    // gives its 16 cells and then 48 zeros. destination must have room for w times h bytes.
    const std::size_t copied = std::min(wanted, thresholds_.size());
    std::copy_n(thresholds_.begin(), copied, destination);
    std::fill(destination + copied, destination + wanted, std::uint8_t{0});
}

void GDitherMatrix::copyRow(std::uint8_t* destination, std::uint8_t column,
                            std::uint8_t row) const {
    if (row >= height_ || column >= width_) {
        std::fill_n(destination, width_, std::uint8_t{0});
        return;
    }
    // The row is rotated to begin at column: with width 4 and column 1 the cells come out as 1, 2,
    // 3, 0. destination receives width_ bytes in every case.
    const auto start = thresholds_.begin() + std::ptrdiff_t(row) * width_;
    destination = std::copy(start + column, start + width_, destination);
    std::copy(start, start + column, destination);
}

void GDitherMatrix::startWalk(std::uint8_t column, std::uint8_t row) {
    // Must run before nextThreshold, and again after a restore has changed the size, since the
    // last column and the row start are kept from here.
    lastColumn_ = static_cast<std::uint8_t>(width_ - 1);
    column_ = column;
    rowStart_ = std::uint32_t(row) * width_;
    position_ = rowStart_ + column;
}

std::uint8_t GDitherMatrix::nextThreshold() {
    // A walk begun past the table answers 0 and does not move.
    if (position_ >= thresholds_.size()) {
        return 0;
    }
    const std::uint8_t value = thresholds_[position_];
    // After the last column the walk returns to the start of the same row: from column 2 of 4 it
    // reads 2, 3, 0, 1, 2.
    if (column_ >= lastColumn_) {
        column_ = 0;
        position_ = rowStart_;
    } else {
        ++column_;
        ++position_;
    }
    return value;
}

namespace {
bool agrees(std::uint16_t asked, std::uint16_t own) {
    // Zero on either side is a wildcard.
    return asked == own || asked == 0 || own == 0;
}
} // namespace

GDitherMatrix* findDitherMatrix(std::uint16_t xResolution, std::uint16_t yResolution,
                                std::uint8_t firstSelector, std::uint8_t secondSelector,
                                std::int16_t id, MPersistentIterator& iterator, bool exact) {
    // The search goes on from where the iterator stands, so calling again with the same iterator
    // finds the next match. Resolutions have no wildcard and must be equal.
    while (iterator.advance()) {
        auto* matrix = kindCast<GDitherMatrix>(iterator.current());
        if (matrix == nullptr || matrix->xResolution() != xResolution ||
            matrix->yResolution() != yResolution ||
            !agrees(firstSelector, matrix->firstSelector()) ||
            !agrees(secondSelector, matrix->secondSelector())) {
            continue;
        }
        // In exact mode the id asked for is ignored and the matrix must carry kExactId itself.
        // Otherwise ids are compared as unsigned values, which keeps negative ones distinct.
        const bool idMatches = exact ? matrix->id() == GDitherMatrix::kExactId
                                     : agrees(std::uint16_t(id), std::uint16_t(matrix->id()));
        if (idMatches) {
            return matrix;
        }
    }
    return nullptr;
}
