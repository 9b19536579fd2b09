// Associations, association lists and configuration sets: one association per key, lookups by
// key, null keys and values, refusal rules and the stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
// Exercises associations, the list that holds them and the configuration set through insertion,
// lookup, removal, copying and storage. The containers take over the raw pointers that insert()
// accepts. Some tests append to members() directly, which bypasses the checks of insert() and
// builds contents such as a restored tree may have. Exact stored forms are compared after the
// serial numbers are cleared.
class MAssociationListTest : public FoundationRegistryTest {};

// The key's object id is fixed at 1. Key equality compares the id as well as the value, so a
// lookup key must be built with id 1 too.
MPersistentAssociation* pair(std::int16_t key, const char* value) {
    return new MPersistentAssociation(new GValueAttribute(key, 1),
                                      new GSelectionString(value, 0, 0));
}
} // namespace

TEST_F(MAssociationListTest, AnEqualKeyIsReplacedAndMovesToTheEnd) {
    MAssociationList list;
    list.insert(pair(1, "one"));
    list.insert(pair(2, "two"));
    // The list goes from [1 one, 2 two] to [2 two, 1 uno], so the replaced key is now at index 1.
    list.insert(pair(1, "uno"));
    ASSERT_EQ(list.entries(), 2);
    GValueAttribute key(1, 1);
    auto* value = dynamic_cast<GSelectionString*>(list.findValue(&key));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "uno");
    EXPECT_EQ(list.findAssociation(&key), list.members().at(1));

    // Here the association with an equal key is the offered object itself, so replacing it must
    // not destroy it.
    MPersistentAssociation* member = list.findAssociation(&key);
    list.insertAssociation(member);
    EXPECT_EQ(list.entries(), 2) << "a member offered again stays a member";
    EXPECT_EQ(list.members().at(1), member);

    GValueAttribute missing(3, 1);
    EXPECT_EQ(list.findValue(&missing), nullptr);
    EXPECT_EQ(list.removeKey(&missing), nullptr);
    std::unique_ptr<MPersistentAssociation> removed(list.removeKey(&key));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(list.entries(), 1);
    // The probe's value x differs from the stored two, so the match rests on the key.
    std::unique_ptr<MPersistentAssociation> probe(pair(2, "x"));
    std::unique_ptr<MPersistentAssociation> matching(list.removeMatching(*probe));
    EXPECT_NE(matching, nullptr);
    EXPECT_EQ(list.entries(), 0);
}

TEST_F(MAssociationListTest, ANonAssociationIsIgnoredAndStaysWithTheCaller) {
    MAssociationList list;
    // A stack object: had the list taken it over, it would be destroyed twice. A count word of -1
    // means that no counted pointer holds it.
    GValueAttribute stranger(1, 1);
    list.insert(&stranger);
    EXPECT_EQ(list.entries(), 0);
    EXPECT_EQ(stranger.countWord(), -1);
}

TEST_F(MAssociationListTest, NullKeysAndValuesAreSafe) {
    MPersistentAssociation empty;
    MPersistentAssociation copy(empty);
    EXPECT_EQ(copy.key(), nullptr);
    EXPECT_EQ(copy.value(), nullptr);
    EXPECT_TRUE(copy.isEqualTo(empty)) << "null equals null";
    MPersistentAssociation keyed(new GValueAttribute(1, 1), nullptr, 0);
    EXPECT_FALSE(keyed.isEqualTo(empty));

    MAssociationList list;
    list.insert(new MPersistentAssociation(nullptr, new GStringAttribute("a", 1), 0));
    list.insert(new MPersistentAssociation(nullptr, new GStringAttribute("b", 1), 0));
    EXPECT_EQ(list.entries(), 2) << "a null key never matches";
    // Two members have a null key, yet a null lookup must not find them.
    EXPECT_EQ(list.findValue(nullptr), nullptr);
    GValueAttribute key(1, 1);
    EXPECT_EQ(list.findValue(&key), nullptr);

    // Stored with a nil key and value, read back as such.
    empty.clearSerialNumbers();
    // A nil reference is FF FF followed by the number 0, once for the key and once for the value.
    EXPECT_EQ(hexString(storeOnFile(&empty)),
              "88 88 00 00 03 03 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 FF FF 00 00 "
              "FF FF 00 00");
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(&empty));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqualTo(empty));
}

TEST_F(MAssociationListTest, CopiesGetAFreshIdentityAndOwnCopies) {
    MPersistentAssociation source(new GValueAttribute(4, 1), new GSelectionString("A4", 9, 0), 8);
    MPersistentAssociation copy(source);
    EXPECT_EQ(copy.objectId(), 0);
    EXPECT_NE(copy.serialNumber(), source.serialNumber());
    EXPECT_NE(copy.key(), source.key());
    EXPECT_TRUE(copy.key()->isEqualTo(*source.key()));
    copy = MPersistentAssociation();
    EXPECT_EQ(copy.key(), nullptr);
}

