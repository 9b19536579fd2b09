// Plays outside input as raster calls of the graphics interface on a print driver in a job:
// STRETCHDIB and SETDIBITSTODEVICE over fuzzed info blocks and bits, BITBLT from a memory
// bitmap of fuzzed fields and bits, and pattern brushes realised, for the device and for a
// memory bitmap, from fuzzed device bitmaps and packed bitmaps in global blocks or behind far
// references. Each info block is either raw
// bytes or a header of small fuzzed fields (to reach the pixels), and every buffer is exactly
// as long as its size says. The device tree ends in a peripheral that takes every command.
#include "driver/GOSServicesFactory.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// Picked by a byte modulo 8, so 13 gives entry 5, which is 32 bits. The 0 and 2 at the end are not
// depths of an ordinary uncompressed bitmap and try the handling of odd headers.
constexpr std::uint16_t kBitCounts[] = {1, 4, 8, 16, 24, 32, 0, 2};
// Styles 3 and 7 are given a device bitmap's header below, and 5, 6 and 8 a packed bitmap; 6 is
// reached by far reference, the others by global handle.
constexpr std::int16_t kBrushStyles[] = {3, 5, 6, 7, 8};

// An info block: raw bytes, or a header of small fields followed by table bytes.
std::vector<std::uint8_t> infoBlock(fuzz::FuzzInput& in) {
    // Bit 0 chooses raw bytes, at most 255 of them. Bits 1 to 3 each loosen one header field that
    // otherwise holds an ordinary value: the header size, the planes and the number of colours
    // used.
    const std::uint8_t how = in.byte();
    if ((how & 1) != 0) {
        return in.bytes(in.byte());
    }
    std::vector<std::uint8_t> info(40, 0);
    // With bit 1 the size field claims 0 to 255 bytes while the header still takes 40, so the
    // claim and the true layout can disagree.
    kitEncodeU32(info.data(), (how & 2) != 0 ? in.byte() : 40);
    // Width and height are signed bytes widened to 32 bits: 0xFF becomes -1 and is stored as
    // 0xFFFFFFFF. The range of -128 to 127 keeps images small, and a negative height marks a
    // top-down bitmap.
    kitEncodeU32(info.data() + 4, static_cast<std::uint32_t>(static_cast<std::int8_t>(in.byte())));
    kitEncodeU32(info.data() + 8, static_cast<std::uint32_t>(static_cast<std::int8_t>(in.byte())));
    kitEncodeU16(info.data() + 12, (how & 4) != 0 ? in.byte() : 1);
    kitEncodeU16(info.data() + 14, kBitCounts[in.byte() % 8]);
    kitEncodeU32(info.data() + 16, in.byte() % 5);
    kitEncodeU32(info.data() + 20, in.word());
    // A count of 0 stands for the default number of colours of the bit depth; with bit 3 the count
    // can go up to 65535, far beyond the table that follows.
    kitEncodeU32(info.data() + 32, (how & 8) != 0 ? in.word() : 0);
    // At most 1099 bytes, enough for a full table of 256 colours at 4 bytes each (1024) with some
    // left over.
    const std::vector<std::uint8_t> table = in.bytes(in.word() % 1100);
    info.insert(info.end(), table.begin(), table.end());
    return info;
}

