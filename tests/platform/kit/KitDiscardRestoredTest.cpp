// An object that a reader refuses during a restore is discarded: the restore keeps it until the
// outermost call ends, and a later back-reference to it fails the restore instead of handing
// out an object that is about to be deleted. A back-reference also fails when the object is held
// another way than its new reader would hold it, or held alone.
#include <gtest/gtest.h>

#include <new>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitCollectable.h"
#include "platform/kit/KitRecursiveStore.h"
#include "tests/support/HexBytes.h"

namespace {
int liveLeaves = 0;

class Leaf : public KitCollectable {
public:
    Leaf() { ++liveLeaves; }
    ~Leaf() override { --liveLeaves; }
    std::uint16_t isA() const override { return 101; }
};

// Owns the one object it reads.
class Holder : public KitCollectable {
public:
    ~Holder() override { delete held; }
    std::uint16_t isA() const override { return 102; }
    bool restoreGuts(KitBinaryFile& file) override {
        bool created = false;
        KitCollectable* read = kitRestore(file, &created);
        held = created ? read : nullptr;
        return !file.failed();
    }
    KitCollectable* held = nullptr;
};

// Reads two objects: it refuses the first, and keeps whatever the second reference names.
class Refuser : public KitCollectable {
public:
    ~Refuser() override { delete kept; }
    std::uint16_t isA() const override { return 100; }
    bool restoreGuts(KitBinaryFile& file) override {
        bool created = false;
        KitCollectable* first = kitRestore(file, &created);
        if (created) {
            kitDiscardRestored(file, first);
        }
        leavesAfterDiscard = liveLeaves;
        kept = kitRestore(file);
        return !file.failed();
    }
    KitCollectable* kept = nullptr;
    int leavesAfterDiscard = 0;
};

// Reads two objects, each held as the test says; owns what it made.
KitHolding firstHolding = KitHolding::Alone;
KitHolding secondHolding = KitHolding::Alone;

class Pair : public KitCollectable {
public:
    ~Pair() override {
        delete first;
        if (second != first) {
            delete second;
        }
    }
    std::uint16_t isA() const override { return 103; }
    bool restoreGuts(KitBinaryFile& file) override {
        first = kitRestore(file, nullptr, firstHolding);
        second = kitRestore(file, nullptr, secondHolding);
        return !file.failed();
    }
    KitCollectable* first = nullptr;
    KitCollectable* second = nullptr;
};

template <class T> KitCollectable* make() {
    return new (std::nothrow) T;
}

class KitRestoreOwnership : public ::testing::Test {
protected:
    KitRestoreOwnership() {
        registry.add({100, "Refuser", make<Refuser>});
        registry.add({101, "Leaf", make<Leaf>});
        registry.add({102, "Holder", make<Holder>});
        registry.add({103, "Pair", make<Pair>});
    }
    ~KitRestoreOwnership() override { EXPECT_EQ(liveLeaves, 0); }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(KitRestoreOwnership, ALaterReferenceToTheDiscardedObjectFailsTheRestore) {
    KitBinaryFile refers(hexBytes("88 88 00 00 | 64 00 | 65 00 | FF FF 02 00"));
    EXPECT_EQ(kitRestore(refers), nullptr);
    EXPECT_TRUE(refers.failed());

    KitBinaryFile fresh(hexBytes("88 88 00 00 | 64 00 | 65 00 | 65 00"));
    KitCollectable* object = kitRestore(fresh);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(static_cast<Refuser*>(object)->kept, nullptr);
    EXPECT_EQ(static_cast<Refuser*>(object)->leavesAfterDiscard, 1);
    EXPECT_EQ(liveLeaves, 1) << "the discarded leaf goes when the outermost restore ends";
    delete object;
}

TEST_F(KitRestoreOwnership, WhatADiscardedObjectHoldsAloneLivesOnAndCannotBeNamed) {
    // The refuser discards a holder (index 2) of a leaf (index 3), then names the leaf.
    KitBinaryFile refers(hexBytes("88 88 00 00 | 64 00 | 66 00 65 00 | FF FF 03 00"));
    EXPECT_EQ(kitRestore(refers), nullptr);
    EXPECT_TRUE(refers.failed());

    KitBinaryFile nil(hexBytes("88 88 00 00 | 64 00 | 66 00 65 00 | FF FF 00 00"));
    KitCollectable* object = kitRestore(nil);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<Refuser*>(object)->leavesAfterDiscard, 1);
    EXPECT_EQ(liveLeaves, 0);
    delete object;
}

TEST_F(KitRestoreOwnership, ABackReferenceIsSharedOnlyByHoldersOfOneSharingKind) {
    const struct {
        KitHolding first, second;
        bool shared;
    } cases[] = {
        {KitHolding::Counted, KitHolding::Counted, true},
        {KitHolding::Handles, KitHolding::Handles, true},
        {KitHolding::Alone, KitHolding::Alone, false},
        {KitHolding::Alone, KitHolding::Counted, false},
        {KitHolding::Counted, KitHolding::Alone, false},
        {KitHolding::Counted, KitHolding::Handles, false},
        {KitHolding::Handles, KitHolding::Counted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " then " << int(c.second));
        firstHolding = c.first;
        secondHolding = c.second;
        KitBinaryFile file(hexBytes("88 88 00 00 | 67 00 | 65 00 | FF FF 02 00"));
        auto* pair = static_cast<Pair*>(kitRestore(file));
        EXPECT_EQ(pair != nullptr, c.shared);
        EXPECT_EQ(file.failed(), !c.shared);
        if (pair != nullptr) {
            EXPECT_EQ(pair->first, pair->second);
        }
        delete pair;
    }
}
} // namespace
