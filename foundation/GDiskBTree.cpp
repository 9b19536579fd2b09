/*
 * Keeps a B-tree in a record file by decoding stored nodes into memory, changing copies and
 * writing them back whole. Lookups walk the buffered nodes directly, while insertion and removal
 * recurse from root_ on private copies and report splits and underfull nodes upwards through
 * reference parameters. The level above then takes in the handed-up key or repairs its child, and
 * a change that reaches the top replaces root_ and rewrites the header. Buffers are written
 * through, so after a successful write the file and the buffer agree. Operations need the
 * constructor to have set ready_, and a failure recorded in the shared manager stops all later
 * ones.
 */
#include "foundation/GDiskBTree.h"

#include "platform/kit/KitLittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNone = GFileSpaceManager::kNoOffset;
// Payload offsets of chunks start behind the header, the first free-list block and a prefix.
constexpr int32_t kFirstPayload = GFileSpaceManager::kEmptyFileSize + 4;
// Also keeps the size within 32 bits, so the narrowing to nodeSize_ loses nothing.
constexpr uint64_t kMaxNodeSize = 1u << 20;

int16_t sign(int difference) {
    return static_cast<int16_t>((difference > 0) - (difference < 0));
}

} // namespace

// Equal bytes that are both NUL end the comparison, so whatever follows the NUL has no effect.
// "ab" against "abc" differs at index 2, 0 against 'c', and gives -1.
int16_t GDiskBTree::compareStringKeys(const uint8_t* first, const uint8_t* second,
                                      uint16_t keyLength) {
    for (uint16_t i = 0; i < keyLength; ++i) {
        if (first[i] != second[i]) {
            return sign(int(first[i]) - int(second[i]));
        }
        if (second[i] == 0) {
            break;
        }
    }
    return 0;
}

int16_t GDiskBTree::compareBinaryKeys(const uint8_t* first, const uint8_t* second,
                                      uint16_t keyLength) {
    // memcmp may answer with any magnitude; reducing it to its sign first keeps the narrowing to
    // 16 bits from changing the result.
    return sign(std::memcmp(first, second, keyLength));
}

// The minimum fill is capped at the half order because a split leaves exactly halfOrder_ keys on
// both sides; a larger minimum would make fresh halves underfull and let a merge exceed 2 *
// halfOrder_ keys.
GDiskBTree::GDiskBTree(GFileSpaceManager& manager, uint16_t nodeBuffers, uint16_t keyLength,
                       bool binaryKeys, int32_t headerOffset, uint16_t halfOrder, uint16_t minFill)
    : manager_(manager), keyLength_(keyLength), halfOrder_(halfOrder),
      minFill_(std::min(minFill, halfOrder)), binaryKeys_(binaryKeys),
      existingFile_(manager.existed()),
      comparison_(binaryKeys ? &GDiskBTree::compareBinaryKeys : &GDiskBTree::compareStringKeys),
      flags_(binaryKeys ? 1 : 0) {
    // Returning early leaves ready_ false, which makes usable() refuse every later operation.
    if (!manager_.hasFile() || manager_.hasError()) {
        return;
    }
    // A node's count is 16 bits wide, and a node must stay a reasonable chunk.
    const uint64_t nodeSize = 2ull * halfOrder_ * keyLength_ + 16ull * halfOrder_ + 6;
    // The half order limit keeps even the overfull node before a split countable in 16 bits: 2 *
    // 32767 + 1 = 65535. The size is computed in 64 bits so that large parameters cannot wrap past
    // this test.
    if (keyLength_ == 0 || halfOrder_ == 0 || halfOrder_ > 0x7FFF || nodeSize > kMaxNodeSize) {
        fail("[BTREE] Bad index parameters");
        return;
    }
    nodeSize_ = uint32_t(nodeSize);
    // The buffers together hold at most 65535 stored bytes, but there is at least one, since
    // freeSlot needs an entry to hand out. With 20-byte keys and half order 10 a node takes 400 +
    // 160 + 6 = 566 bytes, so at most 115 buffers are made.
    const size_t buffers = std::max<size_t>(1, std::min<size_t>(nodeBuffers, 65535 / nodeSize_));
    cache_.resize(buffers);

    headerOffset_ = headerOffset != kNone ? headerOffset : manager_.startOffset();
    ready_ = headerOffset_ == kNone ? createHeader() : readHeader();
}

