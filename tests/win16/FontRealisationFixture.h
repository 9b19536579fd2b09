// Font tests of the Windows print driver: a driver in a job at 300 dpi over DejaVu under the
// common face names, physical fonts made as the graphics interface makes them (the size query,
// a FONTINFO of that size filed in the far-reference table, the fill), and a writer that has a
// resident font for every request.
#pragma once

#include "fonts/FontPrivateBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMgr.h"
#include "pclxl/GSaltor.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/win16/VectorOutputFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

namespace fonttest {

inline constexpr std::int16_t kFontStyle = 3;

struct Request {
    std::string face = "Arial";
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::uint16_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t charSet = 0;
    // Tenths of a degree, counter-clockwise; the orientation follows it.
    std::int16_t escapement = 0;
};

inline std::vector<std::uint8_t> logicalFont(const Request& r) {
    std::vector<std::uint8_t> lf(platform::kLogFontSize, 0);
    kitEncodeU16(lf.data(), static_cast<std::uint16_t>(r.height));
    kitEncodeU16(lf.data() + 2, static_cast<std::uint16_t>(r.width));
    kitEncodeU16(lf.data() + 4, static_cast<std::uint16_t>(r.escapement));
    kitEncodeU16(lf.data() + 6, static_cast<std::uint16_t>(r.escapement));
    kitEncodeU16(lf.data() + 8, r.weight);
    lf[10] = r.italic;
    lf[13] = r.charSet;
    std::copy(r.face.begin(), r.face.end(), lf.begin() + platform::kFaceNameOffset);
    return lf;
}

// A physical font as the graphics interface makes one.
struct PhysicalFont {
    std::uint32_t size = 0;
    std::uint32_t answer = 0;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, platform::kTextXformSize> transform{};
    FARREF reference = 0;

    platform::FontInfo info() const { return {bytes.data(), bytes.size()}; }
    FontPrivateBlock block() const { return *FontPrivateBlock::find(info()); }
};

inline void addFace(const std::string& face, std::vector<std::uint8_t> bytes, bool raster = false) {
    platform::FontCatalogueEntry entry;
    entry.face = face;
    entry.bytes = std::move(bytes);
    entry.raster = raster;
    platform::registerCatalogueFont(std::move(entry));
}

inline bool hasDejaVu() {
    return std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// A writer that has a resident font for every request and lacks the codes of its list.
class ResidentWriter : public GSaltor {
public:
    ResidentWriter() { setObjectId(765); }
    std::string list;
    std::int16_t fontResourceQuery(const GFontSignature&, std::int16_t, std::int16_t,
                                   const std::string*& missingCodes, std::int16_t, std::int16_t,
                                   const GDeviceFontDescription*& deviceFont) override {
        missingCodes = &list;
        deviceFont = nullptr;
        return 0x8;
    }
};

} // namespace fonttest

class FontRealisationTest : public vectortest::VectorOutputTest {
protected:
    using PhysicalFont = fonttest::PhysicalFont;
    using Request = fonttest::Request;
    void SetUp() override {
        Win16PrintDriverTest::SetUp();
        if (!fonttest::hasDejaVu()) {
            GTEST_SKIP() << "DejaVu fonts are absent (package fonts-dejavu-core)";
        }
        GTTFontFilePool::createGlobalPool();
    }
    void TearDown() override {
        for (const auto& font : fonts) {
            platform::FarReferenceTable::global().remove(font->reference);
        }
        driver.reset();
        GTTFontFilePool::destroyGlobalPool();
        Win16PrintDriverTest::TearDown();
    }
    // A new driver in a job at 300 dpi, on a printer whose raster capabilities are the bits
    // given.
    void start(std::initializer_list<std::uint16_t> rasterCaps = {4, 5, 9, 14, 18},
               GPeripheral* language = nullptr) {
        driver.reset();
        Printer& chosen = *printers.emplace_back(std::make_unique<Printer>());
        resolution(chosen, 300, 300);
        delete chosen.capabilities->removeById(kRasterCapsId);
        chosen.capabilities->insert(new GCapabilities(kRasterCapsId, 24, rasterCaps));
        if (language != nullptr) {
            delete chosen.printer->removeById(765);
            chosen.printer->insert(language);
        } else {
            writer = useShapeWriter(chosen);
        }
        driver = makeDriver(chosen);
        platform::setEngineResolution(300, 300);
        // The PDEVICE lives as long as the test: RESETDEVICE exchanges the drivers' blocks.
        std::vector<std::uint8_t>& device = devices.emplace_back(pdevice::kSize, 0);
        ASSERT_EQ(driver->enable(device.data(), static_cast<std::uint32_t>(device.size()),
                                 gdi::enable::kEnableDevice, nullptr, 0),
                  1);
        // Realisation needs no job; the writer of its own is only asked about fonts.
        if (language == nullptr) {
            driver->startJob();
            driver->setJobState(GPrintDriver::kStarted);
            driver->setDocumentPending();
            ASSERT_EQ(driver->beginOutput(), 0);
        }
    }
    PhysicalFont& realize(const Request& request) {
        const auto lf = fonttest::logicalFont(request);
        auto& font = *fonts.emplace_back(std::make_unique<PhysicalFont>());
        font.size = driver->realizeObject(nullptr, fonttest::kFontStyle, lf.data(), nullptr,
                                          font.transform.data());
        font.bytes.assign(font.size, 0);
        font.reference = platform::FarReferenceTable::global().add(
            font.bytes.data(), platform::FontInfo::kReferenceKind, font.bytes.size());
        font.answer = driver->realizeObject(nullptr, fonttest::kFontStyle, lf.data(),
                                            font.bytes.data(), font.transform.data());
        return font;
    }
    // The kind filed (the lowest flag set) and a copy of its font.
    std::unique_ptr<GFont> filed(const PhysicalFont& font, int& kind) {
        const FontPrivateBlock block = font.block();
        kind = 0;
        while (kind < 3 && block.kindFlag(kind) != 1) {
            ++kind;
        }
        return std::unique_ptr<GFont>(
            dynamic_cast<GFont*>(driver->resourceManager()->copyFont(block.key(), kind)));
    }

    std::vector<std::unique_ptr<Printer>> printers;
    std::deque<std::vector<std::uint8_t>> devices;
    std::vector<std::unique_ptr<PhysicalFont>> fonts;
};
