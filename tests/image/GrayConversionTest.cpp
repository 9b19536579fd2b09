// The RGB-to-gray routines and their library-wide settings.
#include <gtest/gtest.h>

#include <vector>

#include "image/GrayConversion.h"

namespace {

// Red, green and blue weigh 76, 151 and 28, which add up to 255, and 255 is added before the shift
// by 8: pure red gives (255 * 76 + 255) >> 8 = 76, white gives 65280 >> 8 = 255.
TEST(GrayConversion, DefaultGrayOfPrimaries) {
    const struct {
        std::uint8_t r, g, b;
        std::uint16_t gray;
    } cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},    {255, 0, 0, 76},
                 {0, 255, 0, 151},     {0, 0, 255, 28}, {128, 128, 128, 128}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultGray(c.r, c.g, c.b), c.gray)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    // The fixed formula of bitmap reading is close to it but not the same.
    EXPECT_EQ(fixedFormulaGray(0, 255, 0), 150);
}

TEST(GrayConversion, FixedFormulaEqualsTheDivisionForEverySum) {
    // 25500 is the largest possible sum, 255 * (30 + 59 + 11). The product stays below 2^32 there,
    // so the multiply and shift can stand in for the division.
    for (std::uint32_t sum = 0; sum <= 25500; ++sum) {
        ASSERT_EQ((sum * 5243) >> 19, sum / 100) << sum;
    }
    EXPECT_EQ(fixedFormulaGray(255, 0, 0), 76);
    EXPECT_EQ(fixedFormulaGray(248, 0, 0), 74);
    EXPECT_EQ(fixedFormulaGray(255, 255, 255), 255);
}

TEST(GrayConversion, WeightedGrayWithTheDefaultWeightsEqualsDefaultGray) {
    // The block holds the shift first, then the weights of red, green and blue.
    const std::uint8_t weights[] = {8, 76, 151, 28};
    ASSERT_TRUE(setGrayWeights(weights, sizeof weights));
    // The steps keep the run short; red and green still reach 255, blue ends at 252.
    for (unsigned r = 0; r < 256; r += 5) {
        for (unsigned g = 0; g < 256; g += 3) {
            for (unsigned b = 0; b < 256; b += 7) {
                ASSERT_EQ(weightedGray(r, g, b), defaultGray(r, g, b)) << r << "," << g << "," << b;
            }
        }
    }
}

TEST(GrayConversion, WeightedGrayWrapsAndShiftsOut) {
    // Sum 255 * 255 * 3 + 255 wraps in 16 bits; a shift of 16 or more leaves nothing.
    const std::uint8_t wrapping[] = {8, 255, 255, 255};
    ASSERT_TRUE(setGrayWeights(wrapping, 4));
    // The cast cuts the sum 195330 to 64258 before the shift, giving 251; without the wrap it
    // would be 763.
    EXPECT_EQ(weightedGray(255, 255, 255), std::uint16_t(255 * 255 * 3 + 255) >> 8);
    const std::uint8_t wide[] = {16, 1, 1, 1};
    ASSERT_TRUE(setGrayWeights(wide, 4));
    EXPECT_EQ(weightedGray(255, 255, 255), 0);
    // Above 8 the rounding term stays 255.
    const std::uint8_t nine[] = {9, 2, 0, 0};
    ASSERT_TRUE(setGrayWeights(nine, 4));
    // 511 >> 9 is 0. A rounding term grown to 511 would give 767 >> 9 = 1.
    EXPECT_EQ(weightedGray(128, 0, 0), (256 + 255) >> 9);
}

TEST(GrayConversion, ShortBlocksAreRefusedAndKeepThePreviousValues) {
    const std::uint8_t weights[] = {8, 76, 151, 28};
    ASSERT_TRUE(setGrayWeights(weights, 4));
    const std::uint8_t zeros[4] = {};
    // A block of zero weights, had it been taken, would turn the 151 expected below into 0.
    EXPECT_FALSE(setGrayWeights(zeros, 3));
    EXPECT_FALSE(setGrayWeights(nullptr, 4));
    EXPECT_EQ(weightedGray(0, 255, 0), 151);

    std::vector<std::uint8_t> tables(kGrayTablesSize, 0);
    for (int i = 0; i < 256; ++i) {
        tables[i] = static_cast<std::uint8_t>(i);       // T0 = identity
        tables[768 + i] = static_cast<std::uint8_t>(i); // T3 = identity
    }
    ASSERT_TRUE(setGrayTables(tables.data(), kGrayTablesSize));
    EXPECT_FALSE(setGrayTables(std::vector<std::uint8_t>(1279, 9).data(), 1279));
    // T4 is all zero, so the sum alone counts: (255 * 200 + 255) >> 8 = 200.
    EXPECT_EQ(tableGray(200, 10, 20), 200);
}

TEST(GrayConversion, TableGrayFollowsItsSteps) {
    std::vector<std::uint8_t> tables(kGrayTablesSize, 0);
    ASSERT_TRUE(setGrayTables(tables.data(), kGrayTablesSize));
    EXPECT_EQ(tableGray(10, 200, 30), 0);
    EXPECT_EQ(tableGray(255, 255, 255), 0);

    for (int i = 0; i < 256; ++i) {
        tables[i] = static_cast<std::uint8_t>(i);
        tables[768 + i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_TRUE(setGrayTables(tables.data(), kGrayTablesSize));
    // Adding 255 makes this exact over the whole range: (255 * r + 255) >> 8 equals r for every r
    // from 0 to 255.
    for (unsigned r : {0u, 1u, 77u, 128u, 254u, 255u}) {
        EXPECT_EQ(tableGray(r, 99, 3), r);
    }

    // Blend by chroma: T4[c] weighs the tone curve against the sum.
    for (int i = 0; i < 256; ++i) {
        tables[768 + i] = 255;                           // T3: always white
        tables[1024 + i] = static_cast<std::uint8_t>(i); // T4: the chroma itself
    }
    // The tables are handed over again after each change of the local vector, so the test does not
    // depend on whether the library keeps a copy.
    ASSERT_TRUE(setGrayTables(tables.data(), kGrayTablesSize));
    // s = 100, c = 100 - 0 = 100: (100 * 255 + 155 * 100 + 255) >> 8
    EXPECT_EQ(tableGray(100, 0, 0), (100 * 255 + 155 * 100 + 255) >> 8);
    // Equal components have chroma 0, so the white tone curve gets no weight and the sum 100 comes
    // through.
    EXPECT_EQ(tableGray(100, 100, 100), (0 * 255 + 255 * 100 + 255) >> 8);
}

} // namespace
