/*
 * Checks how a services factory lays a printer's values out in the platform's printer data and
 * reads them back. Byte blocks are cut into pieces of 12000 bytes named "Blob:0", "Blob:1" and so
 * on, with the number of pieces as a DWORD under the plain name. Tests either write through the
 * factory and look at the raw values with the fixture's helpers, or plant raw values and read them
 * through the factory. Numbers and strings fall back to the caller's default when the stored type
 * or size does not fit.
 */
#include "ServicesFactoryFixture.h"

#include "foundation/GSettingsManager.h"

#include <memory>

namespace {

// The i / 256 term keeps the bytes from repeating every 256, so pieces swapped or shifted show up:
// byte 0 is 0, byte 256 is 1 and byte 12000 is 78.
std::vector<BYTE> pattern(std::size_t size) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<BYTE>(i * 7 + i / 256);
    }
    return bytes;
}

// Low byte first, as a REG_DWORD is stored: 0x12345678 gives 78 56 34 12.
std::vector<BYTE> dword(std::uint32_t value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

TEST_F(ServicesFactoryTest, PieceCountIsLengthOverPieceSizePlusOne) {
    struct Case {
        std::size_t length;
        std::uint32_t count;
        std::size_t lastPiece;
    };
    // The count is length / 12000 + 1, so an exact multiple ends in an empty piece: 12000 gives 2
    // pieces with the last of 0 bytes, 12001 gives 2 with the last of 1 byte. The lengths ascend,
    // so no piece left by an earlier case can upset the check for one piece too many.
    for (const Case& c : {Case{0, 1, 0}, Case{11999, 1, 11999}, Case{12000, 2, 0},
                          Case{12001, 2, 1}, Case{36000, 4, 0}}) {
        const std::vector<BYTE> bytes = pattern(c.length);
        ASSERT_TRUE(factory->setPrinterBytes(driver, "Blob", bytes.data(),
                                             static_cast<std::uint32_t>(c.length)));
        DWORD type = 0;
        EXPECT_EQ(rawValue("Blob", &type), dword(c.count)) << c.length;
        EXPECT_EQ(type, platform::REG_DWORD);
        EXPECT_EQ(rawValue("Blob:" + std::to_string(c.count - 1)).size(), c.lastPiece);
        EXPECT_FALSE(hasValue("Blob:" + std::to_string(c.count))) << c.length;
    }
}

TEST_F(ServicesFactoryTest, StalePiecesAreDeleted) {
    // 30000 bytes make pieces 0 to 2. The 10 bytes written later need piece 0 alone, so the
    // factory has to remove the other two.
    const std::vector<BYTE> big = pattern(30000);
    ASSERT_TRUE(factory->setPrinterBytes(driver, "Blob", big.data(), 30000));
    ASSERT_TRUE(hasValue("Blob:2"));
    const std::vector<BYTE> small = pattern(10);
    ASSERT_TRUE(factory->setPrinterBytes(driver, "Blob", small.data(), 10));
    EXPECT_EQ(rawValue("Blob"), dword(1));
    EXPECT_EQ(rawValue("Blob:0"), small);
    EXPECT_FALSE(hasValue("Blob:1"));
    EXPECT_FALSE(hasValue("Blob:2"));
}

TEST_F(ServicesFactoryTest, BytesReadBackAndSizesAreReported) {
    const std::vector<BYTE> bytes = pattern(24000 - 5);
    ASSERT_TRUE(factory->setPrinterBytes(driver, "Blob", bytes.data(), 24000 - 5));

    std::uint32_t size = 0;
    // A null buffer with no room asks for the size. The answer is the piece count times 12000,
    // here 2 x 12000 for 23995 bytes, and so an upper bound.
    EXPECT_TRUE(factory->getPrinterBytes(driver, "Blob", nullptr, 0, size));
    EXPECT_EQ(size, 24000u);
    std::vector<BYTE> room(24000);
    // The room is measured against that bound and not the real length: 23999 bytes would hold the
    // 23995 but are refused. Only the full read reports the true size.
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", room.data(), 23999, size));
    EXPECT_EQ(size, 24000u);
    ASSERT_TRUE(factory->getPrinterBytes(driver, "Blob", room.data(), 24000, size));
    EXPECT_EQ(size, bytes.size());
    room.resize(size);
    EXPECT_EQ(room, bytes);
}

TEST_F(ServicesFactoryTest, ValueKeptInOnePieceUnderItsName) {
    // The type under the plain name decides the layout: a DWORD is a piece count, while REG_BINARY
    // is the value itself, whose size is reported exactly.
    setRaw("Single", platform::REG_BINARY, {1, 2, 3});
    std::uint32_t size = 0;
    EXPECT_TRUE(factory->getPrinterBytes(driver, "Single", nullptr, 0, size));
    EXPECT_EQ(size, 3u);
    BYTE room[8] = {};
    EXPECT_TRUE(factory->getPrinterBytes(driver, "Single", room, sizeof room, size));
    EXPECT_EQ(room[2], 3);
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Single", room, 2, size)) << "too small";
    setRaw("Text", platform::REG_SZ, {'a', 0});
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Text", room, sizeof room, size));
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Missing", room, sizeof room, size));
}

TEST_F(ServicesFactoryTest, DamagedPiecesFailCleanly) {
    std::vector<BYTE> room(3 * 12000);
    std::uint32_t size = 0;
    // A count whose size overflows 32 bits, or beyond any sane size.
    for (std::uint32_t count : {0xFFFFFFFFu, 357913942u, 100000u}) {
        // In 32 bits 357913942 x 12000 wraps to 8000, which would seem to fit the room of 36000.
        // 100000 x 12000 does not wrap, so it has to be refused for its size alone, even when just
        // the size is asked for.
        setRaw("Blob", platform::REG_DWORD, dword(count));
        EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", room.data(),
                                              static_cast<std::uint32_t>(room.size()), size))
            << count;
        EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", nullptr, 0, size)) << count;
    }
    setRaw("Blob", platform::REG_DWORD, dword(2));
    setRaw("Blob:0", platform::REG_BINARY, pattern(12000));
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", room.data(), 24000, size))
        << "piece 1 missing";
    setRaw("Blob:1", platform::REG_SZ, {'x'});
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", room.data(), 24000, size))
        << "piece 1 not binary";
    // The 12001 bytes would fit the room of 36000, so the refusal comes from the limit on a piece
    // and not from lack of room.
    setRaw("Blob:0", platform::REG_BINARY, pattern(12001));
    setRaw("Blob:1", platform::REG_BINARY, {});
    EXPECT_FALSE(factory->getPrinterBytes(driver, "Blob", room.data(), 36000, size))
        << "piece longer than 12000";
}

