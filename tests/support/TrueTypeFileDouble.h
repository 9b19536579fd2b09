// A TrueType font file body that reads an in-memory font in place of the font engine, counting
// what it is asked, for tests, fuzz targets and benchmarks. Its table directory is read within
// the bytes: a table whose record lies outside them is absent.
//
// Every double reads the font most recently given to useFont(). Its stored form is the body's
// and its own version word; it registers under a class id of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fonts/GTTFontFileImp.h"
#include "fonts/GTTFontFilePool95.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitClassRegistry.h"

// The bytes of a FONTINFO with a face name, italic byte and weight, the name behind the fixed
// part.
struct FontInfoImage {
    // The buffer is zero-filled and one byte longer than header plus face, so the name ends in a
    // null without being written.
    explicit FontInfoImage(const std::string& face, std::uint8_t italic = 0,
                           std::uint16_t weight = 400)
        : bytes(platform::FontInfo::kHeaderSize + face.size() + 1, 0) {
        bytes[platform::FontInfo::kItalic] = italic;
        // The weight is stored low byte first: 400 is 0x0190, giving 0x90 and then 0x01.
        bytes[platform::FontInfo::kWeight] = static_cast<std::uint8_t>(weight);
        bytes[platform::FontInfo::kWeight + 1] = static_cast<std::uint8_t>(weight >> 8);
        bytes[platform::FontInfo::kFace] = platform::FontInfo::kHeaderSize;
        std::copy(face.begin(), face.end(), bytes.begin() + platform::FontInfo::kHeaderSize);
    }
    // The result points into `bytes`, so the image must outlive it and `bytes` must not be resized
    // meanwhile.
    platform::FontInfo info() const { return {bytes.data(), bytes.size()}; }
    std::vector<std::uint8_t> bytes;
};

// The font and the counters are static, shared by all instances, so a test can inspect what pooled
// doubles were asked without holding one. Each table query counts itself, records its tag and then
// looks the table up with find(), so failed queries are counted too.
class TrueTypeFileDouble : public GTTFontFileImp {
public:
    static constexpr std::uint16_t kClassId = 0x7E61;

    struct Calls {
        int tableLength = 0;
        int readTable = 0;
        int loadWholeTable = 0;
        int glyphOutline = 0;
        // Set by the three table queries only; a glyphOutline() call leaves the previous tag in
        // place.
        std::uint32_t lastTag = 0;
        int total() const { return tableLength + readTable + loadWholeTable + glyphOutline; }
    };

    explicit TrueTypeFileDouble(std::uint32_t key = 0) : GTTFontFileImp(key) { ++live(); }
    ~TrueTypeFileDouble() override { --live(); }
    // Doubles alive now.
    static int& live() {
        static int count = 0;
        return count;
    }

