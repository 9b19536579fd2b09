// Reads the input as a storage device's font data file: the first byte chooses the slot (0 to
// 11, so that slots without a device are read too), the rest is the file. The list is built
// and stored again, and every font is handed to a callback that reads its entry whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GMSDFontDataIO.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "platform/kit/KitBinaryFile.h"

namespace {
std::int16_t readEverything(const char* faceName, const char* selectionString,
                            std::span<const std::uint8_t> entry, std::uint32_t) {
    std::uint32_t sum = 0;
    for (std::uint8_t byte : entry) {
        sum += byte;
    }
    for (const char* text : {faceName, selectionString}) {
        for (; *text != '\0'; ++text) {
            sum += static_cast<std::uint8_t>(*text);
        }
    }
    return static_cast<std::int16_t>(sum);
}

std::unique_ptr<GMSDFontDataIO> reader(int slot, const std::uint8_t* data, std::size_t size) {
    return std::make_unique<GMSDFontDataIO>(
        slot, std::make_unique<KitBinaryFile>(std::vector<std::uint8_t>(data, data + size)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int slot = data[0] % 12;
    std::unique_ptr<GDeviceFontList> list(reader(slot, data + 1, size - 1)->buildFontList());
    if (list != nullptr) {
        fuzz::storeRoundTrip(list.get());
    }
    reader(slot, data + 1, size - 1)->forEachFont(readEverything, 0);
    return 0;
}
