/*
 * Loads, checks, stores and announces a printer's default device mode in the way the running
 * system needs. The first constructor call works out a process-wide binding, and the OS class in
 * it then selects printer data or the port's environment for loading and storing. A loaded
 * candidate is checked in a side buffer before it replaces the image, and the settings tree is
 * then read out of that image. The same class decides the version that specVersion gives and
 * checkHeader demands, so the binding has to come before either is used.
 */
#include "config/GWin16DeviceMode.h"

#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/MPersistent.h"
#include "foundation/OSVersion.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/PortEnvironment.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DevMode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace devmode = gdi::devmode;

// Worked out once per process by the first device mode that needs them.
struct SharedBinding {
    // 0 means not worked out yet; the constructors test for it.
    std::int16_t osClass = 0;
    // The two entry points are set together or are both null.
    platform::DrvSetPrinterDataFunction set = nullptr;
    platform::DrvGetPrinterDataFunction get = nullptr;
};

SharedBinding& shared() {
    static SharedBinding binding;
    return binding;
}

void forgetBinding() {
    // Back to class 0 and null entry points, so the next device mode constructed binds again.
    shared() = SharedBinding{};
}

using StoredImage = std::array<std::uint8_t, GDeviceMode::kImageSize>;

// The printer name as dmDeviceName can hold it: at most 31 characters.
std::string heldName(const std::string& printer) {
    return printer.substr(0, devmode::kDmDeviceNameSize - 1);
}

// A named profile file that does not exist counts as none.
bool profileExists(const std::string& profile) {
    platform::OFSTRUCT info;
    // The empty name is ruled out first, so OpenFile is asked for a real name only. OF_EXIST tests
    // for the file without leaving it open.
    return !profile.empty() &&
           platform::OpenFile(profile, info, platform::OF_EXIST) != platform::HFILE_ERROR;
}

} // namespace

GWin16DeviceMode::GWin16DeviceMode(GDriver& driver) : GWinDeviceMode(driver) {
    // While the class is 0, specVersion answers 0x30A even on Windows 9x, so the binding has to be
    // made before the image is reset.
    if (osClass() == 0) {
        bindPrinterData();
    }
    resetToDefaults();
    adoptSettings(driver.createBaseSettings());
}

GWin16DeviceMode::GWin16DeviceMode(GDriver& driver, const std::string& profile,
                                   const std::string& port)
    : GWinDeviceMode(driver) {
    // Needed before loadDefault: with class 0 it would take the environment path and check the
    // header against 0x30A, whatever the system is.
    if (osClass() == 0) {
        bindPrinterData();
    }
    if (loadDefault(driver.printerName(), profile, port) == 0) {
        resetToDefaults();
    } else {
        readLoadedSettings();
    }
    // Still without a tree when a loaded image held settings in neither readable form; the
    // driver's base settings then fill in, while the loaded public fields stay.
    if (settings() == nullptr) {
        adoptSettings(driver.createBaseSettings());
    }
}

GWin16DeviceMode::GWin16DeviceMode(const GWin16DeviceMode& other) = default;

GWin16DeviceMode& GWin16DeviceMode::operator=(const GWin16DeviceMode& other) {
    // Assigning an object to itself skips copyFrom.
    if (this != &other) {
        copyFrom(other);
    }
    return *this;
}

// Rebuilds the settings tree from an image that loadDefault has already accepted. The current form
// is tried first; only when it yields nothing is the object form read and passed through
// migrateSettings. If both fail, a null tree is adopted and the calling constructor supplies base
// settings.
void GWin16DeviceMode::readLoadedSettings() {
    const ConstImage loaded(image(), kImageSize);
    std::unique_ptr<MPersistent> tree(readSettingsData(loaded, kCurrentForm));
    // Set before the tree is known to be readable: the flag tells that the image was loaded, not
    // that its settings were understood.
    setLoadedFlag(1);
    adjustColor();
    if (tree == nullptr) {
        if (MPersistent* old = readSettingsData(loaded, kObjectForm)) {
            tree.reset(migrateSettings(old));
        }
    }
    // The unique_ptr gives up the tree here, so it is not deleted at the end of this method.
    adoptSettings(tree.release());
}

std::int16_t GWin16DeviceMode::osClass() {
    return shared().osClass;
}

