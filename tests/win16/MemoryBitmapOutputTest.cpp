// The driver drawing on memory bitmaps and bands itself: device-independent bitmaps laid row by
// row through the raster engine, the moving of bits between device-independent bitmaps and
// memory bitmaps, and pens, brushes and fonts realised for memory bitmaps.
#include "config/GWin16DeviceMode.h"
#include "foundation/GConfiguration.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "raster/engine/EngineBitmap.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "tests/support/EngineTestBitmap.h"
#include "tests/win16/VectorOutputFixture.h"
#include "win16/DibTransferSeam.h"
#include "win16/RasterEngineSeam.h"

#include <gtest/gtest.h>

#include <vector>

using enginetest::TestBitmap;
using namespace vectortest;

namespace {

// The stretch helpers pass this plain copy, so a drawn pixel depends on the source and its colour
// conversion and not on what the target held before. Targets are filled with a known byte such as
// 0xFF, which makes untouched pixels and padding visible in the comparisons.
constexpr DWORD kCopy = gdi::rop::kSourceCopy;

// A BITMAPINFOHEADER and its colour table (RGBQUADs as 0x00RRGGBB).
std::vector<BYTE> dibInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                          const std::vector<std::uint32_t>& colours = {}) {
    // Fields go to their fixed offsets: size at 0, width at 4, height at 8, planes at 12, bits per
    // pixel at 14, colours used at 32. The rest stays 0, which means uncompressed and no image
    // size given. A positive height makes the rows bottom-up, and the row order expected in the
    // tests depends on that.
    std::vector<BYTE> info(40 + 4 * colours.size(), 0);
    kitEncodeU32(info.data(), 40);
    kitEncodeU32(info.data() + 4, static_cast<std::uint32_t>(width));
    kitEncodeU32(info.data() + 8, static_cast<std::uint32_t>(height));
    kitEncodeU16(info.data() + 12, 1);
    kitEncodeU16(info.data() + 14, bitCount);
    kitEncodeU32(info.data() + 32, static_cast<std::uint32_t>(colours.size()));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Written low byte first, 0x00RRGGBB becomes the blue, green, red, 0 order of an RGBQUAD.
        kitEncodeU32(info.data() + 40 + 4 * i, colours[i]);
    }
    return info;
}

// A stretch of the whole bitmap onto the target without a driver.
INT16 stretch(BYTE* target, const std::vector<BYTE>& info, const std::vector<BYTE>& bits,
              GBox destination, GBox source, const GBox* clip = nullptr) {
    // The boxes become origin and size, so right and bottom are exclusive: {0, 0, 16, 4} asks for
    // 16 by 4 pixels. The 0 after the target asks for drawing; a 1 there is a get request, which
    // is refused.
    return stretchDIBits(
        nullptr, target, 0, destination.left, destination.top, destination.right - destination.left,
        destination.bottom - destination.top, source.left, source.top, source.right - source.left,
        source.bottom - source.top, bits.data(), static_cast<DWORD>(bits.size()), info.data(),
        static_cast<DWORD>(info.size()), nullptr, kCopy, nullptr, nullptr, clip, 0);
}

BYTE* header(TestBitmap& bitmap) {
    return bitmap.header.data();
}

} // namespace

// --- Stretching onto memory bitmaps ------------------------------------------------------

TEST(StretchOntoMemoryBitmap, MidGrayIsDitheredWithTheSharedMatrixWithoutADriver) {
    // The arguments are width, height, bytes in a row of one plane, planes, bits per pixel and the
    // byte that fills the pixels.
    TestBitmap target(8, 8, 2, 1, 1, 0xFF);
    const std::vector<BYTE> info = dibInfo(4, 4, 8, {0x808080});
    const std::vector<BYTE> bits(16, 0);
    // 1 bits are white: 0x0F has four black pixels in row 0 and 0x1F three in row 1, so the matrix
    // gives the same gray a different pattern by row. The result 8 is the number of destination
    // rows.
    EXPECT_EQ(stretch(header(target), info, bits, {0, 0, 8, 8}, {0, 0, 4, 4}), 8);
    EXPECT_EQ(target.hex(0, 4), "0F FF 1F FF") << "rows 0 and 1, each with its padding byte";
}

