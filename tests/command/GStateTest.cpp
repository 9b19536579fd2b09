// State sets: one member per (family, attribute id), the merge that shares and flags what it
// adopts, and the graphic bundle's typed slots.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "command/GGraphicBundle.h"
#include "command/GState.h"
#include "foundation/SettingIds.h"
#include "tests/command/CommandTestSupport.h"

namespace {
// A graphic attribute stand-in: its own class id and a family id shared with its kin (as all
// pens answer 201), a width, and a flag that tells when it was deleted.
class PenLike : public GAttribute {
public:
    PenLike(std::uint16_t classIdOfKind, std::int16_t width, bool* deleted = nullptr)
        : GAttribute(kPenId), kind_(classIdOfKind), width_(width), deleted_(deleted) {}
    ~PenLike() override {
        if (deleted_ != nullptr) {
            *deleted_ = true;
        }
    }
    // Neither this nor copy() passes on the deletion flag, so only the original reports its end.
    PenLike* newSpecies() const override { return new (std::nothrow) PenLike(kind_, 1); }
    PenLike* copy() const override { return new (std::nothrow) PenLike(kind_, width_); }
    // isA() tells the kinds apart, while classId() gives the family by which a set finds the
    // member to replace.
    std::uint16_t isA() const override { return kind_; }
    std::uint16_t classId() const override { return 201; }
    // The kind is not compared here, yet a dashed pen of equal width still has to count as
    // different in the insert test.
    bool isEqualTo(const MPersistent& other) const override {
        const auto* pen = dynamic_cast<const PenLike*>(&other);
        return pen != nullptr && GAttribute::isEqualTo(other) && pen->width_ == width_;
    }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }

private:
    std::uint16_t kind_;
    std::int16_t width_;
    bool* deleted_;
};

constexpr std::uint16_t kPen = 201;
constexpr std::uint16_t kDashedPen = 203;

class StateSets : public CommandTest {};

TEST_F(StateSets, InsertKeepsOneMemberPerFamilyAndId) {
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::int16_t width;
        bool replaces;
    };
    const Case cases[] = {
        {"an equal pen keeps the first", kPen, 1, false},
        {"a wider pen replaces it in place", kPen, 3, true},
        {"a dashed pen of the same width replaces it", kDashedPen, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GState set(kGraphicSetId);
        // The pen goes between two other members, so index 1 tells a replacement in place from a
        // removal followed by an append.
        set.insert(value(1, 0));
        auto* first = new PenLike(kPen, 1);
        // Cleared so that a flag found raised later could only come from the refused insert.
        first->setChangedFlag(0);
        set.insert(first);
        set.insert(value(2, 0));
        bool offeredDeleted = false;
        auto* offered = new PenLike(c.kind, c.width, &offeredDeleted);
        // The set takes charge of the offered pen either way: it puts it in place of the first, or
        // deletes it as an equal. first is therefore read afterwards only in the row where it was
        // kept.
        set.insert(offered);
        EXPECT_EQ(set.entries(), 3);
        EXPECT_EQ(set.members().at(1), c.replaces ? offered : first);
        EXPECT_EQ(offeredDeleted, !c.replaces);
        if (!c.replaces) {
            EXPECT_EQ(first->changedFlag(), 0);
        }
    }
}

// The pen equals itself, and an equal offer is otherwise deleted. The set has to notice that both
// are one object, or it would keep a dangling member. The count of 0 shows that the hold was not
// doubled.
TEST_F(StateSets, OfferingTheMemberItselfLeavesItAlive) {
    GState set(kGraphicSetId);
    bool deleted = false;
    auto* pen = new PenLike(kPen, 1, &deleted);
    set.insert(pen);
    set.insert(pen);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(set.entries(), 1);
    EXPECT_EQ(set.members().at(0), pen);
    EXPECT_EQ(pen->countWord(), 0);
}

// A set is itself an attribute and goes in; the plain composite and the null do not, which leaves
// one entry.
TEST_F(StateSets, InsertRefusesWhatIsNotAnAttribute) {
    GState set(kGraphicSetId);
    set.insert(new GState(300));
    set.insert(new MPersistentComposite(1));
    set.insert(nullptr);
    EXPECT_EQ(set.entries(), 1);
}

// Id 1 is equal on both sides, so current keeps its own object unflagged. Id 2 differs, 5 against
// 6, so the incoming object takes over index 1, and id 3 is appended. Adopted members are shared,
// not copied: a count of 1 means two holders.
TEST_F(StateSets, MergeSharesMembersAndFlagsWhatItAdopts) {
    GState current(kGraphicSetId);
    auto* same = value(1, 5);
    auto* old = value(2, 5);
    current.insert(same);
    current.insert(old);
    // Cleared after the inserts, here and on incoming, so that the flags checked below come from
    // the merge.
    current.clearAllChanged();

    GState incoming(kGraphicSetId);
    auto* equal = value(1, 5);
    auto* changed = value(2, 6);
    auto* added = value(3, 7);
    incoming.insert(equal);
    incoming.insert(changed);
    incoming.insert(added);
    incoming.clearAllChanged();

    current.mergeFrom(&incoming);
    ASSERT_EQ(current.entries(), 3);
    EXPECT_EQ(current.members().at(0), same);
    EXPECT_EQ(same->changedFlag(), 0);
    EXPECT_EQ(current.members().at(1), changed);
    EXPECT_EQ(current.members().at(2), added);
    EXPECT_EQ(changed->changedFlag(), 1);
    EXPECT_EQ(added->changedFlag(), 1);
    EXPECT_EQ(changed->countWord(), 1); // shared with the incoming set
}

