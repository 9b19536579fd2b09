#include "win16/GWin16DeviceMode.h"

#include "driver/GOSServicesFactory.h"
#include "foundation/MPersistent.h"
#include "win16/GWin16Driver.h"

GWin16DeviceMode::GWin16DeviceMode(GWin16Driver& driver, const std::string&,
                                   const std::string& port)
    : driver_(&driver), port_(port), image_(kImageSize, 0) {
    rebuildImage();
}

GWin16DeviceMode::~GWin16DeviceMode() = default;

std::int16_t GWin16DeviceMode::loadFromDevMode(const std::uint8_t* devMode, std::uint32_t) {
    return devMode == nullptr ? 0 : 1;
}

std::int16_t GWin16DeviceMode::takeSettings(const MPersistent& settings) {
    settings_.reset(settings.deepCopy());
    rebuildImage();
    return settings_ != nullptr ? 1 : 0;
}

std::int16_t GWin16DeviceMode::writeImage(std::uint8_t*, std::uint32_t) const { return 0; }

bool GWin16DeviceMode::isIdenticalTo(const std::uint8_t*, std::uint32_t) const { return false; }

std::int16_t GWin16DeviceMode::writePrinterDefault(const std::string&, const std::string&,
                                                   const std::string&) {
    return 0;
}

std::int16_t GWin16DeviceMode::applyTo(GWin16Driver& driver) {
    driver_ = &driver;
    return 1;
}

std::int16_t GWin16DeviceMode::xResolution() const { return 0; }

std::int16_t GWin16DeviceMode::yResolution() const { return 0; }

std::uint16_t GWin16DeviceMode::gdiVersion() { return 0x400; }

bool GWin16DeviceMode::readPublicRecord(const std::uint8_t*, std::uint32_t, PublicRecord&) {
    return false;
}

void GWin16DeviceMode::rebuildImage() {
    public_.dmSize = kPublicSize;
    public_.dmDriverExtra = kDriverExtra;
}