TEST(StretchOntoMemoryBitmap, ClipStartsEveryRowAtItsLeftEdgeAndEndsAtItsRight) {
    // Black over a 32 x 4 white target, clipped to x 5 to 12, rows 1 to 3: rows narrower than
    // the destination box still draw.
    TestBitmap target(32, 4, 4, 1, 1, 0xFF);
    const std::vector<BYTE> info = dibInfo(2, 2, 1, {0x000000, 0xFFFFFF});
    const std::vector<BYTE> bits(8, 0);
    const GBox clip{5, 1, 12, 3};
    // The clip's right and bottom are exclusive too. F8 0F blackens pixels 5 to 11 and leaves 0 to
    // 4 and 12 to 15 white, in rows 1 and 2. The result 2 counts those rows and not the 4 of the
    // destination.
    EXPECT_EQ(stretch(header(target), info, bits, {0, 0, 16, 4}, {0, 0, 2, 2}, &clip), 2);
    EXPECT_EQ(target.hex(), "FF FF FF FF F8 0F FF FF F8 0F FF FF FF FF FF FF");
}

TEST(StretchOntoMemoryBitmap, ColourReachesEightAndTwentyFourBitTargetsInTheirFormat) {
    // A blue-green-red source of one pixel: gray 8-bit rows, and blue, green, red bytes.
    const std::vector<BYTE> info = dibInfo(1, 1, 24);
    const std::vector<BYTE> bits = {0x20, 0x40, 0x80, 0x00};
    TestBitmap gray(2, 1, 2, 1, 8, 0xFF);
    EXPECT_EQ(stretch(header(gray), info, bits, {0, 0, 2, 1}, {0, 0, 1, 1}), 1);
    EXPECT_EQ(gray.bits[0], gray.bits[1]);
    EXPECT_NE(gray.bits[0], 0xFF);
    TestBitmap colour(2, 1, 6, 1, 24, 0xFF);
    EXPECT_EQ(stretch(header(colour), info, bits, {0, 0, 2, 1}, {0, 0, 1, 1}), 1);
    EXPECT_EQ(colour.hex(), "20 40 80 20 40 80");
    // An indexed source goes through the 24-bit conversion first.
    const std::vector<BYTE> indexed = dibInfo(1, 1, 8, {0x112233});
    // Index 0 is 0x112233, red 11, green 22 and blue 33, which a 24-bit row holds as 33 22 11. One
    // pixel is drawn, so three bytes are compared.
    EXPECT_EQ(stretch(header(colour), indexed, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}), 1);
    EXPECT_EQ(colour.hex(0, 3), "33 22 11");
}

TEST(StretchOntoMemoryBitmap, RefusalsAndTargetsWithoutAConversion) {
    // -1 is a refusal, while 0 means that the request was accepted but no row was drawn. The last
    // check shows that the refusals left the target as it was.
    const std::vector<BYTE> info = dibInfo(2, 2, 1, {0x000000, 0xFFFFFF});
    const std::vector<BYTE> bits(8, 0);
    TestBitmap target(16, 2, 2, 1, 1, 0xFF);
    EXPECT_EQ(stretchDIBits(nullptr, header(target), 1, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), 8,
                            info.data(), static_cast<DWORD>(info.size()), nullptr, kCopy, nullptr,
                            nullptr, nullptr, 0),
              -1)
        << "a get request";
    EXPECT_EQ(stretch(header(target), dibInfo(2, 2, 2), bits, {0, 0, 2, 2}, {0, 0, 2, 2}), -1)
        << "2 bits per pixel";
    // Two pixels of 1 bit fill a padded row of 4 bytes, so two rows need 8 bytes and the 4 given
    // are refused before drawing.
    EXPECT_EQ(stretch(header(target), info, std::vector<BYTE>(4, 0), {0, 0, 2, 2}, {0, 0, 2, 2}),
              -1)
        << "bits shorter than the rows";
    // One bit in three planes has no conversion: nothing is drawn.
    TestBitmap planes(16, 2, 2, 3, 1, 0xFF);
    EXPECT_EQ(stretch(header(planes), info, bits, {0, 0, 2, 2}, {0, 0, 2, 2}), 0);
    EXPECT_EQ(std::count(planes.bits.begin(), planes.bits.end(), 0xFF), 12);
    EXPECT_EQ(target.hex(), "FF FF FF FF");
}

