// The PCL 5e writer's cache of downloaded patterns, which turns colours and raster paints into
// pattern ids 1 to 256. Gray levels share a pattern while they fall between the same two
// thresholds of the halftone matrix; slots are reused in rotation.
#pragma once

#include <array>
#include <cstdint>

#include "image/GRGBColor.h"

class GPcl5e;
class GRasterPaint;

class GP5PatternCache {
public:
    static constexpr std::uint16_t kSlots = 256;
    enum Kind : std::uint16_t { kFree = 0, kGray = 1, kBitmap = 2 };
    struct Entry {
        std::uint16_t kind = kFree;
        std::uint8_t palette = 0;
        // Gray: the range of levels [lower, upper); bitmap: the slot and 0.
        std::uint8_t lower = 0;
        std::uint8_t upper = 0;
    };

    explicit GP5PatternCache(GPcl5e& writer) : writer_(writer) {}
    GP5PatternCache(const GP5PatternCache&) = delete;
    GP5PatternCache& operator=(const GP5PatternCache&) = delete;

    void reset();
    // The slot of a gray pattern for the level, or -1.
    std::int16_t findGray(std::uint8_t gray) const;
    std::uint16_t newSlot();
    void setEntry(std::uint16_t slot, const Entry& entry);
    // The palette id that goes with the pattern id (2 for gray patterns).
    std::uint8_t paletteOf(std::int16_t patternId) const;
    // The pattern id for the colour, sent first when no pattern has its gray level.
    std::int16_t grayPattern(const GRGBColor& color);
    // A new pattern id for the raster paint, whose bitmap is sent under it.
    std::int16_t bitmapPattern(GRasterPaint& paint);
    std::uint16_t count() const { return count_; }

private:
    GPcl5e& writer_;
    std::uint16_t count_ = 0;
    std::uint16_t next_ = 0;
    std::array<Entry, kSlots> entries_{};
};
