/*
 * Keeps a printer's settings tree and the DEVMODE bytes made from it in step. The settings are the
 * source: bytes from outside are parsed into a PublicRecord, checked, written into the tree, and
 * the image is then built again from the tree. Whatever replaces the tree or the driver here
 * therefore ends in rebuildImage, which fills the public record first and the bytes from it. A
 * change made through the pointer that settings() hands out does not reach the image until the
 * next rebuild.
 */
#include "win16/GWin16DeviceMode.h"

#include "driver/GOSServicesFactory.h"
#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "win16/GWin16Driver.h"

#include <algorithm>
#include <cstring>

namespace {

namespace devmode = gdi::devmode;

// The printer value that holds the settings of the printer's default device mode.
constexpr const char* kDefaultDevModeName = "Default DevMode";
// The osPlatformClass answer for which gdiVersion reports 0x400.
constexpr std::int16_t kWindows95Class = 3;

// Puts the low byte first and reads byte by byte, so the address needs no alignment: the bytes 34
// 12 give 0x1234.
std::uint16_t read16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// The low word comes first: the bytes 78 56 34 12 give 0x12345678.
std::uint32_t read32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(read16(at)) | static_cast<std::uint32_t>(read16(at + 2))
                                                        << 16;
}

// Inverse of read16: 952 (0x3B8) is stored as B8 03.
void write16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Inverse of read32, low word first; the first cast drops the upper 16 bits, which the second call
// writes.
void write32(std::uint8_t* at, std::uint32_t value) {
    write16(at, static_cast<std::uint16_t>(value));
    write16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

// The driver is borrowed and must outlive this object or be replaced through applyTo. The image
// gets its full size here, 148 + 952 = 1100 bytes, because rebuildImage writes in place and never
// resizes it.
GWin16DeviceMode::GWin16DeviceMode(GWin16Driver& driver, const std::string&, const std::string&)
    : driver_(&driver), image_(kImageSize, 0) {
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        settings_.reset(factory->loadNamedObject(driver, kDefaultDevModeName, 0));
    }
    // Has to be noted before the base settings fill the same pointer; afterwards the two origins
    // could not be told apart.
    startedFromDefault_ = settings_ != nullptr;
    if (!startedFromDefault_) {
        settings_.reset(driver.createBaseSettings());
    }
    rebuildImage();
}

// Defined here because the header only declares MPersistent, and deleting the settings needs the
// complete type.
GWin16DeviceMode::~GWin16DeviceMode() = default;

// Works in two passes: every field is checked first, then the accepted ones are written, so a
// rejected DEVMODE leaves no half-applied settings. Only fields whose dmFields bit is set are
// checked or taken over; the others keep their present setting.
std::int16_t GWin16DeviceMode::loadFromDevMode(const std::uint8_t* devMode, std::uint32_t size) {
    if (devMode == nullptr) {
        return 0;
    }
    PublicRecord given;
    if (!readPublicRecord(devMode, size, given)) {
        return kRejected;
    }
    std::int16_t paperSize = 0;
    const bool badOrientation = (given.dmFields & devmode::kOrientationField) != 0 &&
                                given.dmOrientation != devmode::kPortrait &&
                                given.dmOrientation != devmode::kLandscape;
    // The check also yields the driver's paper id, which the second pass stores. Without the bit
    // the mapping is not called and paperSize is not used.
    const bool badPaper = (given.dmFields & devmode::kPaperSizeField) != 0 &&
                          !driver_->mapSystemToDriverId(given.dmPaperSize, paperSize);
    const bool badResolution =
        ((given.dmFields & devmode::kPrintQualityField) != 0 && given.dmPrintQuality <= 0) ||
        ((given.dmFields & devmode::kYResolutionField) != 0 && given.dmYResolution <= 0);
    // Last exit before the first write to the settings.
    if (badOrientation || badPaper || badResolution || settings_ == nullptr) {
        return kRejected;
    }
    // The DEVMODE knows two orientations, the setting holds an angle: portrait becomes 0 and
    // landscape 90.
    if ((given.dmFields & devmode::kOrientationField) != 0) {
        setAttributeValue(settings_->findById(kOrientationId),
                          given.dmOrientation == devmode::kPortrait ? 0 : 90);
    }
    if ((given.dmFields & devmode::kPaperSizeField) != 0) {
        setAttributeValue(settings_->findById(kPaperSizeId), paperSize);
    }
    // Settings without a resolution composite skip both resolution fields, and the call still
    // answers 1.
    MPersistent* resolution = findSetting(settings_.get(), kResolutionId);
    if ((given.dmFields & devmode::kPrintQualityField) != 0 && resolution != nullptr) {
        setAttributeValue(resolution->findById(kXResolutionId), given.dmPrintQuality);
    }
    if ((given.dmFields & devmode::kYResolutionField) != 0 && resolution != nullptr) {
        setAttributeValue(resolution->findById(kYResolutionId), given.dmYResolution);
    }
    rebuildImage();
    return 1;
}