// --- Bits between device-independent and memory bitmaps ----------------------------------

TEST(DeviceBitmapBits, SizeQueryWritesTheImageSizeAndAnswersTheScanCount) {
    std::vector<BYTE> info = dibInfo(10, 3, 4);
    TestBitmap bitmap(10, 3, 6, 1, 4, 0);
    // A null bits pointer turns the get into a size query. Ten pixels of 4 bits take 5 bytes,
    // padded to 8, and the header's 3 rows make 24, stored at offset 20. The answer repeats the
    // requested count of 7 although the bitmap has 3 rows, and the size does not depend on that
    // count.
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 0, 7, nullptr, 0, info.data(),
                               static_cast<DWORD>(info.size()), nullptr, nullptr),
              7);
    EXPECT_EQ(kitDecodeU32(info.data() + 20), 8u * 3);
    std::vector<BYTE> planes = dibInfo(10, 3, 4);
    kitEncodeU16(planes.data() + 12, 2);
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 0, 3, nullptr, 0, planes.data(),
                               static_cast<DWORD>(planes.size()), nullptr, nullptr),
              -1);
}

TEST(DeviceBitmapBits, GetCountsScansFromTheBottomAndInterleavesThreePlanes) {
    // Two rows of two pixels in three 8-bit planes (rows of 2 bytes per plane).
    TestBitmap bitmap(2, 2, 2, 3, 8, 0);
    // Row 0 holds 1 2, 3 4 and 5 6 for its three planes, row 1 holds 7 to 12. Scan 0 is the bottom
    // row, so its first pixel is 7, 9, 11, one byte from each plane. The two padding bytes of a
    // scan are not written and keep 0xEE.
    bitmap.bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<BYTE> info = dibInfo(2, 2, 24);
    std::vector<BYTE> bits(16, 0xEE);
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 0, 2, bits.data(), 16, info.data(),
                               static_cast<DWORD>(info.size()), nullptr, nullptr),
              2);
    EXPECT_EQ(hexString(bits), "07 09 0B 08 0A 0C EE EE 01 03 05 02 04 06 EE EE");
    // From scan 1 one scan is left of two, so asking for 5 gives 1. It lands at the start of the
    // buffer, which is why 8 bytes are enough.
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 1, 5, bits.data(), 8, info.data(),
                               static_cast<DWORD>(info.size()), nullptr, nullptr),
              1)
        << "the scans left above the first";
    EXPECT_EQ(hexString({bits.begin(), bits.begin() + 6}), "01 03 05 02 04 06");
    // Three 8-bit planes are read out as 24 bits per pixel, so a header of 8 bits does not match
    // the bitmap.
    std::vector<BYTE> mismatch = dibInfo(2, 2, 8);
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 0, 2, bits.data(), 16, mismatch.data(),
                               static_cast<DWORD>(mismatch.size()), nullptr, nullptr),
              -1);
}

