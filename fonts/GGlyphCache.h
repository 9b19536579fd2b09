// Glyph cache entries by 16-bit glyph key, in two levels: key k lives in page k >> 8, slot
// k & 0xFF. A page of 256 slots is made when its first node arrives.
//
// Stored form: the root part, version 1, the page count and the slots per page (16-bit, 256
// each), the inserted count (32-bit), then per page a 16-bit presence and, for a present page,
// per slot a 16-bit presence followed by the node as a persistent object. Counts above 256
// fail the read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fonts/GGlyphCacheNode.h"
#include "foundation/MPersistent.h"

class GGlyphCache : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 869;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint16_t kPages = 256;
    static constexpr std::uint16_t kSlots = 256;

    GGlyphCache() = default;
    GGlyphCache(const GGlyphCache&) = delete;
    GGlyphCache& operator=(const GGlyphCache&) = delete;
    ~GGlyphCache() override;

    GGlyphCache* newSpecies() const override;
    // A cache with copies of every node.
    GGlyphCache* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Page by page and slot by slot: the same page or node, or nodes equal by their own test.
    bool isEqualTo(const MPersistent& other) const override;

    using MPersistent::insert;
    // Takes the node; a node already under the key absorbs it. Every insert is counted.
    void insert(std::uint16_t key, GGlyphCacheNode* node);
    GGlyphCacheNode* find(std::uint16_t key) const {
        const Page* page = pages_[key >> 8].get();
        return page != nullptr ? (*page)[key & 0xFF] : nullptr;
    }
    std::uint32_t insertedCount() const { return inserted_; }
    // Moves every node of the other cache whose slot is empty here; counts do not change.
    virtual void mergeFrom(GGlyphCache& other);

private:
    using Page = std::array<GGlyphCacheNode*, kSlots>;
    // The page of the index, made (all slots empty) when absent; null when it cannot be.
    Page* pageAt(std::uint16_t index);
    void clearPages();
    template <class In> bool restoreCache(In& in);
    template <class Out> void saveCache(Out& out) const;

    std::array<std::unique_ptr<Page>, kPages> pages_;
    std::uint32_t inserted_ = 0;
};