GDiskBTree::~GDiskBTree() {
    // An insertion or removal changes keyCount_ in memory after any header write of its own, so
    // for a new file this last write stores the final count.
    if (ready_ && !existingFile_ && !manager_.hasError()) {
        writeHeader();
    }
}

// Nodes are searched by bisection, so a new comparison must agree with the order in which the keys
// already present were placed. The old one is returned so that a caller can put it back.
GDiskBTree::Comparison GDiskBTree::setComparison(Comparison comparison) {
    Comparison previous = comparison_;
    comparison_ = comparison;
    return previous;
}

// A string is read no further than its NUL, so the caller's buffer may be shorter than keyLength_;
// a binary key must supply all its bytes. With length 4, "ab" becomes 'a', 'b', 0, 0 and "abcdef"
// becomes "abcd".
std::vector<uint8_t> GDiskBTree::storedKey(const void* key) const {
    std::vector<uint8_t> stored(keyLength_, 0);
    const auto* bytes = static_cast<const uint8_t*>(key);
    if (binaryKeys_) {
        std::memcpy(stored.data(), bytes, keyLength_);
    } else {
        for (size_t i = 0; i < keyLength_ && bytes[i] != 0; ++i) {
            stored[i] = bytes[i];
        }
    }
    return stored;
}

bool GDiskBTree::usable() const {
    return ready_ && !manager_.hasError();
}

// The error stays with the manager, so it also ends other users' trust in the same file. The
// constant false lets callers fail and return in one statement.
bool GDiskBTree::fail(const char* message) {
    manager_.fail(message);
    return false;
}

// ---- header ----

bool GDiskBTree::createHeader() {
    // An empty tree has no node at all: root_ stays -1 until the first insertion makes a leaf.
    headerOffset_ = manager_.allocate(kHeaderSize);
    if (headerOffset_ == kNone) {
        return false;
    }
    root_ = kNone;
    keyCount_ = 0;
    return writeHeader();
}

bool GDiskBTree::readHeader() {
    KitBinaryFile& file = manager_.file();
    if (!manager_.seekOwn(headerOffset_)) {
        return false;
    }
    int32_t reserved = 0, version = 0;
    uint16_t keyLength = 0, halfOrder = 0, minFill = 0;
    // The fields must be read in the order writeHeader writes them. Single reads are not tested;
    // checkOwnRead judges them together before a value is used.
    file.readI32(root_);
    file.readI32(reserved);
    file.readI32(version);
    file.readI32(keyCount_);
    file.readU16(keyLength);
    file.readU16(halfOrder);
    file.readU16(minFill);
    file.readI32(reserved);
    // These bytes are kept as found so that writeHeader puts them back unchanged.
    file.readBytes(unusedHeaderBytes_, sizeof unusedHeaderBytes_);
    file.readI32(flags_);
    if (!manager_.checkOwnRead()) {
        return false;
    }
    // The stored minimum fill is the capped one, so it is compared with minFill_ after the
    // constructor's capping. Key length and half order fix the node layout, and a mismatch would
    // make every node decode wrongly.
    if (version != kVersion || keyLength != keyLength_ || halfOrder != halfOrder_ ||
        minFill != minFill_) {
        return fail("[BTREE] Index header does not match the index parameters");
    }
    if (root_ != kNone && !isNodeOffset(root_)) {
        return fail("[BTREE] Bad index node offset");
    }
    return true;
}

bool GDiskBTree::writeHeader() {
    KitBinaryFile& file = manager_.file();
    if (!manager_.seekOwn(headerOffset_)) {
        return false;
    }
    file.writeI32(root_);
    file.writeI32(-1);
    file.writeI32(kVersion);
    file.writeI32(keyCount_);
    file.writeU16(keyLength_);
    file.writeU16(halfOrder_);
    file.writeU16(minFill_);
    file.writeI32(-1);
    file.writeBytes(unusedHeaderBytes_, sizeof unusedHeaderBytes_);
    file.writeI32(flags_);
    return manager_.checkOwnWrite();
}