// The copy is made before the old tree is released, so a failed copy changes nothing and the
// object's own settings may be passed in.
std::int16_t GWin16DeviceMode::takeSettings(const MPersistent& settings) {
    std::unique_ptr<MPersistent> copy(settings.deepCopy());
    if (copy == nullptr) {
        return 0;
    }
    copy->clearSerialNumbers();
    settings_ = std::move(copy);
    rebuildImage();
    return 1;
}

// Writes all of the image or nothing; bytes of a larger buffer beyond the image stay as they were.
std::int16_t GWin16DeviceMode::writeImage(std::uint8_t* buffer, std::uint32_t size) const {
    if (buffer == nullptr || size < image_.size()) {
        return 0;
    }
    std::copy(image_.begin(), image_.end(), buffer);
    return 1;
}

// The order of the tests keeps memcmp inside the buffer: readPublicRecord has shown that dmSize +
// dmDriverExtra fits in size, and the equal size fields then make that sum the 1100 bytes of the
// image.
bool GWin16DeviceMode::isIdenticalTo(const std::uint8_t* devMode, std::uint32_t size) const {
    PublicRecord given;
    return devMode != nullptr && readPublicRecord(devMode, size, given) &&
           given.dmSize == public_.dmSize && given.dmDriverExtra == public_.dmDriverExtra &&
           std::memcmp(devMode, image_.data(), image_.size()) == 0;
}

// Saves under the name the constructor loads from, so a device mode made later for this printer
// can start from these settings.
std::int16_t GWin16DeviceMode::writePrinterDefault(const std::string&, const std::string&,
                                                   const std::string&) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return factory != nullptr && settings_ != nullptr &&
                   factory->saveObject(*driver_, kDefaultDevModeName, *settings_)
               ? 1
               : 0;
}

// The rebuild is needed because the device name and the system paper numbers in the image come
// from the driver.
std::int16_t GWin16DeviceMode::applyTo(GWin16Driver& driver) {
    driver_ = &driver;
    rebuildImage();
    return 1;
}

std::int16_t GWin16DeviceMode::xResolution() const {
    return settingValue(findSetting(settings_.get(), kResolutionId), kXResolutionId).value_or(0);
}

std::int16_t GWin16DeviceMode::yResolution() const {
    return settingValue(findSetting(settings_.get(), kResolutionId), kYResolutionId).value_or(0);
}

// Without a services factory the class counts as 0, which gives 0x400 as well.
std::uint16_t GWin16DeviceMode::gdiVersion() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    OSVersion version;
    const int platformClass = factory != nullptr ? osPlatformClass(factory->osVersion(version)) : 0;
    return platformClass == kWindows95Class || platformClass == 0 ? 0x400 : 0x30A;
}

