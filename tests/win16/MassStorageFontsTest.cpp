// The printer values of the mass-storage fonts and the reader of a slot's font data file,
// through the stand-in services factory.
#include "driver/MassStorageFonts.h"
#include "driver/MassStorageFontWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitWriteFault.h"
#include "platform/win16/Registry.h"
#include "tests/support/MSDFontFile.h"
#include "tests/win16/ServicesFactoryFixture.h"

namespace {

// Covers the stored settings of the font slots through the functions that read and write printer
// values, and then the reader and writer of a slot's font file. A slot's file name and its two-bit
// state are separate printer values, so a test sets both where both matter. The module path is set
// before the base fixture starts and put back after it ends, because bare file names resolve
// against its folder.
class MassStorageFontsTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\QXDRV.DRV");
        ServicesFactoryTest::SetUp();
    }
    void TearDown() override {
        ServicesFactoryTest::TearDown();
        platform::setModuleFileName("QXDRV.DRV");
    }
    std::uint32_t states() { return factory->getPrinterNumber(driver, "DisabledMSDs", 0x12345); }
    std::string text(const std::string& name) {
        return factory->getPrinterString(driver, name, "-");
    }
};

// Slot n keeps its state in bits 2n and 2n+1 of DisabledMSDs. State 1 in slot 7 is 1 << 14 =
// 0x4000, and state 2 there is 0x8000. The loop goes one slot past each end, where the state reads
// as 0.
TEST_F(MassStorageFontsTest, SlotStatesTwoBitsEach) {
    ASSERT_TRUE(factory->setPrinterNumber(driver, "DisabledMSDs", 0x00004000));
    for (int slot = -1; slot <= 10; ++slot) {
        EXPECT_EQ(massStorageDeviceState(driver, slot), slot == 7 ? 1 : 0) << slot;
    }
    setMassStorageDeviceState(driver, 7, 2);
    EXPECT_EQ(states(), 0x00008000u);
    setMassStorageDeviceState(driver, 9, 7); // two bits only
    EXPECT_EQ(states(), 0x000C8000u);
    // Slot 10 would still fit the 32-bit value at bits 20 and 21, so its refusal comes from the
    // slot range and not from the width of the number.
    for (int slot : {-1, 10, 16, 31}) {
        setMassStorageDeviceState(driver, slot, 3);
    }
    EXPECT_EQ(states(), 0x000C8000u) << "no slot outside 0 to 9 is written";

    ASSERT_TRUE(factory->setPrinterNumber(driver, "DisabledMSDs", 0xFFFFFFFF));
    EXPECT_EQ(massStorageDeviceState(driver, 3), 0) << "-1 reads as 0";
    // The write starts from 0 as well when the stored value is -1: keeping the old bits would give
    // 0xFFFFFFFD.
    setMassStorageDeviceState(driver, 0, 1);
    EXPECT_EQ(states(), 1u);
    setRaw("DisabledMSDs", platform::REG_SZ, {'1', '2', 0});
    EXPECT_EQ(massStorageDeviceState(driver, 0), 0) << "a value of another type";
}

// The setting is on for the number 1; absent and 2 both read as off. The default of 9 shows that
// the 1 was really stored.
TEST_F(MassStorageFontsTest, EnableSetting) {
    EXPECT_FALSE(isMassStorageFontsEnabled(driver)) << "absent";
    setMassStorageFontsEnabled(true, driver);
    EXPECT_EQ(factory->getPrinterNumber(driver, "MassStorageFonts", 9), 1u);
    EXPECT_TRUE(isMassStorageFontsEnabled(driver));
    ASSERT_TRUE(factory->setPrinterNumber(driver, "MassStorageFonts", 2));
    EXPECT_FALSE(isMassStorageFontsEnabled(driver));
}