void GWin16DeviceMode::bindPrinterData() {
    SharedBinding& binding = shared();
    // Without the hook, a platform reset would leave the old class and entry points in the static
    // binding.
    platform::addResetHook(&forgetBinding);
    // A class already found is kept; a repeated call only looks up the entry points again.
    if (binding.osClass == 0) {
        GOSServicesFactory* factory = GOSServicesFactory::instance();
        OSVersion version;
        const int found = factory != nullptr ? osPlatformClass(factory->osVersion(version)) : 0;
        // Without a factory, or when the version maps to class 0, the system is taken for Windows
        // 9x. The stored class is therefore nonzero, which keeps later constructors from binding
        // again.
        binding.osClass = static_cast<std::int16_t>(found == 0 ? kWindows9xClass : found);
    }
    if (binding.osClass != kWindows9xClass) {
        // On other systems the entry points are left as they are, null after a reset, and the
        // printer-data methods answer 0 for a null one.
        return;
    }
    // "GDI.EXE"'s two entry points, both or neither.
    const platform::PrinterDataFunctions functions = platform::printerDataFunctions();
    const bool both = functions.set != nullptr && functions.get != nullptr;
    binding.set = both ? functions.set : nullptr;
    binding.get = both ? functions.get : nullptr;
}

std::int16_t GWin16DeviceMode::loadDefault(const std::string& printer, const std::string& profile,
                                           const std::string& port) {
    // The port matters only on the environment path; on Windows 9x the profile serves as the value
    // name instead.
    return osClass() == kWindows9xClass ? loadFromPrinterData(printer, profile)
                                        : loadFromEnvironment(printer, profile, port);
}

std::int16_t GWin16DeviceMode::storeDefault(const std::string& printer, const std::string& profile,
                                            const std::string& port) {
    return osClass() == kWindows9xClass ? storeToPrinterData(printer, profile)
                                        : storeToEnvironment(printer, profile, port);
}

std::int16_t GWin16DeviceMode::loadFromPrinterData(const std::string& printer,
                                                   const std::string& valueName) {
    const platform::DrvGetPrinterDataFunction get = shared().get;
    if (get == nullptr) {
        return 0;
    }
    const char* name = valueName.empty() ? platform::integerItem(platform::kDefaultDevModeItem)
                                         : valueName.c_str();
    // The value is read beside the image, so that a refused one leaves the image untouched.
    StoredImage stored{};
    DWORD type = platform::REG_NONE;
    DWORD needed = 0;
    // The call must answer 0, the type must be binary, the size must be the image's exactly and
    // the header must be this driver's. A value of 1000 bytes is refused, since the image has
    // 1100. The size is tested before the header, so checkHeader sees a completely filled buffer.
    if (get(printer.c_str(), name, &type, stored.data(), kImageSize, &needed) != 0 ||
        type != platform::REG_BINARY || needed != kImageSize || checkHeader(stored.data()) == 0) {
        return 0;
    }
    std::memcpy(image(), stored.data(), kImageSize);
    // An image stored under another name is taken and renamed here, whereas the environment path
    // refuses it.
    if (deviceName() != printer) {
        setDeviceName(printer);
    }
    return 1;
}

std::int16_t GWin16DeviceMode::storeToPrinterData(const std::string& printer,
                                                  const std::string& valueName) {
    const platform::DrvSetPrinterDataFunction set = shared().set;
    if (set == nullptr) {
        return 0;
    }
    const std::string owner = printer.empty() ? deviceName() : printer;
    const char* name = valueName.empty() ? platform::integerItem(platform::kDefaultDevModeItem)
                                         : valueName.c_str();
    // The entry point answers 0 for success, which is turned into this class's 1.
    return set(owner.c_str(), name, platform::REG_BINARY, image(), kImageSize) == 0 ? 1 : 0;
}