// The header stores only the far reference to the pixels and does not own them, so the caller must
// keep that reference filed for as long as the header is in use. Width, height and row bytes are
// drawn independently, so they need not agree with each other or with the length of the pixels.
std::vector<std::uint8_t> bitmapHeader(fuzz::FuzzInput& in, FARREF bits) {
    std::vector<std::uint8_t> header(pdevice::kBitmapHeaderSize, 0);
    kitEncodeU16(header.data() + pdevice::kWidthOffset, in.byte());
    kitEncodeU16(header.data() + pdevice::kHeightOffset, in.byte());
    kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, in.byte());
    header[pdevice::kPlanesOffset] = in.byte() % 4;
    header[pdevice::kBitsPixelOffset] = static_cast<std::uint8_t>(kBitCounts[in.byte() % 8]);
    kitEncodeU32(header.data() + pdevice::kBitsOffset, bits);
    kitEncodeU32(header.data() + pdevice::kPlaneBytesOffset, in.word());
    kitEncodeU16(header.data() + pdevice::kSegmentIndexOffset, in.byte() & 8);
    kitEncodeU16(header.data() + pdevice::kScanSegmentOffset, in.byte());
    kitEncodeU16(header.data() + pdevice::kFillBytesOffset, in.byte());
    return header;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    GWin95PrintDriver driver("Office", "Test Model", "LPT1:");
    driver.setDeviceTree(RecordingDeviceTree(newRecordingEnd()).tree);
    driver.startJob();
    // Set after startJob, so that the raster calls below find a job already under way.
    driver.setJobState(GPrintDriver::kStarted);
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();

    // The end of the input is tested only here, so a round may run out of bytes halfway and still
    // makes its call. Every round takes at least the byte below, which ends the loop.
    while (!in.done()) {
        // The low two bits choose the call, and bit 2 says whether the optional clip box or
        // colours are passed; pattern brushes ignore it.
        const std::uint8_t what = in.byte();
        std::array<std::uint8_t, platform::kDrawModeSize> mode =
            in.bytes<platform::kDrawModeSize>();
        const std::vector<std::uint8_t> info = infoBlock(in);
        const std::vector<std::uint8_t> bits = in.bytes(in.word() % 4096);
        const GBox clip{in.signedWord(), in.signedWord(), in.signedWord(), in.signedWord()};
        // Positions and extents are signed bytes, -128 to 127, so zero and negative extents occur
        // too.
        const auto x = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
        const auto y = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
        const auto w = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
        const auto h = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
        switch (what % 4) {
        case 0:
            driver.stretchDIB(nullptr, 0, x, y, w, h, in.signedWord(), in.signedWord(),
                              in.signedWord(), in.signedWord(), bits.data(),
                              static_cast<std::uint32_t>(bits.size()), info.data(),
                              static_cast<std::uint32_t>(info.size()), nullptr, in.dword(), nullptr,
                              mode.data(), (what & 4) != 0 ? &clip : nullptr);
            break;
        case 1:
            driver.setDIBitsToDevice(nullptr, x, y, in.word(), in.word(),
                                     (what & 4) != 0 ? &clip : nullptr, mode.data(), bits.data(),
                                     static_cast<std::uint32_t>(bits.size()), info.data(),
                                     static_cast<std::uint32_t>(info.size()), nullptr);
            break;
        case 2: {
            // The header can name its pixels only by a 32-bit far reference, so a copy is filed in
            // the table. The copy must not be resized or freed until the reference is removed.
            std::vector<std::uint8_t> pixels = bits;
            const FARREF reference =
                table.add(pixels.data(), pdevice::kBitmapBitsReferenceKind, pixels.size());
            std::vector<std::uint8_t> header = bitmapHeader(in, reference);
            const std::uint32_t colours[3] = {in.dword(), in.dword(), in.dword()};
            driver.blockTransfer(x, y, header.data(), in.signedWord(), in.signedWord(), w, h,
                                 in.dword(), nullptr, mode.data(),
                                 (what & 4) != 0 ? colours : nullptr, in.byte() % 4);
            // Removed while the pixels still exist; otherwise the table would keep a reference to
            // freed memory.
            table.remove(reference);
            break;
        }
        default: {
            // The pattern: a device bitmap's header, or the packed bitmap (info, then bits).
            const std::int16_t style = kBrushStyles[in.byte() % 5];
            std::vector<std::uint8_t> pixels = bits;
            const FARREF reference =
                table.add(pixels.data(), pdevice::kBitmapBitsReferenceKind, pixels.size());
            std::vector<std::uint8_t> pattern = info;
            if (style == 3 || style == 7) {
                pattern = bitmapHeader(in, reference);
            } else {
                // A packed bitmap has its pixels directly after the info block, with no reference
                // between them.
                pattern.insert(pattern.end(), bits.begin(), bits.end());
            }
            const platform::HGLOBAL block = platform::GlobalAlloc(
                platform::GMEM_MOVEABLE, static_cast<std::uint32_t>(pattern.size()));
            // The pattern is empty when a raw info block and the bits both are, so the copy waits
            // for a lock that yields an address.
            if (auto* locked = static_cast<std::uint8_t*>(platform::GlobalLock(block))) {
                std::copy(pattern.begin(), pattern.end(), locked);
                platform::GlobalUnlock(block);
            }
            // The same bytes are also filed under a far reference, so both ways of naming a
            // pattern are at hand whichever style was drawn.
            const FARREF packed =
                table.add(pattern.data(), platform::kPackedDibReferenceKind, pattern.size());
            std::array<std::uint8_t, 12> logical{};
            kitEncodeU16(logical.data(), static_cast<std::uint16_t>(style));
            // The field has 16 bits and holds the low word of the far reference for style 6, or
            // the global handle for the rest. The block must therefore outlive each realisation
            // made from this logical brush.
            kitEncodeU16(logical.data() + platform::kLogBrushHatch,
                         static_cast<std::uint16_t>(style == 6 ? packed : block));
            std::array<std::uint8_t, 12> brush{};
            driver.realizeObject(nullptr, gdi::object::kBrush, logical.data(), brush.data(),
                                 nullptr);
            // The brush paints a rectangle, its tile recoloured by the draw mode.
            const std::array<GPoint, 2> corners = {GPoint{x, y}, GPoint{w, h}};
            // The second corner is (w, h) itself, not an offset from the first, so the corners may
            // coincide or come in reverse order.
            driver.output(nullptr, gdi::output::kRectangle, 2, corners.data(), sizeof(corners),
                          nullptr, brush.data(), mode.data(), nullptr);
            // A negative object number releases a realised object, passed in the place of the
            // logical one. This has to follow the drawing that uses the brush.
            driver.realizeObject(nullptr, -gdi::object::kBrush, brush.data(), nullptr, nullptr);
            // The same brush for a memory bitmap of 1 or 8 bits, through the raster engine.
            std::vector<std::uint8_t> targetBits(16 * 16, 0xFF);
            const FARREF targetReference =
                table.add(targetBits.data(), pdevice::kBitmapBitsReferenceKind, targetBits.size());
            std::array<std::uint8_t, pdevice::kBitmapHeaderSize> target{};
            const std::uint8_t depth = (in.byte() & 1) != 0 ? 8 : 1;
            kitEncodeU16(target.data() + pdevice::kWidthOffset, 16);
            kitEncodeU16(target.data() + pdevice::kHeightOffset, 16);
            // Bytes in a row of 16 pixels, 16 * depth / 8: 2 at 1 bit and 16 at 8 bits.
            kitEncodeU16(target.data() + pdevice::kWidthBytesOffset, depth * 2);
            target[pdevice::kPlanesOffset] = 1;
            target[pdevice::kBitsPixelOffset] = depth;
            kitEncodeU32(target.data() + pdevice::kBitsOffset, targetReference);
            // Called without an output buffer, this returns the size the brush needs; the second
            // call fills a buffer of that size. A size of 0 skips both the filling and the
            // release.
            std::vector<std::uint8_t> engineBrush(driver.realizeBitmapObject(
                target.data(), gdi::object::kBrush, logical.data(), nullptr, nullptr));
            if (!engineBrush.empty()) {
                driver.realizeBitmapObject(target.data(), gdi::object::kBrush, logical.data(),
                                           engineBrush.data(), nullptr);
                driver.realizeBitmapObject(target.data(), -gdi::object::kBrush, engineBrush.data(),
                                           nullptr, nullptr);
            }
            // The references and the block go last, after both brushes are released and before the
            // vectors behind the references end with this case.
            table.remove(targetReference);
            table.remove(packed);
            platform::GlobalFree(block);
            table.remove(reference);
            break;
        }
        }
    }
    return 0;
}
