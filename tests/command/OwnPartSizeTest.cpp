// Sizes of the command model's own parts asked directly, outside any store: the bytes a store
// writes after the class id, a bitmap body shared by two bitmaps counted once.
#include <gtest/gtest.h>

#include <cstdint>

#include "command/GBrush.h"
#include "command/GDashedPen.h"
#include "command/GPageEnd.h"
#include "command/GPen.h"
#include "command/GRasterGraphic.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/TestBitmaps.h"

namespace {

class OwnPartSize : public CommandTest {};

TEST_F(OwnPartSize, AttributesAndCommandsWithEmptyReferences) {
    const GPen pen(1, nullptr, 160);
    const GBrush brush(nullptr, 154);
    const std::int16_t dashes[2] = {5, 7};
    const GDashedPen dashed(dashes, 2, 1, nullptr, 0, 160);
    const GPageEnd end(0);
    EXPECT_EQ(pen.binaryStoreSize(), 32u);
    EXPECT_EQ(brush.binaryStoreSize(), 30u);
    EXPECT_EQ(dashed.binaryStoreSize(), 44u);
    EXPECT_EQ(end.binaryStoreSize(), 54u);
    EXPECT_EQ(ownPartInStore(pen).size(), 32u);
    EXPECT_EQ(ownPartInStore(brush).size(), 30u);
    EXPECT_EQ(ownPartInStore(dashed).size(), 44u);
    EXPECT_EQ(ownPartInStore(end).size(), 54u);
}

TEST_F(OwnPartSize, BitmapsSharingABodyCountItOnce) {
    // A 16 x 2 one-bit bitmap: a body of four bytes.
    const GBitmap shared = bitmapOf({0xF0, 0x0F, 0xAA, 0x55}, 16, 2, 1);
    const GRasterGraphic sharing(shared, {0, 0, 16, 2}, {10, 10, 42, 14}, shared, nullptr, 6);
    const GRasterGraphic apart(shared, {0, 0, 16, 2}, {10, 10, 42, 14},
                               bitmapOf({0xF0, 0x0F, 0xAA, 0x55}, 16, 2, 1), nullptr, 6);
    EXPECT_EQ(sharing.binaryStoreSize(), 171u);
    EXPECT_EQ(ownPartInStore(sharing).size(), 171u);
    // The second body costs its class id and its own part; a back-reference costs 4.
    const std::uint32_t body = shared.imp()->binaryStoreSize();
    EXPECT_EQ(apart.binaryStoreSize(), sharing.binaryStoreSize() - 4 + 2 + body);
    EXPECT_EQ(apart.binaryStoreSize(), ownPartInStore(apart).size());
}

} // namespace