    // The font every double reads, and what the doubles were asked since.
    static void useFont(std::vector<std::uint8_t> bytes) {
        // Replacing the bytes invalidates pointers from earlier find() calls, which is why a Table
        // is used only within the query that looked it up.
        font() = std::move(bytes);
        // Counting restarts with each font; live() is left alone because existing doubles survive
        // the change.
        calls() = {};
    }
    static Calls& calls() {
        static Calls counts;
        return counts;
    }
    // Pools make doubles while the scope lives.
    struct PoolScope {
        // The creator in force is saved first, so nested scopes must end in reverse order for the
        // outermost one to put the original back.
        PoolScope() : previous(GTTFontFilePool95::bodyCreator()) {
            GTTFontFilePool95::setBodyCreator(
                [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
        }
        ~PoolScope() { GTTFontFilePool95::setBodyCreator(previous); }
        GTTFontFilePool95::BodyCreator previous;
    };
    static KitClassRow classRow() {
        return {kClassId, "TrueTypeFileDouble", createPersistent<TrueTypeFileDouble>};
    }

    TrueTypeFileDouble* newSpecies() const override {
        // The new object has key 0, not this one's key, and a failed allocation yields null
        // instead of throwing.
        return new (std::nothrow) TrueTypeFileDouble;
    }
    TrueTypeFileDouble* copy() const override { return nullptr; }
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override {
        return kindId == kClassId || GTTFontFileImp::isKindOf(kindId);
    }
    // The 4 bytes are the version word that saveDouble() appends; the size and the saved form must
    // change together.
    std::uint32_t binaryStoreSize() const override { return GTTFontFileImp::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override { return restoreDouble(file); }
    bool restoreGuts(KitVIStream& stream) override { return restoreDouble(stream); }
    void saveGuts(KitBinaryFile& file) const override { saveDouble(file); }
    void saveGuts(KitVOStream& stream) const override { saveDouble(stream); }

    std::int16_t underlineMetrics(const platform::FontInfo*, std::int16_t, std::int16_t& position,
                                  std::int16_t& thickness) override {
        // Both outputs are cleared so that the caller never reads stale values; the request is not
        // counted.
        position = thickness = 0;
        return 0;
    }
    std::int16_t strikeoutMetrics(const platform::FontInfo*, std::int16_t, std::int16_t& position,
                                  std::int16_t& width) override {
        position = width = 0;
        return 0;
    }
    std::uint32_t readTable(const platform::FontInfo* info, std::uint32_t tag, std::uint32_t offset,
                            std::uint8_t* destination, std::uint32_t count) override {
        ++calls().readTable;
        calls().lastTag = tag;
        Table table = find(info, tag);
        // A read is all or nothing: from a 54-byte table, offset 50 with count 4 succeeds, while
        // count 5 copies nothing and returns 0. The sum is taken in 64 bits so that a huge offset
        // cannot wrap past the check.
        if (table.bytes == nullptr || std::uint64_t{offset} + count > table.length) {
            return 0;
        }
        std::memcpy(destination, table.bytes + offset, count);
        return count;
    }
    std::uint32_t loadWholeTable(const platform::FontInfo* info, std::uint32_t tag,
                                 std::unique_ptr<GDataBlock>& block,
                                 std::uint32_t length) override {
        ++calls().loadWholeTable;
        calls().lastTag = tag;
        // Dropped before any check, so every failure leaves the caller with an empty block rather
        // than an earlier table.
        block.reset();
        Table table = find(info, tag);
        // The caller must pass the exact table length, as tableLength() reports it; a shorter or
        // longer one fails.
        if (table.bytes == nullptr || table.length != length) {
            return 0;
        }
        block = GDataBlock::allocate(length);
        if (block == nullptr) {
            return 0;
        }
        std::memcpy(block->data(), table.bytes, length);
        return length;
    }
    std::uint32_t tableLength(const platform::FontInfo* info, std::uint32_t tag) override {
        ++calls().tableLength;
        calls().lastTag = tag;
        // An absent table gives 0, the same answer as a present but empty one.
        return find(info, tag).length;
    }
    bool canLoadTables() const override { return true; }
    // A 12-byte outline: the glyph key and code, entered into the glyph cache when asked.
    std::uint32_t glyphOutline(const platform::FontInfo* info, bool cache, std::uint16_t glyphKey,
                               std::uint16_t code, std::unique_ptr<GDataBlock>& block, std::int16_t,
                               const GFontSignature*) override {
        ++calls().glyphOutline;
        block.reset();
        if (info == nullptr) {
            return 0;
        }
        block = GDataBlock::allocate(12);
        if (block == nullptr) {
            return 0;
        }
        // Only the low byte of each value is kept: key 0x1234 is stored as 0x34.
        block->data()[10] = static_cast<std::uint8_t>(glyphKey);
        block->data()[11] = static_cast<std::uint8_t>(code);
        if (cache) {
            // The caller's block keeps ownership; the cache is handed a plain pointer to it.
            cacheGlyph(glyphKey, nullptr, block.get());
        }
        return 12;
    }
    std::uint32_t glyphOutlineSize(const platform::FontInfo* info, std::uint16_t) override {
        return info != nullptr ? 86 : 0;
    }

private:
    struct Table {
        const std::uint8_t* bytes = nullptr;
        std::uint32_t length = 0;
    };
    static std::vector<std::uint8_t>& font() {
        static std::vector<std::uint8_t> bytes;
        return bytes;
    }
    static std::uint32_t be32(const std::uint8_t* p) {
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               p[3];
    }
    // Returns the first directory record with the tag, as a view into the current font. Null bytes
    // mean absent, which covers a null info, a font shorter than the 12-byte header, and table
    // data reaching past the end.
    static Table find(const platform::FontInfo* info, std::uint32_t tag) {
        const std::vector<std::uint8_t>& bytes = font();
        if (info == nullptr || bytes.size() < 12) {
            return {};
        }
        const std::size_t count = std::size_t{bytes[4]} << 8 | bytes[5];
        // The stated count is not relied on alone: a 44-byte font claiming five tables has its
        // loop stop after two, since 12 + 16 * 2 = 44.
        for (std::size_t i = 0; i < count && 12 + 16 * (i + 1) <= bytes.size(); ++i) {
            const std::uint8_t* record = bytes.data() + 12 + 16 * i;
            // Tags are assembled with the first byte lowest, unlike the big-endian offset and
            // length: "head" compares as 0x64616568, so callers must pass tags in that order.
            std::uint32_t recordTag =
                record[0] | record[1] << 8 | record[2] << 16 | std::uint32_t{record[3]} << 24;
            if (recordTag != tag) {
                continue;
            }
            const std::uint64_t offset = be32(record + 8);
            const std::uint64_t length = be32(record + 12);
            // Both values are 64-bit here, so 0xFFFFFFF0 + 0x20 stays large instead of wrapping to
            // 0x10 and passing.
            if (offset + length > bytes.size()) {
                return {};
            }
            return {bytes.data() + offset, static_cast<std::uint32_t>(length)};
        }
        return {};
    }
    template <class In> bool restoreDouble(In& in) {
        // Reads in the order saveDouble() writes, body first; if the body fails, the version word
        // is not read.
        return GTTFontFileImp::restoreGuts(in) && restoreVersion(in);
    }
    template <class Out> void saveDouble(Out& out) const {
        GTTFontFileImp::saveGuts(out);
        stored::putU32(out, version());
    }
};
