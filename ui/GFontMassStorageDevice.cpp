/*
 * Holds the names, slot and font list of one storage device, with a modified flag that adding or
 * switching a font raises. Fonts are found by exact, case-sensitive name, and addFont refuses a
 * second entry of the same name.
 */
#include "ui/GFontMassStorageDevice.h"

#include <algorithm>
#include <iterator>

GFontMassStorageDevice::GFontMassStorageDevice(const GFontMassStorageDevice& other) {
    copyFrom(other);
}

GFontMassStorageDevice& GFontMassStorageDevice::operator=(const GFontMassStorageDevice& other) {
    // On self-assignment the clear would empty the source too. Otherwise it is needed, because
    // addFont leaves a name already listed with its old state.
    if (this != &other) {
        fonts_.clear();
        copyFrom(other);
    }
    return *this;
}

void GFontMassStorageDevice::copyFrom(const GFontMassStorageDevice& other) {
    deviceName_ = other.deviceName_;
    fileName_ = other.fileName_;
    modified_ = other.modified_;
    slot_ = other.slot_;
    for (const Font& font : other.fonts_) {
        addFont(font.first, font.second);
    }
}

std::int16_t GFontMassStorageDevice::addFont(const std::string& name, std::int16_t state) {
    if (std::any_of(fonts_.begin(), fonts_.end(),
                    [&](const Font& font) { return font.first == name; })) {
        return 1;
    }
    fonts_.emplace_front(name, state);
    modified_ = 1;
    return 1;
}

std::int16_t GFontMassStorageDevice::setFontState(const std::string& name, std::int16_t state) {
    auto found = std::find_if(fonts_.begin(), fonts_.end(),
                              [&](const Font& font) { return font.first == name; });
    if (found == fonts_.end()) {
        return 0;
    }
    // Setting the state a font already has also marks the device modified.
    found->second = state;
    modified_ = 1;
    return 1;
}

std::int16_t GFontMassStorageDevice::fontState(const std::string& name) const {
    auto found = std::find_if(fonts_.begin(), fonts_.end(),
                              [&](const Font& font) { return font.first == name; });
    return found != fonts_.end() ? found->second : 1;
}

std::int16_t GFontMassStorageDevice::fontAt(std::int16_t index, std::string& name) const {
    // A 0 can also mean a font that is off; the emptied name tells the cases apart.
    if (index < 0 || index >= fontCount()) {
        name.clear();
        return 0;
    }
    const Font& font = *std::next(fonts_.begin(), index);
    name = font.first;
    return font.second;
}
