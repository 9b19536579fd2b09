/*
 * Runs a disk B-tree over in-memory record files and checks both its answers and the bytes it
 * leaves in the file. Trees reach storage through a space manager, so the manager has to outlive
 * the tree, and several tests end the tree's scope first because destruction writes the header of
 * a new file. Stored nodes are then decoded at fixed offsets. Reopening passes the same bytes to a
 * new manager, which is also how damaged images are fed in. The fixed offset 278 is where the
 * index header starts.
 */
#include "foundation/GDiskBTree.h"

#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/RecordFileImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The two shapes in use: record stores (k 16, string keys) and settings files (k 48, binary).
std::unique_ptr<GDiskBTree> recordIndex(GFileSpaceManager& manager) {
    // After the manager come the number of node buffers asked for, the key length and whether keys
    // are binary; the sixth argument is the half order h, so a node holds up to 2h = 20 keys.
    return std::make_unique<GDiskBTree>(manager, 10, 16, false, -1, 10, 10);
}
std::unique_ptr<GDiskBTree> settingsIndex(GFileSpaceManager& manager) {
    return std::make_unique<GDiskBTree>(manager, 10, 48, true, -1, 10, 10);
}

// The zero padding makes string order agree with number order for 0 to 99; without it "k10" would
// sort before "k2".
std::string keyName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "k%02d", i);
    return name;
}

// A stored node of the record index (k 16, h 10): count, children at 2, values at 86, keys at 166.
struct NodeView {
    // The offsets follow from h 10 and k 16: a 2-byte count, 21 children of 4 bytes (2 + 84 = 86),
    // 20 values of 4 bytes (86 + 80 = 166), then 20 keys of 16 bytes, ending at 486. The view
    // refers to the file's bytes and must not outlive them. Reading a key as text needs a NUL, so
    // it suits keys shorter than 16 characters.
    const Bytes& bytes;
    int32_t at;
    uint16_t count() const { return u16At(bytes, at); }
    int32_t child(int i) const { return i32At(bytes, at + 2 + 4 * i); }
    int32_t value(int i) const { return i32At(bytes, at + 86 + 4 * i); }
    std::string key(int i) const {
        return reinterpret_cast<const char*>(&bytes[at + 166 + 16 * i]);
    }
};

} // namespace

TEST(GDiskBTree, NewTreeWritesItsHeaderAsTheFilesFirstChunk) {
    auto manager = inMemoryRecordFile();
    {
        auto tree = recordIndex(*manager);
        EXPECT_EQ(tree->headerOffset(), 278);
        EXPECT_EQ(tree->nodeSize(), 486u);
        EXPECT_TRUE(tree->insert("first", 10));
        EXPECT_TRUE(tree->insert("second", 11));
    }
    const Bytes& bytes = manager->file().contents();
    EXPECT_EQ(manager->startOffset(), 278);
    const Bytes header(bytes.begin() + 278, bytes.begin() + 278 + 34);
    const Bytes expected = {0x3E, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00,
                            0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0xFF, 0xFF,
                            0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(header, expected); // root 318, count 2 written at destruction
    // The root leaf: a chunk of 492 bytes, two keys, all children -1.
    EXPECT_EQ(i32At(bytes, 314), 492);
    NodeView root{bytes, 318};
    EXPECT_EQ(root.count(), 2);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(root.child(i), -1);
    }
    EXPECT_EQ(root.key(0), "first");
    EXPECT_EQ(root.value(1), 11);
}