TEST_F(MassStorageFontsTest, FileNamesRelativeToTheModuleDirectory) {
    EXPECT_EQ(fontDataFilePath(driver, 6), "") << "absent";
    // Slot 6 is DIMMFonts1 and slot 5 is FlashFonts2. A bare name gets the module's folder in
    // front, a full path comes back unchanged.
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts1", "DIMM1.FNT"));
    EXPECT_EQ(fontDataFilePath(driver, 6), "C:\\WINDOWS\\SYSTEM\\DIMM1.FNT");
    ASSERT_TRUE(factory->setPrinterString(driver, "FlashFonts2", "D:\\FONTS\\F2.FNT"));
    EXPECT_EQ(fontDataFilePath(driver, 5), "D:\\FONTS\\F2.FNT");
    EXPECT_EQ(fontDataFilePath(driver, 10), "");
    EXPECT_EQ(fontDataFilePath(driver, -1), "");

    struct Case {
        const char* path;
        const char* stored;
    };
    // The folder is cut off when it stands at the start, ends at a separator and leaves a bare
    // file name. SYSTEMS merely shares its first letters with SYSTEM, and the path starting with
    // D: has the folder in its middle, so both are stored whole.
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\D2.FNT", "D2.FNT"},
        // A folder below the module's is kept whole: a name with a separator reads back as it
        // stands.
        {"C:\\WINDOWS\\SYSTEM\\SUB\\D2.FNT", "C:\\WINDOWS\\SYSTEM\\SUB\\D2.FNT"},
        {"C:\\WINDOWS\\SYSTEMS\\D2.FNT", "C:\\WINDOWS\\SYSTEMS\\D2.FNT"},
        {"D:\\C:\\WINDOWS\\SYSTEM\\D2.FNT", "D:\\C:\\WINDOWS\\SYSTEM\\D2.FNT"},
        {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM"},
        {"D2.FNT", "D2.FNT"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(setFontDataFilePath(driver, 7, c.path));
        EXPECT_EQ(text("DIMMFonts2"), c.stored) << c.path;
    }
    EXPECT_FALSE(setFontDataFilePath(driver, 10, "X.FNT"));
}

// The function returns 1 when it changes the stored flag and 0 when the flag already agrees, so a
// repeated call gives 0. A DIMM slot with a file name counts in state 1 but not in state 2 or 3.
TEST_F(MassStorageFontsTest, FlagFollowsTheSlotsThatNameAFile) {
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 0) << "none, and the flag absent";
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts3", "D3.FNT"));
    setMassStorageDeviceState(driver, 8, 2);
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 0) << "a switched-off DIMM";
    setMassStorageDeviceState(driver, 8, 1);
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 1);
    EXPECT_TRUE(isMassStorageFontsEnabled(driver));
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 0);
    setMassStorageDeviceState(driver, 8, 3);
    ASSERT_TRUE(factory->setPrinterString(driver, "ROMAddOnFonts1", "R1.FNT"));
    // Slot 8 stopped counting in state 3, so slot 0 alone keeps the flag on here. Once its name is
    // deleted the flag goes off, and that change is reported as 1.
    setMassStorageDeviceState(driver, 0, 2);
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 0) << "a ROM slot counts in any state";
    factory->deletePrinterValue(driver, "ROMAddOnFonts1");
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 1);
    EXPECT_FALSE(isMassStorageFontsEnabled(driver));
}

// The key is the slot number plus 416: slot 7 gives 423 and slot 6 gives 422. The list carries the
// same number as its object id, and the file's stamp 7 can be had from the list and from the
// reader.
TEST_F(MassStorageFontsTest, ReaderOfTheFileTheSlotNames) {
    const std::vector<std::uint8_t> bytes =
        msdFontFile(7, {{"Alpha", "S1", 700, 1, 0x21, 2, 0, {101, 5}}});
    ASSERT_TRUE(writeMSDFontFile("C:\\WINDOWS\\SYSTEM\\DIMM2.FNT", bytes));
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "DIMM2.FNT"));

    GMSDFontDataReader reader(7, driver);
    EXPECT_EQ(reader.fileName(), "C:\\WINDOWS\\SYSTEM\\DIMM2.FNT");
    std::int32_t key = 0;
    ASSERT_NE(reader.open(key), nullptr);
    EXPECT_EQ(key, 423);
    std::unique_ptr<GDeviceFontList> list(reader.read());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectId(), 423);
    EXPECT_EQ(fontDataStamp(*list), 7u);
    EXPECT_EQ(reader.stamp(), 7u);
    ASSERT_EQ(list->descriptions().size(), 1u);
    EXPECT_EQ(list->descriptions()[0].faceName(), "Alpha");

    // Without a file name open() fails but still sets the key, and read() then gives no list.
    GMSDFontDataReader unnamed(6, driver);
    EXPECT_EQ(unnamed.open(key), nullptr);
    EXPECT_EQ(key, 422);
    EXPECT_EQ(unnamed.read(), nullptr);
}

