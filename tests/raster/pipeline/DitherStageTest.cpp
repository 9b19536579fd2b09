// The depth stages: ordered dithering to 1 bit and the conversions to 24-bit colour and 8-bit
// gray, over the read stage or a scripted stage below.
#include <gtest/gtest.h>

#include <vector>

#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/ThresholdTable.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GConvertTo24BPP.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/GMono8Conv.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"

namespace {

// Delivers the same 8-bit row (no palette) with the given row index and repeat count, once.
class RepeatedRowStage : public GBitmapStrategy {
public:
    // The row's length serves as width, byte count and buffer size at once, as a pixel is one
    // byte.
    RepeatedRowStage(std::vector<std::uint8_t> row, std::uint16_t rowIndex, std::uint8_t repeats)
        : row_(std::move(row)), rowIndex_(rowIndex), repeats_(repeats) {}
    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override {
        // Cleared before the delivered_ test, so a second call reports an empty row and leaves the
        // buffer alone.
        byteCount = 0;
        repeatCount = 0;
        if (delivered_) {
            return kRowDone;
        }
        delivered_ = true;
        // The buffer must hold at least maxRowBytes() bytes; its length is not checked here.
        std::copy(row_.begin(), row_.end(), buffer.begin());
        rowIndex = rowIndex_;
        byteCount = static_cast<std::uint16_t>(row_.size());
        repeatCount = repeats_;
        rowsPerUse = 1;
        return kRowDone;
    }
    std::uint16_t maxRowBytes() const override { return std::uint16_t(row_.size()); }
    // The height is the repeat count, because the one delivered row stands for that many rows. The
    // box starts at 0 whatever rowIndex_ is.
    GBox bounds() const override { return GBox{0, 0, std::int16_t(row_.size()), repeats_}; }
    std::uint8_t bitsPerPixel() const override { return 8; }

private:
    std::vector<std::uint8_t> row_;
    std::uint16_t rowIndex_;
    std::uint8_t repeats_;
    // Set by the first call and not cleared again, so one object serves for one pass.
    bool delivered_ = false;
};

// A palette for a bitmap, which adopts it.
GPaletteTable* paletteOf(const std::vector<GRGBColor>& colors) {
    auto* palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
    for (const GRGBColor& color : colors) {
        // Each entry is a heap copy of its own, so the list of colours may be a temporary.
        palette->append(new GRGBColor(color));
    }
    return palette;
}

TEST(MonoOrderedDither, StartTakesDepthsOneFourAndEight) {
    for (std::uint8_t depth : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(int(depth));
        std::vector<std::uint8_t> bytes(64);
        // Read blue first, so that a colour source keeps its own depth. A 24-bit source read as
        // gray would report 8 bits, which the dither accepts.
        GBitmapRead read(GBitmap::kReadBlueFirst, 0, 0, 4, 1, bitmapOver(bytes, 4, 1, depth));
        GMonoOrderedDither dither(GBox{0, 0, 4, 1}, nullptr, nullptr);
        dither.setNext(&read);
        const bool takes = depth == 1 || depth == 4 || depth == 8;
        EXPECT_EQ(dither.start(), takes ? 1 : 0);
        if (takes) {
            // Four pixels of 1 bit fit in one byte. The two palette entries checked below fix the
            // meaning of the output bits: 0 is black and 1 is white.
            EXPECT_EQ(dither.maxRowBytes(), 1);
            EXPECT_EQ(dither.bitsPerPixel(), 1);
            ASSERT_EQ(dither.palette()->entries(), 2);
            EXPECT_EQ(dither.palette()->at(0)->rgb().red(), 0);
            EXPECT_EQ(dither.palette()->at(1)->rgb().red(), 255);
        }
    }
}

TEST(MonoOrderedDither, PhaseFollowsTheSourceBox) {
    const std::uint8_t cells[12] = {};
    const GDitherMatrix matrix(4, 3, cells, 600);
    struct Case {
        std::int16_t left, top;
        std::uint16_t phaseX, phaseY;
    };
    // The matrix is 4 wide and 3 high. Left 5 gives column 5 - 4 = 1, while top 7 stays 7 and is
    // not reduced to 1. Negative edges are brought up to a valid cell: left -3 gives -3 + 4 = 1,
    // top -4 gives -4 + 6 = 2, and top -1 gives 2. A plain % in C++ would give negative results
    // for these.
    for (const Case c : {Case{5, 7, 1, 7}, Case{-3, -4, 1, 2}, Case{0, -1, 0, 2}}) {
        SCOPED_TRACE(c.left);
        std::vector<std::uint8_t> bytes(16);
        GBitmapRead read(GBitmap::kReadGray, 0, 0, 4, 1, bitmapOver(bytes, 4, 1, 8));
        // Stands between the read stage and the dither to report a box of the test's choosing,
        // negative edges included. It delivers no rows; start() and the phases are what is tested.
        struct Moved : GBitmapStrategy {
            GBox box;
            std::uint16_t nextRow(std::span<std::uint8_t>, std::uint16_t&, std::uint16_t& n,
                                  std::uint8_t&, std::uint8_t&) override {
                n = 0;
                return kRowDone;
            }
            GBox bounds() const override { return box; }
        } moved;
        moved.box = GBox{c.left, c.top, std::int16_t(c.left + 4), std::int16_t(c.top + 1)};
        moved.setNext(&read);
        GMonoOrderedDither dither(moved.box, &matrix, nullptr);
        dither.setNext(&moved);
        ASSERT_EQ(dither.start(), 1);
        EXPECT_EQ(dither.phaseX(), c.phaseX);
        EXPECT_EQ(dither.phaseY(), c.phaseY);
    }
}

// One row from below stands for three output rows. They cannot leave as one row with a repeat
// count, because each has its own matrix row. With grays of 100, row 4 uses 4 % 3 = 1, thresholds
// 50, and is white, C0; row 5 uses thresholds 200 and is black; row 6 uses thresholds 100 and is
// white, since equal counts as white.
TEST(MonoOrderedDither, RepeatedRowsLeaveAsSingleRowsWithTheirOwnThresholds) {
    const std::uint8_t cells[] = {100, 100, 50, 50, 200, 200};
    const GDitherMatrix matrix(2, 3, cells, 600);
    RepeatedRowStage below({100, 100}, 4, 3);
    GMonoOrderedDither dither(GBox{0, 0, 2, 3}, &matrix, nullptr);
    dither.setNext(&below);
    ASSERT_EQ(dither.start(), 1);
    RecordingRowStage recording(&dither);
    EXPECT_EQ(recording.pullAll(), 3u);
    ASSERT_EQ(recording.rows.size(), 3u);
    // Rows 4, 5, 6 use matrix rows 1, 2, 0.
    const std::uint8_t expected[] = {0xC0, 0x00, 0xC0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recording.rows[i].rowIndex, 4 + i);
        EXPECT_EQ(recording.rows[i].repeatCount, 1);
        EXPECT_EQ(recording.rows[i].byteCount, 1);
        EXPECT_EQ(recording.rows[i].bytes[0], expected[i]) << i;
    }
}

