// The enumeration: its insert rules, the current choice through removal, copying and reading,
// dispatch, and its stored form with the current choice as a back-reference.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/RecordingAttributeVisitor.h"

namespace {
class GEnumAttributeTest : public FoundationRegistryTest {};

// Enumeration 9 with the choices (0, id 1) and (1, id 2), the second current.
std::unique_ptr<GEnumAttribute> twoChoices() {
    auto choices = std::make_unique<GEnumAttribute>(9);
    choices->insert(new GValueAttribute(0, 1));
    auto* second = new GValueAttribute(1, 2);
    choices->insert(second);
    // Needed because insert() leaves the first choice current; a second current choice lets the
    // tests tell a kept choice from the default.
    choices->setCurrentChoice(second);
    choices->clearSerialNumbers();
    return choices;
}
} // namespace

TEST_F(GEnumAttributeTest, StoredFormRefersBackToTheCurrentChoice) {
    std::unique_ptr<GEnumAttribute> choices = twoChoices();
    std::vector<std::uint8_t> bytes = storeOnFile(choices.get());
    ASSERT_EQ(bytes.size(), 92u);
    // The tail holds FF FF and the number 3, a reference to the third object stored: the
    // enumeration is 1, the first choice 2 and the second choice 3.
    EXPECT_EQ(hexString({bytes.end() - 10, bytes.end()}), "01 00 00 00 FF FF 03 00 FB 02");
    EXPECT_EQ(choices->binaryStoreSize(), bytes.size() - 6);

    // The value -1 selects the file route; the other two are stream kinds, so one loop covers
    // three ways of storing.
    for (int kind : {-1, int(kKitPortableStream), int(kKitBinaryStream)}) {
        std::unique_ptr<MPersistent> back =
            kind < 0 ? restoreFromFile(bytes)
                     : restoreFromStream(short(kind), storeOnStream(short(kind), choices.get()));
        auto* restored = dynamic_cast<GEnumAttribute*>(back.get());
        ASSERT_NE(restored, nullptr) << kind;
        // Compares addresses: the current choice must be the restored member itself, not an equal
        // object beside it.
        EXPECT_EQ(restored->currentChoice(), restored->members().at(1)) << kind;
        EXPECT_EQ(restored->choiceClassId(), GValueAttribute::kClassId);
    }
}

TEST_F(GEnumAttributeTest, InsertFollowsTheRuleOrder) {
    GEnumAttribute choices(3);
    auto* first = new GValueAttribute(1, 1);
    // The first insert into an empty enumeration does two things: it fixes the class that later
    // choices must have and makes the object current.
    choices.insert(first);
    EXPECT_EQ(choices.choiceClassId(), GValueAttribute::kClassId);
    EXPECT_EQ(choices.currentChoice(), first);

    choices.insert(new GStringAttribute("x", 2)); // another class: deleted
    choices.insert(new GValueAttribute(1, 1));    // equal in value to a choice: deleted
    choices.insert(first);                        // already a choice: nothing
    // The counted pointer keeps the refused object alive. Reading its count word of 0 afterwards
    // shows that insert() neither deleted the object nor kept a count on it.
    GCountedSmrtPtr<MPersistent> held(new GValueAttribute(1, 1));
    choices.insert(held.get()); // refused, but held elsewhere: not deleted
    EXPECT_EQ(held->countWord(), 0);
    ASSERT_EQ(choices.entries(), 1);

    // This has the same id as the first choice but another value and is accepted, so an id may
    // occur twice among the choices.
    auto* second = new GValueAttribute(2, 1);
    choices.insert(second);
    EXPECT_EQ(choices.entries(), 2);
    EXPECT_EQ(choices.currentChoice(), first);
    choices.moveToNextChoice();
    EXPECT_EQ(choices.currentChoice(), second);
    choices.moveToNextChoice();
    EXPECT_EQ(choices.currentChoice(), second) << "unchanged at the end";
    choices.moveToPreviousChoice();
    // The first step back goes from the second choice to the first, and this one finds no earlier
    // choice and changes nothing.
    choices.moveToPreviousChoice();
    EXPECT_EQ(choices.currentChoice(), first);
    // This object was never inserted, so it is refused as current choice and the old one stays.
    GValueAttribute stranger(9, 9);
    EXPECT_FALSE(choices.setCurrentChoice(&stranger));
    EXPECT_EQ(choices.currentChoice(), first);
}

