/*
 * Owns the two byte buffers of a cached glyph and frees them with delete[]. Buffers arrive from
 * data blocks, from another node through absorb, from copies or from a stored form, and leave only
 * as non-owning views. Each one is a pointer with a length, and the two can disagree when a copy
 * found no memory, so storing goes by storedLength.
 */
#include "fonts/GGlyphCacheNode.h"

#include <cstring>
#include <new>

#include "fonts/StoredBytes.h"
#include "foundation/StoredValue.h"

GGlyphCacheNode::GGlyphCacheNode(GDataBlock* data, GDataBlock* outline)
    : data_(take(data)), outline_(take(outline)) {}

GGlyphCacheNode::~GGlyphCacheNode() {
    delete[] data_.bytes;
    delete[] outline_.bytes;
}

// Only the bytes change hands; the block object itself stays with the caller.
GGlyphCacheNode::Buffer GGlyphCacheNode::take(GDataBlock* block) {
    if (block == nullptr) {
        return {};
    }
    return {block->release(), block->length()};
}

// The view does not own the bytes, so it must not be used after the node is destroyed, restored or
// absorbed by another.
std::unique_ptr<GDataBlock> GGlyphCacheNode::view(const Buffer& buffer) {
    if (buffer.bytes == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<GDataBlock>(new (std::nothrow)
                                           GDataBlock(buffer.bytes, buffer.length, false));
}

// The source is emptied after the move so that its destructor does not free the bytes now held
// here.
void GGlyphCacheNode::moveInto(Buffer& into, Buffer& from) {
    if (into.length == 0 && from.length != 0) {
        delete[] into.bytes;
        into = from;
        from = {};
    }
}

// The other node is deleted even when nothing moved. The test against this keeps a node from
// deleting itself.
void GGlyphCacheNode::absorb(GGlyphCacheNode* other) {
    if (other == nullptr || other == this) {
        return;
    }
    moveInto(data_, other->data_);
    moveInto(outline_, other->outline_);
    delete other;
}

// Nothing is freed before the assignments, so the node must not hold buffers yet, as with the new
// one in copy.
void GGlyphCacheNode::copyBuffersFrom(const GGlyphCacheNode& other) {
    data_ = {GDataBlock::copyOf(other.data_.bytes, other.data_.length), other.data_.length};
    outline_ = {GDataBlock::copyOf(other.outline_.bytes, other.outline_.length),
                other.outline_.length};
}

GGlyphCacheNode* GGlyphCacheNode::newSpecies() const {
    return new (std::nothrow) GGlyphCacheNode;
}

GGlyphCacheNode* GGlyphCacheNode::copy() const {
    auto* node = new (std::nothrow) GGlyphCacheNode;
    if (node != nullptr) {
        static_cast<MPersistent&>(*node) = *this;
        node->copyBuffersFrom(*this);
    }
    return node;
}

// The 12 bytes are the version and two 4-byte lengths. A node with 10 data bytes and no outline
// takes 22 beyond the root part.
std::uint32_t GGlyphCacheNode::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 12 + data_.storedLength() + outline_.storedLength();
}

template <class In> bool GGlyphCacheNode::restoreBuffer(In& in, Buffer& into) {
    std::uint32_t length = 0;
    if (!stored::getU32(in, length)) {
        return false;
    }
    // A zero length has no bytes behind it and leaves the buffer as restoreNode emptied it.
    if (length == 0) {
        return true;
    }
    std::uint8_t* bytes = stored::getBytes(in, length);
    if (bytes == nullptr) {
        return false;
    }
    into = {bytes, length};
    return true;
}

template <class Out> void GGlyphCacheNode::saveBuffer(Out& out, const Buffer& buffer) {
    stored::putU32(out, buffer.storedLength());
    stored::putBytes(out, buffer.bytes, buffer.storedLength());
}

template <class In> bool GGlyphCacheNode::restoreNode(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    delete[] data_.bytes;
    delete[] outline_.bytes;
    // Emptied before reading, so a failed read leaves no freed pointers for the destructor.
    data_ = outline_ = {};
    return restoreBuffer(in, data_) && restoreBuffer(in, outline_);
}

template <class Out> void GGlyphCacheNode::saveNode(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    saveBuffer(out, data_);
    saveBuffer(out, outline_);
}

bool GGlyphCacheNode::restoreGuts(KitBinaryFile& file) {
    return restoreNode(file);
}
bool GGlyphCacheNode::restoreGuts(KitVIStream& stream) {
    return restoreNode(stream);
}
void GGlyphCacheNode::saveGuts(KitBinaryFile& file) const {
    saveNode(file);
}
void GGlyphCacheNode::saveGuts(KitVOStream& stream) const {
    saveNode(stream);
}

bool GGlyphCacheNode::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GGlyphCacheNode::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& node = static_cast<const GGlyphCacheNode&>(other);
    if (data_.length != node.data_.length) {
        return false;
    }
    // Equal pointers here include two missing buffers; the null tests below keep memcmp from a
    // null pointer.
    if (data_.bytes == node.data_.bytes) {
        return true;
    }
    return data_.bytes != nullptr && node.data_.bytes != nullptr &&
           std::memcmp(data_.bytes, node.data_.bytes, data_.length) == 0;
}