// Leaves the record untouched when it answers false, since both checks come before the first
// assignment.
bool GWin16DeviceMode::readPublicRecord(const std::uint8_t* devMode, std::uint32_t size,
                                        PublicRecord& record) {
    // The buffer must reach past both size fields before they may be read.
    if (devMode == nullptr || size < devmode::kSizeFieldsEnd) {
        return false;
    }
    const std::uint16_t publicSize = read16(devMode + devmode::kDmSize);
    const std::uint16_t extra = read16(devMode + devmode::kDmDriverExtra);
    // The sum is taken in 32 bits, so even 65535 + 65535 = 131070 compares correctly with the
    // buffer size.
    if (publicSize < devmode::kSmallPublicSize || std::uint32_t{publicSize} + extra > size) {
        return false;
    }
    // A name may fill its whole field without a terminating zero; strnlen stops at the end of the
    // field.
    const char* name = reinterpret_cast<const char*>(devMode + devmode::kDmDeviceName);
    record.dmDeviceName.assign(name, strnlen(name, devmode::kDmDeviceNameSize));
    record.dmSpecVersion = read16(devMode + devmode::kDmSpecVersion);
    record.dmDriverVersion = read16(devMode + devmode::kDmDriverVersion);
    record.dmSize = publicSize;
    record.dmDriverExtra = extra;
    record.dmFields = read32(devMode + devmode::kDmFields);
    // The cast brings back the sign: 0xFFFD becomes -3, which loadFromDevMode then rejects as a
    // resolution.
    record.dmOrientation = static_cast<std::int16_t>(read16(devMode + devmode::kDmOrientation));
    record.dmPaperSize = static_cast<std::int16_t>(read16(devMode + devmode::kDmPaperSize));
    record.dmDefaultSource = static_cast<std::int16_t>(read16(devMode + devmode::kDmDefaultSource));
    record.dmPrintQuality = static_cast<std::int16_t>(read16(devMode + devmode::kDmPrintQuality));
    record.dmYResolution = static_cast<std::int16_t>(read16(devMode + devmode::kDmYResolution));
    return true;
}

// Starts with all kept field bits and clears those for which the settings give no usable value, so
// dmFields tells a reader which fields count.
void GWin16DeviceMode::rebuildImage() {
    const MPersistent* settings = settings_.get();
    const std::int16_t orientation = settingValue(settings, kOrientationId).value_or(0);
    std::int16_t paperSize = 0;
    std::uint32_t fields = kFields;
    if (!driver_->mapDriverToSystemId(settingValue(settings, kPaperSizeId).value_or(0),
                                      paperSize)) {
        fields &= ~devmode::kPaperSizeField;
    }
    if (xResolution() <= 0) {
        fields &= ~devmode::kPrintQualityField;
    }
    if (yResolution() <= 0) {
        fields &= ~devmode::kYResolutionField;
    }
    // The source bit stays set in any case, because a source that cannot be mapped is replaced by
    // automatic selection.
    std::int16_t source = kAutomaticSource;
    if (!driver_->mapDriverToSystemId(settingValue(settings, kPaperSourceId).value_or(0), source)) {
        source = kAutomaticSource;
    }
    // Cut one short of the field, so at least one zero byte follows the name in the cleared image.
    public_.dmDeviceName = driver_->printerName().substr(0, devmode::kDmDeviceNameSize - 1);
    public_.dmSpecVersion = devmode::kSpecVersion;
    public_.dmDriverVersion = kDriverVersion;
    public_.dmSize = devmode::kPublicSize;
    public_.dmDriverExtra = kDriverExtra;
    public_.dmFields = fields;
    // The angles 90 and 270 are landscape; any other value, such as 0 or 180, is portrait.
    public_.dmOrientation =
        orientation == 90 || orientation == 270 ? devmode::kLandscape : devmode::kPortrait;
    public_.dmPaperSize = paperSize;
    public_.dmDefaultSource = source;
    public_.dmPrintQuality = xResolution();
    public_.dmYResolution = yResolution();

    // Clearing first removes the tail of a longer earlier name and keeps the bytes that no field
    // covers at zero, so equal settings give equal images for isIdenticalTo.
    std::fill(image_.begin(), image_.end(), 0);
    std::copy(public_.dmDeviceName.begin(), public_.dmDeviceName.end(),
              image_.begin() + devmode::kDmDeviceName);
    std::uint8_t* at = image_.data();
    write16(at + devmode::kDmSpecVersion, public_.dmSpecVersion);
    write16(at + devmode::kDmDriverVersion, public_.dmDriverVersion);
    write16(at + devmode::kDmSize, public_.dmSize);
    write16(at + devmode::kDmDriverExtra, public_.dmDriverExtra);
    write32(at + devmode::kDmFields, public_.dmFields);
    write16(at + devmode::kDmOrientation, static_cast<std::uint16_t>(public_.dmOrientation));
    write16(at + devmode::kDmPaperSize, static_cast<std::uint16_t>(public_.dmPaperSize));
    write16(at + devmode::kDmDefaultSource, static_cast<std::uint16_t>(public_.dmDefaultSource));
    write16(at + devmode::kDmPrintQuality, static_cast<std::uint16_t>(public_.dmPrintQuality));
    write16(at + devmode::kDmYResolution, static_cast<std::uint16_t>(public_.dmYResolution));
}
