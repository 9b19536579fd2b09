// Scan lines, pixels and text on a small memory bitmap whose header is fuzzed or made
// plausible from fuzzed sizes and format (bits block of fuzzed or fitting size): OUTPUT with
// fuzzed style, points, clip, ROP2 and background mode and a realised or fuzzed brush or pen;
// PIXEL reads and writes; EXTTEXTOUT with the host's cell text routine over fuzzed string,
// count, font, text transform, rectangles, options and scales.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/FuzzedBitmap.h"
#include "host/CellTextDouble.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/BitmapBrush.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/PixelOnBitmap.h"
#include "raster/engine/ScanlineOutput.h"
#include "raster/engine/TextOnBitmap.h"

// The text routines are installed once, before the first input, and stay in place for the whole
// run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = celltext::extTextOut;
    routines.dmColorInfo = celltext::colorInfo;
    platform::setGraphicsInterface(routines);
    return 0;
}

namespace {

// Each pair is planes, then bits per pixel, as makePlausible writes them into the header.
constexpr std::array<std::array<std::uint8_t, 2>, 4> kFormats = {{{1, 1}, {3, 1}, {1, 8}, {1, 24}}};

// Plausible sizes and format over the fuzzed header, with bits that fit it unless told not to.
void makePlausible(fuzz::FuzzedBitmap& bitmap, fuzz::FuzzInput& f) {
    // One byte makes three choices: the low two bits pick the format, bit 4 keeps the fuzzed bits
    // block, and the high four bits add up to 15 spare bytes to a fitted one. So 0x21 means three
    // planes, a fitted block and 2 spare bytes.
    const std::uint8_t choice = f.byte();
    const std::array<std::uint8_t, 2>& format = kFormats[choice % 4];
    const std::uint16_t width = f.byte() % 80;
    const std::uint16_t height = f.byte() % 40;
    // Scan lines are padded to 16-bit words: 9 pixels of 24 bits need 27 bytes and take (216 + 15)
    // / 16 * 2 = 28.
    const auto widthBytes = static_cast<std::uint16_t>((width * format[1] + 15) / 16 * 2);
    // Cleared before the sizes and format are written, so that they are not wiped.
    std::memset(bitmap.header.data(), 0, 10);
    kitEncodeU16(bitmap.header.data() + pdevice::kWidthOffset, width);
    kitEncodeU16(bitmap.header.data() + pdevice::kHeightOffset, height);
    kitEncodeU16(bitmap.header.data() + pdevice::kWidthBytesOffset, widthBytes);
    bitmap.header[pdevice::kPlanesOffset] = format[0];
    bitmap.header[pdevice::kBitsPixelOffset] = format[1];
    std::memset(bitmap.header.data() + 22, 0, 10);
    if ((choice & 4) == 0) {
        // The old reference is dropped before the vector changes, because assign may move the
        // storage that the table entry points to.
        fuzz::FuzzedBitmap::table().remove(bitmap.bitsReference);
        // Room for each plane's lines: width 10 in three one-bit planes has 2 bytes a line, so
        // height 5 needs 2 * 3 * 5 = 30 bytes. A width or height of 0 leaves only the spare bytes.
        bitmap.bits.assign(std::size_t{widthBytes} * format[0] * height + (choice >> 4), 0xFF);
        bitmap.bitsReference = fuzz::FuzzedBitmap::table().add(
            bitmap.bits.data(), pdevice::kBitmapBitsReferenceKind, bitmap.bits.size());
    }
    // Written last and in both cases: the header must name the new reference after a refit, or the
    // fuzzed block again if that was kept.
    kitEncodeU32(bitmap.header.data() + pdevice::kBitsOffset, bitmap.bitsReference);
}

// The edges are read in separate statements, which fixes their order in the input. Nothing sorts
// them, so a box may be empty or inverted.
GBox boxOf(fuzz::FuzzInput& f) {
    GBox box;
    box.left = f.signedWord();
    box.top = f.signedWord();
    box.right = f.signedWord();
    box.bottom = f.signedWord();
    return box;
}

// When the low two bits are 0 the word is used as a raw float, which can be negative, infinite or
// not a number. Otherwise the scale lies between 0.125 and 7.875: a word of 13 gives 13 / 8 =
// 1.625.
float scaleOf(fuzz::FuzzInput& f) {
    const std::uint32_t bits = f.dword();
    if ((bits & 3) == 0) {
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    return float(bits % 64) / 8.0f;
}

} // namespace

// Scan lines, pixels and text are drawn on the same bitmap in turn, so each step meets the pixels
// the earlier ones left. They share the drawing mode as well, and the clip box serves both the
// scan lines and the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    fuzz::FuzzedBitmap destination(f);
    if ((f.byte() & 1) == 0) {
        makePlausible(destination, f);
    }
    std::uint8_t* header = destination.header.data();
    std::array<std::uint8_t, 32> drawMode = f.bytes<32>();
    // Puts 0 to 17 in the first word of the drawing mode, the ROP2 code: the sixteen defined
    // codes, 1 to 16, and one value beyond each end.
    kitEncodeU16(drawMode.data(), f.byte() % 18);

