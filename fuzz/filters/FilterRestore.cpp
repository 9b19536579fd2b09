// Restores the record of a page filter into a default one; the first input byte picks the
// filter class and whether the rest is a binary file or a virtual stream (and its kind). What
// was read is stored again and read back, and a short job goes through it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "filters/FiltersClasses.h"
#include "filters/GBookletFilter.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GLetterheadFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GPeripheralProxy.h"
#include "filters/GScalePageFilter.h"
#include "filters/GTintwiseFilter.h"
#include "filters/GWatermarkFilter.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitVIStream.h"

namespace {
// The filters whose records are read, picked by the first byte.
using FilterMaker = std::unique_ptr<GPeripheral> (*)();
const FilterMaker kFilters[] = {
    [] { return std::unique_ptr<GPeripheral>(new GNupFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GFitToSizeFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GScalePageFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GEmulateMarginsFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GTintwiseFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GLetterheadFilter()); },
    [] { return std::unique_ptr<GPeripheral>(new GWatermarkFilter()); },
    // A stored proxy looks its module up in the module registry only, which holds none here.
    [] { return std::unique_ptr<GPeripheral>(new GPeripheralProxy()); },
    [] { return std::unique_ptr<GPeripheral>(new GBookletFilter()); },
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), mediaClassRows(),
                 filtersClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    std::unique_ptr<GPeripheral> filter = kFilters[(pick >> 3) % std::size(kFilters)]();
    const std::uint8_t kind = pick & 0x07;
    if (kind < 4) {
        KitBinaryFile file(std::vector<std::uint8_t>(data + 1, data + size));
        filter->restoreGuts(file);
    } else {
        KitBufferSource source(data + 1, size - 1);
        auto stream = KitVIStream::make(static_cast<short>(kind % 3), source);
        filter->restoreGuts(*stream);
    }
    fuzz::storeRoundTrip(filter.get());
    filter->processCommand(GCommandPtr(new GDocumentStart(0)));
    filter->processCommand(GCommandPtr(new GPageStart(0)));
    filter->processCommand(GCommandPtr(new GPageEnd(0)));
    filter->processCommand(GCommandPtr(new GDocumentEnd(0)));
    return 0;
}
