// Writes a settings tree as the attribute-tree stream and reads it back. Compact mode (0)
// writes versions and ids as 16 bits (the device mode), full mode (1) as 32 bits (named
// settings objects); nothing in the stream says which mode wrote it.
//
// Stream: 20 bytes 0x73, then the root node. Writing is a depth-first dump that stops at the
// first object without a node type; every enclosing composite is still closed. Reading merges
// each composite with its counterpart in a defaults tree built once from the first defaults
// source: members the defaults do not know are dropped, missing ones are filled in as deep
// copies, so a stream of an older or newer shape gives a tree of the current shape.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GStreamManager.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

class GAttributeComposite;
class GAttributeTreeDefaultsSource;
class GAttributeTreeInput;
class GAttributeTreeOutput;
class MPersistent;

class GAttributeTreeCodec {
public:
    static constexpr short kCompactMode = 0;
    static constexpr short kFullMode = 1;

    explicit GAttributeTreeCodec(
        const GAttributeTreeNodeTable& nodes = GAttributeTreeNodeTable::shared());
    ~GAttributeTreeCodec();
    GAttributeTreeCodec(const GAttributeTreeCodec&) = delete;
    GAttributeTreeCodec& operator=(const GAttributeTreeCodec&) = delete;

    // 1 when the tree was written whole (a null tree: the prefix only). 0 for a mode other
    // than 0 or 1 (nothing written), a root that is not a composite or list (the prefix
    // only), a member without a node type (the stream ends well-formed before it), or a
    // failed output stream. The tree stays the caller's.
    // The manager owns the stream (a binary one) and tells and moves its offset.
    std::uint16_t write(const MPersistent* tree, KitVOStream& out,
                        GStreamManager<KitVOStream>& manager, short mode);
    // The tree read, owned by the caller, or null. The first read builds the defaults.
    MPersistent* read(KitVIStream& in, GStreamManager<KitVIStream>& manager,
                      GAttributeTreeDefaultsSource& source, short mode);

    // 1 in compact mode: the mode of the last write or read.
    std::uint16_t compact() const { return compact_; }
    // Null until the first read.
    const GAttributeComposite* defaults() const { return defaults_.get(); }

private:
    bool writeNode(GAttributeTreeOutput& out, const MPersistent& object) const;
    bool writeComposite(GAttributeTreeOutput& out, const MPersistent& node,
                        std::uint8_t type) const;
    MPersistent* readComposite(GAttributeTreeInput& in, const MPersistent* defaults,
                               std::uint8_t type, int depth) const;
    MPersistent* readList(GAttributeTreeInput& in,
                          const GAttributeTreeNodeTable::NodeType& list) const;
    void buildDefaults(GAttributeTreeDefaultsSource& source);

    const GAttributeTreeNodeTable& nodes_;
    std::uint16_t compact_ = 1;
    std::unique_ptr<GAttributeComposite> defaults_;
};
