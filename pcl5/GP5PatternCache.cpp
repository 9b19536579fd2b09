/*
 * Finds or creates downloaded patterns for gray levels and raster paints. A gray request first
 * searches the stored level ranges and downloads a halftone tile only on a miss, while a raster
 * paint takes a new slot each time. Pattern ids are slot numbers plus 1, and both downloads
 * restore the GL/2 mode they found.
 */
#include "pcl5/GP5PatternCache.h"

#include <vector>

#include "driver/MJobServices.h"
#include "image/GrayConversion.h"
#include "pcl5/GPcl5e.h"
#include "raster/pipeline/GDitherMatrix.h"

void GP5PatternCache::reset() {
    count_ = 0;
    next_ = 0;
    entries_.fill(Entry{});
}

std::int16_t GP5PatternCache::findGray(std::uint8_t gray) const {
    for (std::uint16_t i = 0; i < count_; ++i) {
        const Entry& entry = entries_[i];
        if (entry.kind == kGray && entry.lower <= gray && gray < entry.upper) {
            return static_cast<std::int16_t>(i);
        }
    }
    return -1;
}

std::uint16_t GP5PatternCache::newSlot() {
    // After slot 255 the next is 0, whose old entry is then overwritten; count_ stays at 256 from
    // there on, so findGray searches the full table.
    const std::uint16_t slot = next_;
    entries_[slot] = Entry{};
    next_ = static_cast<std::uint16_t>((next_ + 1) % kSlots);
    if (slot >= count_) {
        count_ = static_cast<std::uint16_t>(slot + 1);
    }
    return slot;
}

void GP5PatternCache::setEntry(std::uint16_t slot, const Entry& entry) {
    if (slot < kSlots) {
        entries_[slot] = entry;
    }
}

std::uint8_t GP5PatternCache::paletteOf(std::int16_t patternId) const {
    // Ids start at 1, so id 1 reads slot 0. An id outside 1 to 256 gives 0.
    return patternId >= 1 && patternId <= kSlots ? entries_[patternId - 1].palette : 0;
}

std::int16_t GP5PatternCache::grayPattern(const GRGBColor& color) {
    const GGrayConverter toGray =
        writer_.driver() != nullptr ? writer_.driver()->grayConverter() : nullptr;
    // Under the fixed formula pure red gives 30 * 255 / 100 = 76, the fraction being dropped.
    const auto gray = static_cast<std::uint8_t>(
        usesFixedFormula(toGray) ? (30 * color.red() + 59 * color.green() + 11 * color.blue()) / 100
                                 : toGray(color.red(), color.green(), color.blue()));
    if (const std::int16_t found = findGray(gray); found >= 0) {
        return static_cast<std::int16_t>(found + 1);
    }
    const std::uint16_t slot = newSlot();
    // Without a matrix of the job's the shared 16 x 16 one stands in.
    const GDitherMatrix* matrix = writer_.ditherMatrix();
    if (matrix == nullptr || matrix->width() == 0 || matrix->height() == 0) {
        matrix = &GDitherMatrix::sharedDefault();
    }
    const std::uint16_t width = matrix->width();
    const std::uint16_t height = matrix->height();
    Entry entry{kGray, 2, 0, 255};
    // The mode must be read before leaveGL2 changes it, since it is restored after the last row.
    const bool wasInGL2 = writer_.inGL2();
    writer_.leaveGL2();
    // The byte count in the command covers 12 header bytes plus the rows sent below: a 16 x 16
    // matrix gives 2 * 16 + 12 = 44.
    writer_.emit("#1b*c%fA%A0G#1b*c%fB7+8/iC*12+%A0W#14#00#01#00%fC%I2%fB%I2%fD%I2%fD%I2",
                 {slot + 1, width, height, writer_.xResolution()});
    const std::size_t rowBytes = (width + 7u) / 8u;
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint16_t y = 0; y < height; ++y) {
        // The row buffer is reused and bits are only ever added to it, so it must be emptied
        // first.
        std::fill(row.begin(), row.end(), 0);
        for (std::uint16_t x = 0; x < width; ++x) {
            const std::uint8_t threshold = matrix->threshold(y, x);
            if (gray < threshold) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x / 8u] |= static_cast<std::uint8_t>(0x80u >> (x % 8u));
                entry.upper = std::min(entry.upper, threshold);
            } else {
                // The range narrows to the nearest thresholds on either side. For gray 100 between
                // thresholds 96 and 112 it ends as [96, 112), and levels 96 to 111 give the same
                // dots.
                entry.lower = std::max(entry.lower, threshold);
            }
        }
        writer_.emitRaw(row.data(), static_cast<std::uint32_t>(rowBytes));
    }
    setEntry(slot, entry);
    writer_.setGL2Mode(wasInGL2 ? 1 : 0);
    return static_cast<std::int16_t>(slot + 1);
}

std::int16_t GP5PatternCache::bitmapPattern(GRasterPaint& paint) {
    const std::uint16_t slot = newSlot();
    const bool wasInGL2 = writer_.inGL2();
    std::int16_t palette = 0;
    writer_.downloadPatternBitmap(paint, static_cast<std::int16_t>(slot + 1), palette);
    setEntry(slot, Entry{kBitmap, static_cast<std::uint8_t>(palette),
                         static_cast<std::uint8_t>(slot), 0});
    writer_.setGL2Mode(wasInGL2 ? 1 : 0);
    return static_cast<std::int16_t>(slot + 1);
}
