// The printer values of the mass-storage fonts and the reader of a slot's font data file,
// through the stand-in services factory.
#include "driver/MassStorageFonts.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/win16/Registry.h"
#include "tests/support/MSDFontFile.h"
#include "tests/win16/ServicesFactoryFixture.h"

namespace {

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

TEST_F(MassStorageFontsTest, SlotStatesTwoBitsEach) {
    ASSERT_TRUE(factory->setPrinterNumber(driver, "DisabledMSDs", 0x00004000));
    for (int slot = -1; slot <= 10; ++slot) {
        EXPECT_EQ(massStorageDeviceState(driver, slot), slot == 7 ? 1 : 0) << slot;
    }
    setMassStorageDeviceState(driver, 7, 2);
    EXPECT_EQ(states(), 0x00008000u);
    setMassStorageDeviceState(driver, 9, 7); // two bits only
    EXPECT_EQ(states(), 0x000C8000u);
    for (int slot : {-1, 10, 16, 31}) {
        setMassStorageDeviceState(driver, slot, 3);
    }
    EXPECT_EQ(states(), 0x000C8000u) << "no slot outside 0 to 9 is written";

    ASSERT_TRUE(factory->setPrinterNumber(driver, "DisabledMSDs", 0xFFFFFFFF));
    EXPECT_EQ(massStorageDeviceState(driver, 3), 0) << "-1 reads as 0";
    setMassStorageDeviceState(driver, 0, 1);
    EXPECT_EQ(states(), 1u);
    setRaw("DisabledMSDs", platform::REG_SZ, {'1', '2', 0});
    EXPECT_EQ(massStorageDeviceState(driver, 0), 0) << "a value of another type";
}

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
    const Case cases[] = {
        {"C:\\WINDOWS\\SYSTEM\\D2.FNT", "D2.FNT"},
        {"C:\\WINDOWS\\SYSTEM\\SUB\\D2.FNT", "SUB\\D2.FNT"},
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
    setMassStorageDeviceState(driver, 0, 2);
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 0) << "a ROM slot counts in any state";
    factory->deletePrinterValue(driver, "ROMAddOnFonts1");
    EXPECT_EQ(updateMassStorageFontsFlag(driver), 1);
    EXPECT_FALSE(isMassStorageFontsEnabled(driver));
}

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

    GMSDFontDataReader unnamed(6, driver);
    EXPECT_EQ(unnamed.open(key), nullptr);
    EXPECT_EQ(key, 422);
    EXPECT_EQ(unnamed.read(), nullptr);
}

} // namespace
