// The cache entry of one glyph: its data as the first buffer and its outline as the second,
// both owned by the node.
//
// Stored form: the root part, version 1, the first length (32-bit) and its bytes, the second
// length and its bytes. A length kept without bytes (a copy that could not be allocated) is
// stored as 0.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDataBlock.h"
#include "foundation/MPersistent.h"

class GGlyphCacheNode : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 870;
    static constexpr std::uint16_t kKindId = kClassId;

    GGlyphCacheNode() = default;
    // Takes each given block's length and release()'s bytes, so an owned block becomes a view
    // of the node's buffer.
    GGlyphCacheNode(GDataBlock* data, GDataBlock* outline);
    GGlyphCacheNode(const GGlyphCacheNode&) = delete;
    GGlyphCacheNode& operator=(const GGlyphCacheNode&) = delete;
    ~GGlyphCacheNode() override;

    GGlyphCacheNode* newSpecies() const override;
    // A node with copies of both buffers.
    GGlyphCacheNode* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The root part and the first buffer; the outline is not compared.
    bool isEqualTo(const MPersistent& other) const override;

    // Each buffer this node lacks (length 0) moves over from the other, which is destroyed.
    virtual void absorb(GGlyphCacheNode* other);
    // Views of the buffers, null when the buffer is absent.
    virtual std::unique_ptr<GDataBlock> dataBlock() const { return view(data_); }
    virtual std::uint32_t dataLength() const { return data_.length; }
    virtual std::unique_ptr<GDataBlock> outlineBlock() const { return view(outline_); }
    virtual std::uint32_t outlineLength() const { return outline_.length; }

protected:
    // Copies of the other's buffers (a buffer that cannot be allocated keeps only its length).
    void copyBuffersFrom(const GGlyphCacheNode& other);

private:
    template <class In> bool restoreNode(In& in);
    template <class Out> void saveNode(Out& out) const;

    struct Buffer {
        std::uint8_t* bytes = nullptr;
        std::uint32_t length = 0;
        // The length that is stored: none without bytes.
        std::uint32_t storedLength() const { return bytes != nullptr ? length : 0; }
    };
    static Buffer take(GDataBlock* block);
    static std::unique_ptr<GDataBlock> view(const Buffer& buffer);
    static void moveInto(Buffer& into, Buffer& from);
    template <class In> static bool restoreBuffer(In& in, Buffer& into);
    template <class Out> static void saveBuffer(Out& out, const Buffer& buffer);

    Buffer data_;
    Buffer outline_;
};
