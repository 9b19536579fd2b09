// The dither matrix: its accessors, its stored form and the lookup by resolution.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {

// Checks the threshold matrix by itself: reading and walking its cells, comparing, storing, and
// finding one in a list. These four cells make the 2 x 2 matrices of the later tests. The storing
// tests compare with bytes written out by hand and restore older and damaged streams too. The
// search tests rely on an iterator that keeps its place from one call to the next.
const std::uint8_t kCells[] = {1, 2, 3, 4};

class DitherMatrixStore : public FoundationRegistryTest {
protected:
    // The fixture is built anew for each TEST_F, so the raster classes are registered before each
    // test body runs.
    DitherMatrixStore() { registry.addRows(rasterClassRows()); }
};

// threshold takes the row first and then the column, while copyRow and startWalk take the column
// first. From column 2 of row 1, copyRow gives 22 and then wraps to 20 21 in the same row; the
// walk wraps in its row likewise.
TEST(DitherMatrix, AccessorsAnswerZeroOutsideAndRowsWrap) {
    const std::uint8_t cells[] = {10, 11, 12, 20, 21, 22};
    GDitherMatrix matrix(3, 2, cells, 600);
    EXPECT_EQ(matrix.yResolution(), 600);
    EXPECT_EQ(matrix.threshold(1, 2), 22);
    EXPECT_EQ(matrix.threshold(2, 0), 0);
    EXPECT_EQ(matrix.threshold(0, 3), 0);
    matrix.setThreshold(5, 5, 99); // ignored
    EXPECT_TRUE(matrix.isEqualTo(GDitherMatrix(3, 2, cells, 600)));

    std::uint8_t row[3];
    matrix.copyRow(row, 2, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 3), (std::vector<std::uint8_t>{22, 20, 21}));

    matrix.startWalk(1, 0);
    std::vector<std::uint8_t> walked;
    for (int i = 0; i < 4; ++i) {
        walked.push_back(matrix.nextThreshold());
    }
    EXPECT_EQ(walked, (std::vector<std::uint8_t>{11, 12, 10, 11}));

    // Asked for more than the matrix holds: the rest is 0, nothing read past the cells.
    std::vector<std::uint8_t> all(12, 0xEE);
    // The cells are copied as one run, not laid out in rows of the width asked for: 4 x 3 asks for
    // 12, the six cells come first and six zeros follow.
    matrix.copyThresholds(all.data(), 4, 3);
    EXPECT_EQ(all, (std::vector<std::uint8_t>{10, 11, 12, 20, 21, 22, 0, 0, 0, 0, 0, 0}));
}

TEST(DitherMatrix, EqualityCoversEveryField) {
    const GDitherMatrix base(2, 2, kCells, 600, 300, 5, 6, -1, 0);
    GDitherMatrix flagged(base);
    flagged.setFlag(1);
    GDitherMatrix other(base);
    other.setThreshold(1, 1, 9);
    EXPECT_TRUE(base.isEqualTo(GDitherMatrix(base)));
    EXPECT_FALSE(base.isEqualTo(flagged));
    EXPECT_FALSE(base.isEqualTo(other));
    EXPECT_FALSE(base.isEqualTo(GDitherMatrix(2, 2, kCells, 600, 300, 5, 6, -1, 7)));
    EXPECT_FALSE(base.isEqualTo(GDitherMatrix(2, 2, kCells, 600, 600, 5, 6, -1, 0)));
}

// Numbers are stored low byte first, so 58 02 is 600 and 2C 01 is 300. The version 3 comes before
// the width and height, then the cells, then the resolutions with the flag between them, the
// selectors 5 and 6, and the id -1 as FF FF. The size of 36 leaves out the first six of the 42
// bytes.
TEST_F(DitherMatrixStore, StoredFormVersion3) {
    GDitherMatrix matrix(2, 2, kCells, 600, 300, 5, 6, -1, 0);
    matrix.setFlag(1);
    matrix.setSerialNumber(0);
    const auto bytes = storeOnFile(&matrix);
    EXPECT_EQ(hexString(bytes), hexString(hexBytes("88 88 00 00 06 03"
                                                   "01 00 00 00 00 00 00 00 00 00 00 00"
                                                   "03 00 00 00 02 00 02 00 01 02 03 04"
                                                   "58 02 01 00 2C 01 05 00 06 00 FF FF")));
    EXPECT_EQ(matrix.binaryStoreSize(), 36u);
    bool failed = true;
    const auto restored = restoreFromFile(bytes, &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->isEqualTo(matrix));
}