// A slot without a file name is taken first, so 8 wins over 6 and 7. Once all four have names,
// slot 9 is free through its state 2. With none free the result is 10, one past the last slot, so
// a caller must compare it with its upper bound.
TEST_F(MassStorageFontsTest, FirstFreeSlotByPathThenByState) {
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts1", "D1.FNT"));
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "D2.FNT"));
    EXPECT_EQ(firstFreeSlot(driver, 6, 9), 8);
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts3", "D3.FNT"));
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts4", "D4.FNT"));
    for (int slot = 6; slot <= 9; ++slot) {
        setMassStorageDeviceState(driver, slot, slot == 9 ? 2 : 1);
    }
    EXPECT_EQ(firstFreeSlot(driver, 6, 9), 9);
    setMassStorageDeviceState(driver, 9, 1);
    EXPECT_EQ(firstFreeSlot(driver, 6, 9), 10);
}

TEST_F(MassStorageFontsTest, DeletingAFontDataFileStaysInTheModuleFolder) {
    const std::string inside = "C:\\WINDOWS\\SYSTEM\\D1.FNT";
    const std::string outside = "C:\\WINDOWS\\x.dat";
    ASSERT_TRUE(writeMSDFontFile(inside, msdFontFile(1, {})));
    ASSERT_TRUE(writeMSDFontFile(outside, msdFontFile(1, {})));
    auto exists = [](const std::string& name) {
        return std::filesystem::exists(*platform::hostPath(name));
    };

    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts1", "D1.FNT"));
    deleteFontDataFile(driver, 6, inside);
    EXPECT_EQ(fontDataFilePath(driver, 6), "") << "the slot's own file: its name is cleared";
    EXPECT_FALSE(exists(inside));

    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "..\\x.dat"));
    // This path begins with the module folder's text yet leads to C:\WINDOWS\x.dat, so comparing
    // the beginning is not enough. The slot loses its name all the same.
    deleteFontDataFile(driver, 7, "C:\\WINDOWS\\SYSTEM\\..\\x.dat");
    EXPECT_EQ(fontDataFilePath(driver, 7), "");
    EXPECT_TRUE(exists(outside)) << "a name that leads out of the folder deletes nothing";
    deleteFontDataFile(driver, 7, outside);
    EXPECT_TRUE(exists(outside));
    deleteFontDataFile(driver, 7, "c:\\windows\\system\\..\\x.dat");
    EXPECT_TRUE(exists(outside));
    deleteFontDataFile(driver, 11, inside);
}

