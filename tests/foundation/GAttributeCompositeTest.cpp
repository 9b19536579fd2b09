// The attribute tree: pre-order lookups, select and collect, removal and replacement,
// dispatch to a peripheral, merge, changed flags and the stored form.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
class GAttributeCompositeTest : public FoundationRegistryTest {};

// Root 1: [value 5 (a), composite 2 [value 5 (b), value 6], value 5 (c)].
struct Tree {
    GAttributeComposite root{1};
    // The arguments are the value, then the id: a holds 10 under id 5. The raw pointers stay
    // usable while a composite holds the object; a test that takes a member out becomes
    // responsible for it.
    GValueAttribute* a = new GValueAttribute(10, 5);
    GAttributeComposite* inner = new GAttributeComposite(2);
    GValueAttribute* b = new GValueAttribute(20, 5);
    GValueAttribute* six = new GValueAttribute(30, 6);
    GValueAttribute* c = new GValueAttribute(40, 5);
    Tree() {
        root.insert(a);
        inner->insert(b);
        inner->insert(six);
        root.insert(inner);
        root.insert(c);
    }
};
} // namespace

TEST_F(GAttributeCompositeTest, LookupsArePreOrderAndNeverFindTheCompositeItself) {
    Tree t;
    // The walk order is a, inner, b, six, c. Three members carry id 5, so the first one met, a, is
    // the answer, and the nested six can still be reached from the root.
    EXPECT_EQ(t.root.findById(5), t.a);
    EXPECT_EQ(t.root.findById(6), t.six);
    EXPECT_EQ(t.root.findById(1), nullptr) << "its own id";
    EXPECT_EQ(t.root.findById(2), t.inner) << "a member before its members";
    EXPECT_EQ(t.root.findByClassId(GAttributeComposite::kClassId), t.inner);
    EXPECT_EQ(t.root.findByKind(GAttribute::kKindId), t.a);
    EXPECT_EQ(t.root.entries(), 3);
    // entries() counts the direct members a, inner and c. The total of 6 equals the five nodes
    // below the root plus the root itself.
    EXPECT_EQ(t.root.totalEntries(), 6);
}

TEST_F(GAttributeCompositeTest, FindEqualMatchesDirectMembersByAddressAndDeeperByValue) {
    Tree t;
    GValueAttribute likeSix(30, 6);
    EXPECT_EQ(t.root.findEqual(likeSix), t.six) << "nested, by value";
    // likeInner has the same id as inner and equal members, and isEqualTo confirms it, yet the
    // search gives null: being equal is not enough for a composite that sits directly in the root.
    GAttributeComposite likeInner(2);
    likeInner.insert(new GValueAttribute(20, 5));
    likeInner.insert(new GValueAttribute(30, 6));
    EXPECT_TRUE(likeInner.isEqualTo(*t.inner));
    EXPECT_EQ(t.root.findEqual(likeInner), nullptr) << "a direct composite member only by address";
    EXPECT_EQ(t.root.findEqual(*t.inner), t.inner);
}

TEST_F(GAttributeCompositeTest, SelectAndCollectTakeOnlyLeafAttributes) {
    Tree t;
    // The capability set goes in through members() because insert would refuse a non-attribute. It
    // has the id searched for, so leaving it out shows that selection looks at the kind as well as
    // the id.
    t.root.members().append(GCountedPtr(new GCapabilities(5)));
    std::unique_ptr<GAttributeComposite> fives(t.root.selectById(5));
    ASSERT_NE(fives, nullptr);
    ASSERT_EQ(fives->entries(), 3) << "not the capability set, which is not an attribute";
    EXPECT_EQ(fives->members().at(0), t.a);
    EXPECT_EQ(fives->members().at(1), t.b);
    EXPECT_EQ(fives->members().at(2), t.c);
    EXPECT_EQ(fives->objectId(), 0);
    // countWord() is one less than the number of holders: -1 for an object nobody holds, 0 for one
    // holder, 1 here for the tree and the selection together.
    EXPECT_EQ(t.a->countWord(), 1) << "shared with the tree";
    EXPECT_EQ(t.root.selectById(2), nullptr) << "a composite node is never collected";
    EXPECT_EQ(t.root.selectById(77), nullptr);

    GAttributeComposite target(9);
    EXPECT_EQ(t.root.collectByClassId(GValueAttribute::kClassId, &target), &target);
    EXPECT_EQ(target.entries(), 4);
}

