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
using truetype_test::format4;
using truetype_test::rectangleGlyph;
using truetype_test::TrueTypeBuilder;

// Makes missing folders first. An existing seed of the same name is replaced, and binary mode
// keeps the bytes free of newline translation.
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
    // Glyph 0 is empty and glyph 1 is a rectangle. Glyph 2 uses glyph 1 twice, once with word
    // offsets and a two-by-two matrix (0x0081), once with byte offsets and a single scale
    // (0x0008). Glyph 3 uses glyph 2 with separate x and y scales (0x0041) and then itself, so
    // following its components goes round in a circle.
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
    // The two samples differ in the width of their glyph offsets, short here and long in the next.
    write(fonts / "sample-short", TrueTypeBuilder::sample().bytes());
    write(fonts / "sample-long", TrueTypeBuilder::sample(true).bytes());
    write(fonts / "composites", composite.bytes());
    write(fonts / "cmap-format0", TrueTypeBuilder::sample().cmap(0, {{0x41, 1}}).bytes());
    write(fonts / "cmap-format2", TrueTypeBuilder::sample().cmap(2, {{0x41, 1}}).bytes());
    // Format 6 covers one unbroken range of codes, so the unmapped 0x42 between these two needs an
    // entry of its own.
    write(fonts / "cmap-format6",
          TrueTypeBuilder::sample().cmap(6, {{0x41, 1}, {0x43, 3}}).bytes());
    // A format 4 map must end with a segment for 0xFFFF; its delta of 1 wraps that code round to
    // glyph 0. The segment from 0x8140 takes its glyphs from a list, where the 0 leaves 0x8142
    // without one.
    write(fonts / "cmap-windows-records",
          TrueTypeBuilder::sample()
              .cmapRecords({{1, 0, format4({{0xFFFF, 0xFFFF, 1}})},
                            {3, 1, TrueTypeBuilder::sample().table("cmap")},
                            {3, 2, format4({{0x8140, 0x8142, 1, {1, 2, 0}}, {0xFFFF, 0xFFFF, 1}})}})
              .bytes());

    // Tables: a "cmap" of several records, a long format 4, a "GSUB" and a "mort".
    const std::filesystem::path tables = std::filesystem::path(corpus) / "truetype_tables";
    // Segments must rise by code. Some reach their glyphs by the delta alone, as 0x20 + 3 = glyph
    // 35, while those with a list look them up, so both ways of reading a segment are covered.
    // Only the single tables are written, not a whole font.
    TrueTypeBuilder parts;
    parts
        .cmapRecords({{3, 1,
                       format4({{0x20, 0x7E, 3},
                                {0xA0, 0xA3, 0, {1, 0, 2, 3}},
                                {0x100, 0x17F, 5},
                                {0x391, 0x391, 7},
                                {0x400, 0x4FF, 9},
                                {0x2000, 0x2003, 10, {1, 2, 0, 4}},
                                {0x3000, 0x30FF, 1},
                                {0xF000, 0xF0FF, 2},
                                {0xFFFF, 0xFFFF, 1}})},
                      {3, 0, format4({{0xF020, 0xF0FF, 1}, {0xFFFF, 0xFFFF, 1}})}})
        .gsubVert({{0x41, 0x42}, {0x43, 0x44}});
    write(tables / "cmap", parts.table("cmap"));
    write(tables / "gsub", parts.table("GSUB"));
    // The table is 84 bytes, zero except where the list below sets a byte. The last offset listed
    // is 83, so a longer list needs a larger size here.
    Bytes mort(76 + 8, 0);
    for (auto [at, value] : std::vector<std::pair<std::size_t, std::uint8_t>>{
             {1, 1},     {7, 1},     {11, 1},    {17, 3},    {19, 1},    {21, 3},    {27, 1},
             {28, 0xFF}, {29, 0xFF}, {30, 0xFF}, {31, 0xFF}, {33, 3},    {35, 1},    {40, 0xFF},
             {41, 0xFF}, {42, 0xFF}, {43, 0xFE}, {45, 8},    {58, 0x80}, {59, 4},    {63, 1},
             {65, 6},    {67, 4},    {69, 2},    {77, 0x41}, {79, 0x42}, {81, 0x43}, {83, 0x44}}) {
        mort[at] = value;
    }
    write(tables / "mort", mort);

    // Records: the first byte chooses the record (0 pool part, 1 table cache, 2 glyph cache,
    // 3 handle) and the kind (0, the binary file).
    const std::filesystem::path records = std::filesystem::path(corpus) / "font_file_records";
    TrueTypeFileDouble::useFont(TrueTypeBuilder::sample().bytes());
    // Set up before the pool is made and the font opened. As a local it also outlives the pool,
    // which is destroyed explicitly at the end.
    TrueTypeFileDouble::PoolScope doubles;
    GTTFontFilePool::createGlobalPool();
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    FontInfoImage image("Sample");
    const platform::FontInfo info = image.info();
    auto handle = pool->open(info);
    // Tables are loaded and glyph 3 is cached before anything is stored, so the records made below
    // have content. The job number 1 is the one given to saveForJob.
    handle->preloadTables(&info, 4);
    handle->cacheGlyphWithComponents(&info, 3, 0x43, 4, 4, nullptr);
    handle->registerForJob(1);
    KitBinaryFile part;
    pool->saveForJob(part, 1);
    Bytes poolPart = part.contents();
    const Bytes handleBytes = storeOnFile(handle.get());
    // The finished seed is the choosing byte 0, the pool part and then a stored handle, in that
    // order.
    poolPart.insert(poolPart.begin(), 0);
    poolPart.insert(poolPart.end(), handleBytes.begin(), handleBytes.end());
    write(records / "pool-part", poolPart);
    // Takes the bytes by value, so the caller's vector keeps its contents without the added byte.
    auto prefixed = [](std::uint8_t record, Bytes bytes) {
        bytes.insert(bytes.begin(), record);
        return bytes;
    };
    write(records / "table-cache", prefixed(1, storeOnFile(handle->body()->tableCache())));
    write(records / "glyph-cache", prefixed(2, storeOnFile(handle->body()->glyphCache())));
    write(records / "handle", prefixed(3, handleBytes));
    // The handle came from the pool, so it is released while the pool still exists.
    handle.reset();
    GTTFontFilePool::destroyGlobalPool();
}

} // namespace