TEST_F(ServicesFactoryTest, NumbersAndStrings) {
    ASSERT_TRUE(factory->setPrinterNumber(driver, "N", 0x12345678));
    EXPECT_EQ(rawValue("N"), dword(0x12345678));
    EXPECT_EQ(factory->getPrinterNumber(driver, "N", 5), 0x12345678u);
    ASSERT_TRUE(factory->setPrinterString(driver, "S", "Auto"));
    DWORD type = 0;
    EXPECT_EQ(rawValue("S", &type), (std::vector<BYTE>{'A', 'u', 't', 'o'}))
        << "stored without its zero";
    EXPECT_EQ(type, platform::REG_SZ);
    EXPECT_EQ(factory->getPrinterString(driver, "S", "FAILED"), "Auto");

    // A number needs both the type REG_DWORD and exactly four bytes; "Bin" has the right length
    // but the wrong type.
    setRaw("Short", platform::REG_DWORD, {1, 2});
    setRaw("Long", platform::REG_DWORD, {1, 2, 3, 4, 5});
    setRaw("Bin", platform::REG_BINARY, dword(7));
    for (const char* name : {"Short", "Long", "Bin", "Missing"}) {
        EXPECT_EQ(factory->getPrinterNumber(driver, name, 99), 99u) << name;
    }
    setRaw("One", platform::REG_SZ, {'x'});
    setRaw("Binary", platform::REG_BINARY, {'a', 'b', 'c'});
    // Text ends at its first zero, so this is an empty string that is present, not a missing
    // value, and the default is not used.
    setRaw("Zeroes", platform::REG_SZ, {0, 0, 0});
    EXPECT_EQ(factory->getPrinterString(driver, "One", "def"), "def") << "size 1 is no text";
    EXPECT_EQ(factory->getPrinterString(driver, "Binary", "def"), "def");
    EXPECT_EQ(factory->getPrinterString(driver, "Zeroes", "def"), "");
    EXPECT_EQ(factory->getPrinterString(driver, "Missing", "def"), "def");
}