// The greatest height that a tree with this minimum fill can reach in a file of this size;
// a deeper descent can only be a cycle of child pointers.
int GDiskBTree::maxHeight() const {
    // A node occupies its own bytes plus a 4-byte prefix, so this quotient bounds how many nodes
    // the file can hold.
    const int64_t nodes =
        std::max<int64_t>(0, manager_.endOfData() - kFirstPayload) / (int64_t(nodeSize_) + 4);
    // At least 2, so the level width keeps growing and the loop below ends.
    const int64_t fanout = int64_t(std::max<uint16_t>(minFill_, 1)) + 1;
    int height = 1;
    int64_t needed = 1; // nodes of the thinnest tree of `height + 1` levels
    // The thinnest root has two children, and each further level multiplies by the fanout. With
    // room for 20 nodes and a minimum fill of 4, the levels add up to 1, 3, 13 and 63 nodes; 63 do
    // not fit, so the height is 3.
    for (int64_t width = 2; needed + width <= nodes; width *= fanout) {
        needed += width;
        ++height;
    }
    return height;
}

// Reads a node met `depth` levels below the root; a level deeper than any tree of this file
// can have means that the child pointers form a cycle.
bool GDiskBTree::readNodeAtDepth(int32_t offset, int depth, Node& node) {
    // The root has depth 0, so the deepest permitted node has depth maxHeight() - 1. This also
    // bounds the recursion of the callers.
    if (depth >= maxHeight()) {
        return fail("[BTREE] Index nodes form a cycle");
    }
    return readNode(offset, node);
}

// ---- nodes and their cache ----

bool GDiskBTree::isNodeOffset(int32_t offset) const {
    // The whole node must lie inside the data, not just its first byte; the sum is made in 64 bits
    // because an offset near the top of the 32-bit range would overflow.
    return offset >= kFirstPayload && int64_t(offset) + nodeSize_ <= manager_.endOfData();
}

GDiskBTree::CacheEntry* GDiskBTree::cached(int32_t offset) {
    for (CacheEntry& entry : cache_) {
        if (entry.offset == offset) {
            // A lookup counts as a use, so finding an entry also protects it from early
            // replacement.
            entry.lastUse = ++useClock_;
            return &entry;
        }
    }
    return nullptr;
}

// The buffer for the node at the offset: its own, a free one or the least recently used one.
GDiskBTree::CacheEntry& GDiskBTree::freeSlot(int32_t offset) {
    CacheEntry* slot = cached(offset);
    if (!slot) {
        slot = &cache_.front();
        for (CacheEntry& entry : cache_) {
            // An unused buffer wins over replacing a node, whatever its time stamp.
            if (entry.offset == kNone) {
                slot = &entry;
                break;
            }
            if (entry.lastUse < slot->lastUse) {
                slot = &entry;
            }
        }
        // The entry claims the new offset while its node is still the old one, so the caller must
        // fill it before anything else looks in the cache.
        slot->offset = offset;
        slot->lastUse = ++useClock_;
    }
    return *slot;
}

// Keeps a copy of the node in its buffer.
void GDiskBTree::keep(int32_t offset, const Node& node) {
    CacheEntry& slot = freeSlot(offset);
    // The node may be the buffer's own, in which case there is nothing to copy.
    if (&slot.node != &node) {
        slot.node = node;
    }
}

void GDiskBTree::dropCached(int32_t offset) {
    if (CacheEntry* entry = cached(offset)) {
        entry->offset = kNone;
    }
}

// Gives the caller a copy that it may change and that survives later reads, which can reuse the
// buffer. The recursive operations depend on this.
bool GDiskBTree::readNode(int32_t offset, Node& node) {
    const Node* kept = loadNode(offset);
    if (kept) {
        node = *kept;
    }
    return kept != nullptr;
}