TEST_F(MAssociationListTest, AKeySharedWithTheRestOfTheTreeStaysAlive) {
    // A list holding [value 1, association(key = that same value)]: the key is a
    // back-reference to a member read before it.
    GValueAttribute* shared = new GValueAttribute(1, 1);
    MPersistentComposite tree(1);
    tree.insert(shared);
    MAssociationList* list = new MAssociationList;
    // The key is a copy, so it is written out in full and leaves bytes to patch below.
    list->members().append(GCountedPtr(new MPersistentAssociation(shared->copy(), nullptr, 0)));
    tree.insert(list);
    std::vector<std::uint8_t> bytes = storeOnFile(&tree);
    // Point the association's key (object 4) back at object 2, the first member.
    std::vector<std::uint8_t> key = hexBytes("FB 02");
    // The tree takes 24 bytes up to its first member, whose class id is also FB 02. Starting at 40
    // skips that one and lands on the association's key.
    auto at = std::search(bytes.begin() + 40, bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    std::vector<std::uint8_t> patched(bytes.begin(), at);
    for (std::uint8_t b : hexBytes("FF FF 02 00")) {
        patched.push_back(b);
    }
    // Skips the key's 2-byte class id and 24 bytes of content, which the 4-byte back-reference
    // replaces.
    patched.insert(patched.end(), at + 2 + 24, bytes.end());
    std::unique_ptr<MPersistent> back = restoreFromFile(patched);
    auto* composite = dynamic_cast<MPersistentComposite*>(back.get());
    ASSERT_NE(composite, nullptr);
    auto* restoredList = dynamic_cast<MAssociationList*>(composite->members().at(1));
    ASSERT_NE(restoredList, nullptr);
    auto* association = dynamic_cast<MPersistentAssociation*>(restoredList->members().at(0));
    ASSERT_NE(association, nullptr);
    // Pointers are compared, not values: an equal copy of the key would not show that the
    // reference was resolved.
    EXPECT_EQ(association->key(), composite->members().at(0));
}

TEST_F(MAssociationListTest, ConfigurationRefusesEqualMembersButNotNestedSets) {
    GConfiguration configuration(kConfigurationId);
    configuration.insert(new GValueAttribute(1, 2));
    configuration.insert(new GValueAttribute(1, 2)); // equal in value: deleted
    EXPECT_EQ(configuration.entries(), 1);
    configuration.insert(new GConfiguration(5));
    configuration.insert(new GConfiguration(5)); // a nested set is always added
    EXPECT_EQ(configuration.entries(), 3);
    // With one holder the count word is 0. Deleting the refused object, as happens to the bare
    // pointer above, would leave held dangling.
    GCountedSmrtPtr<MPersistent> held(new GValueAttribute(1, 2));
    configuration.insert(held.get());
    EXPECT_EQ(held->countWord(), 0) << "refused, but left to its holder";
    EXPECT_TRUE(configuration.isKindOf(752));
}

TEST_F(MAssociationListTest, ListAndSetStoreTheirOwnVersionAfterTheComposite) {
    MAssociationList list(3);
    list.clearSerialNumbers();
    EXPECT_EQ(hexString(storeOnFile(&list)),
              "88 88 00 00 04 03 01 00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 00 00 "
              "01 00 00 00");
    // 22 is the 28 stored bytes less 4 leading ones and the 2-byte class id: 12 for the root, 4
    // and 2 for the composite's version and member count, and 4 for the own version.
    EXPECT_EQ(list.binaryStoreSize(), 22u);
    // The trailing version is read whatever it holds.
    std::vector<std::uint8_t> other = hexBytes(
        "88 88 00 00 F7 02 01 00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 00 00 07 00 00 00");
    // Starts as true so that the check below proves the restore reported success.
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreFromFile(other, &failed);
    EXPECT_NE(dynamic_cast<GConfiguration*>(back.get()), nullptr);
    EXPECT_FALSE(failed);
}

TEST_F(MAssociationListTest, DeepCopyOfARestoredListDropsWhatItCannotHold) {
    // A restored list may hold other objects; its deep copy holds only the associations.
    MAssociationList list;
    list.insert(pair(1, "one"));
    // insert() would ignore this value, so it is appended directly.
    list.members().append(GCountedPtr(new GValueAttribute(2, 2)));
    std::unique_ptr<MPersistent> deep(list.deepCopy());
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->entries(), 1);
}
