// The font selection the PCL XL writer keeps of the printer, and its update.
#include "pclxl/GXLFontState.h"

#include "pclxl/XLOperators.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// SetFont needs a positive size.
constexpr float kSmallestCharSize = 0.000001f;
// Quarter points, in hundredths.
constexpr std::int64_t kHeightStep = 25;

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again. The placeholder must not be empty: an empty one matches at every position and
// the loop would not end.
void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// The pointer holds only while the string lives unchanged, and the length has to be passed
// separately.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

} // namespace

// For 44 dots at 600 per inch, exact is 528 and height 525, so "#HEIGHT" becomes "5.25" and the
// pitch, 12000 / 525 cut to whole units, "22.00".
std::string GXLFontState::fillSelection(const std::string& selection, float size,
                                        std::uint16_t yResolution) {
    // Hundredths of a point to the nearest quarter point, in 64 bits so that no size overflows.
    const std::int64_t dots = size > 0 ? static_cast<std::int64_t>(size + 0.5f) : 0;
    // 7200 is 72 points to the inch times 100. A zero resolution gives height 0 instead of a
    // division by zero.
    const std::int64_t exact = yResolution != 0 ? dots * 7200 / yResolution : 0;
    // Half a step is 12 in integers, so 512 goes down to 500 and 513 up to 525.
    const std::int64_t height = (exact + kHeightStep / 2) / kHeightStep * kHeightStep;
    const std::int64_t hundredths = height % 100;
    const std::string points =
        std::to_string(height / 100) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
    // A font below a quarter point gives the pitch of a quarter point rather than a division
    // by zero.
    const std::string pitch = std::to_string(12000 / std::max(height, kHeightStep)) + ".00";
    std::string text = selection;
    replaceAll(text, "#HEIGHT", points);
    replaceAll(text, "#PITCH", pitch);
    replaceAll(text, "#WIDTH", pitch);
    return text;
}

// Each group is stored in current_ as it is written, so a second call with the same record writes
// nothing. The stored values are the record's own, not the adjusted ones sent to the printer,
// which keeps the next comparison like with like.
void GXLFontState::update(OutputStreamContext* stream, const GXLFontSelection& record,
                          std::uint16_t yResolution) {
    GXLFontSelection& current = current_;
    if (record.boldValue != current.boldValue) {
        current.boldValue = record.boldValue;
        xlSetCharBoldValue(stream, record.boldValue);
    }
    if (record.shearX != current.shearX || record.shearY != current.shearY ||
        record.scaleX != current.scaleX || record.scaleY != current.scaleY ||
        record.angle != current.angle) {
        current.shearX = record.shearX;
        current.shearY = record.shearY;
        current.scaleX = record.scaleX;
        current.scaleY = record.scaleY;
        current.angle = record.angle;
        xlSetCharShearR32(stream, record.shearX, record.shearY);
        xlSetCharScale(stream, record.scaleX, record.scaleY);
        xlSetCharAngleR32(stream, record.angle);
    }
    if (record.subMode != current.subMode) {
        current.subMode = record.subMode;
        xlSetCharSubMode(stream, &record.subMode, 1);
    }
    if (record.writingMode != current.writingMode) {
        current.writingMode = record.writingMode;
        xlSetCharAttributes(stream, record.writingMode);
    }
    // The name is compared before its placeholders are filled in, and yResolution takes no part: a
    // new resolution alone does not select the font again.
    if (record.name == current.name && record.charSize == current.charSize &&
        record.symbolSet == current.symbolSet) {
        return;
    }
    current.name = record.name;
    current.charSize = record.charSize;
    current.symbolSet = record.symbolSet;
    // An escape marks the name as selection text, which goes out through SetFontPCL without a
    // separate size or symbol set; the size reaches the printer only through the placeholders.
    if (record.name.find('\x1B') == std::string::npos) {
        xlSetFont(stream, bytesOf(record.name), static_cast<std::uint32_t>(record.name.size()),
                  record.charSize > 0 ? record.charSize : kSmallestCharSize,
                  static_cast<std::uint16_t>(record.symbolSet));
        return;
    }
    const std::string selection = fillSelection(record.name, record.charSize, yResolution);
    xlSetFontPCL(stream, bytesOf(selection), static_cast<std::uint32_t>(selection.size()));
}

// The replaced name makes the next update with downloadName differ and so select the font again,
// even at the same size and symbol set. The character attributes stay in force.
void GXLFontState::forgetFont(const std::string& downloadName) {
    if (current_.name == downloadName) {
        current_.name = "No Font";
    }
}