// The node in its buffer, read from the file when it is in none; valid until the next node
// is read or kept. Null on failure.
const GDiskBTree::Node* GDiskBTree::loadNode(int32_t offset) {
    if (!isNodeOffset(offset)) {
        fail("[BTREE] Bad index node offset");
        return nullptr;
    }
    if (const CacheEntry* entry = cached(offset)) {
        return &entry->node;
    }
    // Read whole, then taken apart: one transfer instead of one per field.
    const size_t slots = 2 * size_t(halfOrder_);
    // bytes_ is shared with writeNode, so its contents must be decoded before another node is read
    // or written.
    bytes_.resize(nodeSize_);
    if (!manager_.seekOwn(offset)) {
        return nullptr;
    }
    manager_.file().readBytes(bytes_.data(), bytes_.size());
    if (!manager_.checkOwnRead()) {
        return nullptr;
    }
    // The count is checked before it sizes anything; a larger one would run past the arrays of the
    // stored node.
    const uint16_t count = kitDecodeU16(bytes_.data());
    if (count > slots) {
        fail("[BTREE] Bad index node key count");
        return nullptr;
    }
    // The three arrays have fixed places whatever the count. For half order 2 and 4-byte keys the
    // children start at 2, the values at 22 and the keys at 38, ending at 54, the node size.
    const uint8_t* children = bytes_.data() + 2;
    const uint8_t* values = children + 4 * (slots + 1);
    const uint8_t* keys = values + 4 * slots;
    // All children are checked before a buffer is taken, so a bad node neither enters the cache
    // nor pushes out a good one.
    for (size_t i = 0; i <= count; ++i) {
        const int32_t child = int32_t(kitDecodeU32(children + 4 * i));
        if (child != kNone && !isNodeOffset(child)) {
            fail("[BTREE] Bad index node child offset");
            return nullptr;
        }
    }
    CacheEntry& slot = freeSlot(offset);
    Node& node = slot.node;
    // Just the used slots are kept. Even a node without keys has one child entry, which isLeaf
    // relies on.
    node.children.resize(count + 1);
    for (size_t i = 0; i <= count; ++i) {
        node.children[i] = int32_t(kitDecodeU32(children + 4 * i));
    }
    node.values.resize(count);
    for (size_t i = 0; i < count; ++i) {
        node.values[i] = int32_t(kitDecodeU32(values + 4 * i));
    }
    node.keys.assign(keys, keys + size_t(count) * keyLength_);
    return &node;
}

// Unused slots are written as they are in a new node: children -1, values and keys 0. The node
// is laid out whole and written in one transfer.
bool GDiskBTree::writeNode(int32_t offset, const Node& node) {
    const size_t slots = 2 * size_t(halfOrder_);
    bytes_.assign(nodeSize_, 0);
    uint8_t* out = bytes_.data();
    kitEncodeU16(out, node.count());
    uint8_t* children = out + 2;
    uint8_t* values = children + 4 * (slots + 1);
    for (size_t i = 0; i <= slots; ++i) {
        kitEncodeU32(children + 4 * i,
                     uint32_t(i < node.children.size() ? node.children[i] : kNone));
    }
    for (size_t i = 0; i < std::min(node.values.size(), slots); ++i) {
        kitEncodeU32(values + 4 * i, uint32_t(node.values[i]));
    }
    std::copy_n(node.keys.begin(), std::min(node.keys.size(), slots * keyLength_),
                values + 4 * slots);
    if (!manager_.seekOwn(offset)) {
        return false;
    }
    manager_.file().writeBytes(bytes_.data(), bytes_.size());
    // After a failed write the file's contents are uncertain, so the buffered copy is given up
    // too.
    if (!manager_.checkOwnWrite()) {
        dropCached(offset);
        return false;
    }
    keep(offset, node);
    return true;
}

// The node is written as soon as its chunk exists, so a returned offset can be linked from a
// parent at once.
int32_t GDiskBTree::allocateNode(const Node& node) {
    const int32_t offset = manager_.allocate(nodeSize_);
    if (offset == kNone || !writeNode(offset, node)) {
        return kNone;
    }
    return offset;
}

bool GDiskBTree::freeNode(int32_t offset) {
    // Dropped before the chunk is given back, since the manager may hand out the same offset again
    // and an old buffer must not answer for it.
    dropCached(offset);
    return manager_.deallocate(offset);
}

// ---- keys inside nodes ----

int GDiskBTree::compare(const uint8_t* first, const uint8_t* second) const {
    return comparison_(first, second, keyLength_);
}

const uint8_t* GDiskBTree::keyAt(const Node& node, size_t index) const {
    return node.keys.data() + index * keyLength_;
}