TEST_F(GAttributeCompositeTest, InsertRefusesNonAttributesAndPrependDoesNothing) {
    GAttributeComposite tree(1);
    tree.insert(nullptr);
    tree.insert(new GCapabilities(3)); // deleted: nothing else holds it
    EXPECT_EQ(tree.entries(), 0);

    GCountedSmrtPtr<MPersistent> held(new GCapabilities(4));
    tree.insert(held.get());
    EXPECT_EQ(held->countWord(), 0) << "a held object stays with its holder";

    // offered lives on the stack, so a tree that took hold of it would later try to delete it. The
    // count of -1 shows that prepend left it alone.
    GValueAttribute offered(1, 2);
    tree.prepend(&offered);
    tree.insertShared(GCountedSmrtPtr<MPersistent>(new GValueAttribute(1, 3)));
    EXPECT_EQ(tree.entries(), 0);
    EXPECT_EQ(offered.countWord(), -1);
}

TEST_F(GAttributeCompositeTest, RemovalAndReplacement) {
    Tree t;
    // Copying shares the direct members, so a, inner and c now have two holders while b and six
    // keep one. That difference decides below whether a removal hands back the member itself or a
    // copy.
    GAttributeComposite copy(t.root);
    std::unique_ptr<MPersistent> removed(t.root.removeById(6));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed.get(), t.six) << "held only by the inner composite";
    EXPECT_EQ(removed->countWord(), -1);

    std::unique_ptr<MPersistent> shared(t.root.removeById(5));
    EXPECT_NE(shared.get(), t.a) << "the copy of the tree still holds it: a copy comes back";
    EXPECT_EQ(copy.members().at(0), t.a);
    EXPECT_EQ(t.root.findById(5), t.b);

    GValueAttribute replacement(99, 5);
    // With a gone from the root, the first id 5 in walk order is b inside inner, so the
    // replacement lands at inner's position 0, as a copy.
    EXPECT_TRUE(t.root.replaceById(5, &replacement));
    EXPECT_EQ(replacement.countWord(), -1) << "the caller keeps the replacement";
    MPersistent* put = t.inner->members().at(0);
    EXPECT_NE(put, &replacement);
    EXPECT_TRUE(put->isEqualTo(replacement));
    EXPECT_FALSE(t.root.replaceById(77, &replacement));
    EXPECT_EQ(t.root.remove(nullptr), nullptr);
}

TEST_F(GAttributeCompositeTest, DispatchVisitsChangedMembersAndKeepsTheLastError) {
    GAttributeComposite tree(1);
    auto* a = new GValueAttribute(1, 10);
    auto* b = new GValueAttribute(2, 11);
    auto* c = new GStringAttribute("c", 12);
    b->setChangedFlag(0);
    tree.insert(a);
    tree.insert(b);
    tree.insert(c);
    auto* label = new GDisplayStringAttribute(13, 1, "x", "");
    auto* wide = new GValue32Attribute(7, 14);
    tree.insert(label);
    tree.insert(wide);

    RecordingAttributeVisitor peripheral;
    peripheral.statusById = {{10, 7}, {12, 0}};
    EXPECT_EQ(tree.applyToPeripheral(peripheral), 7);
    // b is missing because its flag was cleared. label and wide are flagged as changed, yet they
    // lead to no recorded visit.
    std::vector<RecordingAttributeVisitor::Visit> want = {{"value", 10}, {"string", 12}};
    EXPECT_EQ(peripheral.visits, want);
    EXPECT_EQ(tree.changedFlag(), 0);
    EXPECT_EQ(a->changedFlag(), 1);
    EXPECT_EQ(c->changedFlag(), 1);
    EXPECT_EQ(label->changedFlag(), 1);
    EXPECT_EQ(wide->changedFlag(), 1);

    // The first dispatch cleared the tree's own flag but left the members' flags set, so a second
    // call visits them again; 7 comes first, then 3 replaces it.
    peripheral.statusById = {{10, 7}, {12, 3}};
    EXPECT_EQ(tree.applyToPeripheral(peripheral), 3) << "the last non-zero status";

    tree.clearAllChanged();
    peripheral.visits.clear();
    // Just the composite itself is marked now. Dispatch goes by the members' flags, so nothing is
    // visited, and the tree's flag is still cleared.
    tree.setChangedFlag(1);
    EXPECT_EQ(tree.applyToPeripheral(peripheral), 0);
    EXPECT_TRUE(peripheral.visits.empty());
    EXPECT_EQ(tree.changedFlag(), 0);
}

TEST_F(GAttributeCompositeTest, ChangedFlagsGoOneLevelDeep) {
    Tree t;
    t.root.clearAllChanged();
    EXPECT_EQ(t.root.changedFlag(), 0);
    EXPECT_EQ(t.a->changedFlag(), 0);
    EXPECT_EQ(t.inner->changedFlag(), 0);
    EXPECT_EQ(t.b->changedFlag(), 1) << "the third level is not touched";
    t.b->setChangedFlag(0);
    t.root.markAllChanged();
    EXPECT_EQ(t.inner->changedFlag(), 1);
    EXPECT_EQ(t.b->changedFlag(), 0);
}

