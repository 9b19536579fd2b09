// The printer's stored default device mode on Windows 9x (printer data) and elsewhere (the
// port's environment backed by a printer value), the short device mode and the change
// announcements.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/GWin16DeviceMode.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/PortEnvironment.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/DeviceModeFixture.h"
#include "tests/support/SampleModelDriver.h"

namespace {

namespace devmode = gdi::devmode;
using Image = std::vector<std::uint8_t>;

// The default item is named by a number carried in the pointer argument, not by text, so it must
// be passed on as it is. A profile's item, such as "Draft", is passed as ordinary text in the same
// place.
const char* const kDefaultItem = platform::integerItem(platform::kDefaultDevModeItem);
constexpr const char* kProfile = "C:\\WINDOWS\\PRINTER.INI";

// The sample driver of a printer of its own name.
class NamedSampleDriver : public SampleModelDriver {
public:
    // The base class builds the sample driver first; its names are then replaced, so that two
    // drivers can differ in printer name alone while sharing the model and the port.
    explicit NamedSampleDriver(const std::string& printer) : SampleModelDriver(1) {
        setNames(printer, sample::kModelName, "LPT1:");
    }
};

// The same members, each equal to its counterpart, in any order.
// The stored settings (366) are left out: read back they come from the model's defaults, whose
// watermark list the reader gives the entry template.
bool sameMembers(const MPersistent& a, const MPersistent& b) {
    // The loop below walks a alone, so a member that b has in addition would go unnoticed without
    // comparing the counts first.
    if (a.entries() != b.entries()) {
        return false;
    }
    for (auto it = a.createIterator(); it->advance();) {
        const MPersistent* other = b.findById(it->current()->objectId());
        // The stored settings are exempt from the comparison of values but not from the comparison
        // of presence: if b lacks them, the trees still count as different.
        if (other == nullptr ||
            (it->current()->objectId() != kDriverSettingsId && !other->isEqualTo(*it->current()))) {
            return false;
        }
    }
    return true;
}

class GWin16DeviceModeTest : public DeviceModeFixture {
protected:
    void SetUp() override {
        DeviceModeFixture::SetUp();
        // printerData and storeItem work on "Office", so the printer has to be installed before
        // either is used. The fixture's own SetUp must come first because it prepares the
        // platform.
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
    }
    TestServicesFactory& factory() {
        // The cast is unchecked. It holds only while the current services factory is the test
        // factory, so a test that installs another kind must not call this helper.
        return static_cast<TestServicesFactory&>(*GOSServicesFactory::instance());
    }
    // The system of class 2; the next device mode works the class out again.
    void useWindows3() {
        // The reset comes before the version is set, and a test that needs an installed printer
        // installs it after this call. The version's parts 3 and 0x0A come back as 0x30A in the
        // device modes made afterwards.
        platform::resetPlatform();
        factory().setOSVersion(OSVersion{OSVersion::kWindows3, 0x0003000A, 0});
    }
    // The image of a device mode reset to defaults and holding the base settings.
    Image defaultImage() {
        GWin16DeviceMode mode(driver);
        EXPECT_EQ(mode.storeSettings(nullptr), 1);
        // The bytes are copied out, so the tests can patch them freely after the mode that
        // produced them is gone.
        return Image(mode.image(), mode.image() + 1100);
    }
    // Printer data of "Office": its type and bytes, empty when missing.
    Image printerData(const char* name, DWORD* type = nullptr) {
        Image bytes(2000);
        // One call is enough because 2000 bytes hold even the longest image stored here, 1101
        // bytes. After a successful call the buffer is cut to the reported length, so comparing
        // two images compares their sizes as well.
        DWORD needed = 0;
        DWORD found = 0;
        if (platform::DrvGetPrinterData("Office", name, &found, bytes.data(), 2000, &needed) != 0) {
            return {};
        }
        if (type != nullptr) {
            *type = found;
        }
        bytes.resize(needed);
        return bytes;
    }
    // Stores the bytes as they are, without a check of their contents, which lets the tests plant
    // damaged images. A failing assertion leaves just this helper; the test that called it runs
    // on.
    void storeItem(const Image& image, DWORD type = platform::REG_BINARY) {
        ASSERT_EQ(platform::DrvSetPrinterData("Office", kDefaultItem, type, image.data(),
                                              static_cast<DWORD>(image.size())),
                  0u);
    }
    Image environment(const char* port = "LPT1:") {
        // The first call has no buffer and answers the stored length; the second fetches that many
        // bytes. A port without an environment gives an empty image.
        Image bytes(static_cast<std::size_t>(platform::GetEnvironment(port, nullptr, 0)));
        platform::GetEnvironment(port, bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    Image printerValue(GDriver& owner) {
        // The size travels both ways: the first call, without a buffer, reports how much is
        // stored, and the second takes the capacity and gives back the length. A failure in either
        // call reads as an empty image.
        std::uint32_t size = 0;
        if (!factory().getPrinterBytes(owner, "Default DevMode", nullptr, 0, size)) {
            return {};
        }
        Image bytes(size);
        if (!factory().getPrinterBytes(owner, "Default DevMode", bytes.data(), size, size)) {
            return {};
        }
        bytes.resize(size);
        return bytes;
    }
    static Image imageOf(const GDeviceMode& mode) {
        return Image(mode.image(), mode.image() + 1100);
    }

    SampleModelDriver driver{1};
};

// Stores a mode under Windows 9x and loads it into a second one. The raw printer data must equal
// the whole 1100-byte image, while the settings are compared member by member, since loading
// builds a new tree.
TEST_F(GWin16DeviceModeTest, Windows9xKeepsTheImageAsPrinterDataItemOne) {
    GWin16DeviceMode first(driver, {}, "LPT1:");
    EXPECT_EQ(first.loadedFlag(), 0) << "nothing stored yet";
    EXPECT_EQ(GWin16DeviceMode::osClass(), 3);
    EXPECT_EQ(kitDecodeU16(first.image() + devmode::kDmSpecVersion), 0x400);
    // Even when nothing is stored, the constructor leaves a usable settings tree, so callers can
    // read the settings without looking at loadedFlag first.
    ASSERT_NE(first.settings(), nullptr);
    ASSERT_EQ(first.storeSettings(nullptr), 1);
    ASSERT_EQ(first.storeDefault("Office", {}, "LPT1:"), 1);
    DWORD type = 0;
    EXPECT_EQ(printerData(kDefaultItem, &type), imageOf(first));
    EXPECT_EQ(type, platform::REG_BINARY);

    GWin16DeviceMode second(driver, {}, "LPT1:");
    EXPECT_EQ(second.loadedFlag(), 1);
    ASSERT_NE(second.settings(), nullptr);
    EXPECT_TRUE(sameMembers(*second.settings(), *first.settings()));

    // A profile names a value of its own.
    ASSERT_EQ(first.storeDefault("Office", "Draft", "LPT1:"), 1);
    EXPECT_EQ(printerData("Draft"), imageOf(first));
}

TEST_F(GWin16DeviceModeTest, Windows9xTakesAnImageOfAnotherPrinterUnderItsOwnName) {
    Image stored = defaultImage();
    // The device name takes bytes 0 to 31. Filling all of them removes the terminator, so the load
    // must write both the printer's own name and the zero in byte 31.
    std::fill_n(stored.begin(), 32, 'X'); // "XXX...", no terminator
    storeItem(stored);
    GWin16DeviceMode mode(driver, {}, "LPT1:");
    ASSERT_EQ(mode.loadedFlag(), 1);
    EXPECT_EQ(mode.deviceName(), "Office");
    EXPECT_EQ(mode.image()[31], 0);
    EXPECT_EQ(mode.publicRecord().dmDeviceName, "Office");
}

TEST_F(GWin16DeviceModeTest, BadStoredImagesLoadNothing) {
    const Image good = defaultImage();
    // Each case spoils one property of an otherwise good image, so a wrong acceptance points to
    // one check. Offset 0 can mean "no patch" because it lies in the device name, which no case
    // changes.
    struct Case {
        const char* what;
        std::size_t offset; // patched word, 0 for none
        std::uint16_t word;
        std::size_t size;
        DWORD type;
    } cases[] = {
        {"text, not binary", 0, 0, 1100, platform::REG_SZ},
        {"short", 0, 0, 1099, platform::REG_BINARY},
        {"long", 0, 0, 1101, platform::REG_BINARY},
        {"version of Windows 3.1", devmode::kDmSpecVersion, 0x30A, 1100, platform::REG_BINARY},
        {"driver version 25", devmode::kDmDriverVersion, 25, 1100, platform::REG_BINARY},
        {"public size 68", devmode::kDmSize, 68, 1100, platform::REG_BINARY},
        {"format 5", GDeviceMode::kFormatOffset, 5, 1100, platform::REG_BINARY},
        {"data length 903", GDeviceMode::kDataLengthOffset, 903, 1100, platform::REG_BINARY},
        {"capacity 903", GDeviceMode::kCapacityOffset, 903, 1100, platform::REG_BINARY},
    };
    for (const Case& c : cases) {
        Image stored = good;
        // Resizing comes before patching: 1099 drops the last byte of the image and 1101 adds a
        // zero behind it. Every patched offset still lies inside the buffer.
        stored.resize(c.size, 0);
        if (c.offset != 0) {
            kitEncodeU16(stored.data() + c.offset, c.word);
        }
        storeItem(stored, c.type);
        GWin16DeviceMode mode(driver, {}, "LPT1:");
        EXPECT_EQ(mode.loadedFlag(), 0) << c.what;
        // A refused image must not leave a half-loaded mode. The constructor falls back to the
        // defaults, so the header is valid and a settings tree exists although the loaded flag is
        // 0.
        EXPECT_EQ(mode.checkHeader(), 1) << c.what << ": reset to defaults";
        EXPECT_NE(mode.settings(), nullptr) << c.what;
    }
}

TEST_F(GWin16DeviceModeTest, UnreadableSettingsGiveTheDefaultsWithTheStoredFields) {
    Image stored = defaultImage();
    // Paper size 9 goes into the public field alone and not into the encoded settings. That shows
    // afterwards which half of the image a value was taken from.
    kitEncodeU16(stored.data() + devmode::kDmPaperSize, 9);
    for (std::size_t i = GDeviceMode::kDataOffset; i < GDeviceMode::kDataOffset + 40; ++i) {
        // An exclusive or with a value other than zero changes every one of the 40 bytes, whatever
        // it held, so the start of the encoded settings is certain to be damaged.
        stored[i] ^= 0x5A;
    }
    storeItem(stored);
    GWin16DeviceMode mode(driver, {}, "LPT1:");
    EXPECT_EQ(mode.loadedFlag(), 1);
    ASSERT_NE(mode.settings(), nullptr);
    // The settings come from the driver's base settings while the public record keeps the stored
    // 9. The load counts as successful because the header itself was sound.
    const std::unique_ptr<MPersistent> base(driver.createBaseSettings());
    EXPECT_EQ(settingValue(mode.settings(), kPaperSizeId), settingValue(base.get(), kPaperSizeId));
    EXPECT_EQ(mode.publicRecord().dmPaperSize, 9);
}

TEST_F(GWin16DeviceModeTest, WithoutThePrinterDataFunctionsNothingIsKept) {
    platform::setPrinterDataLookupFails(true);
    GWin16DeviceMode mode(driver, {}, "LPT1:");
    EXPECT_EQ(mode.loadedFlag(), 0);
    EXPECT_EQ(mode.storeDefault("Office", {}, "LPT1:"), 0);
    // The lookup works again from here on, yet storing must still fail: the outcome of the first
    // lookup is kept. Without this second attempt the test could not tell a lasting failure from a
    // passing one.
    platform::setPrinterDataLookupFails(false);
    EXPECT_EQ(mode.storeDefault("Office", {}, "LPT1:"), 0) << "bound once per process";
    // This helper calls the platform function directly and does not go through the device mode, so
    // an empty answer proves that neither attempt stored anything.
    EXPECT_TRUE(printerData(kDefaultItem).empty());
}

TEST_F(GWin16DeviceModeTest, TheStoredVersionMustBeTheSystems) {
    Image stored = defaultImage();
    ASSERT_EQ(kitDecodeU16(stored.data() + devmode::kDmSpecVersion), 0x400);
    storeItem(stored);
    EXPECT_EQ(GWin16DeviceMode(driver, {}, "LPT1:").loadedFlag(), 1) << "Windows 9x";

    useWindows3();
    // The same image is tried with both versions, now from the port environment. 0x400, which
    // Windows 9x just accepted, is refused here and 0x30A is taken; either way the mode itself
    // reports 0x30A.
    for (const std::uint16_t version : {0x400, 0x30A}) {
        kitEncodeU16(stored.data() + devmode::kDmSpecVersion, version);
        ASSERT_EQ(platform::SetEnvironment("LPT1:", stored.data(), 1100), 1100);
        GWin16DeviceMode mode(driver, {}, "LPT1:");
        EXPECT_EQ(mode.loadedFlag(), version == 0x30A ? 1 : 0) << version;
        EXPECT_EQ(mode.specVersion(), 0x30A);
    }
}

TEST_F(GWin16DeviceModeTest, Windows3StoresThePrinterValueAndWithoutProfileThePortEnvironment) {
    useWindows3();
    ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
    // This entry makes the profile file exist. A profile that does not exist is treated like no
    // profile at all, which would send the stores below down the other path.
    ASSERT_TRUE(platform::WritePrivateProfileString("Office,LPT1", "SettingsFile", "X", kProfile));
    GWin16DeviceMode mode(driver);
    ASSERT_EQ(mode.storeSettings(nullptr), 1);

    // Without a port the call answers 1 but writes nothing, so the return value alone does not
    // tell a caller that the default was kept.
    EXPECT_EQ(mode.storeDefault("Office", {}, {}), 1) << "no port";
    EXPECT_TRUE(printerValue(driver).empty());

    ASSERT_EQ(mode.storeDefault("Office", kProfile, "LPT1:"), 1);
    EXPECT_EQ(printerValue(driver), imageOf(mode));
    EXPECT_TRUE(environment().empty()) << "a profile of its own";

    ASSERT_EQ(mode.storeDefault("Office", {}, "LPT1:"), 1);
    EXPECT_EQ(environment(), imageOf(mode));

    // Loading from the printer value puts the image into an empty port environment.
    ASSERT_EQ(platform::SetEnvironment("LPT1:", nullptr, 0), 0);
    // The temporary is built for its side effect too: the port environment was just emptied, so
    // the image has to come from the printer value and is copied into the environment on the way.
    EXPECT_EQ(GWin16DeviceMode(driver, {}, "LPT1:").loadedFlag(), 1);
    EXPECT_EQ(environment(), imageOf(mode));
    EXPECT_EQ(GWin16DeviceMode(driver, "C:\\WINDOWS\\NONE.INI", "LPT2:").loadedFlag(), 1)
        << "a profile that does not exist counts as none";
    EXPECT_EQ(environment("LPT2:"), imageOf(mode));
}

TEST_F(GWin16DeviceModeTest, Windows3TakesOnlyTheImageOfItsPrinter) {
    useWindows3();
    // A name of 40 characters, held as its first 31.
    const std::string longName(40, 'P');
    ASSERT_TRUE(platform::installPrinter(longName.c_str(), "Test Model", "LPT1:"));
    struct Case {
        std::string printer;
        std::string stored;
        std::int16_t loaded;
    } cases[] = {
        {"Office", "Office", 1},
        {"Office", "OFFICE", 0},
        {"Office", "Other", 0},
        {longName, longName, 1},
    };
    for (const Case& c : cases) {
        // Clearing the environment keeps an image of the preceding case from being loaded in place
        // of the one under test.
        platform::SetEnvironment("LPT1:", nullptr, 0);
        // One driver writes the image under the stored name and another loads it under the
        // printer's name. The names must match in case as well, so "OFFICE" is refused for
        // "Office". A name of 40 characters still matches because both sides are cut to 31.
        NamedSampleDriver owner(c.stored);
        GWin16DeviceMode stored(owner);
        ASSERT_EQ(stored.storeSettings(nullptr), 1);
        ASSERT_EQ(platform::SetEnvironment("LPT1:", stored.image(), 1100), 1100);
        NamedSampleDriver printer(c.printer);
        EXPECT_EQ(GWin16DeviceMode(printer, {}, "LPT1:").loadedFlag(), c.loaded) << c.stored;
    }
}

TEST_F(GWin16DeviceModeTest, ShortDeviceModeForApplicationsThatAskForIt) {
    for (const std::uint32_t flags : {0x100u, 0x40000u, 0x80u}) {
        driver.setAppFlags(flags);
        GWin16DeviceMode mode(driver);
        ASSERT_EQ(mode.storeSettings(nullptr), 1);
        // The filler 0xEE shows which bytes copyTo wrote. Flags 0x100 and 0x40000 select the short
        // form, 0x80 the full 1100 bytes.
        Image out(1100, 0xEE);
        ASSERT_EQ(mode.copyTo(out.data(), 1100), 1) << flags;
        if (flags == 0x80u) {
            EXPECT_EQ(out, imageOf(mode));
            EXPECT_EQ(out[183], 0) << "the model name ends in a zero";
            EXPECT_EQ(mode.copyTo(out.data(), 1099), 0);
            continue;
        }
        // These four bytes are dmSize and dmDriverExtra: 0x44 is 68, followed by 0 private bytes.
        // The short form is thus not a plain cut of the image; it describes its own length, and an
        // application can trust the two sizes.
        EXPECT_EQ(Image(out.begin() + 36, out.begin() + 40), (Image{0x44, 0, 0, 0})) << flags;
        EXPECT_EQ(Image(out.begin(), out.begin() + 36), Image(mode.image(), mode.image() + 36));
        EXPECT_EQ(out[68], 0xEE) << "nothing behind the 68 bytes";
        Image shortBuffer(67, 0xEE);
        // One byte too few is refused before anything is written, as the untouched filler shows.
        EXPECT_EQ(mode.copyTo(shortBuffer.data(), 67), 0);
        EXPECT_EQ(shortBuffer, Image(67, 0xEE));
    }
}

TEST_F(GWin16DeviceModeTest, ChangesAreAnnouncedToEveryWindow) {
    GWin16DeviceMode mode(driver);
    const std::size_t references = platform::FarReferenceTable::global().size();
    EXPECT_EQ(mode.broadcastChange(), 1);
    EXPECT_EQ(mode.postChange(), 1);
    // 65535 is the broadcast window and 27 is WM_DEVMODECHANGE. The printer name travels as a far
    // reference, which must be taken out of the table again after the call, or each announcement
    // would leave an entry behind.
    EXPECT_EQ(platform::windowLog(), (std::vector<std::string>{"SendMessage 65535 27 0 Office",
                                                               "PostMessage 65535 27 0 Office"}));
    EXPECT_EQ(platform::FarReferenceTable::global().size(), references) << "filed for the call";
}

TEST_F(GWin16DeviceModeTest, CopiesHoldTheImageAndTheTree) {
    GWin16DeviceMode mode(driver);
    ASSERT_EQ(mode.storeSettings(nullptr), 1);
    const GWin16DeviceMode copy(mode);
    EXPECT_EQ(imageOf(copy), imageOf(mode));
    // The copy must own a tree of its own. With a shared pointer a change to one mode would show
    // in the other, and both would refer to the same object when they are destroyed.
    EXPECT_NE(copy.settings(), mode.settings());
    ASSERT_NE(copy.settings(), nullptr);

    GWin16DeviceMode other(driver);
    other = mode;
    EXPECT_EQ(imageOf(other), imageOf(mode));
}

} // namespace
