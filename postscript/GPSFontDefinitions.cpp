// The PostScript writer's record of the fonts it defined on the printer in a job.
#include "postscript/GPSFontDefinitions.h"

#include <algorithm>
#include <cstddef>

namespace {

// One bit for each of a font's 256 subfonts: 256 / 8 = 32 bytes.
constexpr std::size_t kSubfontBytes = 32;

} // namespace

void GPSFontDefinitions::clearProcSets() {
    std::fill(std::begin(procSetSent_), std::end(procSetSent_), std::int16_t{0});
}

std::int16_t GPSFontDefinitions::createSubfontTable() {
    // Only the flag is set here; the bytes come with the first mark.
    subfontTableCreated_ = true;
    return 1;
}

void GPSFontDefinitions::freeSubfontTable() {
    subfontTable_.clear();
    subfontTable_.shrink_to_fit();
    subfontTableCreated_ = false;
    downloadFaceNumbers_.clear();
}

bool GPSFontDefinitions::isSubfontDefined(std::int32_t fontNumber, std::uint16_t subfont) const {
    if (fontNumber < 0 || subfont > 255) {
        return false;
    }
    // Font 2, subfont 10 gives byte 2 * 32 + 1 = 65, bit 2.
    const std::size_t at = std::size_t(fontNumber) * kSubfontBytes + subfont / 8;
    // The size test must come first, as a font number not yet marked may lie past the table's end.
    return at < subfontTable_.size() && (subfontTable_[at] & (1u << (subfont % 8))) != 0;
}

std::int16_t GPSFontDefinitions::markSubfontDefined(std::int32_t fontNumber,
                                                    std::uint16_t subfont) {
    if (!subfontTableCreated_ || fontNumber < 0 || subfont > 255) {
        return 1;
    }
    const std::size_t at = std::size_t(fontNumber) * kSubfontBytes + subfont / 8;
    if (at >= subfontTable_.size()) {
        // Grows to the end of this font's row with zeroes and keeps the earlier bits: marking font
        // 2 in an empty table gives 96 bytes.
        subfontTable_.resize((std::size_t(fontNumber) + 1) * kSubfontBytes, 0);
    }
    subfontTable_[at] = static_cast<std::uint8_t>(subfontTable_[at] | (1u << (subfont % 8)));
    return 1;
}

std::int16_t GPSFontDefinitions::clearFontDefinitions(std::int32_t fontNumber) {
    if (fontNumber < 0) {
        return 1;
    }
    const std::size_t from = std::size_t(fontNumber) * kSubfontBytes;
    // The size is always a whole number of 32-byte rows, so a row that starts inside the table
    // also ends inside it.
    if (from < subfontTable_.size()) {
        std::fill_n(subfontTable_.begin() + std::ptrdiff_t(from), kSubfontBytes, std::uint8_t(0));
    }
    return 1;
}
