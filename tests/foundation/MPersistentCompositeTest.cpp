// Ownership, search and copy rules of the persistent root and the ordered composite.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GCountedPtr.h"
#include "foundation/MPersistentComposite.h"

namespace {
// A registered-looking leaf with a class id and kind of its own.
class Leaf : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 4000;
    explicit Leaf(std::int32_t id = 0, int value = 0) : MPersistent(id), value(value) {}
    Leaf* newSpecies() const override { return new Leaf; }
    Leaf* copy() const override { return new Leaf(*this); }
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kind) const override {
        return kind == kClassId || MPersistent::isKindOf(kind);
    }
    // Serial numbers play no part in the root's comparison: two leaves with the same id and value
    // are equal although each drew its own serial. The cast keeps an object of another class from
    // matching.
    bool isEqualTo(const MPersistent& other) const override {
        auto* leaf = dynamic_cast<const Leaf*>(&other);
        return MPersistent::isEqualTo(other) && leaf != nullptr && leaf->value == value;
    }
    int value;
};

// Counts deletions of the leaves made by a test.
struct Watched : Leaf {
    Watched(std::int32_t id, int* deaths) : Leaf(id), deaths(deaths) {}
    // The counter lives outside the object, so a test can read it after the deletion. Copies are
    // not counted: copy() is inherited from Leaf and makes a plain Leaf.
    ~Watched() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(MPersistent, SerialCounterNeverHandsOutZero) {
    // The counter holds the next serial, and a 0 in it is handed out as 1. After 0xFFFFFFFF it
    // wraps to 0, so the following object gets 1 again and serials can repeat.
    MPersistent::setSerialCounter(0);
    EXPECT_EQ(Leaf().serialNumber(), 1u) << "the first object after load";
    EXPECT_EQ(Leaf().serialNumber(), 2u);
    MPersistent::setSerialCounter(0xFFFFFFFF);
    EXPECT_EQ(Leaf().serialNumber(), 0xFFFFFFFFu);
    EXPECT_EQ(Leaf().serialNumber(), 1u);
}

TEST(MPersistent, CopyAndAssignmentKeepIdAndSerialButNotTheCount) {
    Leaf source(5);
    GCountedSmrtPtr<Leaf> held(new Leaf(6));
    Leaf copied(source);
    EXPECT_EQ(copied.objectId(), 5);
    EXPECT_EQ(copied.serialNumber(), source.serialNumber());
    // The count word is one less than the number of holders: -1 when no counted pointer holds the
    // object, 0 for one holder, 1 for two.
    EXPECT_EQ(copied.countWord(), -1);
    *held = source;
    EXPECT_EQ(held->objectId(), 5);
    EXPECT_EQ(held->serialNumber(), source.serialNumber());
    // The source's word is -1. Taking it over would lose track of the pointer that still holds the
    // target.
    EXPECT_EQ(held->countWord(), 0) << "assignment leaves the count word";
    std::unique_ptr<MPersistent> deep(source.deepCopy());
    EXPECT_EQ(deep->serialNumber(), source.serialNumber()) << "a leaf's deep copy is copy()";
}

TEST(MPersistent, LeafAnswersTheCompositeInterfaceTrivially) {
    Leaf leaf(9);
    EXPECT_TRUE(leaf.isKindOf(751));
    EXPECT_TRUE(leaf.isKindOf(4000));
    EXPECT_FALSE(leaf.isKindOf(752));
    // A leaf's finders test the leaf itself, whereas a composite's plain finders test its members
    // and leave the composite out.
    EXPECT_EQ(leaf.findById(9), &leaf);
    EXPECT_EQ(leaf.findById(8), nullptr);
    EXPECT_EQ(leaf.selectById(8), nullptr) << "no empty composite";
    EXPECT_EQ(leaf.entries(), 1);
    EXPECT_EQ(leaf.totalEntries(), 1);
    EXPECT_EQ(leaf.asComposite(), nullptr);
    EXPECT_EQ(leaf.removeById(9), nullptr);
    EXPECT_FALSE(leaf.createIterator()->advance());
    // Version, object id and serial number take four bytes each.
    EXPECT_EQ(leaf.binaryStoreSize(), 12u);

    MPersistentComposite plain(9);
    EXPECT_FALSE(leaf.isEqual(&plain)) << "same id, other class";
    EXPECT_TRUE(leaf.isEqualTo(Leaf(9)));
}

TEST(GCountedSmrtPtr, CountsHoldersAndTakesOut) {
    int deaths = 0;
    auto* object = new Watched(1, &deaths);
    {
        GCountedSmrtPtr<Leaf> a(object);
        EXPECT_EQ(object->countWord(), 0);
        GCountedSmrtPtr<Leaf> b = a;
        EXPECT_EQ(object->countWord(), 1);
        b = a;
        EXPECT_EQ(object->countWord(), 1) << "assigning what it holds changes nothing";
        // The caller owns the result in both cases. Here a still holds the object, so b hands out
        // a copy and lets go, which takes the count word from 1 to 0.
        Leaf* out = b.takeOut();
        EXPECT_NE(out, object) << "another holder is left: a copy";
        EXPECT_EQ(out->serialNumber(), object->serialNumber());
        EXPECT_EQ(object->countWord(), 0);
        delete out;
        EXPECT_EQ(deaths, 0);
        Leaf* self = a.takeOut();
        EXPECT_EQ(self, object) << "the last holder hands out the object itself";
        EXPECT_EQ(object->countWord(), -1);
        EXPECT_TRUE(a.isNull());
        // After takeOut() nobody holds the object. Giving it back to a makes the end of the scope
        // delete it, which the count of deaths below relies on.
        a.reset(object);
    }
    EXPECT_EQ(deaths, 1) << "the last holder deletes";
}

TEST(MPersistentComposite, OwnershipRules) {
    int deaths = 0;
    MPersistentComposite composite(1);
    // The ids run from 0 to 8126, which fills the composite exactly to its insert limit. The new
    // leaves have no holder, so the composite takes them over.
    for (int i = 0; i < MPersistentComposite::kInsertLimit; ++i) {
        composite.insert(new Leaf(i));
    }
    EXPECT_EQ(composite.entries(), 8127) << "the 8127th insert succeeds";

    // With a count word of -1 the object has no other owner and would leak if it were merely
    // refused. The next one has a holder, so deleting it would leave that holder with a dangling
    // pointer.
    composite.insert(new Watched(-1, &deaths));
    EXPECT_EQ(deaths, 1) << "an unowned object refused at the limit is deleted";
    EXPECT_EQ(composite.entries(), 8127);

    GCountedSmrtPtr<Leaf> held(new Watched(-2, &deaths));
    composite.insert(held.get());
    EXPECT_EQ(deaths, 1) << "a held object refused at the limit survives";
    EXPECT_EQ(held->countWord(), 0);

    composite.prepend(new Leaf(-3));
    EXPECT_EQ(composite.entries(), 8128) << "prepend has no limit";
    EXPECT_EQ(composite.members().at(0)->objectId(), -3);
    composite.insert(nullptr);
    composite.prepend(nullptr);
    EXPECT_EQ(composite.entries(), 8128);

    MPersistentComposite small(2);
    auto* shared = new Watched(20, &deaths);
    small.insert(shared);
    // The composite and this pointer now both hold the object. Removal drops the composite's
    // share, so the caller must get a separate object that it can delete without harm to this
    // holder.
    GCountedSmrtPtr<Leaf> other(shared);
    std::unique_ptr<MPersistent> removed(small.removeById(20));
    ASSERT_NE(removed, nullptr);
    EXPECT_NE(removed.get(), shared) << "a shared member comes out as a copy";
    EXPECT_EQ(removed->objectId(), 20);
    EXPECT_EQ(removed->serialNumber(), shared->serialNumber());
    EXPECT_EQ(shared->countWord(), 0) << "it lives on with its other holder";
    EXPECT_EQ(small.entries(), 0);

    auto* alone = new Leaf(21);
    small.insert(alone);
    std::unique_ptr<MPersistent> own(small.removeById(21));
    EXPECT_EQ(own.get(), alone) << "a member held only here comes out itself";
    EXPECT_EQ(own->countWord(), -1);

    small.insert(new Leaf(30, 1));
    // The replacement is on the stack, so the composite must not take it over. It stores a copy,
    // and the caller's object keeps its count word of -1.
    Leaf replacement(30, 2);
    EXPECT_TRUE(small.replaceById(30, &replacement));
    EXPECT_EQ(replacement.countWord(), -1) << "the caller keeps its object untouched";
    auto* stored = dynamic_cast<Leaf*>(small.members().at(0));
    EXPECT_NE(stored, &replacement);
    EXPECT_EQ(stored->value, 2);
    EXPECT_FALSE(small.replaceById(31, &replacement));
}

TEST(MPersistentComposite, CapacityGrowsBy64AndClearLeaves64) {
    MPersistentComposite composite;
    EXPECT_EQ(composite.capacity(), 10u);
    for (int i = 0; i < 10; ++i) {
        composite.insert(new Leaf(i));
    }
    EXPECT_EQ(composite.capacity(), 10u);
    // The eleventh member does not fit into the initial 10 places, so 64 are added: 10 + 64 = 74.
    // Clearing goes to 64, neither back to 10 nor staying at 74.
    composite.insert(new Leaf(10));
    EXPECT_EQ(composite.capacity(), 74u);
    composite.clear();
    EXPECT_EQ(composite.entries(), 0);
    EXPECT_EQ(composite.capacity(), 64u);
}

TEST(MPersistentComposite, SearchesGoDepthFirstAndSkipTheCompositeItself) {
    // outer(1): [leaf 2, inner(3): [leaf 4, leaf 2'], leaf 4']. It is held: a shared finder
    // hands out a counted pointer to it.
    GCountedSmrtPtr<MPersistentComposite> keep(new MPersistentComposite(1));
    MPersistentComposite& outer = *keep;
    auto* inner = new MPersistentComposite(3);
    auto* first2 = new Leaf(2);
    auto* deep4 = new Leaf(4);
    outer.insert(first2);
    inner->insert(deep4);
    inner->insert(new Leaf(2));
    outer.insert(inner);
    outer.insert(new Leaf(4));

    EXPECT_EQ(outer.findById(1), nullptr) << "the composite itself is not tested";
    EXPECT_EQ(outer.findById(4), deep4) << "a member's members before later members";
    EXPECT_EQ(outer.findByClassId(752), inner);
    EXPECT_EQ(outer.findByKind(4000), first2);
    EXPECT_EQ(outer.findEqual(Leaf(4)), deep4);
    EXPECT_TRUE(outer.findByIdShared(1).get() == &outer) << "shared finders test only itself";
    EXPECT_TRUE(outer.findByIdShared(2).isNull());
    // The composite counts itself: 1 for outer, 2 for its two leaves, and 3 for inner with its two
    // leaves.
    EXPECT_EQ(outer.totalEntries(), 6);

    // The selection is flat: it gathers the leaf 2 of outer and the one inside inner into one new
    // composite, which the caller owns.
    std::unique_ptr<MPersistentComposite> twos(outer.selectById(2));
    ASSERT_NE(twos, nullptr);
    EXPECT_EQ(twos->entries(), 2);
    EXPECT_EQ(twos->members().at(0), first2);
    EXPECT_EQ(first2->countWord(), 1) << "select results share";
    EXPECT_EQ(outer.selectByKind(999), nullptr);
    // Unlike findByClassId(752) above, which returns inner, a selection does not test a composite
    // member itself, only what lies below it. Inner holds two leaves, so nothing matches.
    EXPECT_EQ(outer.selectByKind(752), nullptr) << "a composite member passes the request on";

    // Removal follows the same depth-first order as the search, so the leaf 4 inside inner goes
    // and the later one in outer stays. Only inner held it, so the object itself comes out.
    std::unique_ptr<MPersistent> removed(outer.removeById(4));
    EXPECT_EQ(removed.get(), deep4);
    EXPECT_EQ(inner->entries(), 1) << "removed from the composite that held it";
    // Inner is the first member of kind 752 and gives its place at index 1 to a copy of the leaf.
    // Outer was its only holder, so the pointer inner must not be used after this.
    EXPECT_TRUE(outer.replaceByKind(752, &*removed));
    EXPECT_EQ(outer.members().at(1)->objectId(), 4);
}

TEST(MPersistentComposite, EqualityAssignmentAndDeepCopy) {
    MPersistentComposite a(7);
    MPersistentComposite b(7);
    a.insert(new Leaf(1, 5));
    b.insert(new Leaf(1, 5));
    EXPECT_TRUE(a.isEqualTo(b)) << "serials differ, values equal";
    std::uint32_t serial = b.serialNumber();
    // Assignment compares first and stops when both are equal, so b keeps its serial and also its
    // own member objects.
    b = a;
    EXPECT_EQ(b.serialNumber(), serial) << "already equal: nothing is copied";
    EXPECT_NE(b.members().at(0), a.members().at(0));

    MPersistentComposite c(8);
    c = a;
    EXPECT_EQ(c.objectId(), 7);
    EXPECT_EQ(c.serialNumber(), a.serialNumber());
    EXPECT_EQ(c.members().at(0), a.members().at(0)) << "assignment shares members";
    b.insert(new Leaf(2));
    EXPECT_FALSE(a.isEqualTo(b));

    MPersistentComposite copy(a);
    // Three composites hold this leaf by now, a, c and copy, which makes the count word 2. The
    // composite b has an equal leaf of its own.
    EXPECT_EQ(copy.members().at(0)->countWord(), 2);

    auto* inner = new MPersistentComposite(9);
    inner->insert(new Leaf(3));
    a.insert(inner);
    std::unique_ptr<MPersistent> deep(a.deepCopy());
    EXPECT_TRUE(deep->isEqualTo(a));
    // A composite's deep copy is a new object with a serial drawn for it, while a leaf's deep copy
    // keeps the serial of its source.
    EXPECT_NE(deep->serialNumber(), a.serialNumber()) << "a fresh serial";
    MPersistentComposite* deepComposite = deep->asComposite();
    EXPECT_NE(deepComposite->members().at(1), inner);
    EXPECT_EQ(deepComposite->members().at(0)->countWord(), 0) << "members are not shared";

    // Clearing goes down through nested composites, as the leaf inside inner shows.
    a.clearSerialNumbers();
    EXPECT_EQ(a.serialNumber(), 0u);
    EXPECT_EQ(inner->members().at(0)->serialNumber(), 0u);
}

TEST(MPersistentComposite, IteratorWalksAndReplaces) {
    MPersistentComposite composite;
    composite.insert(new Leaf(1));
    composite.insert(new Leaf(2));
    std::unique_ptr<MPersistentIterator> it = composite.createIterator();
    // The iterator starts before the first member, so advance() must succeed once before current()
    // gives an object. Past the end it is null again, and reset() returns to the start.
    EXPECT_EQ(it->current(), nullptr);
    ASSERT_TRUE(it->advance());
    EXPECT_EQ(it->current()->objectId(), 1);
    // The new object takes over the place in the composite itself, not just in the iterator, and
    // the iterator stays on that place.
    it->replaceCurrent(new Leaf(5));
    EXPECT_EQ(composite.members().at(0)->objectId(), 5);
    EXPECT_EQ(it->currentShared().get(), composite.members().at(0));
    ASSERT_TRUE(it->advance());
    EXPECT_FALSE(it->advance());
    EXPECT_EQ(it->current(), nullptr);
    it->reset();
    EXPECT_TRUE(it->advance());

    // Both calls of the function return 0, yet the result is 2, the number of members.
    EXPECT_EQ(composite.apply([](GCountedPtr*, std::uint32_t) { return 0; }, 0), 2);
    // The last argument reaches the function as id. The members now have the ids 5 and 2, so the
    // first non-zero answer comes from the second one.
    MPersistent* found = composite.firstThat(
        [](GCountedPtr* p, std::uint32_t id) {
            return p->get()->objectId() == std::int32_t(id) ? 1 : 0;
        },
        2);
    EXPECT_EQ(found, composite.members().at(1));
}

TEST(GCountedPtr, IsNeverCreatedAndStoresTheObjectItHolds) {
    GCountedPtr empty;
    EXPECT_EQ(empty.newSpecies(), nullptr);
    EXPECT_EQ(empty.copy(), nullptr);
    EXPECT_EQ(empty.isA(), 773);
    EXPECT_TRUE(empty.isKindOf(773) && empty.isKindOf(751));
    EXPECT_EQ(empty.binaryStoreSize(), 4u);
    GCountedPtr held(new MPersistentComposite(3));
    // Four bytes of magic, two of class id and 18 of composite: 12 for the root, 4 for the
    // composite's version and 2 for the member count. The empty pointer above reports 4.
    EXPECT_EQ(held.binaryStoreSize(), 4u + 2 + 18) << "the recursive store of the object";
    std::unique_ptr<MPersistent> deep(held.deepCopyHeld());
    EXPECT_EQ(deep->objectId(), 3);
    // The copy comes back without a holder, so the caller has to delete it.
    EXPECT_EQ(deep->countWord(), -1);
    EXPECT_FALSE(empty.isEqual(&held));
    EXPECT_TRUE(held.isEqual(&held));
}
