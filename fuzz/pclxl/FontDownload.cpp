// Reads the input as a TrueType font, after one byte that chooses vertical writing and the
// text encoding, and downloads it through the PCL XL writer as its text would: the header and
// default characters, the characters of 160 codes (with their composite parts), an eviction,
// and the characters again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzSetup.h"
#include "pclxl/GSaltor.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), doubleRow});
    static FontServicesDouble services;
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static constexpr std::int16_t kEncodings[] = {4, 16, 17, 23, 1, 3, 18, 20};
    const std::int16_t encoding = kEncodings[data[0] & 7];
    TrueTypeFileDouble::useFont(std::vector<std::uint8_t>(data + 1, data + size));
    GTTFontFilePool::createGlobalPool();
    FontInfoImage image("Fuzzed");
    const platform::FontInfo info = image.info();
    GFontSignature signature;
    signature.faceName = "Fuzzed";
    signature.encoding = static_cast<std::int16_t>((data[0] & 0x80) != 0 ? 17 : 4);
    signature.vertical = static_cast<std::int16_t>((data[0] >> 3) & 1);
    signature.firstChar = (data[0] & 0x40) != 0 ? 0x20 : 0;
    signature.lastChar = (data[0] & 0x20) != 0 ? 0xFFFF : 0x7E;
    GTTFont font(&info, signature, GFontTransform(), nullptr);
    GSaltor writer("XL", nullptr, nullptr, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                   GPeripheral::kNoAddOns);
    writer.memoryBudget().reset(64 * 1024);
    writer.createFontDownload(font, GSaltor::downloadEncodingFor(encoding), encoding);
    GCodeArray codes(160);
    for (std::uint16_t i = 0; i < 160; ++i) {
        codes.setAt(i, static_cast<std::uint16_t>(i < 128 ? i : 0xFF00 + i));
    }
    const GTextString text(codes, encoding);
    writer.downloadTrueTypeCharacters(font, text, text);
    writer.downloadStatePool()->evictOne();
    writer.downloadTrueTypeCharacters(font, text, text);
    writer.downloadStatePool()->releaseAll();
    return 0;
}