TEST(GDiskBTree, SplitsIntoARootOverTwoLeavesAndMergesBackOnRemoval) {
    auto manager = inMemoryRecordFile();
    auto tree = recordIndex(*manager);
    // Twenty keys fill the root leaf, and the 21st splits it: k00 to k09 go left, k10 moves up
    // into the new root, and k11 to k20 go right. That is why the first key of each side is number
    // side * 11.
    for (int i = 0; i <= 20; ++i) {
        ASSERT_TRUE(tree->insert(keyName(i).c_str(), 100 + i));
    }
    const Bytes& bytes = manager->file().contents();
    NodeView root{bytes, tree->root()};
    ASSERT_EQ(root.count(), 1);
    EXPECT_EQ(root.key(0), "k10");
    EXPECT_EQ(i32At(bytes, 278), tree->root()); // the header follows the new root
    for (int side = 0; side < 2; ++side) {
        NodeView leaf{bytes, root.child(side)};
        EXPECT_EQ(leaf.count(), 10);
        EXPECT_EQ(leaf.key(0), keyName(side * 11));
        EXPECT_EQ(leaf.child(0), -1);
    }
    EXPECT_EQ(tree->keyCount(), 21);

    int32_t value = 0;
    uint8_t stored[16];
    // Removing k05 leaves 9 keys on the left, one below h, and the right leaf has exactly 10, so
    // it can spare none. Both leaves and k10 join into one node of 9 + 1 + 10 = 20 keys, which
    // becomes the root. The removed key and its value come back through the two pointers.
    ASSERT_TRUE(tree->remove("k05", stored, &value));
    EXPECT_EQ(value, 105);
    EXPECT_STREQ(reinterpret_cast<char*>(stored), "k05");
    NodeView leaf{bytes, tree->root()};
    EXPECT_EQ(leaf.count(), 20);
    EXPECT_EQ(leaf.child(0), -1);
    EXPECT_EQ(i32At(bytes, 278), tree->root());
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(tree->find(keyName(i).c_str(), nullptr, &value), i != 5) << i;
        if (i != 5) {
            EXPECT_EQ(value, 100 + i);
        }
    }
    EXPECT_FALSE(manager->hasError());
}

TEST(GDiskBTree, PresentKeysAreNotInsertedAgain) {
    auto manager = inMemoryRecordFile();
    auto tree = recordIndex(*manager);
    EXPECT_TRUE(tree->insert("a", 20));
    // A refused duplicate returns false but is no failure of the tree: the first value stays and
    // failed() remains false.
    EXPECT_FALSE(tree->insert("a", 30));
    int32_t value = 0;
    EXPECT_TRUE(tree->find("a", nullptr, &value));
    EXPECT_EQ(value, 20);
    EXPECT_EQ(tree->keyCount(), 1);
    EXPECT_FALSE(tree->failed());
}

TEST(GDiskBTree, RemovingTheOnlyKeyGivesTheRootBack) {
    auto manager = inMemoryRecordFile();
    auto tree = recordIndex(*manager);
    tree->insert("only", 20);
    // The end is noted while the root still exists, so that its 492-byte chunk can be seen to
    // leave the file. A root of -1 stands for an empty tree, in memory and in the header.
    const int32_t end = manager->endOfData();
    EXPECT_TRUE(tree->remove("only", nullptr, nullptr));
    EXPECT_EQ(tree->root(), -1);
    EXPECT_EQ(i32At(manager->file().contents(), 278), -1);
    EXPECT_EQ(manager->endOfData(), end - 492); // the root was the file's last chunk
    EXPECT_FALSE(tree->remove("only", nullptr, nullptr));
    EXPECT_FALSE(tree->find("only", nullptr, nullptr));
}

TEST(GDiskBTree, KeysAreStoredInTheirFixedLength) {
    auto manager = inMemoryRecordFile();
    auto strings = recordIndex(*manager);
    // The name has 14 characters, so two NULs fill it up to the key length of 16.
    const Bytes index = strings->storedKey("IndexOfRecords");
    EXPECT_EQ(index,
              (Bytes{'I', 'n', 'd', 'e', 'x', 'O', 'f', 'R', 'e', 'c', 'o', 'r', 'd', 's', 0, 0}));
    // Sixteen characters or more are cut to sixteen, with no NUL.
    EXPECT_EQ(strings->storedKey("0123456789abcdefXYZ"),
              Bytes(std::begin("0123456789abcdef"), std::end("0123456789abcdef") - 1));
    // A longer key finds the key it was cut to.
    EXPECT_TRUE(strings->insert("0123456789abcdefXYZ", 20));
    EXPECT_TRUE(strings->find("0123456789abcdef", nullptr, nullptr));

    auto other = inMemoryRecordFile();
    auto binary = settingsIndex(*other);
    // The only nonzero byte is the last, so the key survives whole only if the zeros before it do
    // not end it, as they would end a string.
    Bytes key(48, 0);
    key[47] = 1;
    EXPECT_EQ(binary->storedKey(key.data()), key);
    EXPECT_EQ(binary->nodeSize(), 1126u);
}

