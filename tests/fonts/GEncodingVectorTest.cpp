/*
 * Checks an encoding list that grows by 64 slots, answers kUnknownEncoding past its entries and
 * removes one occurrence at a time.
 */
#include "fonts/GEncodingVector.h"

#include <gtest/gtest.h>

namespace {

TEST(GEncodingVectorTest, GrowsBy64AndChecksItsIndices) {
    GEncodingVector v;
    EXPECT_EQ(v.capacity(), 64u);
    for (int i = 0; i < 65; ++i) {
        v.append(kWesternEncoding);
    }
    EXPECT_EQ(v.capacity(), 128u);
    EXPECT_EQ(v.at(65), kUnknownEncoding);
    // Entries fill 0 to 64, so 65 is the append position and 66 would leave a gap; inserting at 0
    // then shifts the symbol entry from 65 to 66.
    EXPECT_FALSE(v.insertAt(66, kSymbolEncoding));
    EXPECT_TRUE(v.insertAt(65, kSymbolEncoding));
    EXPECT_TRUE(v.insertAt(0, kUnicodeEncoding));
    EXPECT_EQ(v.entries(), 67u);
    EXPECT_EQ(v.at(0), kUnicodeEncoding);
    EXPECT_EQ(v.at(66), kSymbolEncoding);
    EXPECT_EQ(v.index(kSymbolEncoding), 66u);
    EXPECT_EQ(v.occurrencesOf(kWesternEncoding), 65u);
    EXPECT_TRUE(v.remove(kWesternEncoding));
    EXPECT_EQ(v.occurrencesOf(kWesternEncoding), 64u);
    EXPECT_FALSE(v.remove(kGreekEncoding));
    EXPECT_EQ(v.index(kGreekEncoding), GEncodingVector::kNotFound);
    v.clear();
    EXPECT_TRUE(v.isEmpty());
}

} // namespace
