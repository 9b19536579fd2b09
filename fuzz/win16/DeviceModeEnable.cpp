// Hands DEVMODEs from applications to the enable of a Windows print driver, as at ENABLE and
// at a device reset (a second driver enabled with another DEVMODE takes over the first one's
// job). The printer has Letter media at 300 and 600 dpi and the templates of the settings.
// Input: the enable style (byte 0: bit 0 inquiry, bit 1 information context, bit 2 a reset
// follows, bit 3 the driver is first enabled once more, bits 4-7 the bytes the PDEVICE or
// GDIINFO buffer lacks), then for each enable the DEVMODE's stated size (16 bits) and its
// bytes. Each DEVMODE is handed over in a block of exactly the stated size, the bytes after
// the input being 0, so that a read past it is caught.
#include "command/GPeripheralComposite.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "job/media/GMedia.h"
#include "job/media/GMediaPool.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

GValueAttribute* value(std::int32_t id, int v) {
    return new GValueAttribute(static_cast<std::int16_t>(v), id);
}

GMedia* letter(std::int16_t dpi) {
    const auto dots = [dpi](int hundredths) { return static_cast<std::int16_t>(hundredths * dpi / 100); };
    return new GMedia("Letter", {dots(850), dots(1100)}, {dots(800), dots(1050)},
                      {dots(25), dots(25)}, 0, 1, dpi, dpi, 190, 0, nullptr, nullptr);
}

GAttributeComposite* resolutionPair(std::int32_t id, int x, int y) {
    auto* pair = new GAttributeComposite(id);
    pair->insert(value(0x143, x));
    pair->insert(value(0x144, y));
    return pair;
}

// The printer's tree: media, resolutions, capability sets and settings templates.
GPeripheralComposite* printerTree() {
    auto* tree = new GPeripheralComposite(353);
    auto* printer = new GPeripheralComposite(76);
    auto* writer = new RecordingPeripheral();
    writer->setObjectId(765);
    printer->insert(writer);
    auto* config = new GConfiguration(198);
    auto* pool = new GMediaPool(189);
    pool->insert(letter(600));
    pool->insert(letter(300));
    config->insert(pool);
    auto* resolutions = new GAttributeComposite(0xCE);
    resolutions->insert(resolutionPair(0xCF, 600, 600));
    resolutions->insert(resolutionPair(0xCF, 300, 300));
    config->insert(resolutions);
    auto* capabilities = new MPersistentComposite(0x70);
    capabilities->insert(new GCapabilities(0x71, 8, {0, 1, 2}));
    capabilities->insert(new GCapabilities(0x74, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    capabilities->insert(new GCapabilities(0x76, 8, {0, 1, 2, 3, 4}));
    capabilities->insert(new GCapabilities(0x78, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    capabilities->insert(new GCapabilities(0x7E, 16, {3, 7, 8}));
    capabilities->insert(new GCapabilities(0x7F, 24, {4, 5, 9, 14, 18}));
    config->insert(capabilities);
    auto* base = new GAttributeComposite(0x167);
    auto* document = new GAttributeComposite(0x16C);
    document->insert(value(0x128, 1));
    document->insert(value(0xFF, 3));
    base->insert(document);
    base->insert(new GAttributeComposite(0x16D));
    config->insert(base);
    printer->setConfiguration(config);
    auto* job = new GAttributeComposite(0xF6);
    job->insert(resolutionPair(0xF9, 600, 600));
    job->insert(value(0x109, 0));
    job->insert(value(0x104, 1));
    job->insert(value(0x115, 1));
    auto* state = new GState(0);
    state->insert(job);
    state->insert(new GAttributeComposite(0x100));
    printer->setDefaultState(state);
    tree->insert(printer);
    return tree;
}

std::unique_ptr<GWin95PrintDriver> makeDriver() {
    auto driver = std::make_unique<GWin95PrintDriver>("Office", "Test Model", "LPT1:");
    driver->setDeviceTree(printerTree());
    auto* mappings = new GResourceMappingList(191);
    mappings->add(new GResourceMapping(1001, 9, 23, 0));
    mappings->add(new GResourceMapping(1002, 1, 1, 0));
    driver->setIdMappings(mappings);
    return driver;
}

// The next DEVMODE of the input in a block of exactly its stated size.
std::vector<std::uint8_t> nextDevMode(fuzz::FuzzInput& in) {
    if (in.remaining() < 2) {
        in.skip(in.remaining());
        return {};
    }
    return in.bytes(in.word() % 1400);
}

std::int16_t enableWith(GWin16PrintDriver& driver, std::uint8_t style,
                        const std::vector<std::uint8_t>& devMode, std::vector<std::uint8_t>& buffer) {
    const std::int16_t styles[] = {GWin16PrintDriver::kEnableDevice, GWin16PrintDriver::kInquire,
                                   GWin16PrintDriver::kEnableInformation,
                                   GWin16PrintDriver::kInquireInformation};
    // The GDIINFO or PDEVICE, short by the style's high bits.
    const std::size_t full = (style & 1) != 0 ? GWin16PrintDriver::kGdiInfoSize
                                              : GWin16PrintDriver::kDeviceSize;
    buffer.assign(full - std::min<std::size_t>(full, style >> 4), 0);
    return driver.enable(buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                         styles[style & 3], devMode.empty() ? nullptr : devMode.data(),
                         static_cast<std::uint32_t>(devMode.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    platform::installPrinter("Office", "Test Model", "LPT1:");
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    fuzz::FuzzInput in(data, size);
    const std::uint8_t style = in.byte();
    std::vector<std::uint8_t> buffer;
    auto driver = makeDriver();
    std::int16_t enabled = enableWith(*driver, style, nextDevMode(in), buffer);
    if ((style & 8) != 0) {
        // Enabled again, as for another device context of the same printer.
        if (enabled != 0 && (style & 1) == 0) {
            driver->disable();
        }
        enabled = enableWith(*driver, style, nextDevMode(in), buffer);
    }
    if ((style & 4) != 0 && enabled != 0 && (style & 1) == 0) {
        auto next = makeDriver();
        std::vector<std::uint8_t> nextBuffer;
        if (enableWith(*next, style & 2, nextDevMode(in), nextBuffer) != 0) {
            next->resetDevice(*driver);
            next->disable();
        }
    }
    if (enabled != 0 && (style & 1) == 0) {
        driver->disable();
    }
    return 0;
}