// Compares whole files with ones built by msdFontFile, so a change in a single byte shows up. The
// usual start is installTwoFonts(), which puts alpha and beta in slot 6 under stamp 7.
class MassStorageFontWriterTest : public MassStorageFontsTest {
protected:
    // Reads in binary mode so that no byte is translated. A file that cannot be opened gives an
    // empty vector.
    static std::vector<std::uint8_t> fileBytes(const std::string& name) {
        const auto host = platform::hostPath(name);
        std::ifstream in(*host, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Low byte first. The top byte is cast before the shift because 0x80 or more shifted by 24 as
    // an int would reach the sign bit. Four bytes must exist from the given offset.
    static std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    // Two fonts in slot 6, switched on.
    void installTwoFonts() {
        ASSERT_TRUE(writeMSDFontFile(kFile, msdFontFile(7, {alpha, beta})));
        ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts1", "DIMM1.FNT"));
        setMassStorageDeviceState(driver, 6, 1);
    }

    const std::string kFile = "C:\\WINDOWS\\SYSTEM\\DIMM1.FNT";
    // The writer knows a font by its face name plus style marks: 700 and 1 make this one "Alpha
    // -Bd -It", while beta with 400 and 0 is plain "Beta".
    MSDFontRecord alpha{"Alpha", "S1", 700, 1, 0x21, 2, 0, {101, 5}};
    MSDFontRecord beta{"Beta", "S2", 400, 0, 0x04, 3, 12, {14}};
};

TEST_F(MassStorageFontWriterTest, ASlotWithoutAFileGetsANewOneByItsPattern) {
    // On the second pass the slot already names the file written by the first, yet state 2 still
    // leads to a fresh one: the stamp is 1, where saving the old file again would give 2.
    for (int state : {0, 2}) {
        SCOPED_TRACE(state);
        setMassStorageDeviceState(driver, 7, static_cast<std::int16_t>(state));
        GMSDFontDataWriter writer(7, driver);
        std::int32_t id = 0;
        ASSERT_NE(writer.load(id), nullptr);
        const std::string name = writer.fileName();
        // A backward search from position 0 can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(name.rfind("C:\\WINDOWS\\SYSTEM\\qxdim", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 5), "2.qxd");
        EXPECT_EQ(writer.deviceName(), "New Font DIMM");
        ASSERT_TRUE(writer.write());
        const std::vector<std::uint8_t> bytes = fileBytes(name);
        const std::string creator = GMSDFontDataWriter::kCreatorText;
        // The device name starts at offset 36 and takes 14 bytes, 13 characters and a terminator;
        // the creator text and its terminator follow. The last 3 bytes belong to the file but not
        // to the block size at offset 4.
        ASSERT_EQ(bytes.size(), 36 + 14 + creator.size() + 1 + 3);
        EXPECT_EQ(u32(bytes, 4), 36 + 14 + creator.size() + 1) << "block size";
        EXPECT_EQ(u32(bytes, 8), 1u) << "stamp";
        EXPECT_EQ(u32(bytes, 24), 0x00010000u) << "version";
        EXPECT_EQ(u32(bytes, 28), 0u);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 49), "New Font DIMM");
        EXPECT_EQ(fontDataFilePath(driver, 7), name) << "the slot names the new file";
    }
}

TEST_F(MassStorageFontWriterTest, TheTableHoldsOneSlotAFontAndAtLeastOne) {
    installTwoFonts();
    GMSDFontDataWriter writer(6, driver);
    std::int32_t id = 0;
    ASSERT_NE(writer.load(id), nullptr);
    EXPECT_EQ(writer.deviceName(), "DIMM A");
    EXPECT_EQ(writer.creator(), "QX");
    ASSERT_TRUE(writer.hasFont("Alpha -Bd -It"));
    EXPECT_EQ(writer.entryCount(), 2);
    EXPECT_FALSE(writer.modified()) << "reading the file's fonts changes nothing";
    EXPECT_FALSE(writer.addFont("Beta", "S2", msd_file::entry(beta))) << "a known name";
    // write() saves even though nothing was modified, and each save raises the stamp: 7 becomes 8
    // here and 9 after the removal.
    ASSERT_TRUE(writer.write());
    // The same file with the stamp one higher, its fonts in the writer's order (reversed).
    EXPECT_EQ(fileBytes(kFile), msdFontFile(8, {beta, alpha}));

    ASSERT_TRUE(writer.removeFont("Beta"));
    ASSERT_TRUE(writer.write());
    EXPECT_EQ(fileBytes(kFile), msdFontFile(9, {alpha}));
    EXPECT_EQ(u32(fileBytes(kFile), 14), 36u) << "one font: a 36-byte table";
}

