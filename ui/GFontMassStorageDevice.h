// One font storage device as the property sheet shows it: its device name, the file that holds
// its font data, its storage slot, and its fonts (each on or off), newest first.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <utility>

class GFontMassStorageDevice {
public:
    GFontMassStorageDevice(std::string deviceName, std::string fileName, std::int16_t slot)
        : deviceName_(std::move(deviceName)), fileName_(std::move(fileName)), slot_(slot) {}
    // The copy lists the fonts again one by one, so it counts as modified.
    GFontMassStorageDevice(const GFontMassStorageDevice& other);
    GFontMassStorageDevice& operator=(const GFontMassStorageDevice& other);
    virtual ~GFontMassStorageDevice() = default;

    // A font in front of the others; a listed name changes nothing (answer 1).
    virtual std::int16_t addFont(const std::string& name, std::int16_t state);
    // 0 when the font is not listed.
    virtual std::int16_t setFontState(const std::string& name, std::int16_t state);
    // 1 (on) for a font that is not listed.
    virtual std::int16_t fontState(const std::string& name) const;
    virtual void setModified(std::int16_t flag) { modified_ = flag; }

    std::int16_t modified() const { return modified_; }
    std::int16_t slot() const { return slot_; }
    std::int16_t fontCount() const { return static_cast<std::int16_t>(fonts_.size()); }
    // The name and state of the font at the index, counted from the front; state 0 and an
    // empty name at or past the count.
    std::int16_t fontAt(std::int16_t index, std::string& name) const;
    const std::string& deviceName() const { return deviceName_; }
    const std::string& fileName() const { return fileName_; }

private:
    using Font = std::pair<std::string, std::int16_t>;
    void copyFrom(const GFontMassStorageDevice& other);

    std::string deviceName_;
    std::string fileName_;
    std::int16_t modified_ = 0;
    std::int16_t slot_ = 0;
    std::list<Font> fonts_;
};
