/*
 * Compares vendor-specific operators with their exact bytes. In these forms a type byte precedes
 * each value (C0 one byte, C1 two, C2 four, C5 a float, low byte first), F8 and an attribute
 * number follow it, and 46 closes the list. The attribute 91 comes first and its value tells the
 * forms apart. Arguments are checked before any output, so a refused call leaves the stream empty.
 */
#include "pclxl/XLVendorUnique.h"
#include "tests/pclxl/XLGolden.h"

#include <gtest/gtest.h>

namespace {

// The low byte of each integer argument equals the number of the attribute it ends up in, so
// swapped arguments show at once in the expected bytes: 0x0193 appears as C1 93 01 F8 93.
void table(OutputStreamContext* c, std::uint16_t index) {
    xlVendorUniqueTable(c, index, 0x0193, 0x0194, 0x0195, 0x0196, 0x01020397, 0x98, 1.0f, -2.0f,
                        0x019B);
}

TEST(XLVendorUniqueTest, FixedForms) {
    // Values wider than their field keep the low byte: 0x103 is written as C0 03. For
    // xlVendorUnique1003 the argument 3 is also the number of raw bytes that follow the operator.
    const std::uint8_t abc[] = {0x41, 0x42, 0x43};
    expectGolden({
        {"xlVendorUnique2002", [](auto c) { xlVendorUnique2002(c, 7); },
         "C2 02 20 78 71 F8 91 C0 07 F8 93 46"},
        {"xlVendorUniqueByte", [](auto c) { xlVendorUniqueByte(c, 0x1002, 0x103); },
         "C2 02 10 78 71 F8 91 C0 03 F8 93 46"},
        {"xlVendorUnique2001", [](auto c) { xlVendorUnique2001(c, 1, 2); },
         "C2 01 20 78 71 F8 91 C0 01 F8 93 C0 02 F8 94 46"},
        {"xlVendorUnique1001", [](auto c) { xlVendorUnique1001(c, 1, 0x0203); },
         "C2 01 10 78 71 F8 91 C0 01 F8 93 C1 03 02 F8 94 46"},
        {"xlVendorUnique1002", [](auto c) { xlVendorUnique1002(c, 0x101, 0x0203); },
         "C2 02 10 78 71 F8 91 C0 01 F8 93 C1 03 02 F8 94 46"},
        {"xlVendorUnique1003: 0x94 first, raw data after the operator",
         [&](auto c) { xlVendorUnique1003(c, 1, 2, 3, abc); },
         "C2 03 10 78 71 F8 91 C0 01 F8 94 C1 02 00 F8 93 C2 03 00 00 00 F8 92 46 41 42 43"},
        {"xlVendorUnique1004", [](auto c) { xlVendorUnique1004(c, 1, 2, 3); },
         "C2 04 10 78 71 F8 91 C0 01 F8 93 C0 02 F8 94 C0 03 F8 95 46"},
    });
}

// The index picks a level, and the level decides which arguments are written. Level 5 writes none
// of them, level 4 just 97, and level 3 adds 96 down to 93. Level 2 adds 98 and 9B, while level 1
// has 98 and the two floats, 9A before 99, but no 9B.
TEST(XLVendorUniqueTest, TableLevelSelectsTheAttributes) {
    expectGolden({
        {"index 0, level 5", [](auto c) { table(c, 0); }, "C2 1B 30 78 71 F8 91 46"},
        {"index 29, level 5", [](auto c) { table(c, 29); }, "C2 1A 30 78 71 F8 91 46"},
        {"index 4, level 4", [](auto c) { table(c, 4); },
         "C2 01 30 78 71 F8 91 C2 97 03 02 01 F8 97 46"},
        {"index 12, level 3", [](auto c) { table(c, 12); },
         "C2 09 30 78 71 F8 91 C2 97 03 02 01 F8 97 C1 96 01 F8 96 C1 95 01 F8 95 "
         "C1 94 01 F8 94 C1 93 01 F8 93 46"},
        {"index 13, level 2", [](auto c) { table(c, 13); },
         "C2 0A 30 78 71 F8 91 C2 97 03 02 01 F8 97 C1 96 01 F8 96 C1 95 01 F8 95 "
         "C1 94 01 F8 94 C1 93 01 F8 93 C0 98 F8 98 C1 9B 01 F8 9B 46"},
        {"index 15, level 1", [](auto c) { table(c, 15); },
         "C2 0C 30 78 71 F8 91 C2 97 03 02 01 F8 97 C1 96 01 F8 96 C1 95 01 F8 95 "
         "C1 94 01 F8 94 C1 93 01 F8 93 C0 98 F8 98 C5 00 00 00 C0 F8 9A C5 00 00 80 3F F8 99 "
         "46"},
    });
}

TEST(XLVendorUniqueTest, BadArgumentsWriteNothing) {
    // Index 29 is still accepted above, so 30 is the first one refused.
    for (std::uint16_t index : {30, 0xFFFF}) {
        TestOutputStream stream;
        table(stream.context, index);
        EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument) << index;
        EXPECT_TRUE(stream.bytes().empty()) << index;
    }
    TestOutputStream stream;
    xlVendorUnique1003(stream.context, 1, 2, 3, nullptr);
    EXPECT_EQ(stream.context->errorCode, kOutputErrorBadArgument);
    EXPECT_TRUE(stream.bytes().empty());
}

} // namespace
