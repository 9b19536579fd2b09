// The input of the targets that run on a sheet of the sample model: byte 0 the number of script
// bytes at the end (at most 64), then an attribute-tree stream of settings (full mode, read
// against the sample's defaults), then the script. Header only: the targets that use it link
// the sample model themselves.
#pragma once

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/SampleModelDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace fuzz {

// The classes and the node types of the sample's settings plugged in, as at start-up, and the
// sample model's driver, made once: its defaults read the streams.
inline SampleModelDriver& sampleSheetDriver() {
    static SampleModelDriver* driver = [] {
        setUp({foundationClassRows(), commandClassRows(), rasterClassRows(), mediaClassRows()});
        addStateNodeType(GAttributeTreeNodeTable::shared());
        addColorNodeTypes(GAttributeTreeNodeTable::shared());
        return new SampleModelDriver(0);
    }();
    return *driver;
}

struct SampleSettingsInput {
    std::unique_ptr<MPersistent> settings;
    FuzzInput script;
};

// The settings and the script; nothing for an empty or oversized input or a stream that does
// not read.
inline std::optional<SampleSettingsInput> readSampleSettings(const std::uint8_t* data,
                                                             std::size_t size) {
    if (size == 0 || size > 4097) {
        return std::nullopt;
    }
    const std::size_t scriptSize = std::min<std::size_t>(data[0] % 65, size - 1);
    const std::size_t streamSize = size - 1 - scriptSize;
    static GAttributeTreeCodec codec;
    GBasicIStreamManager in(reinterpret_cast<const char*>(data + 1),
                            static_cast<std::uint32_t>(streamSize), kKitBinaryStream);
    std::unique_ptr<MPersistent> settings(
        codec.read(*in.stream(), in, sampleSheetDriver(), GAttributeTreeCodec::kFullMode));
    if (settings == nullptr) {
        return std::nullopt;
    }
    return SampleSettingsInput{std::move(settings), FuzzInput(data + 1 + streamSize, scriptSize)};
}

} // namespace fuzz