TEST(GDiskBTree, DefaultComparisonsCompareUnsignedBytes) {
    // 0x80 would be negative as a signed char and sort below 0x7F, so these pairs tell unsigned
    // from signed comparison.
    const uint8_t low[4] = {'a', 0x7F, 0, 0}, high[4] = {'a', 0x80, 0, 0};
    const uint8_t shortKey[4] = {'a', 0, 'x', 'y'}, longKey[4] = {'a', 0, 'z', 'z'};
    EXPECT_LT(GDiskBTree::compareStringKeys(low, high, 4), 0);
    EXPECT_GT(GDiskBTree::compareStringKeys(high, low, 4), 0);
    // Strings end at the second key's NUL; binary keys use every byte.
    EXPECT_EQ(GDiskBTree::compareStringKeys(shortKey, longKey, 4), 0);
    EXPECT_LT(GDiskBTree::compareBinaryKeys(shortKey, longKey, 4), 0);
    EXPECT_LT(GDiskBTree::compareBinaryKeys(low, high, 4), 0);
}

TEST(GDiskBTree, ComparisonCanBeReplaced) {
    auto manager = inMemoryRecordFile();
    auto tree = recordIndex(*manager);
    auto reversed = [](const uint8_t* a, const uint8_t* b, uint16_t k) -> int16_t {
        return int16_t(-GDiskBTree::compareStringKeys(a, b, k));
    };
    // The setter returns the comparison it replaces. It is called while the tree is empty, because
    // keys already placed under one order could not be found under another. With the order
    // reversed, the largest name, k20, comes first in the left leaf.
    EXPECT_EQ(tree->setComparison(reversed), &GDiskBTree::compareStringKeys);
    for (int i = 0; i <= 20; ++i) {
        tree->insert(keyName(i).c_str(), 100 + i);
    }
    NodeView root{manager->file().contents(), tree->root()};
    NodeView left{manager->file().contents(), root.child(0)};
    EXPECT_EQ(left.key(0), "k20");
}

TEST(GDiskBTree, MatchesAMapThroughInsertionsRemovalsAndReopening) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary keys" : "string keys");
        // Fixed seeds give the same sequence of operations on each run, so a failing step number
        // can be reproduced.
        std::mt19937 random(binary ? 7 : 3);
        std::map<Bytes, int32_t> model;
        auto manager = inMemoryRecordFile();
        auto tree = binary ? settingsIndex(*manager) : recordIndex(*manager);
        const size_t k = binary ? 48 : 16;
        for (int step = 0; step < 6000; ++step) {
            if (step % 1500 == 1499) { // reopen the file as an existing one
                // The tree goes first because it works through the manager that the next line
                // replaces, and its destruction writes the header of a new file into the bytes
                // about to be reopened.
                tree.reset();
                manager = inMemoryRecordFile(manager->file().contents(), true);
                tree = binary ? settingsIndex(*manager) : recordIndex(*manager);
            }
            std::string name = "key" + std::to_string(random() % 700);
            Bytes key(k, 0);
            std::copy(name.begin(), name.end(), key.begin());
            if (binary) {
                // Keys with the same name now differ only in byte 47, behind many zeros, so a
                // comparison that stopped at a zero would mix them up.
                key[k - 1] = uint8_t(random() % 3);
            }
            const int32_t value = int32_t(10 + random() % 200);
            const unsigned action = random() % 3;
            int32_t found = 0;
            if (action == 0) {
                const bool added = model.emplace(key, value).second;
                ASSERT_EQ(tree->insert(key.data(), value), added) << step;
            } else if (action == 1) {
                ASSERT_EQ(tree->remove(key.data(), nullptr, &found), model.count(key) == 1) << step;
                if (model.count(key)) {
                    EXPECT_EQ(found, model[key]);
                }
                // Erasing comes last, since the checks above still need the model's entry and its
                // value.
                model.erase(key);
            } else {
                ASSERT_EQ(tree->find(key.data(), nullptr, &found), model.count(key) == 1) << step;
                if (model.count(key)) {
                    EXPECT_EQ(found, model[key]);
                }
            }
        }
        // The last reopening falls on step 5999, so this sweep reads a tree that was loaded from
        // the file just before the final operation.
        for (const auto& [key, value] : model) {
            int32_t found = 0;
            ASSERT_TRUE(tree->find(key.data(), nullptr, &found));
            EXPECT_EQ(found, value);
        }
        // Emptying the tree gives every node back: only the header chunk is left.
        for (const auto& entry : model) {
            ASSERT_TRUE(tree->remove(entry.first.data(), nullptr, nullptr));
        }
        EXPECT_EQ(tree->root(), -1);
        EXPECT_FALSE(manager->hasError());
    }
}