// The first index whose key is not less than `key`.
uint16_t GDiskBTree::position(const Node& node, const uint8_t* key) const {
    const uint16_t count = node.count();
    // Testing both ends first settles keys outside the node's range and a single-key node, and
    // sets up the bisection.
    if (count == 0 || compare(keyAt(node, 0), key) >= 0) {
        return 0;
    }
    if (compare(keyAt(node, count - 1), key) < 0) {
        return count;
    }
    uint16_t below = 0, notBelow = count - 1;
    // The key at below is less than the wanted one and the key at notBelow is not. For 10 20 30 40
    // and a wanted 25, the pair goes from 0, 3 to 1, 3 to 1, 2, and 2 is returned; child 2 is also
    // the subtree between 20 and 30.
    while (notBelow - below > 1) {
        const uint16_t middle = (below + notBelow) / 2;
        if (compare(keyAt(node, middle), key) < 0) {
            below = middle;
        } else {
            notBelow = middle;
        }
    }
    return notBelow;
}

// Puts a key at `index`; `right` becomes the child after it.
void GDiskBTree::insertAt(Node& node, size_t index, const uint8_t* key, int32_t value,
                          int32_t right) const {
    // The key must not point into this node's own keys, because the insertion may move them. The
    // child already at index stays as the left neighbour of the new key.
    node.keys.insert(node.keys.begin() + index * keyLength_, key, key + keyLength_);
    node.values.insert(node.values.begin() + index, value);
    node.children.insert(node.children.begin() + index + 1, right);
}

// Takes out the key at `index` with the child after it (rightChild) or before it.
void GDiskBTree::eraseAt(Node& node, size_t index, bool rightChild) const {
    // A merge drops the right child, whose contents have moved left; lending a first key drops the
    // left child, which goes along with that key.
    auto first = node.keys.begin() + index * keyLength_;
    node.keys.erase(first, first + keyLength_);
    node.values.erase(node.values.begin() + index);
    node.children.erase(node.children.begin() + index + (rightChild ? 1 : 0));
}

bool GDiskBTree::underflows(const Node& node, bool isRoot) const {
    // The root may hold as little as one key; with none left it has a single child and is no
    // longer needed.
    return isRoot ? node.count() == 0 : node.count() < minFill_;
}

// ---- search ----

// Walks down to the node holding the key; false when it is absent or a node cannot be read.
// The node is left in its buffer: `found` is valid until the next node is read or kept.
bool GDiskBTree::locate(const std::vector<uint8_t>& key, int32_t& offset, const Node*& found,
                        uint16_t& at) {
    offset = root_;
    for (int depth = 0; offset != kNone; ++depth) {
        // The depth is tested here because the walk uses loadNode, which avoids copying a node at
        // every level.
        if (depth >= maxHeight()) {
            return fail("[BTREE] Index nodes form a cycle");
        }
        const Node* node = loadNode(offset);
        if (!node) {
            return false;
        }
        at = position(*node, key.data());
        if (at < node->count() && compare(key.data(), keyAt(*node, at)) == 0) {
            found = node;
            return true;
        }
        // In a leaf this child is -1, which ends the loop with the key absent.
        offset = node->children[at];
    }
    return false;
}

bool GDiskBTree::find(const void* key, uint8_t* storedKeyOut, int32_t* value) {
    if (!usable()) {
        return false;
    }
    const std::vector<uint8_t> wanted = storedKey(key);
    const Node* node = nullptr;
    int32_t offset = kNone;
    uint16_t at = 0;
    if (!locate(wanted, offset, node, at)) {
        return false;
    }
    const int32_t found = node->values[at];
    // A value is taken as an offset in this file, so one in the file header or beyond the data
    // fails the tree and not just this lookup.
    if (found < GFileSpaceManager::kHeaderSize || found >= manager_.endOfData()) {
        return fail("[BTREE] Bad index value");
    }
    if (storedKeyOut) {
        std::memcpy(storedKeyOut, keyAt(*node, at), keyLength_);
    }
    if (value) {
        *value = found;
    }
    return true;
}

// ---- insertion ----

bool GDiskBTree::replaceValue(const void* key, int32_t value, int32_t* oldValue) {
    if (!usable()) {
        return false;
    }
    const Node* found = nullptr;
    int32_t offset = kNone;
    uint16_t at = 0;
    if (!locate(storedKey(key), offset, found, at)) {
        return false;
    }
    // The change is made on a copy, so the buffer keeps the old value until the write has
    // succeeded.
    Node node = *found;
    if (oldValue) {
        *oldValue = node.values[at];
    }
    node.values[at] = value;
    return writeNode(offset, node);
}