std::int16_t GWin16DeviceMode::loadFromEnvironment(const std::string& printer,
                                                   const std::string& profile,
                                                   const std::string& port) {
    // An existing profile file keeps the load away from the port's environment in both directions:
    // it is neither read below nor refreshed at the end.
    const bool withProfile = profileExists(profile);
    // dmDeviceName holds at most 31 characters: a longer printer name is compared cut.
    const auto forThisPrinter = [&](const StoredImage& stored) {
        return textField(stored.data(), devmode::kDmDeviceName, devmode::kDmDeviceNameSize) ==
                   heldName(printer) &&
               checkHeader(stored.data()) != 0;
    };
    StoredImage stored{};
    // The first call passes no buffer and asks for the size alone; the second copies. Both must
    // give the image's size, so an environment block of another length is passed over and the
    // printer value is tried instead.
    if (!withProfile && platform::GetEnvironment(port.c_str(), nullptr, 0) == kImageSize &&
        platform::GetEnvironment(port.c_str(), stored.data(), kImageSize) == kImageSize &&
        forThisPrinter(stored)) {
        std::memcpy(image(), stored.data(), kImageSize);
        return 1;
    }
    // The printer value is read whole into room of the size it reports (room for its pieces,
    // which may be more than it holds).
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    std::uint32_t room = 0;
    // With no buffer the call reports the room needed. Less than an image's size cannot hold one,
    // but more is allowed.
    if (factory == nullptr ||
        !factory->getPrinterBytes(driver(), kDefaultDevModeName, nullptr, 0, room) ||
        room < kImageSize) {
        return 0;
    }
    std::vector<std::uint8_t> value(room);
    std::uint32_t size = 0;
    // The bytes really read must match the image exactly: room 1500 with size 1100 passes, room
    // 1500 with size 1500 does not.
    if (!factory->getPrinterBytes(driver(), kDefaultDevModeName, value.data(), room, size) ||
        size != kImageSize) {
        return 0;
    }
    std::copy_n(value.begin(), kImageSize, stored.begin());
    // The printer value passes the same name and header test as the environment block.
    if (!forThisPrinter(stored)) {
        return 0;
    }
    std::memcpy(image(), stored.data(), kImageSize);
    // Puts the image into the port's environment, so that a later load for this port can stop at
    // the first source. The answer is not looked at, because the load itself has already
    // succeeded.
    if (!withProfile) {
        platform::SetEnvironment(port.c_str(), image(), kImageSize);
    }
    return 1;
}

std::int16_t GWin16DeviceMode::storeToEnvironment(const std::string&, const std::string& profile,
                                                  const std::string& port) {
    // Without a port nothing is written, not even the printer value, and the store still counts as
    // done.
    if (port.empty()) {
        return 1;
    }
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    // The printer value is written with or without a profile; the environment below is set only
    // when no profile is named. A failure of either write makes the result 0, but a failed printer
    // value does not stop the environment from being set.
    std::int16_t result =
        factory != nullptr &&
                factory->setPrinterBytes(driver(), kDefaultDevModeName, image(), kImageSize)
            ? 1
            : 0;
    if (profile.empty()) {
        // An environment answer of 0 or 1 fails the store, as the system's drivers expect.
        const INT16 put = platform::SetEnvironment(port.c_str(), image(), kImageSize);
        if (put == 0 || put == 1) {
            result = 0;
        }
    }
    return result;
}

std::int16_t GWin16DeviceMode::copyTo(std::uint8_t* devmode, std::uint32_t size) {
    // Either of the two bits, 0x40000 or 0x100, is enough to ask for the short form.
    if ((driver().appFlags() & kShortDevmodeFlags) == 0) {
        return GWinDeviceMode::copyTo(devmode, size);
    }
    if (devmode == nullptr || size < kShortSize) {
        return 0;
    }
    std::memcpy(devmode, image(), kShortSize);
    // Patched after the copy, which brought the image's own sizes along. With dmSize 148 left in
    // place, a reader would expect 80 bytes more than the 68 copied.
    kitEncodeU16(devmode + kDriverExtraOffset, 0);
    kitEncodeU16(devmode + kSizeOffset, kShortSize);
    return 1;
}

namespace {

// WM_DEVMODECHANGE with the name filed as a far reference for the call.
template <class Call> void announce(const std::string& name, Call call) {
    // Zero-filled and one byte longer than the most that is copied, so the text stays terminated
    // even when the name fills all 32 bytes.
    std::array<char, devmode::kDmDeviceNameSize + 1> text{};
    std::memcpy(text.data(), name.data(), std::min(name.size(), devmode::kDmDeviceNameSize));
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    const FARREF reference = table.add(text.data(), platform::kMessageTextKind, text.size());
    call(platform::HWND_BROADCAST, platform::WM_DEVMODECHANGE, 0, static_cast<LONG>(reference));
    table.remove(reference);
}

} // namespace

std::int16_t GWin16DeviceMode::broadcastChange() {
    announce(deviceName(), platform::SendMessage);
    return 1;
}

std::int16_t GWin16DeviceMode::postChange() {
    announce(deviceName(), platform::PostMessage);
    return 1;
}

std::uint16_t GWin16DeviceMode::specVersion() const {
    // Every class other than 3 gives 0x30A, including 0 before the binding is made.
    return osClass() == kWindows9xClass ? kWindows9xVersion : kWindows3Version;
}