TEST(GDiskBTree, ClearGivesEveryNodeBack) {
    auto manager = inMemoryRecordFile();
    auto tree = recordIndex(*manager);
    for (int i = 0; i < 100; ++i) {
        tree->insert(keyName(i).c_str(), 20);
    }
    // The end of data with 100 keys stored is the limit for the second filling: if clearing lost
    // any node, the file would have to grow past it.
    const int32_t end = manager->endOfData();
    EXPECT_TRUE(tree->clear());
    EXPECT_EQ(tree->root(), -1);
    EXPECT_EQ(tree->keyCount(), 0);
    EXPECT_EQ(i32At(manager->file().contents(), 278), -1);
    EXPECT_EQ(i32At(manager->file().contents(), 278 + 12), 0);
    EXPECT_FALSE(tree->find("k01", nullptr, nullptr));
    // All the nodes' space is free again: the same keys fit into it.
    for (int i = 0; i < 100; ++i) {
        tree->insert(keyName(i).c_str(), 20);
    }
    EXPECT_LE(manager->endOfData(), end);
    EXPECT_FALSE(manager->hasError());
}

TEST(GDiskBTree, HeaderIsWrittenAtDestructionOnlyForANewFile) {
    auto manager = inMemoryRecordFile();
    // The tree is a temporary that is destroyed at the end of this statement, which writes the
    // count of 1 into the header.
    recordIndex(*manager)->insert("a", 20);
    EXPECT_EQ(i32At(manager->file().contents(), 278 + 12), 1);
    auto reopened = inMemoryRecordFile(manager->file().contents(), true);
    {
        auto tree = recordIndex(*reopened);
        EXPECT_EQ(tree->keyCount(), 1);
        tree->insert("b", 20); // no root change: the header is not written
    }
    // The stored count is still 1 although the reopened tree took a second key: the leaf had room,
    // so the root stayed where it was.
    EXPECT_EQ(i32At(reopened->file().contents(), 278 + 12), 1);
}

TEST(GDiskBTree, NodeBuffersAreCappedBySize) {
    auto manager = inMemoryRecordFile();
    EXPECT_EQ(GDiskBTree(*manager, 10, 48, true, -1, 10, 10).nodeBufferCount(), 10u);
    auto other = inMemoryRecordFile();
    // The buffers together are held to 65535 bytes: 65535 / 1126 gives 58 nodes instead of the 100
    // asked for, while ten nodes need only 11260 bytes.
    EXPECT_EQ(GDiskBTree(*other, 100, 48, true, -1, 10, 10).nodeBufferCount(), 65535u / 1126);
}