TEST(DeviceBitmapBits, GetFillsTheColourTable) {
    const auto mode = drawMode(13, 2, 0x00FF00, 0x0000FF);
    std::array<BYTE, platform::kDrawModeSize> logical = mode;
    // The table of a one-bit bitmap comes from the logical colours of the draw mode. Those have
    // red in the low byte, so 0x0000FF is red and is stored as 00 00 FF 00, while 0x00FF00 is
    // green and stored as 00 FF 00 00.
    kitEncodeU32(logical.data() + platform::kDrawModeLTextColor, 0x0000FF);
    kitEncodeU32(logical.data() + platform::kDrawModeLbkColor, 0x00FF00);
    TestBitmap mono(16, 1, 2, 1, 1, 0x5A);
    std::vector<BYTE> info = dibInfo(16, 1, 1, {7, 7});
    kitEncodeU32(info.data() + 32, 2);
    std::vector<BYTE> bits(4, 0);
    EXPECT_EQ(deviceBitmapBits(nullptr, header(mono), 1, 0, 1, bits.data(), 4, info.data(),
                               static_cast<DWORD>(info.size()), logical.data(), nullptr),
              1);
    EXPECT_EQ(hexString({info.begin() + 40, info.end()}), "00 00 FF 00 00 FF 00 00")
        << "text colour, then background colour";
    // The colour count is reset to 0, which in this header means the full table for the bit depth.
    EXPECT_EQ(kitDecodeU32(info.data() + 32), 0u);
    EXPECT_EQ(hexString({bits.begin(), bits.begin() + 2}), "5A 5A");

    TestBitmap gray(2, 1, 2, 1, 8, 0);
    std::vector<BYTE> ramp = dibInfo(2, 1, 8, std::vector<std::uint32_t>(256, 0));
    EXPECT_EQ(deviceBitmapBits(nullptr, header(gray), 1, 0, 1, bits.data(), 4, ramp.data(),
                               static_cast<DWORD>(ramp.size()), nullptr, nullptr),
              1);
    // Entry i of the table is gray level i: entry 200, at offset 40 + 800, reads C8 C8 C8.
    EXPECT_EQ(hexString({ramp.begin() + 40 + 4 * 200, ramp.begin() + 40 + 4 * 201}), "C8 C8 C8 00");
    std::vector<BYTE> tooSmall = dibInfo(2, 1, 8);
    EXPECT_EQ(deviceBitmapBits(nullptr, header(gray), 1, 0, 1, bits.data(), 4, tooSmall.data(),
                               static_cast<DWORD>(tooSmall.size()), nullptr, nullptr),
              -1)
        << "no room for the table";
}

TEST(DeviceBitmapBits, SetPlacesTheSuppliedScansWhereAGetReadsThem) {
    TestBitmap bitmap(16, 3, 2, 1, 1, 0xFF);
    const std::vector<BYTE> info = dibInfo(16, 3, 1, {0x000000, 0xFFFFFF});
    // Only scan 1 is supplied: one row, black in its first byte.
    const std::vector<BYTE> scan = {0x00, 0xFF, 0xFF, 0xFF};
    // The buffer starts with scan 1 itself and not with scan 0, so 4 bytes are enough. Counted
    // from the bottom of 3 rows, scan 1 is row 3 - 1 - 1 = 1, and bytes 2 and 3 of the bitmap hold
    // it.
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 0, 1, 1, const_cast<BYTE*>(scan.data()), 4,
                               const_cast<BYTE*>(info.data()), static_cast<DWORD>(info.size()),
                               nullptr, nullptr),
              1);
    EXPECT_EQ(bitmap.hex(), "FF FF 00 FF FF FF");
    std::vector<BYTE> back(4, 0xEE);
    std::vector<BYTE> readInfo = info;
    EXPECT_EQ(deviceBitmapBits(nullptr, header(bitmap), 1, 1, 1, back.data(), 4, readInfo.data(),
                               static_cast<DWORD>(readInfo.size()), nullptr, nullptr),
              1);
    EXPECT_EQ(hexString({back.begin(), back.begin() + 2}), "00 FF");
}

// --- With the print driver ---------------------------------------------------------------

namespace {

class DriverBitmapOutputTest : public VectorOutputTest {
protected:
    INT16 stretchWithDriver(BYTE* target, const std::vector<BYTE>& info,
                            const std::vector<BYTE>& bits, GBox destination, GBox source,
                            INT16 bandFlag = 0) {
        // Passes the driver and a band flag but no clip. With the flag at 1 the destination is in
        // page coordinates and the target is the current band; at 0 it is in the bitmap's own
        // coordinates.
        return stretchDIBits(
            driver.get(), target, 0, destination.left, destination.top,
            destination.right - destination.left, destination.bottom - destination.top, source.left,
            source.top, source.right - source.left, source.bottom - source.top, bits.data(),
            static_cast<DWORD>(bits.size()), info.data(), static_cast<DWORD>(info.size()), nullptr,
            kCopy, nullptr, nullptr, nullptr, bandFlag);
    }
    // The printer's dither matrices become one 2 x 2 matrix of thresholds 200 at the x
    // resolution.
    void useMatrixAt(std::uint16_t xResolution) {
        GConfiguration* configuration = driver->printerConfiguration();
        ASSERT_NE(configuration, nullptr);
        // The old set is taken out and freed first, so a second call in one test replaces the
        // matrix instead of leaving two sets under one id. The inserted objects are not freed
        // here.
        delete configuration->removeById(kDitherMatricesId);
        auto* matrices = new MPersistentComposite(kDitherMatricesId);
        const std::uint8_t cells[4] = {200, 200, 200, 200};
        matrices->insert(new GDitherMatrix(2, 2, cells, xResolution, 600, 0, 0, 0, 0));
        configuration->insert(matrices);
    }
};

} // namespace