std::int16_t GWin16DeviceMode::checkHeader() const {
    return checkHeader(image());
}

std::int16_t GWin16DeviceMode::checkHeader(const std::uint8_t* stored) const {
    const auto word = [stored](std::size_t offset) { return kitDecodeU16(stored + offset); };
    // The versions and sizes must be equal, not merely large enough: an image stamped 0x400 is
    // refused where specVersion gives 0x30A. The two lengths come from the stored bytes, so they
    // are held to the data area's capacity.
    return word(devmode::kDmSpecVersion) == specVersion() &&
                   word(devmode::kDmDriverVersion) == kDriverVersion &&
                   word(devmode::kDmSize) == kPublicSize && word(kFormatOffset) == kFormatNumber &&
                   word(kDataLengthOffset) <= kDataCapacity &&
                   word(kCapacityOffset) <= kDataCapacity
               ? 1
               : 0;
}

GWin16DeviceMode::PublicRecord GWin16DeviceMode::publicRecord() const {
    PublicRecord record;
    // The answer is dropped: if the image were refused, the record would keep its empty names and
    // zeros.
    readPublicRecord(image(), kImageSize, record);
    return record;
}

bool GWin16DeviceMode::readPublicRecord(const std::uint8_t* devmode, std::uint32_t size,
                                        PublicRecord& record) {
    // Refused before the first assignment, so the caller's record keeps what it held.
    if (!isWellFormed(devmode, size)) {
        return false;
    }
    // Fields behind dmSize are zeros here.
    const PublicPart part = publicFields(devmode);
    const std::uint8_t* at = part.data();
    const auto u16 = [at](std::size_t offset) { return kitDecodeU16(at + offset); };
    // The signed fields need the cast: a stored 0xFFFC reads as -4, the form that dmPrintQuality
    // uses for its device-independent qualities.
    const auto s16 = [at](std::size_t offset) {
        return static_cast<std::int16_t>(kitDecodeU16(at + offset));
    };
    const auto u32 = [at](std::size_t offset) { return kitDecodeU32(at + offset); };
    record.dmDeviceName = textField(at, devmode::kDmDeviceName, devmode::kDmDeviceNameSize);
    record.dmSpecVersion = u16(devmode::kDmSpecVersion);
    record.dmDriverVersion = u16(devmode::kDmDriverVersion);
    record.dmSize = u16(devmode::kDmSize);
    record.dmDriverExtra = u16(devmode::kDmDriverExtra);
    record.dmFields = u32(devmode::kDmFields);
    record.dmOrientation = s16(devmode::kDmOrientation);
    record.dmPaperSize = s16(devmode::kDmPaperSize);
    record.dmPaperLength = s16(devmode::kDmPaperLength);
    record.dmPaperWidth = s16(devmode::kDmPaperWidth);
    record.dmScale = s16(devmode::kDmScale);
    record.dmCopies = s16(devmode::kDmCopies);
    record.dmDefaultSource = s16(devmode::kDmDefaultSource);
    record.dmPrintQuality = s16(devmode::kDmPrintQuality);
    record.dmColor = s16(devmode::kDmColor);
    record.dmDuplex = s16(devmode::kDmDuplex);
    record.dmYResolution = s16(devmode::kDmYResolution);
    record.dmTTOption = s16(devmode::kDmTTOption);
    record.dmCollate = s16(devmode::kDmCollate);
    record.dmFormName = textField(at, devmode::kDmFormName, devmode::kDmDeviceNameSize);
    record.dmLogPixels = u16(devmode::kDmLogPixels);
    record.dmBitsPerPel = u32(devmode::kDmBitsPerPel);
    record.dmPelsWidth = u32(devmode::kDmPelsWidth);
    record.dmPelsHeight = u32(devmode::kDmPelsHeight);
    record.dmDisplayFlags = u32(devmode::kDmDisplayFlags);
    record.dmDisplayFrequency = u32(devmode::kDmDisplayFrequency);
    record.dmICMMethod = u32(devmode::kDmICMMethod);
    record.dmICMIntent = u32(devmode::kDmICMIntent);
    record.dmMediaType = u32(devmode::kDmMediaType);
    record.dmDitherType = u32(devmode::kDmDitherType);
    record.dmReserved1 = u32(devmode::kDmReserved1);
    record.dmReserved2 = u32(devmode::kDmReserved2);
    return true;
}