TEST_F(GEnumAttributeTest, RemovingTheCurrentChoiceMakesTheFirstCurrent) {
    GEnumAttribute choices(3);
    auto* a = new GValueAttribute(1, 1);
    auto* b = new GValueAttribute(2, 2);
    auto* c = new GValueAttribute(3, 3);
    choices.insert(a);
    choices.insert(b);
    choices.insert(c);
    choices.setCurrentChoice(b);
    // Removal hands the object to the caller, so the unique_ptr must take it. Since b was current,
    // the first remaining choice, a, takes its place.
    std::unique_ptr<MPersistent> removed(choices.removeById(2));
    EXPECT_EQ(removed.get(), b);
    EXPECT_EQ(choices.currentChoice(), a);
    // The call runs before reset() deletes the previously removed b, and a then belongs to the
    // pointer. Only c is left to become current.
    removed.reset(choices.remove(a));
    EXPECT_EQ(choices.currentChoice(), c);
    removed.reset(choices.removeByClassId(GValueAttribute::kClassId));
    EXPECT_EQ(choices.currentChoice(), nullptr);

    GValueAttribute replacement(7, 3);
    choices.insert(new GValueAttribute(3, 3));
    // The lookup uses the id of the choice being replaced, 3. That choice was current as the sole
    // member, so its replacement must become current too.
    EXPECT_TRUE(choices.replaceById(3, &replacement));
    ASSERT_NE(choices.currentChoice(), nullptr);
    EXPECT_TRUE(choices.currentChoice()->isEqualTo(replacement)) << "the replacement is current";

    choices.clear();
    EXPECT_EQ(choices.currentChoice(), nullptr);
    EXPECT_EQ(choices.choiceClassId(), GValueAttribute::kClassId) << "the class stays";
}

TEST_F(GEnumAttributeTest, CopiesEqualityDispatchAndMerge) {
    std::unique_ptr<GEnumAttribute> choices = twoChoices();
    GEnumAttribute copy(*choices);
    // A plain copy shares the member objects, so both enumerations name the very same current
    // choice.
    EXPECT_EQ(copy.currentChoice(), choices->currentChoice());
    EXPECT_TRUE(copy.isEqualTo(*choices));

    std::unique_ptr<MPersistent> deep(choices->deepCopy());
    auto* deepChoices = dynamic_cast<GEnumAttribute*>(deep.get());
    ASSERT_NE(deepChoices, nullptr);
    // A deep copy starts with its first member current although the source had its second.
    // Equality includes the current choice, so the two differ.
    EXPECT_EQ(deepChoices->currentChoice(), deepChoices->members().at(0));
    EXPECT_FALSE(deepChoices->isEqualTo(*choices)) << "another current choice";

    RecordingAttributeVisitor peripheral;
    // Makes the visitor answer status 4 for id 9. The enumeration must return that status after
    // one visit for itself and none for its choices.
    peripheral.statusById = {{9, 4}};
    EXPECT_EQ(choices->applyToPeripheral(peripheral), 4);
    ASSERT_EQ(peripheral.visits.size(), 1u);
    EXPECT_EQ(peripheral.visits[0].kind, "enum");
    EXPECT_EQ(choices->changedFlag(), 0);

    GEnumAttribute other(9);
    other.insert(new GValueAttribute(5, 5));
    // Both enumerations have id 9, yet merging adds no choice: the count stays at 2.
    choices->mergeFrom(&other);
    EXPECT_EQ(choices->entries(), 2) << "an enumeration takes nothing from another";
}

TEST_F(GEnumAttributeTest, AReferenceToAnythingButAChoiceFailsTheRead) {
    // A composite holding a range and then the enumeration; the enumeration's current choice is
    // made to name the range (object 2) instead of its second choice (object 5).
    GAttributeComposite tree(1);
    tree.insert(new GRangeAttribute(0, 9, 1, 3, 4));
    tree.insert(twoChoices().release());
    std::vector<std::uint8_t> bytes = storeOnFile(&tree);
    ASSERT_EQ(hexString({bytes.end() - 6, bytes.end()}), "FF FF 05 00 FB 02");
    // The fourth byte from the end is the low byte of the object number in FF FF 05 00 FB 02, so
    // this turns reference 5 into reference 2.
    bytes[bytes.size() - 4] = 0x02;
    bool failed = false;
    EXPECT_EQ(restoreFromFile(bytes, &failed), nullptr);
    EXPECT_TRUE(failed);

    // Outside a recursive store the current choice is written as an object of its own, which
    // is not one of the choices read back: the first choice stays current.
    std::unique_ptr<GEnumAttribute> stored = twoChoices();
    KitBinaryFile file(saveGutsOnFile(*stored));
    GEnumAttribute target;
    // The read reports failure although the choices have already been read, so the target keeps
    // its members and the first of them is current.
    EXPECT_FALSE(target.restoreGuts(file));
    EXPECT_EQ(target.currentChoice(), target.members().at(0));
}

TEST_F(GEnumAttributeTest, TheCurrentChoiceStaysAMemberWhenTheMembersChangeDirectly) {
    std::unique_ptr<GEnumAttribute> choices = twoChoices();
    // Goes past the enumeration's own remove methods. The current choice was the member at 1, so
    // the enumeration must still notice and fall back to the member at 0.
    GCountedPtr removed = choices->members().removeAt(1);
    EXPECT_EQ(choices->currentChoice(), choices->members().at(0));
    choices->members().clear();
    EXPECT_EQ(choices->currentChoice(), nullptr);
    auto* next = new GValueAttribute(4, 4);
    // After the list was emptied there is no current choice, so the next insert sets one just as
    // the very first insert did.
    choices->insert(next);
    EXPECT_EQ(choices->currentChoice(), next);
}
