// The form-to-tray database: defaults, replacing assignments, the lookups in insertion order,
// what counts as an assignment, and the stored forms.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/GStringAttribute.h"
#include "media/GFormToTrayAssociation.h"
#include "media/GFormToTrayDatabase.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/HexBytes.h"

namespace {
class GFormToTrayDatabaseTest : public MediaRegistryTest {};
// The media type that stands for "none given". Zero is the matching value for trays, so the two
// defaults must not be mixed up.
constexpr std::int16_t kUnspecified = GFormToTrayDatabase::kUnspecifiedMediaType;
} // namespace

// Lookups that miss give a default value or null, and removing a form that is not there changes
// nothing, so callers need no check beforehand.
TEST_F(GFormToTrayDatabaseTest, AnEmptyDatabaseAnswersTheDefaults) {
    GFormToTrayDatabase database;
    EXPECT_EQ(database.trayForForm(9), 0);
    EXPECT_EQ(database.mediaTypeForForm(9), kUnspecified);
    EXPECT_EQ(database.mediaTypeForTray(1), kUnspecified);
    EXPECT_EQ(database.trayForMediaType(5), 0);
    EXPECT_EQ(database.firstAssignedTray(), 0);
    EXPECT_EQ(database.firstAssignedMediaType(), kUnspecified);
    EXPECT_EQ(database.hasAssignments(), 0);
    EXPECT_EQ(database.hasForm(9), 0);
    EXPECT_EQ(database.associationForForm(9), nullptr);
    database.removeForm(9);
    EXPECT_EQ(database.associations().entries(), 0);
}

TEST_F(GFormToTrayDatabaseTest, AssignReplacesAndLookupsTakeTheFirstHit) {
    GFormToTrayDatabase database(40);
    // A form has at most one association: the second call for form 9 replaces tray 2 with tray 3,
    // and the entry count stays at 1.
    database.assign(9, 2, kUnspecified);
    database.assign(9, 3, kUnspecified);
    EXPECT_EQ(database.associations().entries(), 1);
    EXPECT_EQ(database.trayForForm(9), 3);

    database.assign(1, 0, kUnspecified);
    EXPECT_EQ(database.hasAssignments(), 1) << "form 9 has tray 3";
    // The association for form 9 remains but goes back to tray 0 with the unspecified type. Form 1
    // is in the same state, so nothing counts as assigned although two entries exist.
    database.assignDefault(9);
    EXPECT_EQ(database.hasAssignments(), 0) << "tray 0 with the unspecified type does not count";
    database.assign(5, 4, 300);
    database.assignNamed(6, 4, 301, "Letterhead");
    database.assign(7, 0, 302);
    // Forms 1 and 9 come earlier in the list but hold defaults and are passed over. Form 5 is the
    // first with a real assignment and supplies tray 4 and type 300; form 6 uses tray 4 as well
    // but comes later.
    EXPECT_EQ(database.firstAssignedTray(), 4);
    EXPECT_EQ(database.firstAssignedMediaType(), 300);
    EXPECT_EQ(database.mediaTypeForTray(4), 300);
    // The search goes by media type, so form 5 with type 300 is skipped and form 6 answers with
    // its tray.
    EXPECT_EQ(database.trayForMediaType(301), 4);
    EXPECT_EQ(database.isTrayUsed(4), 1);
    EXPECT_EQ(database.isTrayUsed(2), 0);
    EXPECT_EQ(database.isMediaTypeUsed(302), 1);
    EXPECT_EQ(database.isTrayMediaTypeUsed(4, 301), 1);
    // Tray 0 occurs with type 302 and type 301 occurs with tray 4, but both values have to match
    // within a single association.
    EXPECT_EQ(database.isTrayMediaTypeUsed(0, 301), 0);
    EXPECT_EQ(database.isTrayUsedByName(4, "Letterhead"), 1);
    EXPECT_EQ(database.isTrayUsedByName(4, "letterhead"), 0);
    EXPECT_EQ(database.associationForForm(6)->name(), "Letterhead");

    // The vector starts non-empty to show that `collectForms` appends and keeps what was there.
    std::vector<std::int16_t> forms{42};
    database.collectForms(forms);
    // Form 9 was assigned before form 1 and yet follows it: replacing an association takes the old
    // one out and puts the new one at the end. Reassigning a form can therefore change which entry
    // a first-hit lookup returns.
    EXPECT_EQ(forms, (std::vector<std::int16_t>{42, 1, 9, 5, 6, 7}));

    GFormToTrayDatabase onlyTypes;
    onlyTypes.assign(1, 0, 302);
    EXPECT_EQ(onlyTypes.hasAssignments(), 1) << "tray 0 with another media type counts";

    database.removeForm(5);
    EXPECT_EQ(database.hasForm(5), 0);
    database.clear();
    EXPECT_EQ(database.associations().entries(), 0);
}