TEST(MonoOrderedDither, WideMatrixAndTheSharedTable) {
    std::vector<std::uint8_t> cells(100);
    // Cell x holds the threshold x, so with gray 50 the first 51 columns of each repeat of the
    // matrix are white and the other 49 black.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<std::uint8_t>(i);
    }
    const GDitherMatrix wide(100, 1, cells.data(), 600);
    // 203 pixels take the matrix twice and three columns of a third time, and (203 + 7) / 8 = 26
    // bytes.
    std::vector<std::uint8_t> gray(203, 50);
    GBitmapRead read(GBitmap::kReadGray, 0, 0, 203, 1, bitmapOver(gray, 203, 1, 8));
    GMonoOrderedDither dither(GBox{0, 0, 203, 1}, &wide, nullptr);
    dither.setNext(&read);
    ASSERT_EQ(dither.start(), 1);
    RecordingRowStage recording(&dither);
    recording.pullAll();
    ASSERT_EQ(recording.rows.size(), 1u);
    const auto& bits = recording.rows[0].bytes;
    ASSERT_EQ(bits.size(), 26u);
    // Runs to 208, the end of the last byte, so the five bits beyond the row are checked to be 0
    // as well.
    for (std::uint32_t x = 0; x < 208; ++x) {
        const bool white = (bits[x / 8] >> (7 - x % 8)) & 1;
        EXPECT_EQ(white, x < 203 && 50 >= x % 100) << x;
    }

    // No matrix, and an empty one: the shared 16 x 16 table at 600 dpi.
    const GDitherMatrix empty;
    // The cast gives both list entries the same type; with a bare nullptr the list's element type
    // could not be deduced.
    for (const GDitherMatrix* matrix : {static_cast<const GDitherMatrix*>(nullptr), &empty}) {
        std::vector<std::uint8_t> mid(16, 128);
        GBitmapRead row(GBitmap::kReadGray, 0, 0, 16, 1, bitmapOver(mid, 16, 1, 8));
        GMonoOrderedDither shared(GBox{0, 0, 16, 1}, matrix, nullptr);
        shared.setNext(&row);
        ASSERT_EQ(shared.start(), 1);
        EXPECT_EQ(shared.matrix().xResolution(), 600);
        std::vector<std::uint8_t> out(2);
        std::uint16_t rowIndex, byteCount;
        std::uint8_t repeatCount, rowsPerUse;
        shared.nextRow(out, rowIndex, byteCount, repeatCount, rowsPerUse);
        // The row is 16 pixels wide and starts at row 0, so the first 16 entries of the table
        // decide it. Pixel 0 goes to the highest bit, which puts pixels 0 .. 7 in the first byte.
        unsigned expected = 0;
        for (unsigned x = 0; x < 16; ++x) {
            expected |= unsigned(128 >= kThresholdTable16[x]) << (15 - x);
        }
        EXPECT_EQ(out[0], expected >> 8);
        EXPECT_EQ(out[1], expected & 0xFF);
    }
}

