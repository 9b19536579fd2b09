// The cache entry of one rendered glyph: its bitmap as the first buffer and the box that the
// bitmap glyph renderer gives with it (four signed values, in its order).
//
// Stored form: the node's, then version 1 and the four 16-bit box values; the box is read back
// only when that version is 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fonts/GGlyphCacheNode.h"

class GBitmapGlyphCacheNode : public GGlyphCacheNode {
public:
    static constexpr std::uint16_t kClassId = 871;
    static constexpr std::uint16_t kKindId = kClassId;
    using Box = std::array<std::int16_t, 4>;

    GBitmapGlyphCacheNode() = default;
    GBitmapGlyphCacheNode(GDataBlock* bitmap, const Box& box)
        : GGlyphCacheNode(bitmap, nullptr), box_(box) {}

    GBitmapGlyphCacheNode* newSpecies() const override;
    GBitmapGlyphCacheNode* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    const Box& box() const { return box_; }

private:
    template <class In> bool restoreBitmapNode(In& in);
    template <class Out> void saveBitmapNode(Out& out) const;

    Box box_{};
};