bool GDiskBTree::insert(const void* key, int32_t value) {
    if (!usable()) {
        return false;
    }
    const std::vector<uint8_t> stored = storedKey(key);
    bool present = false, handedUp = false;
    Item up;
    // A key already present leaves the tree unchanged and answers false without marking a failure.
    if (!insertBelow(root_, stored.data(), value, 0, present, up, handedUp) || present) {
        return false;
    }
    if (handedUp) {
        // This serves both the split of the old root and the first key of an empty tree. In the
        // latter case root_ and up.right are both -1, so the new node is a leaf. This is the one
        // place where the tree grows in height.
        Node root;
        root.keys = up.key;
        root.values = {up.value};
        root.children = {root_, up.right};
        const int32_t offset = allocateNode(root);
        if (offset == kNone) {
            return false;
        }
        root_ = offset;
        if (!writeHeader()) {
            return false;
        }
    }
    ++keyCount_;
    return true;
}

bool GDiskBTree::insertBelow(int32_t offset, const uint8_t* key, int32_t value, int depth,
                             bool& present, Item& up, bool& handedUp) {
    // Below a leaf the new key is handed up as if a child had split, so leaves and inner nodes
    // take it in through the same code.
    if (offset == kNone) {
        up.key.assign(key, key + keyLength_);
        up.value = value;
        up.right = kNone;
        handedUp = true;
        return true;
    }
    Node node;
    if (!readNodeAtDepth(offset, depth, node)) {
        return false;
    }
    const uint16_t at = position(node, key);
    if (at < node.count() && compare(key, keyAt(node, at)) == 0) {
        present = true;
        return true;
    }
    // When the key was present or a lower node had room, handedUp is false and the nodes from here
    // up need no change.
    if (!insertBelow(node.children[at], key, value, depth + 1, present, up, handedUp) ||
        !handedUp) {
        return !manager_.hasError();
    }

    // The node may now hold one key more than its stored form allows; it exists so in memory alone
    // until the split below.
    insertAt(node, at, up.key.data(), up.value, up.right);
    if (node.count() <= 2 * halfOrder_) {
        handedUp = false;
        return writeNode(offset, node);
    }
    // Split: h keys stay, the key at h goes up, the last h move to a new node.
    const size_t h = halfOrder_;
    // With half order 2, the keys 10 20 30 40 50 become 10 20 here, 30 handed up and 40 50 in the
    // new node, and the six children divide into three and three. The right part and the middle
    // key are copied out before the resizes cut them off.
    Node right;
    right.keys.assign(node.keys.begin() + (h + 1) * keyLength_, node.keys.end());
    right.values.assign(node.values.begin() + h + 1, node.values.end());
    right.children.assign(node.children.begin() + h + 1, node.children.end());
    up.key.assign(node.keys.begin() + h * keyLength_, node.keys.begin() + (h + 1) * keyLength_);
    up.value = node.values[h];
    node.keys.resize(h * keyLength_);
    node.values.resize(h);
    node.children.resize(h + 1);
    // The new node is stored before the old one is shortened, so the moved keys are in the file by
    // then. handedUp stays true, which makes the level above link the new node.
    up.right = allocateNode(right);
    return up.right != kNone && writeNode(offset, node);
}

// ---- removal ----

bool GDiskBTree::remove(const void* key, uint8_t* storedKeyOut, int32_t* value) {
    if (!usable()) {
        return false;
    }
    const std::vector<uint8_t> stored = storedKey(key);
    bool present = false, underflow = false;
    std::vector<uint8_t> removedKey;
    int32_t removedValue = 0;
    if (!removeBelow(root_, stored.data(), true, 0, present, removedKey, removedValue, underflow) ||
        !present) {
        return false;
    }
    // The root has lost its last key. Its single remaining child becomes the root, one level
    // lower, or -1 when the root was a leaf and the tree is now empty.
    if (underflow) {
        Node root;
        if (!readNode(root_, root)) {
            return false;
        }
        const int32_t oldRoot = root_;
        root_ = root.children.front();
        if (!freeNode(oldRoot) || !writeHeader()) {
            return false;
        }
    }
    --keyCount_;
    if (storedKeyOut) {
        std::memcpy(storedKeyOut, removedKey.data(), keyLength_);
    }
    if (value) {
        *value = removedValue;
    }
    return true;
}

