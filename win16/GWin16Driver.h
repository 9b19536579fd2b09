// The Windows half of every driver object: the device mode that mirrors the graphics
// interface's DEVMODE, the application flags of the companion module, the base and document
// settings made from the templates of the device tree, the custom paper-id fallback, the
// paper and media names of the resource module, and the printer's settings store (the
// printer values on Windows 95, else the settings file named in the profile).
//
// The print and query drivers derive from it next to their platform-neutral base, with
// GDriver as the one virtual base. A profile given as an empty string means none.
#pragma once

#include "driver/GDriver.h"
#include "foundation/SettingIds.h"

#include <cstdint>
#include <memory>
#include <string>

class GSettingsManager;
class GWin16DeviceMode;

class GWin16Driver : public virtual GDriver {
public:
    // Custom paper sizes: driver ids 0x4000 to 0x43E7 are system ids 256 to 1255.
    static constexpr std::uint32_t kCustomIdOffset = 0x3F00;
    static constexpr std::uint16_t kFirstCustomSystemId = 256;
    // A resource module handle above this value is loaded.
    static constexpr std::uint16_t kModuleLoadLimit = 31;

    GWin16Driver();
    ~GWin16Driver() override;

    // The companion module's flags for the calling application, kept and answered.
    void refreshAppFlags() override;
    void rebind(const GDriverIdentifier* identifier) override;
    // Makes or reloads the device mode from a DEVMODE of `size` bytes (null: the stored
    // default) and reads the installed options. Non-zero when loaded; 0 for a DEVMODE that
    // the device mode refuses whole.
    virtual std::int16_t loadDeviceMode(const std::uint8_t* devMode, std::uint32_t size,
                                        const std::string& profile);
    // New composites that the caller owns.
    MPersistent* createBaseSettings() override;
    MPersistent* createDocumentSettings() override;
    // Stores the settings files apart and hands the rest to the device mode; 1 when it took
    // them, else 0. The settings come back whole.
    virtual std::int16_t storeBaseSettings(MPersistent& settings);
    // Fills installed options from the values the installer or the printer left in the
    // printer values (Windows 95 only).
    virtual void applyPrinterData(MPersistent& settings);
    GDriverIdentifier* makeIdentifier() override;
    // The mapping list first; a system id of 256 or more without mapping is a custom size
    // (+0x3F00), unless that passes 0xFFFF. Driver ids 0x4000 to 0x43E7 map back by
    // subtraction.
    bool mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId) override;
    bool mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId) override;
    // The names of the resource module for the media and custom sizes of the settings'
    // orientation and resolution; the number handed to the callback.
    std::int32_t enumeratePaperNames(PaperNameCallback callback, void* data, std::int16_t limits,
                                     const MPersistent* settings) override;
    // A new settings manager for the profile, owned by the caller.
    virtual GSettingsManager* settingsManager(const std::string& profile);
    // The settings file named in the profile, made (and named there) when there is none
    // yet; empty when it cannot be made.
    virtual std::string settingsFile(const std::string& profile);
    // 1 with a name; an empty name empties the stored one and answers 0.
    virtual std::int16_t setProfileName(const std::string& name);
    virtual std::int16_t clearProfileName();
    // The last callback answer, 1 when it was never called.
    std::int16_t enumerateMediaNames(MediaNameCallback callback, void* data, std::int16_t unused,
                                     const MPersistent* settings) override;
    std::uint16_t dataSegment() override;
    // The device mode's settings, not owned by the caller; null without device mode.
    MPersistent* platformOperation34() override;

    // The device mode, null before the first load.
    GWin16DeviceMode* deviceMode() const { return deviceMode_.get(); }
    // Exchanges the device modes of two drivers and sets each to its new driver; 0 when
    // that fails.
    std::int16_t exchangeDeviceMode(GWin16Driver& other);
    const std::string& profileName() const { return profileName_; }
    // -1 after every rebuild of the device mode; bit 0 rebuild the document settings, bit 1
    // the paper ids, bit 2 the paper names, bit 3 the paper sizes.
    std::int32_t deviceModeState() const { return deviceModeState_; }
    void setDeviceModeState(std::int32_t state) { deviceModeState_ = state; }
    std::int16_t defaultsOnly() const { return defaultsOnly_; }

    // The profile section of the printer: printer name, ",", port name without a trailing ":".
    std::string profileSection() const;

protected:
    class ResourceModule;

    // The module's name of the media's paper, through its id mapping; false without one.
    bool mediaName(const ResourceModule& module, const GMedia& media, std::string& name) const;
    // Exchanges the device mode with the one given (either may be null); what was made from
    // the old one is stale.
    void swapDeviceMode(std::unique_ptr<GWin16DeviceMode>& other);

private:
    void replaceDeviceMode(const std::string& profile);
    void readInstalledOptions(const std::string& profile);

    std::unique_ptr<GWin16DeviceMode> deviceMode_;
    std::string profileName_;
    std::int32_t deviceModeState_ = -1;
    std::int16_t defaultsOnly_ = 0;
};