// The nested set makes the merge meet itself one level down as well. A count of 0 shows that the
// member got no second hold from its own set.
TEST_F(StateSets, MergeIntoItselfChangesNothing) {
    GState set(kGraphicSetId);
    set.insert(value(1, 5));
    auto* inner = new GState(300);
    inner->insert(value(4, 1));
    set.insert(inner);
    set.clearAllChanged();
    inner->clearAllChanged();
    set.mergeFrom(&set);
    EXPECT_EQ(set.entries(), 2);
    EXPECT_EQ(inner->entries(), 1);
    EXPECT_EQ(set.members().at(0)->countWord(), 0);
    EXPECT_EQ(static_cast<GAttribute*>(set.members().at(0))->changedFlag(), 0);
}

// The ids differ, so graphic is not merged member by member: it becomes a member of root itself,
// and its flag goes from 0 to 1.
TEST_F(StateSets, ASetOfAnotherIdLandsWholeAndFlagged) {
    GState root(kPeripheralSetId);
    auto* graphic = new GState(kGraphicSetId);
    graphic->insert(value(1, 1));
    graphic->setChangedFlag(0);
    root.mergeFrom(graphic);
    ASSERT_EQ(root.entries(), 1);
    EXPECT_EQ(root.members().at(0), graphic);
    EXPECT_EQ(graphic->changedFlag(), 1);
}

TEST_F(StateSets, MergeRecursesIntoPlainSetsOnly) {
    GState root(kPeripheralSetId);
    auto* graphic = new GState(kGraphicSetId);
    graphic->insert(value(1, 1));
    root.insert(graphic);

    GState incoming(kPeripheralSetId);
    auto* graphicUpdate = new GState(kGraphicSetId);
    auto* width = value(2, 9);
    graphicUpdate->insert(width);
    incoming.insert(graphicUpdate);
    // Both sides hold a plain set of the same id, so root keeps its own graphic object, which
    // gains the incoming width as its second member.
    root.mergeFrom(&incoming);
    EXPECT_EQ(root.members().at(0), graphic);
    ASSERT_EQ(graphic->entries(), 2);
    EXPECT_EQ(graphic->members().at(1), width);

    // A bundle is no plain set: it replaces the bundle of the same id when they differ.
    auto* bundle = new GGraphicBundle;
    bundle->setPen(value(0, 1));
    // This set has the same id as the bundles, yet a bundle lands in it as one member instead of
    // having its contents merged. The pens valued 1 and 2 make the two bundles differ, so the
    // second takes the first one's place.
    GState graphicSet(kGraphicSetId);
    graphicSet.mergeFrom(bundle);
    auto* other = new GGraphicBundle;
    other->setPen(value(0, 2));
    graphicSet.mergeFrom(other);
    ASSERT_EQ(graphicSet.entries(), 1);
    EXPECT_EQ(graphicSet.members().at(0), other);
}

TEST_F(StateSets, BundleSlotsUseTheirFixedIds) {
    GGraphicBundle bundle;
    EXPECT_EQ(bundle.objectId(), kGraphicSetId);
    EXPECT_EQ(bundle.pen(), nullptr);
    EXPECT_EQ(bundle.takePen(), nullptr);
    EXPECT_EQ(bundle.entries(), 0);

    // Holding setter and getter as member pointers lets one loop cover six slots; the pen follows
    // separately as the seventh entry.
    struct Slot {
        void (GGraphicBundle::*set)(GAttribute*);
        GAttribute* (GGraphicBundle::*get)() const;
        std::int32_t id;
    };
    const Slot slots[] = {
        {&GGraphicBundle::setBrush, &GGraphicBundle::brush, 154},
        {&GGraphicBundle::setCap, &GGraphicBundle::cap, 166},
        {&GGraphicBundle::setJoint, &GGraphicBundle::joint, 172},
        {&GGraphicBundle::setClip, &GGraphicBundle::clip, 177},
        {&GGraphicBundle::setFillMode, &GGraphicBundle::fillMode, 182},
        {&GGraphicBundle::setRasterOperation, &GGraphicBundle::rasterOperation, 183},
    };
    for (const Slot& s : slots) {
        // 999 belongs to no slot, so the id check proves that the setter writes the slot's id over
        // the attribute's own.
        auto* attribute = value(999, 1);
        (bundle.*s.set)(attribute);
        EXPECT_EQ(attribute->objectId(), s.id);
        EXPECT_EQ((bundle.*s.get)(), attribute);
    }
    EXPECT_EQ(bundle.entries(), 6);

    bundle.setPen(new PenLike(kPen, 1));
    bool deleted = false;
    auto* pen = new PenLike(kDashedPen, 4, &deleted);
    bundle.setPen(pen);
    EXPECT_EQ(bundle.entries(), 7);
    EXPECT_EQ(bundle.pen(), pen);
    // takePen() removes the pen without deleting it. As 0 stands for one holder, -1 means none,
    // and the caller has to delete it.
    GAttribute* taken = bundle.takePen();
    EXPECT_EQ(taken, pen);
    EXPECT_EQ(taken->countWord(), -1);
    EXPECT_EQ(bundle.pen(), nullptr);
    delete taken;
    EXPECT_TRUE(deleted);
}
} // namespace