TEST_F(DriverBitmapOutputTest, OneBitTargetsTakeThePrintersMatrixOfTheResolution) {
    ASSERT_NE(driver->deviceMode(), nullptr);
    const auto resolution = static_cast<std::uint16_t>(driver->deviceMode()->xResolution());
    const std::vector<BYTE> info = dibInfo(4, 4, 8, {0x808080});
    const std::vector<BYTE> bits(16, 0);
    useMatrixAt(resolution);
    TestBitmap own(8, 8, 2, 1, 1, 0xFF);
    EXPECT_EQ(stretchWithDriver(header(own), info, bits, {0, 0, 8, 8}, {0, 0, 4, 4}), 8);
    EXPECT_EQ(own.hex(0, 4), "00 FF 00 FF") << "mid gray is below every threshold";

    // A resolution that is off by one already rules the matrix out, and the bytes are then the
    // same as without a driver.
    useMatrixAt(static_cast<std::uint16_t>(resolution + 1));
    TestBitmap shared(8, 8, 2, 1, 1, 0xFF);
    EXPECT_EQ(stretchWithDriver(header(shared), info, bits, {0, 0, 8, 8}, {0, 0, 4, 4}), 8);
    EXPECT_EQ(shared.hex(0, 4), "0F FF 1F FF") << "no matrix of the resolution: the shared one";
}

TEST_F(DriverBitmapOutputTest, BandRowsOutsideTheBandAreSkippedButCounted) {
    GWin16BandHandler& band = driver->bandHandler();
    band.setup(driver.get(), 2550, 3300, 1, 1);
    ASSERT_TRUE(band.banding());
    GBox rectangle;
    band.nextBand(rectangle, {1.0f, 1.0f});
    band.nextBand(rectangle, {1.0f, 1.0f});
    ASSERT_TRUE(band.hasBandMemory());
    const std::int16_t bottom = band.bandRectangle().bottom;
    // Black rows 2 above the band's bottom to 2 below it.
    const std::vector<BYTE> info = dibInfo(2, 2, 1, {0x000000, 0xFFFFFF});
    const std::vector<BYTE> bits(8, 0);
    BYTE* bitmap = band.bandBitmap();
    // Four rows are asked for and two of them lie below the band. The result is still 4, so a
    // caller that counts rows stays in step with the page.
    EXPECT_EQ(stretchWithDriver(bitmap, info, bits,
                                {0, static_cast<std::int16_t>(bottom - 2), 8,
                                 static_cast<std::int16_t>(bottom + 2)},
                                {0, 0, 2, 2}, 1),
              4);
    // The band's rectangle is in page coordinates, while pixelOnBitmap counts from the band's own
    // top. Rows height - 1 and height - 2 are the drawn ones, and height - 3 lies just above them.
    const auto height = static_cast<std::int16_t>(bottom - band.bandRectangle().top);
    EXPECT_EQ(pixelOnBitmap(bitmap, 0, static_cast<std::int16_t>(height - 1), 0, nullptr), 0u);
    EXPECT_EQ(pixelOnBitmap(bitmap, 7, static_cast<std::int16_t>(height - 2), 0, nullptr), 0u);
    EXPECT_NE(pixelOnBitmap(bitmap, 0, static_cast<std::int16_t>(height - 3), 0, nullptr), 0u);
    EXPECT_NE(pixelOnBitmap(bitmap, 0, 0, 0, nullptr), 0u) << "nothing wrapped to the top";
}

