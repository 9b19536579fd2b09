// Writes the seeds of the font file fuzz targets when PD_WRITE_FUZZ_SEEDS names the corpus
// folder (fuzz/corpus); skipped otherwise. The seeds are small fonts of the TrueType builder
// and the stored records made from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFilePool.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using truetype_test::Bytes;
using truetype_test::compositeGlyph;
using truetype_test::rectangleGlyph;
using truetype_test::TrueTypeBuilder;

void write(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class FontFileFuzzSeeds : public TextStoreTest {};

TEST_F(FontFileFuzzSeeds, AreWrittenOnRequest) {
    const char* corpus = std::getenv("PD_WRITE_FUZZ_SEEDS");
    if (corpus == nullptr) {
        GTEST_SKIP() << "set PD_WRITE_FUZZ_SEEDS to the corpus folder to write the seeds";
    }
    registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
    const std::filesystem::path fonts = std::filesystem::path(corpus) / "truetype_file";
    TrueTypeBuilder composite = TrueTypeBuilder::sample(true);
    composite
        .glyphs({{},
                 rectangleGlyph(0, 0, 10, 10),
                 compositeGlyph({{0x0081, 1}, {0x0008, 1}}),
                 compositeGlyph({{0x0041, 2}, {0x0000, 3}})},
                false)
        .metricHeader("vhea", 2)
        .metrics("vmtx", {{1000, 5}, {1000, 6}}, {7, 8})
        .gsubVert({{1, 2}})
        .raw("cvt ", Bytes(8, 1))
        .raw("fpgm", Bytes{0xB0, 0x00})
        .raw("prep", Bytes{0xB0, 0x01})
        .raw("mort", Bytes(12, 0));
    write(fonts / "sample-short", TrueTypeBuilder::sample().bytes());
    write(fonts / "sample-long", TrueTypeBuilder::sample(true).bytes());
    write(fonts / "composites", composite.bytes());
    write(fonts / "cmap-format0", TrueTypeBuilder::sample().cmap(0, {{0x41, 1}}).bytes());
    write(fonts / "cmap-format2", TrueTypeBuilder::sample().cmap(2, {{0x41, 1}}).bytes());
    write(fonts / "cmap-format6",
          TrueTypeBuilder::sample().cmap(6, {{0x41, 1}, {0x43, 3}}).bytes());

    // Records: the first byte chooses the record (0 pool part, 1 table cache, 2 glyph cache,
    // 3 handle) and the kind (0, the binary file).
    const std::filesystem::path records = std::filesystem::path(corpus) / "font_file_records";
    TrueTypeFileDouble::useFont(TrueTypeBuilder::sample().bytes());
    TrueTypeFileDouble::PoolScope doubles;
    GTTFontFilePool::createGlobalPool();
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    FontInfoImage image("Sample");
    const platform::FontInfo info = image.info();
    auto handle = pool->open(info);
    handle->preloadTables(&info, 4);
    handle->cacheGlyphWithComponents(&info, 3, 0x43, 4, 4, nullptr);
    handle->registerForJob(1);
    KitBinaryFile part;
    pool->saveForJob(part, 1);
    Bytes poolPart = part.contents();
    const Bytes handleBytes = storeOnFile(handle.get());
    poolPart.insert(poolPart.begin(), 0);
    poolPart.insert(poolPart.end(), handleBytes.begin(), handleBytes.end());
    write(records / "pool-part", poolPart);
    auto prefixed = [](std::uint8_t record, Bytes bytes) {
        bytes.insert(bytes.begin(), record);
        return bytes;
    };
    write(records / "table-cache", prefixed(1, storeOnFile(handle->body()->tableCache())));
    write(records / "glyph-cache", prefixed(2, storeOnFile(handle->body()->glyphCache())));
    write(records / "handle", prefixed(3, handleBytes));
    handle.reset();
    GTTFontFilePool::destroyGlobalPool();
}

} // namespace