TEST_F(DitherMatrixStore, OlderVersionsFillTheRest) {
    GDitherMatrix matrix;
    // Version 1 ends after one resolution, 2C 01 = 300, which fills both directions; the flag,
    // selectors and id become 0. restoreGuts starts at the object's own data, so the six bytes in
    // front of a stored object are missing here.
    KitBinaryFile v1(hexBytes("01 00 00 00 00 00 00 00 00 00 00 00"
                              "01 00 00 00 02 00 01 00 07 08 2C 01"));
    ASSERT_TRUE(matrix.restoreGuts(v1));
    EXPECT_EQ(matrix.xResolution(), 300);
    EXPECT_EQ(matrix.yResolution(), 300);
    EXPECT_EQ(matrix.threshold(0, 1), 8);
    EXPECT_EQ(matrix.flag(), 0);
    EXPECT_EQ(matrix.firstSelector(), 0);
    EXPECT_EQ(matrix.secondSelector(), 0);
    EXPECT_EQ(matrix.id(), 0);

    KitBinaryFile v2(hexBytes("01 00 00 00 00 00 00 00 00 00 00 00"
                              "02 00 00 00 01 00 01 00 07 58 02 03 00"));
    ASSERT_TRUE(matrix.restoreGuts(v2));
    EXPECT_EQ(matrix.flag(), 3);
    EXPECT_EQ(matrix.yResolution(), 600);
}

TEST_F(DitherMatrixStore, BadSizesAndShortThresholdsGiveNull) {
    const char* streams[] = {
        // width 0
        "88 88 00 00 06 03 01 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 00 00 02 00",
        // height 256
        "88 88 00 00 06 03 01 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 01 00 00 01",
        // 2 x 2 with three thresholds
        "88 88 00 00 06 03 01 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 02 00 02 00 01 02 03",
    };
    for (const char* stream : streams) {
        SCOPED_TRACE(stream);
        EXPECT_EQ(restoreFromFile(hexBytes(stream)), nullptr);
    }
}

TEST(FindDitherMatrix, MatchesKeysFromTheIteratorsNextEntry) {
    // The first entry is not a matrix and has to be passed over. In the inexact search a 0 id
    // matches on either side, and a stored selector 0 matches the asked 7. The exact search takes
    // the entry with id -1 in place of the 9 asked for.
    MPersistentComposite list;
    list.insert(new GValueAttribute(1, 0));
    list.insert(new GDitherMatrix(2, 2, kCells, 600, 600, 0, 0, 5, 1));
    list.insert(new GDitherMatrix(2, 2, kCells, 600, 600, 0, 0, -1, 2));
    list.insert(new GDitherMatrix(2, 2, kCells, 600, 600, 3, 0, 0, 3));
    list.insert(new GDitherMatrix(2, 2, kCells, 300, 300, 0, 0, 0, 4));

    auto found = [&](std::uint16_t x, std::uint16_t y, std::uint8_t s1, std::int16_t id,
                     bool exact) {
        // A new iterator for each question, so that each search starts from the front of the list.
        auto it = list.createIterator();
        const GDitherMatrix* matrix = findDitherMatrix(x, y, s1, 0, id, *it, exact);
        return matrix != nullptr ? matrix->objectId() : 0;
    };
    EXPECT_EQ(found(600, 600, 0, 9, true), 2);  // exact: id 5 skipped, -1 taken
    EXPECT_EQ(found(600, 600, 4, 9, false), 0); // 5 and -1 differ from 9, selector 3 from 4
    EXPECT_EQ(found(600, 600, 3, 9, false), 3); // id 0 matches any
    EXPECT_EQ(found(600, 600, 0, 0, false), 1); // asked id 0 matches any
    EXPECT_EQ(found(300, 300, 7, 5, false), 4);
    EXPECT_EQ(found(600, 300, 0, 0, false), 0);

    // The search goes on from where the iterator stands.
    auto it = list.createIterator();
    ASSERT_EQ(findDitherMatrix(600, 600, 0, 0, 0, *it, false)->objectId(), 1);
    EXPECT_EQ(findDitherMatrix(600, 600, 0, 0, 0, *it, false)->objectId(), 2);
}

} // namespace
