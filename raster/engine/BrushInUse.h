// The brush that a drawing operation of the engine works with: the engine's own copy of the
// physical brush, re-coloured for the drawing mode, and its pattern rows aligned to the
// destination's words.
#pragma once

#include "platform/kit/KitLittleEndian.h"
#include "raster/engine/DrawingMode.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/RopCombiners.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rasterengine {

// A zeroed block of the engine's that only grows, kept for the life of the library.
class GrowingBlock {
public:
    // At least `size` bytes, or null when they cannot be had (the old block stays).
    std::uint8_t* reserve(std::uint32_t size);

private:
    std::uint8_t* block_ = nullptr;
    std::uint32_t size_ = 0;
};

// The brush to draw with: the engine's copy of the one given, or a solid brush realised for the
// destination when the block is no brush of the engine's (black) or when a uniformly white or
// black brush was realised for another format. False when a needed buffer cannot be had.
// `copied`, when given, tells whether the brush chosen is the engine's copy.
bool chooseBrush(const std::uint8_t* destination, const EngineBitmap& target,
                 const std::uint8_t* brush, std::size_t blockSize, std::uint8_t*& chosen,
                 bool* copied = nullptr);

// Drawing-time colours of hatched and monochrome pattern brushes.
void recolorBrush(std::uint8_t* brush, const DrawingMode& mode);

// The pattern rows of the brush in use, aligned to the destination's origin.
class PatternRows {
public:
    // A short pattern row is laid out as a run of at least this many words, so that the
    // combiners work in long stretches.
    static constexpr std::uint32_t kRunWords = 64;

    // No rows without a brush. With `mask` the rows are those of the brush's mask copy.
    explicit PatternRows(const std::uint8_t* brush, bool mask = false)
        : run_(&laidOutRuns_[mask ? 1 : 0]) {
        if (brush != nullptr) {
            planes_ = brush[physbrush::kPlanes];
            rows_ = kitDecodeU16(brush + physbrush::kRows);
            words_ = kitDecodeU16(brush + physbrush::kWordsPerRow);
            // The mask copy begins one word after the pattern's end.
            rows0_ = brush + physbrush::kPattern +
                     (mask ? std::size_t{planes_} * rows_ * words_ * 4 + 4 : 0);
        }
    }

    // Row y of the plane (a plane beyond the brush's reads its plane 0) from the pattern word
    // under destination word `first`, for a row of `count` words.
    PatternRun run(int plane, std::int32_t y, std::uint32_t first, std::uint32_t count);

private:
    // A row laid out as a run, kept across calls: drawing comes one row per call with the same
    // brush, and a run is laid out anew only when its pattern row's words differ.
    struct LaidOutRun {
        std::uint32_t words = 0;
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        std::array<std::uint8_t, kRunWords * 2 * 4> bytes{};
    };
    // The pattern's and the mask's.
    static std::array<LaidOutRun, 2> laidOutRuns_;

    const std::uint8_t* rows0_ = nullptr;
    std::uint8_t planes_ = 0;
    std::uint32_t rows_ = 0;
    std::uint32_t words_ = 0;
    LaidOutRun* run_ = nullptr;
};

inline std::array<PatternRows::LaidOutRun, 2> PatternRows::laidOutRuns_{};

} // namespace rasterengine
