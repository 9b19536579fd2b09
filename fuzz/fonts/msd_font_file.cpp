// Reads the input as a storage device's font data file: the first byte chooses the slot (0 to
// 11, so that slots without a device are read too), the rest is the file. The list is built
// and stored again, and every font is handed to a callback that reads its entry whole. A
// writer over the same file reads its fonts, switches the first, and its bytes read back:
// the same fonts in reverse order, one kind bit changed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/MassStorageFontWriter.h"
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

struct Font {
    std::string face;
    std::vector<std::uint8_t> entry;
};

thread_local std::vector<Font>* collected = nullptr;

std::int16_t collect(const char* faceName, const char*, std::span<const std::uint8_t> entry,
                     std::uint32_t) {
    collected->push_back({faceName, {entry.begin(), entry.end()}});
    return 1;
}

std::vector<Font> fontsOf(GMSDFontDataIO& file) {
    std::vector<Font> fonts;
    collected = &fonts;
    file.forEachFont(collect, 0);
    collected = nullptr;
    return fonts;
}

// The writer's round trip: its bytes hold the fonts read, last first, the first one's kind bit
// changed; anything else is a fault.
void rewrite(int slot, const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    GMSDFontDataWriter writer(slot, std::make_unique<KitBinaryFile>(bytes));
    std::int32_t id = 0;
    writer.load(id);
    GMSDFontDataIO original(slot, std::make_unique<KitBinaryFile>(bytes));
    const std::vector<Font> read = fontsOf(original);
    if (read.empty() || !writer.hasFont(read.front().face)) {
        return;
    }
    // Two fonts of one name are one entry to the writer.
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (std::size_t j = i + 1; j < read.size(); ++j) {
            if (read[i].face == read[j].face) {
                return;
            }
        }
    }
    const bool wasOff =
        (read.front().entry[GMSDFontDataIO::kKindAt] & GMSDFontDataIO::kSwitchedOffBit) != 0;
    writer.setFontEnabled(read.front().face, wasOff ? 1 : 0);
    const std::optional<std::vector<std::uint8_t>> written = writer.encode();
    if (!written) {
        return;
    }
    GMSDFontDataIO again(slot, std::make_unique<KitBinaryFile>(*written));
    const std::vector<Font> back = fontsOf(again);
    if (back.size() != read.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Font& before = read[read.size() - 1 - i];
        const Font& after = back[i];
        const bool first = i == read.size() - 1;
        const std::uint8_t flip = first ? GMSDFontDataIO::kSwitchedOffBit : 0;
        if (GMSDFontDataWriter::plainFaceName(after.face) !=
                GMSDFontDataWriter::plainFaceName(before.face) ||
            after.entry.size() != before.entry.size() ||
            after.entry[GMSDFontDataIO::kKindAt] !=
                (before.entry[GMSDFontDataIO::kKindAt] ^ flip)) {
            __builtin_trap();
        }
    }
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
    rewrite(slot, data + 1, size - 1);
    return 0;
}