TEST(MonoOrderedDither, PalettedSourcesGoThroughTheGrayMap) {
    // 1 bit, palette (white, black), thresholds 128: index 0 gives 1, index 1 gives 0.
    const std::uint8_t cells[] = {128};
    const GDitherMatrix half(1, 1, cells, 600);
    auto whiteBlack = paletteOf({GRGBColor(255, 255, 255, 255), GRGBColor(0, 0, 0, 255)});
    // The nine pixels are 10100101 1. Index 0 is white here, so the bits come out inverted:
    // 01011010 0. The last seven bits of 80 are index 0 too, but they lie beyond the width and
    // must leave as 0, not as white.
    std::vector<std::uint8_t> oneBit = hexBytes("A5 80");
    GBitmapRead read1(GBitmap::kReadGray, 0, 0, 9, 1, bitmapOver(oneBit, 9, 1, 1, whiteBlack));
    GMonoOrderedDither dither1(GBox{0, 0, 9, 1}, &half, nullptr);
    dither1.setNext(&read1);
    ASSERT_EQ(dither1.start(), 1);
    RecordingRowStage recording1(&dither1);
    recording1.pullAll();
    EXPECT_EQ(hexString(recording1.rows.at(0).bytes), "5A 00");

    // 4 bits with a 3-entry palette: value 3 lies beyond it and reads as gray 0.
    auto grays = paletteOf(
        {GRGBColor(10, 10, 10, 255), GRGBColor(200, 200, 200, 255), GRGBColor(128, 128, 128, 255)});
    // Values 0 1 2 3 become grays 10, 200, 128 and 0. Against 128 that is 0110, with 128 itself
    // white, and the unused low half of the byte stays 0, which gives 60.
    std::vector<std::uint8_t> fourBit = hexBytes("01 23");
    GBitmapRead read4(GBitmap::kReadGray, 0, 0, 4, 1, bitmapOver(fourBit, 4, 1, 4, grays));
    GMonoOrderedDither dither4(GBox{0, 0, 4, 1}, &half, nullptr);
    dither4.setNext(&read4);
    ASSERT_EQ(dither4.start(), 1);
    RecordingRowStage recording4(&dither4);
    recording4.pullAll();
    EXPECT_EQ(hexString(recording4.rows.at(0).bytes), "60");
}