    // The brush or pen: realised from a fuzzed logical object, or a fuzzed block.
    const std::uint8_t objectChoice = f.byte();
    // Read even when a fuzzed block is used instead, so the fields that follow do not depend on
    // that choice.
    std::array<std::uint8_t, platform::kLogPenSize> logical = f.bytes<platform::kLogPenSize>();
    std::vector<std::uint8_t> object;
    if ((objectChoice & 1) == 0) {
        const auto kind = static_cast<std::int16_t>((objectChoice & 2) != 0 ? 1 : 2);
        rasterengine::BitmapBrush record;
        if (rasterengine::buildBitmapBrush(record, header, logical.data(), true)) {
            // A brush is realised from the descriptor inside the record, a pen straight from the
            // logical object.
            const std::uint8_t* from = kind == rasterengine::kObjectBrush
                                           ? rasterengine::bitmapBrushDescriptor(record)
                                           : logical.data();
            // The call without a buffer returns only the size needed; the second call, with the
            // same arguments, fills a buffer of that size.
            const std::uint32_t objectSize =
                rasterengine::realizeObjectOnBitmap(header, 8, 8, 1, kind, from, nullptr);
            if (objectSize != 0 && objectSize <= 0xFFFF) {
                object.resize(objectSize);
                if (rasterengine::realizeObjectOnBitmap(header, 8, 8, 1, kind, from,
                                                        object.data()) != 1) {
                    // A failed realisation leaves the vector empty, which the drawing call below
                    // turns into a null pointer.
                    object.clear();
                }
            }
        }
    } else {
        object = f.bytes(f.byte() * 2u);
    }
    // Changes one byte of either sort of object; the size test also keeps the remainder from
    // dividing by zero.
    if (!object.empty() && (objectChoice & 4) != 0) {
        object[f.word() % object.size()] = f.byte();
    }

    // Scan lines.
    const std::int16_t style = (objectChoice & 8) != 0 ? f.signedWord() : 4;
    std::vector<GPoint> points(f.byte() % 8);
    for (GPoint& point : points) {
        point.x = f.signedWord();
        point.y = f.signedWord();
    }
    const GBox clip = boxOf(f);
    // The count may fall short of the points but not exceed them, so the call is not told of
    // points that do not exist.
    const auto count = static_cast<std::int16_t>(std::min<std::size_t>(points.size(), f.byte()));
    const std::uint8_t* physical = object.empty() ? nullptr : object.data();
    // Chosen apart from the kind realised above, so a brush can be passed as a pen and a pen as a
    // brush.
    const bool asPen = (objectChoice & 16) != 0;
    rasterengine::outputOnBitmap(header, style, count, points.empty() ? nullptr : points.data(),
                                 asPen ? physical : nullptr, asPen ? object.size() : 0,
                                 asPen ? nullptr : physical, asPen ? 0 : object.size(),
                                 drawMode.data(), (objectChoice & 32) != 0 ? &clip : nullptr);

    // Pixels.
    const std::int16_t x = f.signedWord();
    const std::int16_t y = f.signedWord();
    const std::uint32_t colour = f.dword();
    // The same point is called with a drawing mode, which writes the pixel, and then without one,
    // which reads it.
    rasterengine::pixelOnBitmap(header, x, y, colour, drawMode.data());
    rasterengine::pixelOnBitmap(header, x, y, colour, nullptr);

    // Text.
    const std::vector<std::uint8_t> string = f.bytes(f.byte() % 16);
    // The remainder keeps the sign of the byte, so the count runs from -16 to 16: a byte of -20
    // gives -3.
    const auto textCount = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()) % 17);
    const std::array<std::uint8_t, platform::FontInfo::kHeaderSize> font =
        f.bytes<platform::FontInfo::kHeaderSize>();
    const std::array<std::uint8_t, 19> transform = f.bytes<19>();
    const GBox opaque = boxOf(f);
    const std::uint16_t options = f.word();
    const float xScale = scaleOf(f);
    const float yScale = scaleOf(f);
    // The string holds at least the count's characters.
    std::vector<char> text(string.begin(), string.end());
    // Seventeen characters cover the largest count, 16, with one to spare; a shorter string is
    // filled up with x.
    text.resize(std::max<std::size_t>(text.size(), 17), 'x');
    // Bits 0x100 and 0x200 of the options decide here whether the clip and opaque boxes are
    // passed, and the whole word still goes to the routine unchanged.
    rasterengine::extTextOutOnBitmap(
        header, f.signedWord(), f.signedWord(), (options & 0x100) != 0 ? &clip : nullptr,
        text.data(), textCount, font.data(), drawMode.data(), transform.data(), nullptr,
        (options & 0x200) != 0 ? &opaque : nullptr, options, xScale, yScale);
    return 0;
}
