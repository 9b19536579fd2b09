#include "win16/GWin16Driver.h"

#include "driver/GOSServicesFactory.h"
#include "platform/win16/CompanionModules.h"
#include "win16/GWin16DeviceMode.h"
#include "win16/GWin16DriverIdentifier.h"

GWin16Driver::GWin16Driver() { GWin16Driver::refreshAppFlags(); }

GWin16Driver::~GWin16Driver() = default;

void GWin16Driver::refreshAppFlags() { setAppFlags(platform::GETAPPFLAGS()); }

void GWin16Driver::rebind(const GDriverIdentifier* identifier) {
    GDriver::rebind(identifier);
    refreshAppFlags();
}

std::int16_t GWin16Driver::loadDeviceMode(const std::uint8_t*, std::uint32_t,
                                          const std::string& profile) {
    if (deviceMode_ == nullptr) {
        replaceDeviceMode(profile);
    }
    return 1;
}

MPersistent* GWin16Driver::createBaseSettings() { return nullptr; }

MPersistent* GWin16Driver::createDocumentSettings() { return createBaseSettings(); }

std::int16_t GWin16Driver::storeBaseSettings(MPersistent& settings) {
    return deviceMode_ != nullptr ? deviceMode_->takeSettings(settings) : 0;
}

void GWin16Driver::applyPrinterData(MPersistent&) {}

GDriverIdentifier* GWin16Driver::makeIdentifier() {
    return new GWin16DriverIdentifier(printerName(), modelName(), portName());
}

bool GWin16Driver::mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId) {
    if (GDriver::mapSystemToDriverId(systemId, driverId)) {
        return true;
    }
    const std::uint32_t system = static_cast<std::uint16_t>(systemId);
    const std::uint32_t custom = system + kCustomIdOffset;
    if (system < kFirstCustomSystemId || custom > 0xFFFF) {
        return false;
    }
    driverId = static_cast<std::int16_t>(custom);
    return true;
}

bool GWin16Driver::mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId) {
    if (driverId >= kFirstCustomDriverId && driverId <= kLastCustomDriverId) {
        systemId = static_cast<std::int16_t>(driverId - kCustomIdOffset);
        return true;
    }
    return GDriver::mapDriverToSystemId(driverId, systemId);
}

std::int32_t GWin16Driver::enumeratePaperNames(PaperNameCallback, void*, std::int16_t,
                                               const MPersistent*) {
    return 0;
}

GSettingsManager* GWin16Driver::settingsManager(const std::string&) { return nullptr; }

std::string GWin16Driver::settingsFile(const std::string&) { return {}; }

std::int16_t GWin16Driver::setProfileName(const std::string& name) {
    profileName_ = name;
    return name.empty() ? 0 : 1;
}

std::int16_t GWin16Driver::clearProfileName() {
    profileName_.clear();
    return 1;
}

std::int16_t GWin16Driver::enumerateMediaNames(MediaNameCallback, void*, std::int16_t,
                                               const MPersistent*) {
    return 1;
}

std::uint16_t GWin16Driver::dataSegment() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    return factory != nullptr ? factory->dataSegment() : 0;
}

MPersistent* GWin16Driver::platformOperation34() {
    return deviceMode_ != nullptr ? deviceMode_->settings() : nullptr;
}

std::int16_t GWin16Driver::exchangeDeviceMode(GWin16Driver& other) {
    deviceMode_.swap(other.deviceMode_);
    const bool mine = deviceMode_ == nullptr || deviceMode_->applyTo(*this) != 0;
    const bool theirs = other.deviceMode_ == nullptr || other.deviceMode_->applyTo(other) != 0;
    return mine && theirs ? 1 : 0;
}

std::string GWin16Driver::profileSection() const {
    std::string port = portName();
    if (!port.empty() && port.back() == ':') {
        port.pop_back();
    }
    return printerName() + "," + port;
}

void GWin16Driver::replaceDeviceMode(const std::string& profile) {
    deviceMode_ = std::make_unique<GWin16DeviceMode>(*this, profile, portName());
}

void GWin16Driver::readInstalledOptions(const std::string&) {}