TEST(MonoOrderedDither, WideAndPortablePathsGiveTheSameBits) {
    std::vector<std::uint8_t> gray(200), thresholds(200);
    // A fixed seed makes the sequence the same on each run, so a failing width can be reproduced.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < gray.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        gray[i] = static_cast<std::uint8_t>(seed >> 16);
        thresholds[i] = static_cast<std::uint8_t>(seed >> 8);
    }
    thresholds[3] = gray[3]; // equal prints white
    for (std::uint32_t width = 1; width <= 200; ++width) {
        // Both buffers start as EE and are compared over their full 26 bytes, one more than the
        // widest row needs. A write past the end of a row by just one of the two paths therefore
        // shows as a difference.
        std::vector<std::uint8_t> wide(26, 0xEE), portable(26, 0xEE);
        GMonoOrderedDither::ditherGrayRow(gray.data(), thresholds.data(), width, wide.data());
        GMonoOrderedDither::ditherGrayRowPortable(gray.data(), thresholds.data(), width,
                                                  portable.data());
        EXPECT_EQ(wide, portable) << width;
        if (width > 3) {
            // Pixel 3 sits in bit 7 - 3 = 4 of the first byte. It is part of the row only from
            // width 4 on, hence the condition above.
            EXPECT_EQ((portable[0] >> 4) & 1, 1);
        }
    }
}

// The stage's gray map, as the plain reference of the folded path.
struct GrayMapOf : GMonoOrderedDither {
    using GBitmapDither::buildMap;
    using GBitmapDither::Channel;
};

TEST(MonoOrderedDither, MappedEightBitRowsGiveThePlainBits) {
    // Palettes whose gray map is rising, falling, peaked (folded into thresholds) and
    // alternating (mapped pixel by pixel), short ones reading 0 beyond their entries; matrices
    // of several sizes. Every output bit is the plain gray >= threshold.
    const std::vector<std::vector<GRGBColor>> palettes = [] {
        std::vector<std::vector<GRGBColor>> all(5);
        for (unsigned i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            all[0].emplace_back(v, v, v, 255);
            // Red rises while green falls and blue stays at 90. Green weighs more than red in the
            // gray value, so the gray falls.
            all[1].emplace_back(v, std::uint8_t(255 - i), 90, 255);
            // Rises to 254 at 127 and 128 and falls back to 0 at 255. For threshold 100 the white
            // indices are one unbroken run: 2 * i >= 100 from 50 on, and 2 * (255 - i) >= 100 up
            // to 205.
            const auto peak = static_cast<std::uint8_t>(i < 128 ? 2 * i : 2 * (255 - i));
            all[2].emplace_back(peak, peak, peak, 255);
            // Gives 0, 254, 2, 252 and so on. For a middle threshold the white indices then do not
            // form one run, so a pair of limits cannot describe them.
            const auto flip = static_cast<std::uint8_t>(i % 2 ? 255 - i : i);
            all[3].emplace_back(flip, flip, flip, 255);
        }
        // Grays 100 .. 217 for indices 0 .. 39. Pixels are drawn from the full range 0 .. 255, so
        // many of them fall beyond the palette and read as 0.
        for (unsigned i = 0; i < 40; ++i) {
            const auto v = static_cast<std::uint8_t>(100 + 3 * i);
            all[4].emplace_back(v, v, v, 255);
        }
        return all;
    }();
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return static_cast<std::uint8_t>(seed >> 16);
    };
    std::vector<GDitherMatrix> matrices;
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {16, 16}, {37, 5}}) {
        std::vector<std::uint8_t> cells(std::size_t(w) * h);
        for (auto& cell : cells) {
            cell = next();
        }
        // The two extreme thresholds: 0 makes any gray white, and 255 leaves just gray 255 white.
        // In the 1 x 1 matrix both lines write the same cell, which ends up as 255.
        cells[0] = 0;
        cells.back() = 255;
        matrices.emplace_back(w, h, cells.data(), 600);
    }
    for (const auto& colors : palettes) {
        for (const GDitherMatrix& matrix : matrices) {
            // Widths up to 70 cover rows shorter than a byte, rows ending inside a byte, and rows
            // just past 64 pixels.
            for (std::int16_t width = 1; width <= 70; ++width) {
                std::vector<std::uint8_t> pixels(std::size_t(width) * 3);
                for (auto& pixel : pixels) {
                    pixel = next();
                }
                // A new palette for each bitmap, because the bitmap adopts the one it is given.
                auto* palette = paletteOf(colors);
                const auto gray =
                    GrayMapOf::buildMap(palette, 8, GrayMapOf::Channel::Gray, nullptr);
                GBitmapRead read(GBitmap::kReadGray, 0, 0, width, 3,
                                 bitmapOver(pixels, width, 3, 8, palette));
                GMonoOrderedDither dither(GBox{0, 0, width, 3}, &matrix, nullptr);
                dither.setNext(&read);
                ASSERT_EQ(dither.start(), 1);
                RecordingRowStage recording(&dither);
                recording.pullAll();
                ASSERT_EQ(recording.rows.size(), 3u);
                for (std::uint16_t y = 0; y < 3; ++y) {
                    std::vector<std::uint8_t> expected((width + 7) / 8, 0);
                    for (std::int16_t x = 0; x < width; ++x) {
                        // The plain rule for one pixel: look up its gray, then compare with the
                        // cell of its row and column, both wrapped to the matrix. The box starts
                        // at 0, 0, so no phase has to be added.
                        const bool white = gray[pixels[std::size_t(y) * width + x]] >=
                                           matrix.threshold(std::uint16_t(y % matrix.height()),
                                                            std::uint16_t(x % matrix.width()));
                        // Pixel 0 is the highest bit of its byte. expected starts as zeros, so the
                        // bits after the last pixel must be 0 in the stage's rows too.
                        expected[x / 8] |= std::uint8_t(white << (7 - x % 8));
                    }
                    ASSERT_EQ(hexString(recording.rows[y].bytes), hexString(expected))
                        << "width " << width << " row " << y << " matrix " << matrix.width();
                }
            }
        }
    }
}

