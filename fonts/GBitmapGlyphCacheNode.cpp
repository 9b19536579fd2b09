/*
 * Copies, compares and stores a cached glyph bitmap together with its box, adding the box to what
 * the base node already does. The file and stream overloads share one template for reading and one
 * for writing, so both stored forms stay alike. A change to the stored fields must be made in both
 * templates and in binaryStoreSize.
 */
#include "fonts/GBitmapGlyphCacheNode.h"

#include <new>

#include "foundation/StoredValue.h"

GBitmapGlyphCacheNode* GBitmapGlyphCacheNode::newSpecies() const {
    return new (std::nothrow) GBitmapGlyphCacheNode;
}

GBitmapGlyphCacheNode* GBitmapGlyphCacheNode::copy() const {
    auto* node = new (std::nothrow) GBitmapGlyphCacheNode;
    if (node != nullptr) {
        // Assigns only the MPersistent part; the buffers and the box are copied separately below.
        static_cast<MPersistent&>(*node) = *this;
        node->copyBuffersFrom(*this);
        node->box_ = box_;
    }
    return node;
}

std::uint32_t GBitmapGlyphCacheNode::binaryStoreSize() const {
    // Four bytes of version and four 2-byte box values: 4 + 4 * 2 = 12.
    return GGlyphCacheNode::binaryStoreSize() + 12;
}

template <class In> bool GBitmapGlyphCacheNode::restoreBitmapNode(In& in) {
    if (!GGlyphCacheNode::restoreGuts(in)) {
        return false;
    }
    std::uint32_t version = 0;
    if (!stored::getU32(in, version)) {
        return false;
    }
    if (version != 1) {
        // Another version still counts as success: the box keeps its values and nothing after the
        // version is read.
        return true;
    }
    // Read into a local first, so a failure halfway leaves box_ unchanged.
    Box box{};
    for (std::int16_t& value : box) {
        if (!stored::getI16(in, value)) {
            return false;
        }
    }
    box_ = box;
    return true;
}

template <class Out> void GBitmapGlyphCacheNode::saveBitmapNode(Out& out) const {
    GGlyphCacheNode::saveGuts(out);
    stored::putU32(out, version());
    for (std::int16_t value : box_) {
        stored::putI16(out, value);
    }
}

bool GBitmapGlyphCacheNode::restoreGuts(KitBinaryFile& file) {
    return restoreBitmapNode(file);
}
bool GBitmapGlyphCacheNode::restoreGuts(KitVIStream& stream) {
    return restoreBitmapNode(stream);
}
void GBitmapGlyphCacheNode::saveGuts(KitBinaryFile& file) const {
    saveBitmapNode(file);
}
void GBitmapGlyphCacheNode::saveGuts(KitVOStream& stream) const {
    saveBitmapNode(stream);
}

bool GBitmapGlyphCacheNode::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGlyphCacheNode::isKindOf(kindId);
}

bool GBitmapGlyphCacheNode::isEqualTo(const MPersistent& other) const {
    return GGlyphCacheNode::isEqualTo(other) &&
           static_cast<const GBitmapGlyphCacheNode&>(other).box_ == box_;
}
