// A page's companion font file, as a store-and-forward filter writes one at every page end and
// the replay reads it back: a bitmap font of 200 kept 64 x 64 glyphs (about 100 KB, the size
// of a sample page's file) saved by the job font store into a file on local disk and read by
// another store. Reports bytes per second and the file's size. `ninja companion-file` runs it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fonts/FontsClasses.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontImp.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GDataBlock.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

constexpr std::uint16_t kGlyphs = 200;
constexpr std::uint32_t kGlyphBytes = 64 * 64 / 8;

void CompanionFileSaveAndRead(benchmark::State& state) {
    std::string home = (std::filesystem::temp_directory_path() / "pd-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    platform::mapDirectory("C:\\HELD", home);
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(fontsClassRows());
    KitClassRegistry::Scope scope(registry);
    FontServicesDouble services;
    services.rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
    FontInfoImage image{"Sample"};
    const platform::FontInfo info = image.info();
    int writerObject = 0;
    int readerObject = 0;
    GJobFontStore writer(reinterpret_cast<GPrintDriver*>(&writerObject));
    GJobFontStore reader(reinterpret_cast<GPrintDriver*>(&readerObject));
    {
        GBitmapFont font(&info, testSignature(), GFontTransform(), nullptr);
        auto& body = *kindCast<GBitmapFontImp>(font.body());
        for (std::uint16_t code = 0; code < kGlyphs; ++code) {
            std::unique_ptr<GDataBlock> bits = GDataBlock::allocate(kGlyphBytes);
            for (std::uint32_t i = 0; i < kGlyphBytes; ++i) {
                bits->data()[i] = static_cast<std::uint8_t>(i * 37 + code);
            }
            body.renderer()->keepGlyph(code, *bits, GGlyphBox{0, 64, 64, 64, 64});
        }
        writer.registerFont(font.body());
        std::int64_t bytes = 0;
        std::int64_t pages = 0;
        for (auto _ : state) {
            // A new name for each page, as the filters name their files; a store does not read
            // the file it read last again.
            const std::string file = std::to_string(pages) + ".fnt";
            const std::string name = "C:\\HELD\\" + file;
            font.body()->setSaveFlag(1);
            if (writer.saveToFile(name) != 1 || reader.loadFromFile(name) != 1) {
                state.SkipWithError("the companion file did not go through");
                break;
            }
            const std::filesystem::path path = std::filesystem::path(home) / file;
            bytes += static_cast<std::int64_t>(std::filesystem::file_size(path));
            std::filesystem::remove(path);
            ++pages;
        }
        state.SetBytesProcessed(bytes);
        state.counters["file_bytes"] = pages > 0 ? double(bytes) / double(pages) : 0.0;
    }
    writer.clear();
    reader.clear();
    platform::resetFileSystem();
    std::filesystem::remove_all(home);
}
BENCHMARK(CompanionFileSaveAndRead)->Unit(benchmark::kMillisecond);

} // namespace