TEST_F(GFormToTrayDatabaseTest, CopiesAndEquality) {
    GFormToTrayDatabase database(40);
    database.assign(1, 2, 3);
    GFormToTrayDatabase copy(database);
    EXPECT_TRUE(copy.isEqualTo(database));
    // Changing the copy's media type from 3 to 4 must not show through in the source, so the
    // associations themselves have to be duplicated, not just the list.
    copy.assign(1, 2, 4);
    EXPECT_FALSE(copy.isEqualTo(database));
    EXPECT_EQ(database.mediaTypeForForm(1), 3) << "the source keeps its association";

    GFormToTrayAssociation a(1, 2, 3, "x"), b(a);
    EXPECT_TRUE(a.isEqualTo(b));
    GFormToTrayAssociation renamed(1, 2, 3, "y");
    // The serial number is matched so that the name is the one thing left to make the two unequal.
    renamed.setSerialNumber(a.serialNumber());
    EXPECT_FALSE(a.isEqualTo(renamed));
    EXPECT_TRUE(a.isKindOf(1013) && database.isKindOf(1012) && a.isKindOf(753));
}

TEST_F(GFormToTrayDatabaseTest, StoredForms) {
    GFormToTrayAssociation association(9, 2, kUnspecified, "A");
    // The first 18 bytes precede the association's own fields, which is why the slice below begins
    // at offset 18.
    std::vector<std::uint8_t> guts = saveGutsOnFile(association);
    // The version, then the tray value as an object of class 763.
    EXPECT_EQ(hexString({guts.begin() + 18, guts.begin() + 28}), "01 00 00 00 88 88 00 00 FB 02");
    // The name closes the record, as a two-byte length of 1 followed by "A" (0x41).
    EXPECT_EQ(hexString({guts.end() - 3, guts.end()}), "01 00 41");
    expectRoundTrips(association, "association");
    expectCutsFailCleanly(association, "association");

    GFormToTrayDatabase database(40);
    database.assign(9, 2, kUnspecified);
    database.assignNamed(3, 1, 400, "Tray 1 paper");
    expectRoundTrips(database, "database");
    expectRoundTrips(GFormToTrayDatabase(), "empty database");
    expectCutsFailCleanly(database, "database");

    // Another version keeps the defaults.
    std::vector<std::uint8_t> bytes = storeOnFile(&database);
    // `storeOnFile` puts 4 + 2 bytes ahead of what `saveGutsOnFile` gives, and the version sits 18
    // bytes into the latter. The sum, 24, is the version's low byte.
    bytes[4 + 2 + 18] = 2;
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* read = dynamic_cast<GFormToTrayDatabase*>(back.get());
    ASSERT_NE(read, nullptr);
    // The object itself is still restored; the two stored associations are not taken over.
    EXPECT_EQ(read->associations().entries(), 0);
}

TEST_F(GFormToTrayDatabaseTest, OtherAttributesReadIntoTheDatabaseNeverMatch) {
    GFormToTrayDatabase database(40);
    // A composite holding a string attribute, which has no form, tray or media type for the
    // lookups to use.
    GAttributeComposite foreign(0);
    foreign.insert(new GStringAttribute("x", 1));
    // The database offers no way to hold anything but associations: put the foreign
    // composite in place to write such a record.
    const_cast<GAttributeComposite&>(database.associations()) = foreign;
    std::vector<std::uint8_t> bytes = storeOnFile(&database);
    std::unique_ptr<MPersistent> back = restoreFromFile(bytes);
    auto* read = dynamic_cast<GFormToTrayDatabase*>(back.get());
    ASSERT_NE(read, nullptr);
    // Reading such a record succeeds, and the lookups must then answer with their defaults instead
    // of treating the string attribute as an association.
    EXPECT_EQ(read->hasAssignments(), 0);
    EXPECT_EQ(read->trayForForm(1), 0);
}