// Here a pixel is white when its index lies between a lower and an upper limit, both included.
// This is the form a threshold takes once a gray map with a single run of white indices is folded
// into it.
TEST(MonoOrderedDither, WideAndPortableIndexPathsGiveTheSameBits) {
    std::vector<std::uint8_t> index(200), lower(200), upper(200);
    std::uint32_t seed = 777;
    for (std::size_t i = 0; i < index.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        index[i] = static_cast<std::uint8_t>(seed >> 16);
        lower[i] = static_cast<std::uint8_t>(seed >> 8);
        upper[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    lower[2] = upper[2] = index[2]; // both ends are inside
    // Lower 1 and upper 0 admit no index. Such a pair is needed where no palette entry reaches the
    // threshold: with a palette whose brightest gray is 217, threshold 255 leaves nothing white.
    lower[5] = 1;                   // the empty interval
    upper[5] = 0;
    for (std::uint32_t width = 1; width <= 200; ++width) {
        std::vector<std::uint8_t> wide(26, 0xEE), portable(26, 0xEE);
        GMonoOrderedDither::ditherIndexRow(index.data(), lower.data(), upper.data(), width,
                                           wide.data());
        GMonoOrderedDither::ditherIndexRowPortable(index.data(), lower.data(), upper.data(), width,
                                                   portable.data());
        ASSERT_EQ(wide, portable) << width;
        if (width > 5) {
            // Pixel 2, with its index equal to both limits, is bit 7 - 2 = 5 and white; pixel 5,
            // with the empty interval, is bit 2 and black.
            EXPECT_EQ((portable[0] >> 5) & 1, 1);
            EXPECT_EQ((portable[0] >> 2) & 1, 0);
        }
    }
}

// The stage turns palette indices into gray levels, so without a palette it has nothing to convert
// and does not start. With entry v holding gray v, the bytes 7 and 200 come out unchanged. The
// result has no palette, since its values are now levels and no longer indices.
TEST(DepthConversion, Mono8ConvNeedsAPalette) {
    std::vector<std::uint8_t> bytes = {7, 200};
    GBitmapRead plain(GBitmap::kReadGray, 0, 0, 2, 1, bitmapOver(bytes, 2, 1, 8));
    GMono8Conv refused(GBox{0, 0, 2, 1}, nullptr);
    refused.setNext(&plain);
    EXPECT_EQ(refused.start(), 0);

    std::vector<GRGBColor> colors(256);
    for (unsigned v = 0; v < 256; ++v) {
        colors[v] = GRGBColor(std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255);
    }
    auto grays = paletteOf(colors);
    GBitmapRead indexed(GBitmap::kReadGray, 0, 0, 2, 1, bitmapOver(bytes, 2, 1, 8, grays));
    GMono8Conv conv(GBox{0, 0, 2, 1}, &defaultGray);
    conv.setNext(&indexed);
    ASSERT_EQ(conv.start(), 1);
    EXPECT_EQ(conv.bitsPerPixel(), 8);
    EXPECT_EQ(conv.palette(), nullptr);
    RecordingRowStage recording(&conv);
    recording.pullAll();
    EXPECT_EQ(recording.rows.at(0).bytes, bytes);
}

// Rows of every depth through palettes of grays (a palette gray gives its own level): whole
// source bytes and the pixels of a last partial byte; 8-bit values beyond the palette give 0.
TEST(DepthConversion, Mono8ConvGivesThePaletteGrayOfEachPixel) {
    const auto grays = [](std::vector<std::uint8_t> levels) {
        std::vector<GRGBColor> colors;
        for (std::uint8_t v : levels) {
            colors.emplace_back(v, v, v, 255);
        }
        return paletteOf(colors);
    };
    std::vector<std::uint8_t> sixteen(16);
    std::vector<std::uint8_t> reversed(256);
    for (unsigned v = 0; v < 256; ++v) {
        reversed[v] = std::uint8_t(255 - v);
        if (v < 16) {
            // Gives 03, 13, 23 up to F3, a different level for each of the 16 values, so a swapped
            // or misplaced half-byte shows in the output.
            sixteen[v] = std::uint8_t(0x10 * v + 3);
        }
    }
    // Widths are chosen so that rows end both on and inside a byte. For 1F 80 at 4 bits and width
    // 3, the values 1, F and 8 give 13 F3 83, and the last half-byte is not output. In the final
    // case 01 finds level 80, while 05 lies beyond the two entries and gives 00.
    const struct {
        std::uint8_t depth;
        std::int16_t width;
        std::vector<std::uint8_t> levels;
        const char* row;
        const char* expected;
    } cases[] = {
        {1, 11, {0x10, 0xE0}, "A5 C0", "E0 10 E0 10 10 E0 10 E0 E0 E0 10"},
        {1, 8, {0x10, 0xE0}, "0F", "10 10 10 10 E0 E0 E0 E0"},
        {4, 3, sixteen, "1F 80", "13 F3 83"},
        {4, 4, sixteen, "0A 5E", "03 A3 53 E3"},
        {4, 11, sixteen, "01 23 45 67 89 A0", "03 13 23 33 43 53 63 73 83 93 A3"},
        {1,
         19,
         {0x10, 0xE0},
         "F0 0F A0",
         "E0 E0 E0 E0 10 10 10 10 10 10 10 10 E0 E0 E0 E0 E0 10 E0"},
        {8, 3, reversed, "00 07 FF", "FF F8 00"},
        {8, 2, {0x40, 0x80}, "01 05", "80 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<std::uint8_t> bytes = hexBytes(c.row);
        auto palette = grays(c.levels);
        GBitmapRead read(GBitmap::kReadGray, 0, 0, c.width, 1,
                         bitmapOver(bytes, c.width, 1, c.depth, palette));
        GMono8Conv conv(GBox{0, 0, c.width, 1}, &defaultGray);
        conv.setNext(&read);
        ASSERT_EQ(conv.start(), 1);
        RecordingRowStage recording(&conv);
        recording.pullAll();
        ASSERT_EQ(recording.rows.size(), 1u);
        EXPECT_EQ(hexString(recording.rows.at(0).bytes), c.expected);
    }
}

// Entry v has red v, green 10 + v and blue 20 + v in hex, so the three components can be told
// apart. The row 1F 80 holds pixels 1, F and 8, high half first. Pixel 1 becomes 21 11 01, which
// shows blue in front and red last. Three pixels of three bytes make the 9 of maxRowBytes.
TEST(DepthConversion, To24BitsGivesBlueGreenRedInPixelOrder) {
    std::vector<GRGBColor> colors;
    for (unsigned v = 0; v < 16; ++v) {
        colors.emplace_back(std::uint8_t(v), std::uint8_t(0x10 + v), std::uint8_t(0x20 + v), 255);
    }
    auto palette = paletteOf(colors);
    std::vector<std::uint8_t> bytes = hexBytes("1F 80");
    GBitmapRead read(GBitmap::kReadBlueFirst, 0, 0, 3, 1, bitmapOver(bytes, 3, 1, 4, palette));
    GConvertTo24BPP conv(GBox{0, 0, 3, 1});
    conv.setNext(&read);
    ASSERT_EQ(conv.start(), 1);
    EXPECT_EQ(conv.maxRowBytes(), 9);
    EXPECT_EQ(conv.bitsPerPixel(), 24);
    RecordingRowStage recording(&conv);
    recording.pullAll();
    EXPECT_EQ(hexString(recording.rows.at(0).bytes), "21 11 01 2F 1F 0F 28 18 08");
}

} // namespace