bool GDiskBTree::removeBelow(int32_t offset, const uint8_t* key, bool isRoot, int depth,
                             bool& present, std::vector<uint8_t>& removedKey, int32_t& removedValue,
                             bool& underflow) {
    underflow = false;
    // Reaching -1 means the key is absent; that is no error, and present stays false.
    if (offset == kNone) {
        return true;
    }
    Node node;
    if (!readNodeAtDepth(offset, depth, node)) {
        return false;
    }
    uint16_t at = position(node, key);
    const bool match = at < node.count() && compare(key, keyAt(node, at)) == 0;
    if (match && node.isLeaf()) {
        present = true;
        removedKey.assign(keyAt(node, at), keyAt(node, at) + keyLength_);
        removedValue = node.values[at];
        eraseAt(node, at, true);
        underflow = underflows(node, isRoot);
        return writeNode(offset, node);
    }
    if (match) {
        // Trade places with the leftmost key of the right subtree, then remove it from there.
        ++at;
        // The wanted key becomes the smallest of the right subtree, so the recursion takes child 0
        // at each level and meets it in the leaf. For 20 with a right leaf 25 30, the node becomes
        // 25 and the leaf 20 30, from which 20 is then removed along with its own value.
        int32_t leafOffset = node.children[at];
        Node leaf;
        for (int leafDepth = depth + 1;; ++leafDepth) {
            if (!readNodeAtDepth(leafOffset, leafDepth, leaf)) {
                return false;
            }
            if (leaf.isLeaf()) {
                break;
            }
            leafOffset = leaf.children.front();
        }
        if (leaf.count() == 0) {
            return fail("[BTREE] Bad index node key count");
        }
        std::swap_ranges(node.keys.begin() + (at - 1) * keyLength_,
                         node.keys.begin() + at * keyLength_, leaf.keys.begin());
        std::swap(node.values[at - 1], leaf.values.front());
        // Both nodes must be stored before the recursion, which reads the leaf afresh.
        if (!writeNode(offset, node) || !writeNode(leafOffset, leaf)) {
            return false;
        }
    }
    bool childUnderflow = false;
    if (!removeBelow(node.children[at], key, false, depth + 1, present, removedKey, removedValue,
                     childUnderflow)) {
        return false;
    }
    if (!childUnderflow) {
        return true;
    }
    // The recursion wrote only nodes below this one, so the local copy is still current and can
    // serve as the parent.
    return repair(offset, node, at, isRoot, underflow);
}

