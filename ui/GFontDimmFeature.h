// The option model of the printer's font DIMMs (storage slots 6 to 9): it lists the DIMM
// devices and their fonts from the slots' font data files, adds and removes devices, and
// writes what changed back to the printer values and the files when applied.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/GFeature.h"
#include "ui/GFontMassStorageDevice.h"

class GDriver;

class GFontDimmFeature : public GFeature {
public:
    static constexpr int kFirstDimmSlot = 6;
    static constexpr int kLastDimmSlot = 9;

    explicit GFontDimmFeature(GGuardian& owner) : GFeature(owner) {}
    ~GFontDimmFeature() override;

    // Appends the device (adopted), unless a listed one has its device name, or its number of
    // fonts and every one of its font names: then the new device's file is deleted instead.
    virtual void addDevice(std::unique_ptr<GFontMassStorageDevice> device);
    // The named device's slot is switched off (state 2) and the device kept apart until
    // apply or revert.
    virtual void removeDevice(const std::string& deviceName);
    // Deletes the files of the devices removed (unless their file names hold the device
    // data's DIMM file text), has the driver rebuild its storage fonts, and rewrites the files
    // of the devices whose fonts were switched.
    virtual void apply();
    // Back to the last apply: devices listed since are switched off and dropped, removed ones
    // switched on again.
    virtual void revert();

    GFontMassStorageDevice* deviceAt(int index) const;
    int deviceCount() const { return static_cast<int>(devices_.size()); }
    // Lists the devices of the DIMM slots in state 1 whose files hold a header.
    void loadDevices();
    int firstFreeDimmSlot();
    // Marks the files of the DIMM slots in state 1 hidden (flag 1) or not.
    void setDimmFilesHidden(std::int16_t flag);

private:
    GDriver& driver() const;
    bool listed(const GFontMassStorageDevice& device) const;

    std::vector<std::unique_ptr<GFontMassStorageDevice>> devices_;
    std::vector<std::unique_ptr<GFontMassStorageDevice>> removed_;
    std::vector<std::string> keptNames_;
};