TEST_F(DriverBitmapOutputTest, ObjectsForMemoryBitmapsAreTheRasterEnginesAndTheFontEngines) {
    TestBitmap bitmap(16, 2, 2, 1, 1, 0xFF);
    const auto brush = logicalBrush(2, 0, 1);
    // Without an output block the call returns the size needed; a second call with a block of that
    // size fills it. The pen below takes the same two steps.
    const std::uint32_t size = driver->realizeBitmapObject(header(bitmap), gdi::object::kBrush,
                                                           brush.data(), nullptr, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), gdi::object::kBrush, brush.data(),
                                          block.data(), nullptr),
              0x8001u);
    // A negative kind deletes the object. The driver must give the same answer as the raster
    // engine called directly.
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), -gdi::object::kBrush, block.data(),
                                          nullptr, nullptr),
              realizeObjectOnBitmap(header(bitmap), 0, 0, 0, -gdi::object::kBrush, block.data(),
                                    nullptr, nullptr));

    const auto pen = logicalPen(0, 1);
    std::vector<BYTE> penBlock(driver->realizeBitmapObject(header(bitmap), gdi::object::kPen,
                                                           pen.data(), nullptr, nullptr));
    ASSERT_FALSE(penBlock.empty());
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), gdi::object::kPen, pen.data(),
                                          penBlock.data(), nullptr),
              1u);

    // The lambda captures nothing, so the list it fills has to be static. It is cleared first
    // because a static list would keep its entries if the test ran again in the same process.
    static std::vector<INT16> kinds;
    kinds.clear();
    platform::GraphicsInterface routines;
    routines.dmRealizeObject = [](BYTE*, INT16 kind, const void*, void*, const void*) -> DWORD {
        kinds.push_back(kind);
        return 55;
    };
    platform::setGraphicsInterface(routines);
    std::array<BYTE, 4> font{};
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), gdi::object::kFont, font.data(),
                                          font.data(), nullptr),
              55u);
    // Deleting a font reaches the routine too, but the driver answers 1 and not the routine's 55.
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), -gdi::object::kFont, font.data(), nullptr,
                                          nullptr),
              1u);
    // Kind 4 is not a pen, brush or font: the answer is 0, and the recorded kinds show that the
    // routine was not called for it.
    EXPECT_EQ(driver->realizeBitmapObject(header(bitmap), 4, font.data(), nullptr, nullptr), 0u);
    platform::resetGraphicsInterface();
    EXPECT_EQ(kinds, (std::vector<INT16>{3, -3}));
}

TEST_F(DriverBitmapOutputTest, ObjectsRealisedBeforeTheFirstBandFillTheBandInTheirPattern) {
    // Objects realised after the document starts, before the page's band has memory.
    driver->setRasterMode(3);
    driver->setPageState(false, true);
    GWin16BandHandler& band = driver->bandHandler();
    band.setup(driver.get(), 32, 16, 1, 1);
    ASSERT_FALSE(band.hasBandMemory());
    const auto realise = [&](const std::array<std::uint8_t, 12>& brush) {
        std::vector<BYTE> block(driver->realizeBitmapObject(band.bandBitmap(), gdi::object::kBrush,
                                                            brush.data(), nullptr, nullptr));
        EXPECT_FALSE(block.empty());
        EXPECT_NE(driver->realizeBitmapObject(band.bandBitmap(), gdi::object::kBrush, brush.data(),
                                              block.data(), nullptr),
                  0u);
        return block;
    };
    const std::vector<BYTE> lightGray = realise(logicalBrush(0, 0xC0C0C0));
    const std::vector<BYTE> crossHatch = realise(logicalBrush(2, 0, 5));
    // Asking isBanding() also starts the page's single band and gives it memory, so the call has
    // to come after the brushes are realised and before the fill. It answers false because the
    // page is not split.
    EXPECT_FALSE(band.isBanding());
    ASSERT_TRUE(band.hasBandMemory());
    // Rows 0 to 7 in the gray, rows 8 to 15 in the hatch, all 32 pixels of each.
    const auto mode = drawMode(13, 1);
    for (INT16 y = 0; y < 16; ++y) {
        // The first point gives the row in y, the second the start and end in x with the end
        // exclusive, so {0, 32} covers pixels 0 to 31.
        GPoint row[2] = {{2, y}, {0, 32}};
        EXPECT_EQ(outputOnBitmap(band.bandBitmap(), gdi::output::kScanLines, 2, row, nullptr,
                                 (y < 8 ? lightGray : crossHatch).data(), mode.data(), nullptr),
                  1);
    }
    // Counts the black pixels in 8 rows of 32, out of 256. The limits below, above 0 and under
    // 128, reject an empty, a solid and an inverted fill.
    const auto blackIn = [&](INT16 top) {
        int black = 0;
        for (INT16 y = top; y < top + 8; ++y) {
            for (INT16 x = 0; x < 32; ++x) {
                black += pixelOnBitmap(band.bandBitmap(), x, y, 0, nullptr) == 0 ? 1 : 0;
            }
        }
        return black;
    };
    // A light gray inks about a quarter; a diagonal cross hatch of pitch 8 about a quarter too.
    EXPECT_GT(blackIn(0), 0);
    EXPECT_LT(blackIn(0), 32 * 8 / 2);
    EXPECT_GT(blackIn(8), 0);
    EXPECT_LT(blackIn(8), 32 * 8 / 2);
}

