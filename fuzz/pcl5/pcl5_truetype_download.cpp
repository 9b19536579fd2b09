// Reads the input as a TrueType font, after one byte that chooses the large-font capability,
// the text encoding and the font's own encoding, and downloads it through the PCL 5e writer as
// its text would: the header and first glyphs, the characters of 160 codes (with their
// composite parts), an eviction, the characters again, and the job's end. The strict PCL 5
// reader and its font layer must accept what was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GState.h"
#include "fonts/FontsClasses.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzSetup.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/Pcl5Classes.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/Pcl5FontReader.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp(
        {foundationClassRows(), fontsClassRows(), commandClassRows(), pcl5ClassRows(), doubleRow});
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
    GTTFont font(&info, signature, GFontTransform(), nullptr);

    auto* configuration = new GConfiguration(kConfigurationId);
    if ((data[0] & 0x40) != 0) {
        auto* set = new MPersistentComposite(kCapabilitiesId);
        set->insert(new GCapabilities(kPcl5CapabilitiesId, 16, {GPcl5e::kLargeFontBit}));
        configuration->insert(set);
    }
    MemoryPrintChannel channel;
    GPcl5e writer("PCL", nullptr, configuration, kLanguageWriterId, kAddOnSettingId,
                  GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    auto* start =
        new GDocumentStart("fuzz", "job", "LPT1:", nullptr, new GState(kDocumentSetId), 0);
    start->setOutputChannel(&channel);
    writer.processCommand(GCommandPtr(start));
    writer.memoryBudget().reset(64 * 1024);
    writer.downloadFont(font, GPcl5e::downloadEncodingFor(encoding));
    GCodeArray codes(160);
    for (std::uint16_t i = 0; i < 160; ++i) {
        codes.setAt(i, static_cast<std::uint16_t>(i < 128 ? i : 0xFF00 + i));
    }
    const GTextString text(codes, encoding);
    writer.downloadTrueTypeChars(font, text, text);
    writer.downloadStatePool()->evictOne();
    writer.downloadTrueTypeChars(font, text, text);
    writer.processCommand(GCommandPtr(new GDocumentEnd()));

    const Pcl5Job job = readPcl5(
        {reinterpret_cast<const std::uint8_t*>(channel.bytes.data()), channel.bytes.size()});
    const Pcl5Fonts fonts = readPcl5Fonts(job);
    if (!job.ok() || !fonts.ok()) {
        std::fprintf(stderr, "%s%s at %zu\n", job.error.c_str(), fonts.error.c_str(),
                     job.errorOffset);
        std::abort();
    }
    return 0;
}