TEST_F(MassStorageFontWriterTest, ASwitchedOffFontLeavesTheListButNotTheFile) {
    installTwoFonts();
    {
        GMSDFontDataWriter writer(6, driver);
        std::int32_t id = 0;
        writer.load(id);
        EXPECT_FALSE(writer.setFontEnabled("Gamma", 0));
        ASSERT_TRUE(writer.setFontEnabled("Beta", 0));
        EXPECT_EQ(writer.flushIfModified(), 0);
        EXPECT_FALSE(writer.modified());
    }
    MSDFontRecord off = beta;
    // Switching a font off sets bit 0x80 of its kind and leaves the rest of its entry as it was.
    off.kind |= 0x80;
    EXPECT_EQ(fileBytes(kFile), msdFontFile(8, {off, alpha}));
    GMSDFontDataReader reader(6, driver);
    std::int32_t id = 0;
    ASSERT_NE(reader.open(id), nullptr);
    std::unique_ptr<GDeviceFontList> list(reader.read());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->descriptions().size(), 1u);
    EXPECT_EQ(list->descriptions()[0].faceName(), "Alpha");
    int seen = 0;
    reader.forEachFont([](const char*, const char*, std::span<const std::uint8_t>,
                          std::uint32_t) -> std::int16_t { return 1; },
                       0);
    // The second walk with the same reader starts from the beginning again, as it still reaches
    // both fonts.
    seen = reader.forEachFont([](const char*, const char*, std::span<const std::uint8_t>,
                                 std::uint32_t) -> std::int16_t { return 1; },
                              0);
    EXPECT_EQ(seen, 2) << "the walk still reports the font switched off";
}

TEST_F(MassStorageFontWriterTest, AWriteThatFailsOrCannotBeMadeKeepsTheOldFile) {
    installTwoFonts();
    const std::vector<std::uint8_t> before = fileBytes(kFile);
    GMSDFontDataWriter writer(6, driver);
    std::int32_t id = 0;
    writer.load(id);
    writer.setFontEnabled("Beta", 0);
    // The fault is armed after the load and cleared right after write(), so the save is what fails
    // and not the reading back.
    kitFailWritesFrom(KitFileKind::Record, 2);
    EXPECT_FALSE(writer.write());
    kitClearWriteFaults();
    EXPECT_EQ(fileBytes(kFile), before);
    const auto folder = platform::hostPath("C:\\WINDOWS\\SYSTEM");
    for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
        EXPECT_EQ(entry.path().filename().string().find("DIMM1.FNT."), std::string::npos)
            << "no temporary beside the file: " << entry.path();
    }
    // 65535 characters and a terminator make 65536, one more than 16 bits can hold. encode() then
    // gives no bytes, and write() fails without touching the file.
    writer.setDeviceName(std::string(65535, 'n'));
    EXPECT_FALSE(writer.encode().has_value()) << "a name too long for its field";
    EXPECT_FALSE(writer.write());
    EXPECT_EQ(fileBytes(kFile), before);
}

// Built on bytes instead of a driver, the writer edits in memory. encode() returns the finished
// file with its stamp already raised from 3 to 4, so the bytes can be used without a write().
TEST_F(MassStorageFontWriterTest, AWriterInMemorySwitchesAFontWithoutADisk) {
    const std::vector<std::uint8_t> file = msdFontFile(3, {alpha, beta});
    GMSDFontDataWriter writer(6, std::make_unique<KitBinaryFile>(file));
    std::int32_t id = 0;
    ASSERT_NE(writer.load(id), nullptr);
    ASSERT_TRUE(writer.setFontEnabled("Alpha -Bd -It", 0));
    const std::optional<std::vector<std::uint8_t>> bytes = writer.encode();
    ASSERT_TRUE(bytes.has_value());
    MSDFontRecord off = alpha;
    off.kind |= 0x80;
    EXPECT_EQ(*bytes, msdFontFile(4, {beta, off}));
    EXPECT_FALSE(writer.write()) << "a file in memory is not written to any disk";
}

} // namespace