TEST_F(DriverBitmapOutputTest, PatternBrushesFillMemoryBitmapsWithTheirTiles) {
    // The global block of a pattern: a device bitmap's header, or a packed bitmap.
    std::vector<platform::HGLOBAL> blocks;
    // Copies the bytes into a new global block and remembers its handle, so that the end of the
    // test can free it.
    const auto global = [&](const std::vector<BYTE>& bytes) {
        const platform::HGLOBAL block = platform::GlobalAlloc(0, static_cast<DWORD>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(platform::GlobalLock(block)));
        platform::GlobalUnlock(block);
        blocks.push_back(block);
        return block;
    };
    // Tiles of one diagonal each, rows top first: backward ("80 40 ... 01") as a device bitmap
    // whose 0 bits are black, forward as a 1-bit device-independent bitmap of black and white.
    TestBitmap device(8, 8, 2, 1, 1, 0xFF);
    std::vector<BYTE> packed = dibInfo(8, 8, 1, {0x000000, 0xFFFFFF});
    for (int y = 0; y < 8; ++y) {
        // Row y has its one 0 bit at x = y: 0x80 inverted is 0x7F, then 0x40 gives 0xBF. Rows are
        // 2 bytes apart, so the tile sits in the even bytes.
        device.bits[2 * y] = static_cast<BYTE>(~(0x80 >> y));
        // Bottom-up rows, index 1 white.
        const std::vector<BYTE> row = {static_cast<BYTE>(~(0x80 >> y)), 0, 0, 0};
        // The same bytes go in bottom row first, so the last one, 0xFE, becomes the top row and
        // the diagonal runs the other way.
        packed.insert(packed.end(), row.begin(), row.end());
    }
    // The block holds the header without the pixels; these stay in device, which has to outlive
    // the fill.
    std::vector<BYTE> deviceBlock(device.header.begin(), device.header.end());
    // Opaque, 1 bits of a device bitmap in the background colour: white.
    auto mode = drawMode(13, 2);
    kitEncodeU32(mode.data() + platform::kDrawModeLbkColor, 0xFFFFFF);
    // Gives the first four rows of the filled target, or "no brush" when the driver refuses the
    // pattern. The pattern's handle travels in the brush field that holds the hatch number in
    // other tests.
    const auto fill = [&](std::uint16_t style, platform::HGLOBAL pattern) {
        TestBitmap target(16, 8, 2, 1, 1, 0xFF);
        const auto brush =
            logicalBrush(static_cast<std::int16_t>(style), 0, static_cast<std::int16_t>(pattern));
        std::vector<BYTE> block(driver->realizeBitmapObject(header(target), gdi::object::kBrush,
                                                            brush.data(), nullptr, nullptr));
        // The empty block is tested first, because its address may be null and would turn the next
        // call into another size query.
        if (block.empty() ||
            driver->realizeBitmapObject(header(target), gdi::object::kBrush, brush.data(),
                                        block.data(), nullptr) == 0) {
            return std::string("no brush");
        }
        for (INT16 y = 0; y < 8; ++y) {
            GPoint row[2] = {{2, y}, {0, 16}};
            outputOnBitmap(header(target), gdi::output::kScanLines, 2, row, nullptr, block.data(),
                           mode.data(), nullptr);
        }
        return target.hex(0, 8);
    };
    // The target is 16 pixels wide, two tiles side by side, which is why each byte appears twice.
    EXPECT_EQ(fill(platform::kBrushPattern, global(deviceBlock)), "7F 7F BF BF DF DF EF EF");
    EXPECT_EQ(fill(platform::kBrushDibPattern, global(packed)), "FE FE FD FD FB FB F7 F7")
        << "the bottom-up rows turned, the forward diagonal";
    EXPECT_EQ(fill(platform::kBrushDibPattern, global(dibInfo(4, 4, 1, {0, 0xFFFFFF}))), "no brush")
        << "a pattern smaller than a tile";
    EXPECT_EQ(fill(platform::kBrushPattern, 0), "no brush");
    for (const platform::HGLOBAL block : blocks) {
        platform::GlobalFree(block);
    }
}

