// One stage of a bitmap row pipeline. A consumer pulls rows from the top stage; each stage
// pulls its input from the stage below it (`next`), so a bitmap of any size passes with at most
// one row buffer per stage.
//
// Row contract of nextRow: the stage writes one row at the start of the buffer (first pixel in
// the most significant bits of the first byte) and never past the buffer's end. byteCount is
// the number of bytes delivered, 0 when no row was delivered; rowIndex is the row's index among
// the stage's own output rows; the row is to be used repeatCount times in a row, each use
// standing for rowsPerUse output rows. The status is that of the stage below: 0, or
// kCallAgain, which asks for another call with a buffer of maxRowBytes bytes. A consumer calls
// until it has accounted for (bottom - top) rows of bounds(). bounds, bitsPerPixel, palette and
// maxRowBytes describe the delivered rows once the stage has been started.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/GBox.h"

class GPaletteTable;

class GBitmapStrategy {
public:
    static constexpr std::uint16_t kRowDone = 0;
    static constexpr std::uint16_t kCallAgain = 1;

    GBitmapStrategy() = default;
    GBitmapStrategy(const GBitmapStrategy&) = delete;
    GBitmapStrategy& operator=(const GBitmapStrategy&) = delete;
    virtual ~GBitmapStrategy();

    virtual std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                  std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                  std::uint8_t& rowsPerUse) = 0;
    // The next row as nextRow delivers it (status the answer), except that a stage whose row
    // already lies in memory that stays put until its next call may answer that memory instead
    // of copying the row into buffer. The answer is where the row's bytes are (buffer unless
    // in place), to be read and not written. The base copies through nextRow.
    virtual const std::uint8_t* nextRowInPlace(std::span<std::uint8_t> buffer,
                                               std::uint16_t& rowIndex, std::uint16_t& byteCount,
                                               std::uint8_t& repeatCount, std::uint8_t& rowsPerUse,
                                               std::uint16_t& status);
    // Drops the next count output rows; the base does nothing.
    virtual void skipRows(std::uint16_t count);
    // TRUE when the stage can work; the base is always ready.
    virtual std::uint16_t start();
    // The defaults below answer for the stage below (0, the empty box and null without one).
    virtual std::uint16_t maxRowBytes() const;
    virtual GBox bounds() const;
    virtual std::uint8_t bitsPerPixel() const;
    virtual const GPaletteTable* palette() const;

    // The stage below is not owned: whoever assembles the chain deletes its stages.
    GBitmapStrategy* next() const { return next_; }
    void setNext(GBitmapStrategy* next) { next_ = next; }
    // The result of the last start.
    std::uint16_t ready() const { return ready_; }

protected:
    // For a started stage with its own row size: true, with no row and the status to answer,
    // when the stage is not ready (kRowDone) or the buffer is shorter than maxRowBytes_
    // (kCallAgain).
    bool refusesRow(std::span<const std::uint8_t> buffer, std::uint16_t& byteCount,
                    std::uint8_t& repeatCount, std::uint16_t& status) const;
    // The row of the stage below as it is; no row without one.
    std::uint16_t passRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse);

    GBitmapStrategy* next_ = nullptr;
    std::uint16_t ready_ = 0;
    // Kept by stages that compute their own row size.
    std::uint16_t maxRowBytes_ = 0;
};
