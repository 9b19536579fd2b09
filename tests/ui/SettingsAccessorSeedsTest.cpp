// The seeds of the settings accessor's fuzz target, written on request: settings streams in the
// full form of the attribute-tree codec, each read back against the sample's defaults as the
// target reads them, then the target's key bytes.
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/DeviceModeFixture.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Choices of the target's key table (paper size, orientation, resolution, fit to letter, the
// media list, the UI state...) and raw keys between them.
const std::vector<std::uint8_t> kKeys = {4, 0x10, 0x34, 4, 6, 7, 12, 4, 5, 9, 1,  0,  4, 4, 13, 6,
                                         8, 4,    7,    6, 4, 9, 0,  1, 2, 3, 10, 11, 4, 6, 14, 5};
// A lock list of three values and a string first, then keys on it.
const std::vector<std::uint8_t> kLockListKeys = {
    0x83, 5,    0, 0xFE, 0xFF, 7, 0,  10, 4,    6,  10, 0x10, 0x34, 4,    12,
    13,   10,   5, 0,    0,    0, 11, 12, 0x40, 2,  0,  13,   10,   0xFE, 0xFF,
    0xFF, 0xFF, 4, 6,    9,    1, 0,  4,  4,    13, 6,  8,    4,    7};

class SettingsAccessorSeeds : public DeviceModeFixture {
protected:
    // The seed: the count of key bytes, the stream, the keys.
    void write(const char* name, const MPersistent& tree, const std::vector<std::uint8_t>& keys) {
        static char buffer[0x10000];
        GAttributeTreeCodec codec;
        GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
        ASSERT_EQ(codec.write(&tree, *out.stream(), out, GAttributeTreeCodec::kFullMode), 1);
        const auto size = static_cast<std::uint32_t>(out.position());
        SampleModelDriver defaults(0);
        GAttributeTreeCodec reader;
        GBasicIStreamManager in(buffer, size, kKitBinaryStream);
        const std::unique_ptr<MPersistent> back(
            reader.read(*in.stream(), in, defaults, GAttributeTreeCodec::kFullMode));
        ASSERT_NE(back, nullptr) << name << " reads back";
        const std::filesystem::path folder = std::filesystem::path(corpus) / "settings_accessor";
        std::filesystem::create_directories(folder);
        std::ofstream file(folder / name, std::ios::binary);
        file.put(static_cast<char>(keys.size()));
        file.write(buffer, size);
        file.write(reinterpret_cast<const char*>(keys.data()),
                   static_cast<std::streamsize>(keys.size()));
    }

    const char* corpus = std::getenv("PD_WRITE_FUZZ_SEEDS");
};

TEST_F(SettingsAccessorSeeds, AreWrittenOnRequest) {
    if (corpus == nullptr) {
        GTEST_SKIP() << "set PD_WRITE_FUZZ_SEEDS to the corpus folder to write the seeds";
    }
    SampleModelDriver driver(0);
    const std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
    write("sample-settings", *settings, kKeys);
    write("sample-settings-with-lock-list", *settings, kLockListKeys);
    // The open settings take members of any kind: a stored UI-state value and entries, and
    // every kind under the paper size's key.
    const std::unique_ptr<MPersistent> withState(
        node(kOpenSettingsId, {value(kUIStateId, 3), value(0x4000001C, 1), value(0x400000BB, 2),
                               value(0x40000018, 5136)}));
    write("sample-settings-with-ui-state", *withState, kKeys);
    const std::unique_ptr<MPersistent> kinds(node(
        kOpenSettingsId, {text(kPaperSizeId, "A4"), new GRangeAttribute(0, 9, 1, 4, kPaperSizeId),
                          value(kPaperSizeId, 1), value(kOrientationId, 90), value(kFitToSizeId, 1),
                          text(kUIStateId, "x")}));
    write("every-kind-under-260", *kinds, kKeys);
    // The settings a device mode's image carries: stored compact and read back.
    SampleModelDriver compact(1);
    TestDeviceMode mode(compact);
    mode.setDriver(compact);
    mode.markReset();
    mode.setWordAt(GDeviceMode::kFormatOffset, 0);
    mode.setWordAt(GDeviceMode::kVersionOffset, 0);
    ASSERT_EQ(mode.storeSettings(settings.get()), 1);
    const std::unique_ptr<MPersistent> read(mode.readSettingsData(mode.imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    write("device-mode-settings", *read, kKeys);
}

} // namespace
