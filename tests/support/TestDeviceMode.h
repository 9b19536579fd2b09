// A concrete device mode for tests: settingsToFields answers a chosen result and counts its
// calls, fieldsToSettings records its calls with a copy of the public bytes, and the LZW
// expansion of old images can be scripted.
#pragma once

#include "config/GDeviceMode.h"
#include "platform/kit/KitLittleEndian.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

class TestDeviceMode : public GDeviceMode {
public:
    using GDeviceMode::GDeviceMode;

    std::int16_t settingsToFields(MPersistent*, Image) override {
        ++fieldsWritten;
        return fieldsResult;
    }
    std::int16_t fieldsToSettings(const std::uint8_t* devmode, std::uint32_t size,
                                  MPersistent* tree) override {
        settingsCalls.push_back(
            {std::vector<std::uint8_t>(devmode, devmode + kPublicSize), size, tree});
        return 1;
    }

    // The 16-bit word at an offset of the image.
    std::uint16_t wordAt(std::size_t offset) const { return kitDecodeU16(image() + offset); }
    void setWordAt(std::size_t offset, std::uint16_t value) {
        kitEncodeU16(image() + offset, value);
    }
    // The capacity word a reset to defaults writes.
    void markReset() { setWordAt(kCapacityOffset, kDataCapacity); }

    struct FieldsCall {
        std::vector<std::uint8_t> fields; // the 148 public bytes handed in
        std::uint32_t size;
        MPersistent* tree;
    };

    std::int16_t fieldsResult = 1;
    int fieldsWritten = 0;
    std::vector<FieldsCall> settingsCalls;
    // When set, expands LZW data areas in place of the real expander.
    std::function<bool(std::istream&, std::ostream&)> lzwExpander;

protected:
    bool expandLzw(std::istream& input, std::ostream& output) override {
        return lzwExpander ? lzwExpander(input, output) : GDeviceMode::expandLzw(input, output);
    }
};