TEST_F(GAttributeCompositeTest, MergeAppendsCopies) {
    Tree t;
    // Merging a tree with itself must stop at the member count taken at the start, or the appended
    // copies would be copied again without end. Equal ids merge member by member: 3 + 3 = 6.
    t.root.mergeFrom(&t.root);
    EXPECT_EQ(t.root.entries(), 6) << "one copy of each member held at the start";
    auto* innerCopy = dynamic_cast<GAttributeComposite*>(t.root.members().at(4));
    ASSERT_NE(innerCopy, nullptr);
    EXPECT_NE(innerCopy, t.inner);
    EXPECT_EQ(innerCopy->members().at(0), t.b) << "a copy shares the inner members";
    EXPECT_NE(t.root.members().at(3), t.a);

    GAttributeComposite other(7);
    other.insert(new GValueAttribute(1, 1));
    t.root.mergeFrom(&other);
    ASSERT_EQ(t.root.entries(), 7) << "another id: the copy of the whole other";
    EXPECT_TRUE(t.root.members().at(6)->isEqualTo(other));
    t.root.mergeFrom(nullptr);
    EXPECT_EQ(t.root.entries(), 7);
}

TEST_F(GAttributeCompositeTest, DeepCopyCopyEqualityAndIteration) {
    Tree t;
    t.root.setChangedFlag(0);
    std::unique_ptr<MPersistent> deep(t.root.deepCopy());
    auto* copy = dynamic_cast<GAttributeComposite*>(deep.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEqualTo(t.root));
    EXPECT_NE(copy->members().at(1), t.inner) << "members are copies";
    // A deep copy counts as changed and gets a serial number of its own, although the source was
    // marked unchanged; the copy constructor below keeps both flag and number.
    EXPECT_EQ(copy->changedFlag(), 1);
    EXPECT_NE(copy->serialNumber(), t.root.serialNumber());

    GAttributeComposite shallow(t.root);
    EXPECT_EQ(shallow.members().at(0), t.a);
    EXPECT_EQ(shallow.serialNumber(), t.root.serialNumber());
    EXPECT_EQ(shallow.changedFlag(), 0);

    t.root.clearSerialNumbers();
    EXPECT_EQ(t.b->serialNumber(), 0u) << "serial clearing walks attribute trees";

    GAttributeComposite empty;
    std::unique_ptr<MPersistentIterator> none = empty.createIterator();
    EXPECT_FALSE(none->advance());
    std::unique_ptr<MPersistentIterator> it = t.root.createIterator();
    int seen = 0;
    while (it->advance()) {
        // The insert is done once, on the first step; doing it on each step would keep the loop
        // going. Three members plus one make the 4.
        if (seen == 0) {
            t.root.insert(new GValueAttribute(0, 50));
        }
        ++seen;
    }
    EXPECT_EQ(seen, 4) << "a member appended while iterating is visited";
}

TEST_F(GAttributeCompositeTest, ForEachAndFindIf) {
    Tree t;
    int calls = 0;
    EXPECT_EQ(t.root.forEach(
                  [](GCountedPtr&, void* data) {
                      ++*static_cast<int*>(data);
                      return 0;
                  },
                  &calls),
              3);
    EXPECT_EQ(calls, 3);
    std::int32_t wanted = 2;
    EXPECT_EQ(t.root.findIf(
                  [](GCountedPtr& member, void* data) {
                      return member->objectId() == *static_cast<std::int32_t*>(data) ? 1 : 0;
                  },
                  &wanted),
              t.inner);
}

TEST_F(GAttributeCompositeTest, StoredFormSharesAMemberHeldTwice) {
    GAttributeComposite tree(7);
    auto* value = new GValueAttribute(1, 8);
    tree.insert(value);
    tree.insert(value);
    // Serial numbers are cleared first so that no number assigned earlier can show up in the
    // expected bytes.
    tree.clearSerialNumbers();
    EXPECT_EQ(hexString(storeOnFile(&tree)),
              "88 88 00 00 F5 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 01 00 "
              "01 00 00 00 02 00 FB 02 01 00 00 00 08 00 00 00 00 00 00 00 01 00 00 00 01 00 "
              "01 00 00 00 01 00 FF FF 02 00");
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(&tree));
    auto* restored = dynamic_cast<GAttributeComposite*>(back.get());
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->entries(), 2);
    // Both positions must hold one object again, not two equal ones: the value's body is written
    // once and the sharing survives.
    EXPECT_EQ(restored->members().at(0), restored->members().at(1));
    EXPECT_EQ(restored->changedFlag(), 1);
}
