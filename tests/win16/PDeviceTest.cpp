/*
 * Checks how a device block or a memory bitmap header is resolved to its print driver. The fixture
 * binds a real driver into a block and builds headers whose device field holds a reference from
 * the global table. Resolving follows such references from header to header until the device
 * block, then takes the driver reference there; a broken link anywhere must give null.
 */
#include "win16/PDevice.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/win16/DriverServerFixture.h"

#include <array>

namespace {

using Block = std::array<BYTE, pdevice::kBitmapHeaderSize>;

class PDevice : public DriverServerTest {
protected:
    void SetUp() override {
        DriverServerTest::SetUp();
        driver = server->getPrintDriver(device("Office"), key);
        ASSERT_NE(driver, nullptr);
        kitEncodeU16(block.data(), pdevice::kEnabledWord);
        pdevice::bind(block.data(), key, server->farReference(driver));
    }
    void TearDown() override {
        // The table is global and outlives the test, while its entries point at blocks local to
        // the test, so each added reference is taken out again.
        for (FARREF reference : references) {
            table().remove(reference);
        }
        DriverServerTest::TearDown();
    }
    static platform::FarReferenceTable& table() { return platform::FarReferenceTable::global(); }
    // A memory bitmap header leading to `to` (a block of `size` bytes).
    void lead(Block& header, BYTE* to, std::size_t size = pdevice::kBitmapHeaderSize) {
        header.fill(0);
        // The table keeps the address itself, not a copy of the block, so the target must stay
        // alive and in place while the header is used.
        const FARREF reference = table().add(to, pdevice::kDeviceBlockKind, size);
        references.push_back(reference);
        kitEncodeU32(header.data() + pdevice::kDeviceOffset, reference);
    }

    GPrintDriver* driver = nullptr;
    std::uint32_t key = 0;
    Block block{};
    std::vector<FARREF> references;
};

TEST_F(PDevice, BindingWritesKeyAndReferenceLittleEndian) {
    std::array<BYTE, pdevice::kSize> block{};
    pdevice::bind(block.data(), 0x11223344, 0xA1B2C3D4);
    // The first two bytes stay zero, the key starts at byte 2 and the reference at byte 6, each
    // with its lowest byte first: 0x11223344 becomes 44 33 22 11.
    EXPECT_EQ(block, (std::array<BYTE, pdevice::kSize>{0, 0, 0x44, 0x33, 0x22, 0x11, 0xD4, 0xC3,
                                                       0xB2, 0xA1}));
    EXPECT_EQ(pdevice::key(block.data()), 0x11223344u);
    EXPECT_EQ(pdevice::driverReference(block.data()), 0xA1B2C3D4u);
}

TEST_F(PDevice, DeviceAndMemoryBitmapChainsLeadToTheDriver) {
    EXPECT_EQ(pdevice::printDriverOf(block.data()), driver);
    Block bitmap;
    lead(bitmap, block.data(), pdevice::kSize);
    EXPECT_EQ(pdevice::deviceOf(bitmap.data()), block.data());
    EXPECT_EQ(pdevice::printDriverOf(bitmap.data()), driver);
    Block outer;
    lead(outer, bitmap.data());
    EXPECT_EQ(pdevice::printDriverOf(outer.data()), driver) << "a bitmap of a bitmap";
}

TEST_F(PDevice, BadBlocksHaveNoDriver) {
    EXPECT_EQ(pdevice::printDriverOf(nullptr), nullptr);
    Block bitmap{};
    EXPECT_EQ(pdevice::printDriverOf(bitmap.data()), nullptr) << "no device reference";
    kitEncodeU32(bitmap.data() + pdevice::kDeviceOffset, 0x7FFF1234);
    EXPECT_EQ(pdevice::printDriverOf(bitmap.data()), nullptr) << "unknown reference";

    Block unknown = block;
    kitEncodeU32(unknown.data() + pdevice::kDriverOffset, 0x7FFF1234);
    EXPECT_EQ(pdevice::printDriverOf(unknown.data()), nullptr) << "unknown driver reference";
    Block wrongKind = block;
    // This reference is in the table and would be found, but as a device block. The lookup must
    // therefore compare the kind and not just the number.
    const FARREF other = table().add(block.data(), pdevice::kDeviceBlockKind, block.size());
    references.push_back(other);
    kitEncodeU32(wrongKind.data() + pdevice::kDriverOffset, other);
    EXPECT_EQ(pdevice::printDriverOf(wrongKind.data()), nullptr) << "a reference of another kind";

    Block tooSmall;
    lead(tooSmall, block.data(), pdevice::kSize - 1);
    EXPECT_EQ(pdevice::printDriverOf(tooSmall.data()), nullptr) << "device block too small";
    Block header{};
    Block smallHeader;
    lead(smallHeader, header.data(), pdevice::kBitmapHeaderSize - 1);
    EXPECT_EQ(pdevice::printDriverOf(smallHeader.data()), nullptr) << "header block too small";
}

TEST_F(PDevice, ChainsThatLoopOrRunTooLongHaveNoDriver) {
    Block a;
    Block b;
    lead(a, b.data());
    lead(b, a.data());
    EXPECT_EQ(pdevice::deviceOf(a.data()), nullptr);
    Block self;
    lead(self, self.data());
    EXPECT_EQ(pdevice::printDriverOf(self.data()), nullptr);

    // The vector gets its full size at once, so the addresses handed to the table do not move. The
    // last header leads to the device block. With a limit of 4 there would be five headers:
    // starting at index 1 passes four, which is allowed, and at index 0 five.
    std::vector<Block> chain(pdevice::kMaxChain + 1);
    lead(chain.back(), block.data(), pdevice::kSize);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        lead(chain[i], chain[i + 1].data());
    }
    EXPECT_EQ(pdevice::printDriverOf(chain[1].data()), driver) << "kMaxChain headers";
    EXPECT_EQ(pdevice::printDriverOf(chain[0].data()), nullptr) << "one more";
}

TEST_F(PDevice, ADeletedDriverIsStale) {
    // The block still holds the old reference, which must now resolve to null and not to the
    // destroyed driver.
    GDriverServer::destroyInstance();
    EXPECT_EQ(pdevice::printDriverOf(block.data()), nullptr);
}

} // namespace
