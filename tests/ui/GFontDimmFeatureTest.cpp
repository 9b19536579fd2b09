// The font DIMM editing unit: the model of one device, and the option model that lists the
// DIMM slots' devices, adds and removes them and applies or reverts its changes.
#include "ui/GFontDimmFeature.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/MassStorageFonts.h"
#include "fonts/GDeviceFontListComposite.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/MSDFontFile.h"
#include "tests/support/SheetFixture.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "ui/GFontMassStorageDevice.h"
#include "ui/GGuardian.h"
#include "win16/ClassStartupTable.h"

namespace {

// Gives each font as name=state in the device's own order, so one comparison covers names, states
// and order.
std::vector<std::string> fontsOf(const GFontMassStorageDevice& device) {
    std::vector<std::string> names;
    std::string name;
    for (std::int16_t i = 0; i < device.fontCount(); ++i) {
        const std::int16_t state = device.fontAt(i, name);
        names.push_back(name + "=" + std::to_string(state));
    }
    return names;
}

TEST(FontMassStorageDevice, FontsInFrontStatesAndCopies) {
    GFontMassStorageDevice device("DIMM A", "C:\\A.QXD", 6);
    EXPECT_EQ(device.modified(), 0);
    EXPECT_EQ(device.fontState("Alpha"), 1) << "an unlisted font is on";
    device.addFont("Alpha", 1);
    device.addFont("Beta", 0);
    // New fonts go in front, so Alpha followed by Beta is listed as Beta, Alpha. The repeated
    // Alpha neither moves nor takes the new state 0; it stays at 1.
    EXPECT_EQ(device.addFont("Alpha", 0), 1);
    EXPECT_EQ(device.fontCount(), 2) << "a listed name changes nothing";
    EXPECT_EQ(fontsOf(device), (std::vector<std::string>{"Beta=0", "Alpha=1"}));
    // Setting a state does not add a font: the unlisted Gamma gives 0, while the listed Alpha
    // gives 1 and is switched.
    EXPECT_EQ(device.setFontState("Gamma", 0), 0);
    EXPECT_EQ(device.setFontState("Alpha", 0), 1);
    EXPECT_EQ(device.fontState("Alpha"), 0);
    std::string name = "x";
    EXPECT_EQ(device.fontAt(2, name), 0);
    EXPECT_EQ(name, "") << "past the count: nothing";
    EXPECT_EQ(device.fontAt(-1, name), 0);

    // Cleared first so that the 1 seen on the copy must come from the copying itself and cannot be
    // the original's flag carried over.
    device.setModified(0);
    GFontMassStorageDevice copy(device);
    EXPECT_EQ(copy.modified(), 1) << "the copy lists its fonts again";
    EXPECT_EQ(copy.deviceName(), "DIMM A");
    EXPECT_EQ(copy.slot(), 6);
    EXPECT_EQ(copy.fontCount(), 2);
    GFontMassStorageDevice assigned("other", "", 7);
    assigned.addFont("Delta", 1);
    assigned = device;
    EXPECT_EQ(assigned.fontCount(), 2);
    EXPECT_EQ(assigned.fontState("Delta"), 1) << "the fonts it had are gone";
    EXPECT_EQ(assigned.fontState("Beta"), 0);
}

// Provides a driver whose DIMM slots can be given font files, with a guardian on top of it. The
// feature reaches the slots through that guardian, while the tests read and change them directly
// through the driver.
class FontDimmFeatureTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        // The font files are stored by bare name and looked up in the driver module's folder, so
        // this path has to agree with kFolder.
        platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\QXDRV.DRV");
        ServicesFactoryTest::SetUp();
        registerStartupClasses(classes);
    }
    void TearDown() override {
        ServicesFactoryTest::TearDown();
        // The module file name is not part of the fixture and would outlast it, so the plain name
        // is put back.
        platform::setModuleFileName("QXDRV.DRV");
    }
    // A DIMM slot (6 to 9) with a file of the fonts, in the state.
    void install(int slot, const std::string& name, const std::vector<MSDFontRecord>& fonts,
                 const std::string& device, std::int16_t state = 1) {
        ASSERT_TRUE(writeMSDFontFile(kFolder + name, msdFontFile(5, fonts, device)));
        // Slots 6 to 9 map to the entries DIMMFonts1 to DIMMFonts4, so slot 7 is written as
        // DIMMFonts2. The name is stored without its folder.
        ASSERT_TRUE(
            factory->setPrinterString(driver, "DIMMFonts" + std::to_string(slot - 5), name));
        // State 1 means the slot is switched on and 2 that it is switched off.
        setMassStorageDeviceState(driver, slot, state);
    }
    static bool exists(const std::string& name) {
        return std::filesystem::exists(*platform::hostPath(name));
    }
    static std::vector<std::uint8_t> bytes(const std::string& name) {
        std::ifstream in(*platform::hostPath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    KitClassRegistry classes;
    // Must follow the registry it refers to: members are destroyed in reverse order, so the scope
    // ends while the registry still exists.
    KitClassRegistry::Scope scope{classes};
    const std::string kFolder = "C:\\WINDOWS\\SYSTEM\\";
    MSDFontRecord alpha{"Alpha", "S1", 400, 0, 0x04, 2, 0, {101}};
    // 0x82 is Alpha's 2 with bit 0x80 added, the bit that marks a font as switched off.
    MSDFontRecord beta{"Beta", "S2", 400, 0, 0x04, 0x82, 0, {101}};
    SheetHostBlock host{&driver, nullptr, driver.deviceTree()};
    // Built from the host's block, so it has to be declared after the host; members are
    // initialized in the order of their declaration.
    GGuardian guardian{host.block()};
};

TEST_F(FontDimmFeatureTest, LoadsTheDevicesOfTheSlotsSwitchedOn) {
    install(6, "D1.QXD", {alpha, beta}, "DIMM A");
    install(7, "D2.QXD", {alpha}, "DIMM B", 2);
    install(9, "D4.QXD", {beta}, "DIMM D");
    GFontDimmFeature feature(guardian);
    feature.loadDevices();
    // Three slots have files, but slot 7 is switched off and is left out of the list.
    ASSERT_EQ(feature.deviceCount(), 2);
    const GFontMassStorageDevice* first = feature.deviceAt(0);
    EXPECT_EQ(first->deviceName(), "DIMM A");
    EXPECT_EQ(first->fileName(), kFolder + "D1.QXD");
    EXPECT_EQ(first->slot(), 6);
    EXPECT_EQ(first->modified(), 0);
    // The file holds Alpha before Beta, and since each font read goes in front, the list has them
    // the other way round.
    EXPECT_EQ(fontsOf(*first), (std::vector<std::string>{"Beta=0", "Alpha=1"}))
        << "a font with its switched-off bit is off";
    EXPECT_EQ(feature.deviceAt(1)->deviceName(), "DIMM D");
    EXPECT_EQ(feature.deviceAt(2), nullptr);
    // Slot 7 is switched off yet still has its file, so it does not count as free; 8 is the first
    // slot without one.
    EXPECT_EQ(feature.firstFreeDimmSlot(), 8);
}

TEST_F(FontDimmFeatureTest, ADeviceAlreadyListedHasItsNewFileDeleted) {
    install(6, "D1.QXD", {alpha}, "DIMM A");
    GFontDimmFeature feature(guardian);
    feature.loadDevices();
    ASSERT_TRUE(writeMSDFontFile(kFolder + "NEW.QXD", msdFontFile(1, {beta})));
    // Only the name matches the listed device; file, slot and fonts differ. That is enough for it
    // to count as a duplicate.
    auto same = std::make_unique<GFontMassStorageDevice>("DIMM A", kFolder + "NEW.QXD", 7);
    same->addFont("Beta", 1);
    feature.addDevice(std::move(same));
    EXPECT_EQ(feature.deviceCount(), 1) << "the list is as it was";
    EXPECT_FALSE(exists(kFolder + "NEW.QXD"));

    ASSERT_TRUE(writeMSDFontFile(kFolder + "NEW2.QXD", msdFontFile(1, {beta})));
    // Here the name is new, but the font list, Alpha alone, equals that of DIMM A.
    auto fonts = std::make_unique<GFontMassStorageDevice>("DIMM Z", kFolder + "NEW2.QXD", 7);
    fonts->addFont("Alpha", 1);
    feature.addDevice(std::move(fonts));
    EXPECT_EQ(feature.deviceCount(), 1) << "the same fonts count as the same device";
    EXPECT_FALSE(exists(kFolder + "NEW2.QXD"));

    // Both the name and the fonts differ from DIMM A, so the device is accepted and the list grows
    // to 2.
    auto other = std::make_unique<GFontMassStorageDevice>("DIMM C", kFolder + "C.QXD", 8);
    other->addFont("Gamma", 1);
    feature.addDevice(std::move(other));
    EXPECT_EQ(feature.deviceCount(), 2);
}

TEST_F(FontDimmFeatureTest, RevertAfterARemovalSwitchesTheSlotOnAgain) {
    install(6, "D1.QXD", {alpha}, "DIMM A");
    install(8, "D3.QXD", {beta}, "DIMM C");
    GFontDimmFeature feature(guardian);
    feature.loadDevices();
    feature.apply();
    // A removal switches the slot off in the driver at once, without waiting for apply, but leaves
    // the file in place. That is what lets revert bring the device back.
    feature.removeDevice("DIMM C");
    EXPECT_EQ(massStorageDeviceState(driver, 8), 2);
    EXPECT_EQ(feature.deviceCount(), 1);
    auto added = std::make_unique<GFontMassStorageDevice>("DIMM N", kFolder + "N.QXD", 9);
    added->addFont("Nu", 1);
    feature.addDevice(std::move(added));
    // The test switches the new slot on itself, so that the 2 expected after revert shows a real
    // change.
    setMassStorageDeviceState(driver, 9, 1);
    feature.revert();
    EXPECT_EQ(massStorageDeviceState(driver, 8), 1) << "the removed device is back";
    EXPECT_EQ(massStorageDeviceState(driver, 9), 2) << "the one added since is switched off";
    EXPECT_EQ(massStorageDeviceState(driver, 6), 1);
    // Revert restores the slots but empties the list; loadDevices is what fills it.
    EXPECT_EQ(feature.deviceCount(), 0);
    EXPECT_TRUE(exists(kFolder + "D3.QXD"));
}

TEST_F(FontDimmFeatureTest, ApplyDeletesRemovedFilesAndRewritesSwitchedFonts) {
    install(6, "D1.QXD", {alpha, beta}, "DIMM A");
    install(7, "D2.QXD", {alpha}, "DIMM B");
    // A device in a folder below the module's stays readable from its slot once rewritten.
    ASSERT_TRUE(writeMSDFontFile(kFolder + "FONTS\\D4.QXD", msdFontFile(5, {beta}, "DIMM D")));
    // The file lies below the module's folder, so install, which writes directly into that folder,
    // cannot be used for it.
    ASSERT_TRUE(setFontDataFilePath(driver, 9, kFolder + "FONTS\\D4.QXD"));
    setMassStorageDeviceState(driver, 9, 1);
    GFontDimmFeature feature(guardian);
    feature.loadDevices();
    ASSERT_EQ(feature.deviceCount(), 3);
    feature.removeDevice("DIMM B");
    // With DIMM B removed the indexes close up: 0 is DIMM A in slot 6 and 1 is DIMM D in slot 9.
    // One font is switched off and the other on, so both directions get written.
    feature.deviceAt(0)->setFontState("Alpha", 0);
    feature.deviceAt(1)->setFontState("Beta", 1);
    feature.apply();

    EXPECT_FALSE(exists(kFolder + "D2.QXD")) << "the removed device's file";
    EXPECT_EQ(fontDataFilePath(driver, 7), "");
    // An empty AddedFonts list is the signal here: the object must exist, although it holds no
    // fonts.
    std::unique_ptr<MPersistent> added(factory->loadNamedObject(driver, "AddedFonts", 0));
    ASSERT_NE(added, nullptr) << "the driver is told to rebuild its storage fonts";
    ASSERT_NE(dynamic_cast<GDeviceFontListComposite*>(added.get()), nullptr);
    EXPECT_EQ(dynamic_cast<GDeviceFontListComposite*>(added.get())->count(), 0);

    // The expected records differ from the installed ones in bit 0x80 alone: Alpha goes from 2 to
    // 0x82 and Beta from 0x82 to 2. The stamp goes from 5 to 6.
    MSDFontRecord alphaOff = alpha;
    alphaOff.kind |= 0x80;
    MSDFontRecord betaOn = beta;
    betaOn.kind &= 0x7F;
    EXPECT_EQ(bytes(kFolder + "D1.QXD"), msdFontFile(6, {beta, alphaOff}, "DIMM A"))
        << "the stamp one higher, the fonts in the writer's order";
    EXPECT_EQ(fontDataFilePath(driver, 9), kFolder + "FONTS\\D4.QXD");
    EXPECT_EQ(bytes(kFolder + "FONTS\\D4.QXD"), msdFontFile(6, {betaOn}, "DIMM D"));

    GFontDimmFeature again(guardian);
    again.loadDevices();
    ASSERT_EQ(again.deviceCount(), 2);
    // The rewrite stored the fonts in list order, Beta then Alpha, and reading reverses them once
    // more, so Alpha now comes first.
    EXPECT_EQ(fontsOf(*again.deviceAt(0)), (std::vector<std::string>{"Alpha=0", "Beta=0"}));
    EXPECT_EQ(again.deviceAt(1)->deviceName(), "DIMM D");
}

TEST_F(FontDimmFeatureTest, DimmFilesHiddenAndShownAgain) {
    install(6, "D1.QXD", {alpha}, "DIMM A");
    install(7, "D2.QXD", {alpha}, "DIMM B", 2);
    GFontDimmFeature feature(guardian);
    // No devices have been loaded, so the files are found through the slots themselves and not
    // through the feature's list.
    feature.setDimmFilesHidden(1);
    EXPECT_NE(platform::GetFileAttributes(kFolder + "D1.QXD") & platform::FILE_ATTRIBUTE_HIDDEN,
              0u);
    EXPECT_EQ(platform::GetFileAttributes(kFolder + "D2.QXD") & platform::FILE_ATTRIBUTE_HIDDEN, 0u)
        << "a slot switched off";
    feature.setDimmFilesHidden(0);
    EXPECT_EQ(platform::GetFileAttributes(kFolder + "D1.QXD") & platform::FILE_ATTRIBUTE_HIDDEN,
              0u);
    // A file that does not exist makes the attribute call fail, so the checks above cannot pass by
    // setting attributes on missing files.
    EXPECT_FALSE(
        platform::SetFileAttributes(kFolder + "NONE.QXD", platform::FILE_ATTRIBUTE_HIDDEN));
}

} // namespace
