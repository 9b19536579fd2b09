// Two pages of a PCL XL job whose colour inputs come from the fuzz script: the writer's
// halftone matrix (any size, selectors, resolution and flag), the page's colour settings (either
// generation with any codes, another class under their id, or none), the mapping lists of the
// colour codes and the document's edge-control settings; on each page a colour map and a
// halftone attribute. The job must stay readable, with both pages. (The stored forms of these
// objects have restore targets of their own.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/ImageClasses.h"
#include "pclxl/GSaltor.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/XLPages.h"

namespace {

GDitherMatrix* matrixOf(fuzz::FuzzInput& in) {
    const std::uint8_t width = in.byte();
    const std::uint8_t height = in.byte();
    const std::vector<std::uint8_t> cells = in.bytes(std::size_t(width) * height);
    const std::uint16_t resolution = (in.byte() & 1) != 0 ? 300 : 600;
    const std::uint8_t first = in.byte();
    const std::uint8_t second = in.byte();
    auto* matrix =
        new GDitherMatrix(width, height, cells.data(), resolution, resolution, first, second, 0, 0);
    matrix->setFlag(in.word());
    return matrix;
}

// Colour settings of a generation with their codes set one by one (kinds and items past the
// ranges too).
template <class Settings> Settings* settingsOf(fuzz::FuzzInput& in) {
    auto* settings = new Settings(kTintwiseSettingsId);
    for (std::uint8_t n = in.byte() % 16; n > 0; --n) {
        settings->setValue(static_cast<std::int8_t>(in.byte()), static_cast<std::int8_t>(in.byte()),
                           in.byte());
    }
    return settings;
}

// The page's colour settings of either generation, a value under their id, or nothing.
MPersistent* colourSettingsOf(fuzz::FuzzInput& in) {
    switch (in.byte() % 4) {
    case 0:
        return settingsOf<GTintwiseEnhancedAttribute>(in);
    case 1:
        return settingsOf<GTintwiseEnhancedAttributeVer2>(in);
    case 2:
        return new GValueAttribute(in.signedWord(), kTintwiseSettingsId);
    default:
        return nullptr;
    }
}

constexpr std::int32_t kLists[] = {kNeutralGraysListId, kHalftoneListId, kEdgeControlListId,
                                   kSrgbColourListId, kColourMapListId};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    auto* configuration = new GConfiguration(kConfigurationId);
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    matrices->insert(matrixOf(in));
    configuration->insert(matrices);
    std::unique_ptr<MPersistent> pageSetting(colourSettingsOf(in));

    const std::uint8_t flags = in.byte();
    for (const std::int32_t id : kLists) {
        auto* list = new MAssociationList(id);
        for (std::uint8_t entries = in.byte() % 8; entries > 0; --entries) {
            list->insertAssociation(new MPersistentAssociation(
                new GValueAttribute(in.byte(), 0), new GValueAttribute(in.signedWord(), 0)));
        }
        configuration->insert(list);
    }
    auto* document = new GState(kDocumentSetId);
    if ((flags & 1) != 0) {
        document->insert(new GValueAttribute(in.signedWord(), kEdgeControlSwitchId));
    }
    if ((flags & 2) != 0) {
        document->insert(new GValueAttribute(0, kAdaptiveForAllId));
    }
    const std::int16_t dpi = (flags & 4) != 0 ? 300 : 600;
    auto* resolution = new GAttributeComposite(kResolutionId);
    resolution->insert(new GValueAttribute(dpi, kXResolutionId));
    resolution->insert(new GValueAttribute(dpi, kYResolutionId));
    document->insert(resolution);

    StandInDriverLayer layer;
    StandInChannel channel;
    GSaltor writer("XL", nullptr, configuration, kLanguageWriterId, kAddOnSettingId,
                   GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    auto* start = new GDocumentStart("fuzz", "job", "LPT1:", nullptr, document, 0);
    start->setOutputChannel(StandInDriverLayer::channelAt(channel));
    writer.processCommand(GCommandPtr(start));
    for (int page = 0; page < 2; ++page) {
        auto* set = new GState(kPageSetId);
        if (MPersistent* copy = pageSetting != nullptr ? pageSetting->deepCopy() : nullptr) {
            set->insert(copy);
        }
        writer.processCommand(GCommandPtr(new GPageStart(set, 0)));
        GColorMap map(in.word());
        map.applyToPeripheral(writer);
        GHalftone halftone(in.word());
        halftone.applyToPeripheral(writer);
        writer.processCommand(GCommandPtr(new GPageEnd()));
    }
    writer.processCommand(GCommandPtr(new GDocumentEnd()));
    if (xlPages(std::string(channel.bytes.begin(), channel.bytes.end())).size() != 2) {
        std::fprintf(stderr, "the job does not read back as two pages\n");
        std::abort();
    }
    return 0;
}