// Child `index` of `parent` holds too few keys: borrow from a sibling or merge with one.
bool GDiskBTree::repair(int32_t parentOffset, Node& parent, size_t index, bool isRoot,
                        bool& underflow) {
    underflow = false;
    const size_t count = parent.count();
    Node child, left, right;
    if (!readNode(parent.children[index], child)) {
        return false;
    }
    // Turns one key through the parent: with child 10, separator 30 and right 40 50 60, the child
    // becomes 10 30, the separator 40 and right 50 60. The first subtree of right moves along as
    // the child's last. The separator is copied down before it is overwritten, and right must have
    // been read before the call.
    const auto borrowRight = [&] {
        const uint8_t* separator = keyAt(parent, index);
        insertAt(child, child.count(), separator, parent.values[index], right.children.front());
        std::copy_n(right.keys.begin(), keyLength_, parent.keys.begin() + index * keyLength_);
        parent.values[index] = right.values.front();
        eraseAt(right, 0, false);
        return writeNode(parent.children[index], child) &&
               writeNode(parent.children[index + 1], right) && writeNode(parentOffset, parent);
    };
    // The mirror image: with left 10 20 30, separator 40 and child 50, left becomes 10 20, the
    // separator 30 and the child 40 50. The last subtree of left becomes the child's first.
    const auto borrowLeft = [&] {
        const size_t last = left.count() - 1;
        const size_t separator = index - 1;
        child.keys.insert(child.keys.begin(), keyAt(parent, separator),
                          keyAt(parent, separator) + keyLength_);
        child.values.insert(child.values.begin(), parent.values[separator]);
        child.children.insert(child.children.begin(), left.children.back());
        std::copy_n(keyAt(left, last), keyLength_, parent.keys.begin() + separator * keyLength_);
        parent.values[separator] = left.values[last];
        eraseAt(left, last, true);
        return writeNode(parent.children[index - 1], left) &&
               writeNode(parent.children[index], child) && writeNode(parentOffset, parent);
    };

    if (index == 0) {
        // A parent without keys has no second child to borrow from or merge with.
        if (count == 0) {
            return fail("[BTREE] Bad index node key count");
        }
        if (!readNode(parent.children[1], right)) {
            return false;
        }
        return right.count() <= minFill_ ? merge(parentOffset, parent, 0, child, isRoot, underflow)
                                         : borrowRight();
    }
    if (!readNode(parent.children[index - 1], left)) {
        return false;
    }
    // A lender must hold more than the minimum, so that it is not underfull after giving one key
    // away. Borrowing is preferred to merging because the parent keeps its count and nothing
    // passes further up.
    if (left.count() > minFill_) {
        return borrowLeft();
    }
    // The last child has no right sibling, so it is merged into the left one; merge reads it again
    // from its stored form.
    if (index == count) {
        return merge(parentOffset, parent, index - 1, left, isRoot, underflow);
    }
    if (!readNode(parent.children[index + 1], right)) {
        return false;
    }
    if (right.count() > minFill_) {
        return borrowRight();
    }
    return merge(parentOffset, parent, index, child, isRoot, underflow);
}

// Merges child `index`, separator `index` and child `index + 1` into child `index` (`left`).
bool GDiskBTree::merge(int32_t parentOffset, Node& parent, size_t index, Node& left, bool isRoot,
                       bool& underflow) {
    Node right;
    const int32_t rightOffset = parent.children[index + 1];
    if (!readNode(rightOffset, right)) {
        return false;
    }
    // An underfull child, the separator and a sibling at the minimum give at most (m - 1) + 1 + m
    // = 2m keys, where m is minFill_ and no more than the half order. A larger sum comes from
    // inconsistent counts and would not fit.
    if (left.count() + 1 + right.count() > 2 * halfOrder_) {
        return fail("[BTREE] Bad index node key count");
    }
    // The separator brings the first child of right with it, so the children appended below start
    // from the second. Left 10, separator 20 and right 30 40 give four keys and 2 + 1 + 2 = 5
    // children.
    insertAt(left, left.count(), keyAt(parent, index), parent.values[index],
             right.children.front());
    left.keys.insert(left.keys.end(), right.keys.begin(), right.keys.end());
    left.values.insert(left.values.end(), right.values.begin(), right.values.end());
    left.children.insert(left.children.end(), right.children.begin() + 1, right.children.end());
    eraseAt(parent, index, true);
    // The merged node is stored before the right one is given back. It keeps its offset, so the
    // parent's remaining link to it stays valid.
    if (!writeNode(parent.children[index], left) || !freeNode(rightOffset) ||
        !writeNode(parentOffset, parent)) {
        return false;
    }
    // The parent has lost a key and may now be underfull itself, which passes the repair up a
    // level or, at the root, lets remove() drop it.
    underflow = underflows(parent, isRoot);
    return true;
}

// ---- clearing ----

bool GDiskBTree::clear() {
    if (!usable()) {
        return false;
    }
    // The old nodes are given back while root_ still leads to them. The header chunk stays and is
    // rewritten as that of an empty tree.
    if (!freeSubtree(root_, 0)) {
        return false;
    }
    root_ = kNone;
    keyCount_ = 0;
    return writeHeader();
}

bool GDiskBTree::freeSubtree(int32_t offset, int depth) {
    if (offset == kNone) {
        return true;
    }
    Node node;
    if (!readNodeAtDepth(offset, depth, node)) {
        return false;
    }
    if (!node.isLeaf()) {
        // Children go before their parent, and the loop runs over a private copy because deeper
        // reads may reuse the buffers. Chunks that the values refer to are left alone.
        for (int32_t child : node.children) {
            if (!freeSubtree(child, depth + 1)) {
                return false;
            }
        }
    }
    return freeNode(offset);
}