TEST_F(ServicesFactoryTest, WithoutPrinterDataFunctionsValuesFail) {
    platform::setPrinterDataLookupFails(true);
    // The lookup is made to fail before this factory is built. Building it deletes the fixture's
    // factory, so the factory member must not be used below; TearDown destroys the new one through
    // the holder.
    TestServicesFactory* cut = new TestServicesFactory();
    // Starts at 7 so that the 0 expected below proves that a failed read sets the size.
    std::uint32_t size = 7;
    const BYTE byte = 1;
    EXPECT_FALSE(cut->setPrinterNumber(driver, "N", 1));
    EXPECT_FALSE(cut->setPrinterString(driver, "S", "x"));
    EXPECT_FALSE(cut->setPrinterBytes(driver, "B", &byte, 1));
    EXPECT_EQ(cut->getPrinterNumber(driver, "N", 3), 3u);
    EXPECT_EQ(cut->getPrinterString(driver, "S", "d"), "d");
    EXPECT_FALSE(cut->getPrinterBytes(driver, "B", nullptr, 0, size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GOSServicesFactory::instance(), cut);
}

TEST_F(ServicesFactoryTest, PrinterKeysAndValueDeletion) {
    EXPECT_TRUE(factory->setPrinterKeyString(driver, "Options", "Tray", "Upper"));
    EXPECT_EQ(factory->getPrinterKeyString(driver, "options", "TRAY", "none"), "Upper");
    // An empty string can be stored but reads back as the default, just like a missing key.
    EXPECT_TRUE(factory->setPrinterKeyString(driver, "Options", "Empty", ""));
    EXPECT_EQ(factory->getPrinterKeyString(driver, "Options", "Empty", "none"), "none");
    EXPECT_EQ(factory->getPrinterKeyString(driver, "Missing", "Tray", "none"), "none");

    ASSERT_TRUE(factory->setPrinterNumber(driver, "N", 1));
    EXPECT_TRUE(factory->deletePrinterValue(driver, "N"));
    EXPECT_FALSE(factory->deletePrinterValue(driver, "N"));

    // A printer name with ".." as a path part would lead out of the printer's own registry key, so
    // writing and deleting are both refused.
    TestDriver escaping("Office\\..", "Test Model", "LPT1:");
    EXPECT_FALSE(factory->setPrinterKeyString(escaping, "Options", "Tray", "x"));
    EXPECT_FALSE(factory->deletePrinterValue(escaping, "N"));
}

} // namespace

namespace {

TEST_F(ServicesFactoryTest, SettingsManagerKeepsThePrintersValues) {
    // The caller owns the manager. It keeps no separate store: what either side writes, the other
    // reads.
    std::unique_ptr<GSettingsManager> settings(factory->createSettingsManager(driver));
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->setNumber("Copies", 3));
    EXPECT_EQ(factory->getPrinterNumber(driver, "Copies", 0), 3u);
    EXPECT_TRUE(factory->setPrinterString(driver, "Owner", "Ann"));
    EXPECT_EQ(settings->getString("Owner", ""), "Ann");
}

} // namespace
