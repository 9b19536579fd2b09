// The PCL 5e writer's soft fonts: finding a font's download state among 200 states (the match
// is the newest, so the whole pool is walked), and the TrueType header of DejaVu Sans built and
// written, against a copy of the same table bytes as the yardstick.
// The writer has no channel: the bytes are built and dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/TextEncoding.h"
#include "foundation/SettingIds.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GPcl5e.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Signatures made here differ in the face name alone, so in the search benchmark the face is what
// tells one pool entry from another.
GFontSignature signatureOf(const std::string& face) {
    GFontSignature signature;
    signature.faceName = face;
    signature.height = 40;
    signature.encoding = kWesternEncoding;
    return signature;
}

std::unique_ptr<GPcl5e> newWriter() {
    return std::make_unique<GPcl5e>("PCL", nullptr, nullptr, kLanguageWriterId, kAddOnSettingId,
                                    GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
}

Bytes dejaVuSans() {
    // If the file can't be opened, the iterators meet at once and the result is empty; callers
    // test for that and skip.
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// TrueType numbers are big-endian: bytes 00 01 00 2C give 65,580. The first byte is cast before
// its shift because a value of 0x80 or more shifted by 24 would not fit a signed int. The caller
// must make sure that at + 3 lies inside the data.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

void Pcl5FontsFindState(benchmark::State& state) {
    auto writer = newWriter();
    const std::vector<std::uint8_t> physicalBytes(platform::FontInfo::kHeaderSize, 0);
    const platform::FontInfo physical{physicalBytes.data(), physicalBytes.size()};
    for (int i = 0; i < 200; ++i) {
        // A font made to supply the description and transform record under which the state is
        // filed, built the same way as the request below so that the two can match.
        GTTFont keys(&physical, signatureOf("Face " + std::to_string(i)), GFontTransform(),
                     nullptr);
        auto entry = std::make_unique<GP5DLState>(writer.get());
        entry->setType(GDLStateImp::kDownloadedTrueTypeFont);
        writer->downloadStatePool()->addState(*keys.description(), *keys.transformRecord(),
                                              std::move(entry));
    }
    // Equal to the last font added, in face, transform and header.
    GTTFont request(&physical, signatureOf("Face 199"), GFontTransform(), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer->downloadStatePool()->findState(request));
    }
}

void Pcl5FontsDejaVuHeader(benchmark::State& state) {
    const Bytes font = dejaVuSans();
    if (font.empty()) {
        state.SkipWithError("no DejaVu Sans");
        return;
    }
    // Remembered so that the creator can be put back at the end; it is shared by the whole
    // program.
    const GTTFontFilePool95::BodyCreator previous = GTTFontFilePool95::bodyCreator();
    // The creator and the font bytes are set before the pool is created and before anything is
    // downloaded, so the font files made from here on are doubles holding DejaVu Sans.
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    TrueTypeFileDouble::useFont(font);
    GTTFontFilePool::createGlobalPool();
    FontInfoImage image{"DejaVu Sans"};
    const platform::FontInfo info = image.info();
    auto writer = newWriter();
    GTTFont trueType(&info, signatureOf("DejaVu Sans"), GFontTransform(), nullptr);
    // One download before timing, so the loop repeats the header for a font the writer has already
    // handled.
    writer->downloadFont(trueType, kWesternEncoding);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // Clears the used amount before each header, so repeated sends don't add up against the
        // budget.
        writer->memoryBudget().clearUsed();
        benchmark::DoNotOptimize(writer->sendTrueTypeFontHeader(trueType));
        // Adds the count before release() is called on the same state.
        bytes += trueType.downloadState()->downloadedBytes();
        trueType.downloadState()->release();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes / 2));
    // Destroys the writer while the double's creator is still installed; the creator is restored
    // after that.
    writer.reset();
    GTTFontFilePool95::setBodyCreator(previous);
}

// The yardstick: a copy of the header's tables out of the file.
void Pcl5FontsDejaVuTableCopy(benchmark::State& state) {
    const Bytes font = dejaVuSans();
    if (font.empty()) {
        state.SkipWithError("no DejaVu Sans");
        return;
    }
    struct Table {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<Table> tables;
    // Bytes 4 and 5 hold the number of tables: 00 13 means 19.
    for (std::uint32_t i = 0; i < (std::uint32_t(font[4]) << 8 | font[5]); ++i) {
        // The directory starts after a 12-byte header and has 16 bytes per table, so record 2 is
        // at 44. The tag comes first, the offset is at 8 and the length at 12.
        const std::size_t record = 12 + 16 * i;
        const std::string tag(font.begin() + long(record), font.begin() + long(record + 4));
        // Tags are four characters, so "cvt " needs its trailing space to match.
        if (tag == "cvt " || tag == "fpgm" || tag == "head" || tag == "hhea" || tag == "hmtx" ||
            tag == "maxp" || tag == "prep") {
            tables.push_back({be32(font, record + 8), be32(font, record + 12)});
        }
    }
    // As large as the whole file, which is enough for the chosen tables as long as they don't
    // overlap there.
    Bytes out(font.size());
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        std::size_t at = 0;
        for (const Table& table : tables) {
            std::memcpy(out.data() + at, font.data() + table.offset, table.length);
            // Tables are packed without padding: lengths of 54 and 36 put the third at 90.
            at += table.length;
        }
        benchmark::DoNotOptimize(out.data());
        bytes += at;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(Pcl5FontsFindState);
BENCHMARK(Pcl5FontsDejaVuHeader)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pcl5FontsDejaVuTableCopy)->Unit(benchmark::kMicrosecond);

} // namespace
