// An object that a reader refuses during a restore is discarded: a later back-reference to it
// fails the restore instead of handing out a deleted object.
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
        kept = kitRestore(file);
        return !file.failed();
    }
    KitCollectable* kept = nullptr;
};

KitCollectable* makeLeaf() { return new (std::nothrow) Leaf; }
KitCollectable* makeRefuser() { return new (std::nothrow) Refuser; }

TEST(KitDiscardRestored, ALaterReferenceToTheDiscardedObjectFailsTheRestore) {
    KitClassRegistry registry;
    registry.add({100, "Refuser", makeRefuser});
    registry.add({101, "Leaf", makeLeaf});
    KitClassRegistry::Scope scope(registry);

    KitBinaryFile refers(hexBytes("88 88 00 00 | 64 00 | 65 00 | FF FF 02 00"));
    EXPECT_EQ(kitRestore(refers), nullptr);
    EXPECT_TRUE(refers.failed());
    EXPECT_EQ(liveLeaves, 0);

    KitBinaryFile fresh(hexBytes("88 88 00 00 | 64 00 | 65 00 | 65 00"));
    KitCollectable* object = kitRestore(fresh);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(static_cast<Refuser*>(object)->kept, nullptr);
    EXPECT_EQ(liveLeaves, 1);
    delete object;
    EXPECT_EQ(liveLeaves, 0);
}
} // namespace