TEST_F(DriverBitmapOutputTest, ABandReachesThePrinterAsOneRasterGraphicInItsColours) {
    // An unbanded page in raster mode: the first drawing starts its single band and the page.
    driver->setRasterMode(3);
    driver->setPageState(false, true);
    GWin16BandHandler& band = driver->bandHandler();
    band.setup(driver.get(), 16, 2, 1, 3);
    ASSERT_FALSE(band.banding());
    // banding() just reports, while isBanding() has the side effect of starting the band and with
    // it the page.
    EXPECT_FALSE(band.isBanding());
    EXPECT_TRUE(driver->pageOpen()) << "the page start went out with the band";
    ASSERT_TRUE(band.hasBandMemory());
    // Every pixel has plane 0 set alone.
    const std::optional<rasterengine::EngineBitmap> bits =
        rasterengine::readBitmapHeader(band.bandBitmap());
    ASSERT_TRUE(bits);
    for (std::int16_t y = 0; y < 2; ++y) {
        // The three planes of a row follow one another, widthBytes each. Clearing from widthBytes
        // up to 3 * widthBytes empties planes 1 and 2, and plane 0 keeps the ones the band started
        // with.
        std::uint8_t* row = rasterengine::scanlineAddress(*bits, y);
        std::fill(row + bits->widthBytes, row + 3 * bits->widthBytes, 0x00);
    }
    EXPECT_TRUE(writer->rasters.empty());
    // The drawing stays in the band until this call, which sends it as one graphic and reports the
    // page as done.
    EXPECT_EQ(band.finishSingleBand(), GWin16BandHandler::kPageDone);
    ASSERT_EQ(writer->rasters.size(), 1u);
    EXPECT_EQ(writer->visits(), (std::vector<std::string>{"visitPreScaledRasterGraphic"}));
    const GRasterGraphic& graphic = writer->rasters[0];
    EXPECT_EQ(graphic.destinationRect(), (GBox{0, 0, 16, 2}));
    const GBitmap bitmap = graphic.bitmap();
    ASSERT_NE(bitmap.palette(), nullptr);
    // The first pixel's index (four bits) and its palette entry.
    std::vector<std::uint8_t> index(bitmap.rowBytes(0, 1));
    ASSERT_EQ(bitmap.readRow(index.data(), 0, 1, 0, GBitmap::kReadBlueFirst), 1);
    // At four bits a pixel the first pixel is in the high half of the byte. Plane 0 alone gives
    // index 4, the top one of three bits, and palette entry 4 is pure red.
    EXPECT_EQ(index[0] >> 4, 4);
    const GRGBColor colour = bitmap.palette()->at(index[0] >> 4)->rgb();
    EXPECT_EQ((std::vector<int>{colour.red(), colour.green(), colour.blue()}),
              (std::vector<int>{255, 0, 0}));
}
