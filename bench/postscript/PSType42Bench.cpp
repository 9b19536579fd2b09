// The PostScript writer's Type 42 download: DejaVu Sans (fonts-dejavu-core) whole into
// subfont 0, its tables and glyf in hexadecimal, in font bytes (string 0 and glyf) per second.
// The font's tables are read from memory; the writer has no channel, so the text is built and
// dropped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "fonts/GDataBlock.h"
#include "fonts/GTTFont.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/SettingIds.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"

namespace {

// The font file is loaded once into a font object that finds its tables through the file's own
// directory and answers length, read and load requests by copying from memory. One writer, one
// font and one download state serve the whole run. Each iteration clears the writer's font
// definitions, defines the font again and takes the growth of the state's byte counter as the
// amount of work done.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A TrueType font whose tables are the file's bytes in memory, found through its directory.
class MemoryTrueTypeFont : public GTTFont {
public:
    // The table count is the 16-bit word at byte 4; records of 16 bytes follow from byte 12, each
    // with its tag at 0, offset at 8 and length at 12. The first record therefore has its offset
    // at byte 20 and its length at byte 24.
    MemoryTrueTypeFont(std::vector<std::uint8_t> file, const GFontSignature& signature)
        : GTTFont(nullptr, signature, GFontTransform(), nullptr), file_(std::move(file)) {
        // Gives 0 past the end, so a file too short to hold the count has no tables.
        const auto word = [&](std::size_t at) {
            return at + 2 <= file_.size() ? truetype::bigEndian16(file_.data() + at) : 0;
        };
        // The second condition keeps the whole record inside the file: two records need 12 + 32 =
        // 44 bytes.
        for (std::size_t i = 0, n = word(4); i < n && 12 + 16 * (i + 1) <= file_.size(); ++i) {
            const std::uint8_t* entry = file_.data() + 12 + 16 * i;
            std::uint32_t tag = 0;
            // Copied without swapping bytes, so tagOf must give its tags in the same in-memory
            // byte order.
            std::memcpy(&tag, entry, 4);
            const std::uint32_t offset = truetype::bigEndian32(entry + 8);
            const std::uint32_t length = truetype::bigEndian32(entry + 12);
            // Added in 64 bits because a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would come out
            // as 0x10 and pass. A table that fails is left out and later reports length 0.
            if (std::uint64_t(offset) + length <= file_.size()) {
                for (std::uint8_t index = 0; index < truetype::kTableCount; ++index) {
                    if (truetype::tagOf(index) == tag) {
                        tables_[index] = {offset, length};
                    }
                }
            }
        }
    }
    std::uint16_t fontType() const override { return kTrueTypeFont | kBitmapFont; }
    std::uint32_t cachedTableLength(std::uint8_t index) const override {
        const auto found = tables_.find(index);
        return found != tables_.end() ? found->second.second : 0;
    }
    std::uint32_t readTableBytes(std::uint8_t index, std::uint32_t offset, bool,
                                 std::uint8_t* destination, std::uint32_t count) const override {
        const std::uint32_t length = cachedTableLength(index);
        // Subtracting after the first test avoids overflow. The read is all or nothing: with
        // length 100 and offset 90, a count of 20 exceeds the 10 left and gives 0.
        if (offset > length || count > length - offset) {
            return 0;
        }
        std::memcpy(destination, file_.data() + tables_.at(index).first + offset, count);
        return count;
    }
    std::uint32_t loadTable(std::uint8_t index, bool,
                            std::unique_ptr<GDataBlock>& block) const override {
        const std::uint32_t length = cachedTableLength(index);
        // An absent table and a failed allocation both leave the block null and return 0.
        block = length != 0 ? GDataBlock::allocate(length) : nullptr;
        return block != nullptr ? readTableBytes(index, 0, true, block->data(), length) : 0;
    }

private:
    std::vector<std::uint8_t> file_;
    // Table index to offset and length within file_, entered only after the range check in the
    // constructor.
    std::map<std::uint8_t, std::pair<std::uint32_t, std::uint32_t>> tables_;
};

void PSType42WholeFont(benchmark::State& state) {
    std::ifstream in(kDejaVuSans, std::ios::binary);
    std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    // A file that cannot be opened also yields no bytes, so this covers the missing font as well.
    if (file.empty()) {
        state.SkipWithError("DejaVu Sans is absent (package fonts-dejavu-core)");
        return;
    }
    GPostScript writer("PS", nullptr, nullptr, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                       GPeripheral::kNoAddOns);
    GFontSignature signature;
    signature.faceName = "DejaVu Sans";
    signature.encoding = 3;
    MemoryTrueTypeFont font(std::move(file), signature);
    GPSDLState* download = writer.downloadFaceState(font, GPostScript::kType42Font);
    std::uint32_t bytes = 0;
    for (auto _ : state) {
        writer.fontDefinitions().clearFontDefinitions(0);
        // The counter keeps growing over the run, so one definition's share is the difference.
        const std::uint32_t before = download->downloadedBytes();
        if (writer.defineType42Font(font, 0, true) == 0) {
            state.SkipWithError("the font could not be made");
            return;
        }
        bytes = download->downloadedBytes() - before;
    }
    // Uses the last iteration's count for all of them, which holds because each defines the same
    // whole font.
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(PSType42WholeFont)->Unit(benchmark::kMillisecond);

} // namespace
