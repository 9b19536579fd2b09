// Prints through a printer-resident font of fuzzed description: byte 0 chooses the storage type
// (bits 0-2), the scalable kind (bits 3-4), the large-font capability (bit 5) and the vertical
// flag (bit 6); byte 1 the text encoding and byte 2 the primary encoding (0 to 55); byte 3 the
// escapement (bits 0-1) and how many encodings the description lists (bits 2-3); the rest is
// the selection string, any bytes. The run goes through the text visit (match, selection,
// positions, labels), then straight through the resident and label selections; the output is
// read by the strict PCL 5 reader, which must accept it whole for a disk font written upright
// (its name goes out counted, whatever its bytes). Every label font definition made of a
// selection holds only numbers and commas.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "command/GTextStringGraphic.h"
#include "fonts/FontsClasses.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/GMedia.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/Pcl5Classes.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/Pcl5Reader.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp(
        {foundationClassRows(), fontsClassRows(), commandClassRows(), pcl5ClassRows(), doubleRow});
    static FontServicesDouble services;
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
    GTTFontFilePool::createGlobalPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    static constexpr std::uint16_t kKinds[] = {0, 1, 2, 5};
    static constexpr float kAngles[] = {0, 30, 90, 270};
    const std::uint16_t storage = data[0] & 7;
    const bool large = (data[0] & 0x20) != 0;
    const auto encoding = static_cast<std::int16_t>(data[1] % 56);
    const float angle = kAngles[data[3] & 3];

    GDeviceFontDescription::Fields fields;
    fields.faceName = "Fuzzed";
    fields.selectionString.assign(reinterpret_cast<const char*>(data + 4), size - 4);
    fields.primaryEncoding = static_cast<ETextEncoding>(data[2] % 56);
    for (int i = 0; i < ((data[3] >> 2) & 3); ++i) {
        fields.encodings.append(static_cast<ETextEncoding>(i == 0 ? encoding : data[2] % 56));
    }
    fields.weight = 400;
    fields.scalableType = kKinds[(data[0] >> 3) & 3];
    fields.height = 50;
    fields.storageType = storage;
    const GDeviceFontDescription device(fields);

    auto* configuration = new GConfiguration(kConfigurationId);
    if (large) {
        auto* set = new MPersistentComposite(kCapabilitiesId);
        set->insert(new GCapabilities(kPcl5CapabilitiesId, 16, {GPcl5e::kLargeFontBit}));
        configuration->insert(set);
    }
    auto* list = new GDeviceFontList(1);
    list->addDescription(device);
    auto* lists = new GDeviceFontListComposite;
    lists->insert(list);
    configuration->insert(lists);
    MemoryPrintChannel channel;
    GPcl5e writer("PCL", nullptr, configuration, kLanguageWriterId, kAddOnSettingId,
                  GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    auto* start =
        new GDocumentStart("fuzz", "job", "LPT1:", nullptr, new GState(kDocumentSetId), 0);
    start->setOutputChannel(&channel);
    writer.processCommand(GCommandPtr(start));
    auto* page = new GState(kPageSetId);
    page->insert(new GMedia("paper", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                            kDefaultMediaId, 0, nullptr, nullptr));
    writer.processCommand(GCommandPtr(new GPageStart(page, 0)));

    FontInfoImage image("Fuzzed");
    const platform::FontInfo info = image.info();
    GFontSignature signature;
    signature.vertRes = 600;
    signature.horzRes = 600;
    signature.faceName = "Fuzzed";
    signature.weight = 400;
    signature.height = 50;
    signature.encoding = encoding;
    signature.firstChar = 0;
    signature.lastChar = 255;
    signature.vertical = (data[0] & 0x40) != 0 ? 1 : 0;
    GFontTransform transform;
    transform.escapement = angle;
    transform.requestedWeight = 400;
    // Codes at the left edge (a label), code 3, and codes of both widths.
    const std::vector<std::uint16_t> wide{'A', 3, 0x8003, 0x141};
    const std::string narrow("A\x03\xFF"
                             "B",
                             4);
    const bool sixteen = encoding == 1 || encoding == 16;
    GTextStringGraphic run(new GTTFont(&info, signature, transform, nullptr), encoding,
                           sixteen ? static_cast<const void*>(wide.data()) : narrow.data(), nullptr,
                           1, 4, GPoint{145, 1000}, nullptr, nullptr);
    run.ownData();
    writer.visitTextStringGraphic(run);
    const GTTFont font(&info, signature, transform, nullptr);
    writer.selectDeviceFont(font, device, encoding);
    writer.selectLabelDeviceFont(font, device, encoding);
    writer.processCommand(GCommandPtr(new GPageEnd()));
    writer.processCommand(GCommandPtr(new GDocumentEnd()));

    const std::string label = GPcl5e::selectionToLabelFont(fields.selectionString);
    if (label.compare(0, 2, "SD") != 0 ||
        label.find_first_not_of("0123456789,.+-", 2) != std::string::npos) {
        fail("a label font definition that is not numbers", label);
    }
    const Pcl5Job job = readPcl5(
        {reinterpret_cast<const std::uint8_t*>(channel.bytes.data()), channel.bytes.size()});
    if (storage == 2 && angle == 0 && !job.ok()) {
        fail(job.error.c_str(), std::to_string(job.errorOffset));
    }
    return 0;
}
