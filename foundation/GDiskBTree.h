// A B-tree of fixed-length keys kept in a record file. Keys map to 32-bit values (the users
// store chunk offsets of the same file); the header and every node are chunks of the file.
//
// Stored header (34 bytes): root, -1, version 512, key count, u16 key length, u16 half order,
// u16 minimum fill, -1, 4 unused bytes, flags (bit 0: binary keys).
// Stored node (2hk + 16h + 6 bytes): u16 count, (2h + 1) children at 2, 2h values at 8h + 6,
// 2h keys of k bytes at 16h + 6; a node whose first child is -1 is a leaf.
//
// Every inconsistency met in the file fails the operation and marks the file's space manager
// failed (its hasError then answers true); nothing is read outside the file.
#pragma once

#include "foundation/GFileSpaceManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GDiskBTree {
public:
    // Compares two stored keys of `keyLength` bytes: negative, zero or positive.
    using Comparison = int16_t (*)(const uint8_t* first, const uint8_t* second, uint16_t keyLength);

    static constexpr int32_t kVersion = 512;
    static constexpr int32_t kHeaderSize = 34;

    // Default for string keys: unsigned bytes over the second key's length including its NUL, at
    // most keyLength bytes. Answers -1, 0 or 1.
    static int16_t compareStringKeys(const uint8_t* first, const uint8_t* second,
                                     uint16_t keyLength);
    // Default for binary keys: unsigned bytes over all keyLength bytes. Answers -1, 0 or 1.
    static int16_t compareBinaryKeys(const uint8_t* first, const uint8_t* second,
                                     uint16_t keyLength);

    // Opens the tree whose header is at `headerOffset`, or at the file's startOffset when that is
    // -1; when the file has no startOffset either, a new tree is made whose header becomes the
    // file's first chunk. The manager is borrowed and must outlive the tree.
    GDiskBTree(GFileSpaceManager& manager, uint16_t nodeBuffers, uint16_t keyLength,
               bool binaryKeys, int32_t headerOffset, uint16_t halfOrder, uint16_t minFill);
    // Writes the header once more unless the file existed when it was opened; frees no node.
    ~GDiskBTree();

    GDiskBTree(const GDiskBTree&) = delete;
    GDiskBTree& operator=(const GDiskBTree&) = delete;

    // True once the tree or its file has failed; every operation then answers false.
    bool failed() const { return manager_.hasError(); }

    Comparison setComparison(Comparison comparison);

    // A key is a NUL-terminated string for a string-key tree and keyLength raw bytes for a
    // binary-key tree. `storedKey`, when given, receives the keyLength stored bytes.
    bool insert(const void* key, int32_t value);
    bool find(const void* key, uint8_t* storedKey, int32_t* value);
    bool remove(const void* key, uint8_t* storedKey, int32_t* value);
    // Gives a present key a new value in place (one node written), handing out the old one;
    // false when the key is absent. The tree's shape does not change.
    bool replaceValue(const void* key, int32_t value, int32_t* oldValue);
    // Gives back every node and leaves an empty tree; writes the header.
    bool clear();

    // The stored form of a key: a string's characters, a NUL and zero fill (cut to keyLength
    // bytes with no NUL when longer); a binary key's keyLength bytes.
    std::vector<uint8_t> storedKey(const void* key) const;

    int32_t headerOffset() const { return headerOffset_; }
    int32_t root() const { return root_; }
    int32_t keyCount() const { return keyCount_; }
    uint32_t nodeSize() const { return nodeSize_; }
    size_t nodeBufferCount() const { return cache_.size(); }

private:
    struct Node {
        std::vector<uint8_t> keys;     // count * keyLength bytes
        std::vector<int32_t> values;   // count
        std::vector<int32_t> children; // count + 1
        uint16_t count() const { return static_cast<uint16_t>(values.size()); }
        bool isLeaf() const { return children.front() == GFileSpaceManager::kNoOffset; }
    };
    struct Item { // a key handed up to the parent by a split
        std::vector<uint8_t> key;
        int32_t value = 0;
        int32_t right = GFileSpaceManager::kNoOffset;
    };
    struct CacheEntry {
        int32_t offset = GFileSpaceManager::kNoOffset;
        uint64_t lastUse = 0;
        Node node;
    };

    bool usable() const;
    bool fail(const char* message);
    bool createHeader();
    bool readHeader();
    bool writeHeader();
    int maxHeight() const;

    bool readNodeAtDepth(int32_t offset, int depth, Node& node);
    bool readNode(int32_t offset, Node& node);
    const Node* loadNode(int32_t offset);
    bool writeNode(int32_t offset, const Node& node);
    int32_t allocateNode(const Node& node);
    bool freeNode(int32_t offset);
    bool isNodeOffset(int32_t offset) const;
    CacheEntry* cached(int32_t offset);
    CacheEntry& freeSlot(int32_t offset);
    void keep(int32_t offset, const Node& node);
    void dropCached(int32_t offset);

    bool locate(const std::vector<uint8_t>& key, int32_t& offset, const Node*& found, uint16_t& at);
    int compare(const uint8_t* first, const uint8_t* second) const;
    uint16_t position(const Node& node, const uint8_t* key) const;
    const uint8_t* keyAt(const Node& node, size_t index) const;
    void insertAt(Node& node, size_t index, const uint8_t* key, int32_t value, int32_t right) const;
    void eraseAt(Node& node, size_t index, bool rightChild) const;

    bool insertBelow(int32_t offset, const uint8_t* key, int32_t value, int depth, bool& present,
                     Item& up, bool& handedUp);
    bool removeBelow(int32_t offset, const uint8_t* key, bool isRoot, int depth, bool& present,
                     std::vector<uint8_t>& removedKey, int32_t& removedValue, bool& underflow);
    bool repair(int32_t parentOffset, Node& parent, size_t index, bool isRoot, bool& underflow);
    bool merge(int32_t parentOffset, Node& parent, size_t index, Node& left, bool isRoot,
               bool& underflow);
    bool freeSubtree(int32_t offset, int depth);
    bool underflows(const Node& node, bool isRoot) const;

    GFileSpaceManager& manager_;
    uint16_t keyLength_;
    uint16_t halfOrder_;
    uint16_t minFill_;
    bool binaryKeys_;
    bool existingFile_;
    bool ready_ = false;
    Comparison comparison_;
    uint32_t nodeSize_ = 0;

    int32_t headerOffset_ = GFileSpaceManager::kNoOffset;
    int32_t root_ = GFileSpaceManager::kNoOffset;
    int32_t keyCount_ = 0;
    int32_t flags_ = 0;
    uint8_t unusedHeaderBytes_[4] = {0, 0, 0, 0};

    std::vector<CacheEntry> cache_;
    // A node's stored bytes, read or written in one transfer.
    std::vector<uint8_t> bytes_;
    uint64_t useClock_ = 0;
};
