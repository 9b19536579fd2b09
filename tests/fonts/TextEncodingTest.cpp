/*
 * Checks the code page and the single-byte and double-byte answers for the numbers -1 to 60, so
 * that numbers outside the listed ranges are covered too.
 */
#include <gtest/gtest.h>

#include <map>

#include "fonts/TextEncoding.h"

TEST(TextEncoding, CodePagesAndCodeWidthsOfEveryEncoding) {
    const std::map<int, int> codePages = {
        {4, 1252}, {5, 1250}, {6, 1254}, {7, 1253}, {8, 1255}, {9, 1256}, {12, 1257}, {14, 1251},
        {15, 874}, {17, 932}, {18, 936}, {19, 936}, {20, 949}, {21, 949}, {22, 1361}, {23, 950},
    };
    for (int e = -1; e <= 60; ++e) {
        const auto it = codePages.find(e);
        // Numbers without a row, such as 3 or 24, must give 0.
        EXPECT_EQ(text_encoding::codePage(e), it == codePages.end() ? 0 : it->second) << e;
        const bool single = (e >= 3 && e <= 12) || e == 14 || e == 15 || (e >= 24 && e <= 52);
        EXPECT_EQ(text_encoding::isSingleByte(e), single) << e;
        EXPECT_EQ(text_encoding::isDoubleByte(e), e >= 17 && e <= 23) << e;
    }
}