TEST(GDiskBTree, UnusableShapesAreRefused) {
    // A zero key length and a zero half order come first. With h 0x8000, 2h is 65536 and no longer
    // fits 16 bits. In the last case 2h fits, but by the node layout 65534 keys of 65535 bytes
    // plus children and values exceed what 32 bits can count.
    struct Case {
        uint16_t keyLength, halfOrder;
    } cases[] = {{0, 10}, {16, 0}, {16, 0x8000}, {0xFFFF, 0x7FFF}};
    for (const Case& c : cases) {
        DiagnosticRecorder diagnostics;
        auto manager = inMemoryRecordFile();
        GDiskBTree tree(*manager, 10, c.keyLength, true, -1, c.halfOrder, 10);
        EXPECT_TRUE(tree.failed());
        EXPECT_TRUE(diagnostics.saw("[BTREE] Bad index parameters"));
        EXPECT_EQ(manager->startOffset(), -1); // no header was made
    }
}

TEST(GDiskBTree, DamagedIndexesFailWithTheirMessage) {
    // A valid file: a root over two leaves.
    auto original = inMemoryRecordFile();
    // The damage functions below capture these two offsets by reference, so both must be set
    // before any of them runs.
    int32_t root = -1, leaf = -1;
    {
        auto tree = recordIndex(*original);
        for (int i = 0; i <= 20; ++i) {
            tree->insert(keyName(i).c_str(), 100 + i);
        }
        root = tree->root();
        leaf = i32At(original->file().contents(), root + 2);
    }
    // Copied after the tree is gone, so the image includes the header written at destruction.
    const Bytes valid = original->file().contents();

    // Each case either changes bytes of the valid image or opens it with a shape that disagrees
    // with its header. Offsets from root and leaf use the node layout: +2 is child 0, +6 is child
    // 1 and +86 is value 0.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::function<std::unique_ptr<GDiskBTree>(GFileSpaceManager&)> open;
        const char* message;
    } cases[] = {
        {"older short header", [](Bytes& b) { putI32(b, 278 + 8, 0); }, recordIndex,
         "[BTREE] Index header does not match"},
        {"other key length", [](Bytes&) {}, settingsIndex, "[BTREE] Index header does not match"},
        {"other half order", [](Bytes&) {},
         [](GFileSpaceManager& m) {
             return std::make_unique<GDiskBTree>(m, 10, 16, false, -1, 8, 8);
         },
         "[BTREE] Index header does not match"},
        {"root outside the data", [](Bytes& b) { putI32(b, 278, 100000); }, recordIndex,
         "[BTREE] Bad index node offset"},
        {"count above 2h", [&](Bytes& b) { b[root] = 21; }, recordIndex,
         "[BTREE] Bad index node key count"},
        {"child outside the data", [&](Bytes& b) { putI32(b, root + 6, 5); }, recordIndex,
         "[BTREE] Bad index node child offset"},
        {"children forming a cycle", [&](Bytes& b) { putI32(b, root + 2, root); }, recordIndex,
         "[BTREE] Index nodes form a cycle"},
        {"leaf pointing back at the root", [&](Bytes& b) { putI32(b, leaf + 2, root); },
         recordIndex, "[BTREE] Index nodes form a cycle"},
        {"value outside the data", [&](Bytes& b) { putI32(b, leaf + 86, 1 << 30); }, recordIndex,
         "[BTREE] Bad index value"},
        {"node cut off", [&](Bytes& b) { b.resize(root + 20); }, recordIndex, "[HEADER]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticRecorder diagnostics;
        // Every case damages its own copy, so one case's damage cannot reach the next.
        Bytes image = valid;
        c.damage(image);
        auto manager = inMemoryRecordFile(image, true);
        auto tree = c.open(*manager);
        // Each operation meets the damage (or finds the tree failed already).
        tree->find("k00", nullptr, nullptr);
        tree->find("!", nullptr, nullptr); // below every key: down the first children
        tree->insert("k00a", 20);
        tree->remove("k03", nullptr, nullptr);
        EXPECT_TRUE(tree->failed());
        EXPECT_TRUE(manager->hasError());
        EXPECT_TRUE(diagnostics.saw(c.message))
            << (diagnostics.texts.empty() ? "" : diagnostics.texts[0]);
        // Once failed, the tree refuses all further work: even k10, which the valid image keeps in
        // the root itself, is no longer found.
        EXPECT_FALSE(tree->insert("new", 20));
        EXPECT_FALSE(tree->find("k10", nullptr, nullptr));
    }
}
