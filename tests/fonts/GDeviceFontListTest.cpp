// Device font descriptions, lists and composites: stored forms, version rules, lookups,
// merging, and the attribute-tree nodes of composites and lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/DeviceFontNodeTypes.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentAssociation.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/HexBytes.h"

namespace {

// The sample description most tests share. It leaves the height unset, and the two default
// encodings let a test tell order and count apart.
GDeviceFontDescription alpha(std::vector<ETextEncoding> encodings = {kWesternEncoding,
                                                                     kSymbolEncoding}) {
    GDeviceFontDescription::Fields f;
    f.faceName = "Alpha";
    f.selectionString = "S1";
    f.primaryEncoding = kWesternEncoding;
    for (ETextEncoding e : encodings) {
        f.encodings.append(e);
    }
    f.weight = 700;
    f.italic = 1;
    f.style = 32;
    f.attributeFlag = 1;
    f.scalableType = 1;
    f.tableKey = 3;
    f.storageType = 4;
    return GDeviceFontDescription(std::move(f));
}

GDeviceFontDescription named(const std::string& face) {
    GDeviceFontDescription::Fields f;
    f.faceName = face;
    return GDeviceFontDescription(std::move(f));
}

// Builds a one-entry table from a number to a text. It comes back as a raw pointer because the
// list's table setters take it over.
MAssociationList* table(std::uint32_t key, const char* text) {
    auto* list = new MAssociationList;
    list->insertAssociation(
        new MPersistentAssociation(new GPersistableULong(key), new GStringAttribute(text, 0)));
    return list;
}

// The caller takes over the new list, either in a unique_ptr or by inserting it into a composite.
// With no faces it has a stamp but no descriptions.
GDeviceFontList* listOf(std::int32_t id, std::uint32_t stamp,
                        std::initializer_list<std::string> faces) {
    auto* list = new GDeviceFontList(id);
    list->setStamp(stamp);
    for (const std::string& face : faces) {
        list->addDescription(named(face));
    }
    return list;
}

// The stored form on the binary file with the class version (the word after the magic, the
// class id and the root part) set, and the last cut bytes dropped.
std::vector<std::uint8_t> withVersion(const MPersistent& object, std::uint32_t version,
                                      std::size_t cut = 0) {
    std::vector<std::uint8_t> bytes = storeOnFile(&object);
    // The qualified call gives the size of the root part alone; a virtual call would give that of
    // the whole object. With a root part of 12 bytes the version starts at 4 + 2 + 12 = 18.
    const std::size_t at = 4 + 2 + object.MPersistent::binaryStoreSize();
    for (int i = 0; i < 4; ++i) {
        // The version is stored low byte first, so version 2 becomes 02 00 00 00.
        bytes[at + i] = static_cast<std::uint8_t>(version >> (8 * i));
    }
    // Cutting the tail imitates older versions, which lack the fields stored last. The cut must
    // match those fields' size exactly.
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Reads a stored object of the object's class into it.
bool restoreInto(MPersistent& object, const std::vector<std::uint8_t>& bytes) {
    KitBinaryFile file(bytes);
    // Both checks are needed: the restore has to accept the object, and the stream must not have
    // run into an error while reading.
    return kitRestoreInto(file, object) && !file.failed();
}

// Saves the object's own data, without the magic and the class id that a full store puts in front.
std::vector<std::uint8_t> guts(const MPersistent& object) {
    KitBinaryFile file;
    object.saveGuts(file);
    return file.contents();
}

// The user pointer must point to a std::string that outlives the search; the predicate below
// ignores it.
int acceptsFace(const GDeviceFontDescription* description, void* face) {
    return description->faceName() == *static_cast<std::string*>(face) ? 1 : 0;
}
int acceptsBold(const GDeviceFontDescription* description, void*) {
    return description->weight() >= 700 ? 1 : 0;
}

class DeviceFontListTest : public TextStoreTest {};

TEST_F(DeviceFontListTest, DescriptionStoredForm) {
    const GDeviceFontDescription d = alpha();
    const std::vector<std::uint8_t> bytes = guts(d);
    // After the 12 bytes of the root part come version 2, the two length-prefixed strings, the
    // primary encoding 4, then a count of 2 and the encodings 4 and 3. Eight 16-bit numbers
    // follow, low byte first: BC 02 is the weight 700, 20 00 the style 32, and the last two are
    // the table key 3 and the storage type 4.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.end()),
              hexBytes("02 00 00 00 | 05 00 41 6C 70 68 61 | 02 00 53 31 | 04 00 |"
                       "02 00 04 00 03 00 | BC 02 01 00 20 00 01 00 01 00 00 00 03 00 04 00"));
    EXPECT_EQ(bytes.size(), d.binaryStoreSize());
}

TEST_F(DeviceFontListTest, EveryClassRoundTripsOnEveryStreamKind) {
    std::unique_ptr<GDeviceFontList> list(listOf(423, 7, {"A", "B"}));
    list->addDescription(alpha());
    list->setFontKeyTable(table(3, "font three"));
    list->setEncodingTable(table(4, "western"));
    GDeviceFontListComposite composite;
    // A copy goes in because the composite takes over what it is given, while the original stays
    // with its unique_ptr for the loop below.
    composite.insert(list->copy());
    composite.insert(listOf(416, 2, {"C"}));
    const GDeviceFontDescription description = alpha();
    const GDeviceFontList empty(9);
    for (const MPersistent* object :
         std::initializer_list<const MPersistent*>{&description, list.get(), &empty, &composite}) {
        SCOPED_TRACE(object->isA());
        // The size computed in advance must equal the bytes really written, with nested objects
        // counted in.
        EXPECT_EQ(storeOnFile(object).size(), kitRecursiveStoreSize(object));
        for (short kind : kKinds) {
            SCOPED_TRACE(kind);
            // Starting from true proves that the restore itself clears the flag.
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, object), &failed);
            EXPECT_FALSE(failed);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->isEqualTo(*object));
        }
    }
}

TEST_F(DeviceFontListTest, DescriptionVersions) {
    const GDeviceFontDescription d = alpha();
    // Version 1 ends before the table key and the storage type, two 16-bit fields, hence the cut
    // of 4. They read as 0 although the stored object had 3 and 4, and the fields before them keep
    // their values.
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, withVersion(d, 1, 4));
    auto* old = dynamic_cast<GDeviceFontDescription*>(back.get());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->tableKey(), 0);
    EXPECT_EQ(old->storageType(), 0);
    EXPECT_EQ(old->height(), 0);
    EXPECT_EQ(old->scalableType(), 1);
    EXPECT_EQ(old->faceName(), "Alpha");

    GDeviceFontDescription kept = named("Kept");
    ASSERT_TRUE(restoreInto(kept, withVersion(d, 0)));
    EXPECT_EQ(kept.faceName(), "Kept") << "version 0 keeps the object";

    // A count of 65535 encodings with two of them there: the read fails, nothing kept.
    std::vector<std::uint8_t> bytes = storeOnFile(&d);
    // Counted from the end: eight 16-bit numbers (16 bytes), two encodings (4 bytes), then the 2
    // bytes of the count itself.
    const std::size_t countAt = bytes.size() - 16 - 4 - 2;
    bytes[countAt] = bytes[countAt + 1] = 0xFF;
    bool failed = false;
    EXPECT_EQ(restoreAs(kBinaryFileKind, bytes, &failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(DeviceFontListTest, DescriptionsDifferingOnlyInEncodingOrderAreUnequal) {
    EXPECT_TRUE(alpha().isEqualTo(alpha()));
    // The encodings compare as a sequence: the same two in another order differ, and so does a
    // repeated one.
    EXPECT_FALSE(alpha({kWesternEncoding, kSymbolEncoding})
                     .isEqualTo(alpha({kSymbolEncoding, kWesternEncoding})));
    EXPECT_FALSE(alpha({kWesternEncoding}).isEqualTo(alpha({kWesternEncoding, kWesternEncoding})));
    GDeviceFontList list(1);
    EXPECT_FALSE(alpha().isEqualTo(list));
}

TEST_F(DeviceFontListTest, ListVersions) {
    std::unique_ptr<GDeviceFontList> stored(listOf(423, 7, {"A"}));
    // Without tables the stored form ends in two nil objects of 4 bytes each.
    auto withTables = [] {
        // Each case starts from a list that already has both tables, so a table missing afterwards
        // was removed by the restore and not just never set.
        GDeviceFontList list(423);
        list.setFontKeyTable(table(1, "one"));
        list.setEncodingTable(table(2, "two"));
        return list;
    };
    GDeviceFontList list = withTables();
    // Version 2 has the stamp but no tables, so the 8 bytes of the two nil objects are cut.
    // Restoring it drops the tables the list had.
    ASSERT_TRUE(restoreInto(list, withVersion(*stored, 2, 8)));
    EXPECT_EQ(list.stamp(), 7u);
    EXPECT_EQ(list.fontKeyTable(), nullptr);
    EXPECT_EQ(list.encodingTable(), nullptr);
    EXPECT_EQ(list.descriptions().size(), 1u);

    list = withTables();
    // Version 1 also lacks the 4-byte stamp, which makes the cut 8 + 4 = 12.
    ASSERT_TRUE(restoreInto(list, withVersion(*stored, 1, 12)));
    EXPECT_EQ(list.stamp(), 0u) << "version 1 has no stamp";
    EXPECT_EQ(list.fontKeyTable(), nullptr);

    list = withTables();
    // Version 0 reads nothing into the list: the tables stay, and the stored description "A" does
    // not arrive.
    ASSERT_TRUE(restoreInto(list, withVersion(*stored, 0)));
    EXPECT_NE(list.fontKeyTable(), nullptr) << "version 0 keeps the list";
    EXPECT_TRUE(list.descriptions().empty());
}

TEST_F(DeviceFontListTest, ObjectsOfAnotherClassAreDropped) {
    // One description slot and the font-key table hold strings; the rest reads on.
    std::unique_ptr<GDeviceFontList> stored(listOf(5, 9, {"A"}));
    stored->setEncodingTable(table(4, "western"));
    std::vector<std::uint8_t> bytes = storeOnFile(stored.get());
    std::vector<std::uint8_t> stranger = {0x08, 0x03}; // class id 776
    const std::vector<std::uint8_t> string = guts(GStringAttribute("x", 1));
    stranger.insert(stranger.end(), string.begin(), string.end());
    // Magic 4, class id 2, root part 12, version 4 and description count 2 put the first
    // description at byte 24.
    const std::size_t descriptionAt = 4 + 2 + 12 + 4 + 2;
    // An embedded object has a class id of 2 bytes before its data but no magic of its own.
    const std::size_t descriptionSize = 2 + named("A").binaryStoreSize();
    std::vector<std::uint8_t> patched(bytes.begin(), bytes.begin() + descriptionAt);
    patched.insert(patched.end(), stranger.begin(), stranger.end());
    patched.insert(patched.end(), bytes.begin() + descriptionAt + descriptionSize,
                   bytes.begin() + descriptionAt + descriptionSize + 4); // stamp
    patched.insert(patched.end(), stranger.begin(), stranger.end());
    // Skips the stamp, already copied, and the 4-byte nil object of the font-key table, whose
    // place the string has just taken. What remains is the encoding table.
    patched.insert(patched.end(), bytes.begin() + descriptionAt + descriptionSize + 4 + 4,
                   bytes.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, patched, &failed);
    EXPECT_FALSE(failed);
    auto* list = dynamic_cast<GDeviceFontList*>(back.get());
    ASSERT_NE(list, nullptr);
    // The string is read to its end and then discarded, so the stamp and the encoding table after
    // it are still found at the right place.
    EXPECT_TRUE(list->descriptions().empty());
    EXPECT_EQ(list->stamp(), 9u);
    EXPECT_EQ(list->fontKeyTable(), nullptr);
    ASSERT_NE(list->lookupByEncoding(kWesternEncoding), nullptr);
    EXPECT_EQ(*list->lookupByEncoding(kWesternEncoding), "western");
}

TEST_F(DeviceFontListTest, FindFirstAndLookups) {
    GDeviceFontList list(1);
    // The search gets a known address to start with, so a failed one can be shown not to write to
    // its out pointer.
    const GDeviceFontDescription marker;
    const GDeviceFontDescription* found = &marker;
    EXPECT_FALSE(list.findFirst(acceptsBold, nullptr, found));
    EXPECT_EQ(found, &marker) << "the out pointer is left alone";

    list.addDescription(named("Light"));
    list.addDescription(alpha());
    GDeviceFontDescription second = alpha();
    // Two descriptions now pass the bold test; the search must stop at the first, index 1.
    list.addDescription(second);
    ASSERT_TRUE(list.findFirst(acceptsBold, nullptr, found));
    // The result points into the list's own storage and is not a copy.
    EXPECT_EQ(found, &list.descriptions()[1]);
    std::string face = "Light";
    ASSERT_TRUE(list.findFirst(acceptsFace, &face, found));
    EXPECT_EQ(found, &list.descriptions()[0]);
    face = "None";
    EXPECT_FALSE(list.findFirst(acceptsFace, &face, found));

    // A lookup gives null both without a table and for a key the table lacks, so callers must
    // check before dereferencing.
    EXPECT_EQ(list.lookupByFontKey(3), nullptr) << "no table";
    EXPECT_EQ(list.lookupByEncoding(kWesternEncoding), nullptr);
    list.setFontKeyTable(table(3, "three"));
    list.setEncodingTable(table(4, "western"));
    EXPECT_EQ(*list.lookupByFontKey(3), "three");
    EXPECT_EQ(list.lookupByFontKey(4), nullptr) << "not in the table";
    EXPECT_EQ(*list.lookupByEncoding(kWesternEncoding), "western");
    EXPECT_EQ(list.lookupByEncoding(kSymbolEncoding), nullptr);
}

TEST_F(DeviceFontListTest, ListCopiesOwnTheirTablesAndCompareTables) {
    GDeviceFontList list(1);
    list.setFontKeyTable(table(3, "three"));
    GDeviceFontList copy(list);
    EXPECT_TRUE(copy.isEqualTo(list));
    ASSERT_NE(copy.fontKeyTable(), nullptr);
    EXPECT_NE(copy.fontKeyTable(), list.fontKeyTable());
    // Dropping the original's table must leave the copy's usable, which holds because the copy
    // constructor duplicated it.
    list.setFontKeyTable(nullptr);
    EXPECT_EQ(*copy.lookupByFontKey(3), "three");
    EXPECT_FALSE(copy.isEqualTo(list)) << "a table against none";
    // Both lists now have a table with key 3, but the texts differ: equality compares the contents
    // and not just the presence of a table.
    copy.setFontKeyTable(table(3, "other"));
    list.setFontKeyTable(table(3, "three"));
    EXPECT_FALSE(copy.isEqualTo(list));
}

TEST_F(DeviceFontListTest, MergeReplacesByIdAndPutsNewListsInFront) {
    GDeviceFontListComposite mine;
    EXPECT_EQ(mine.objectId(), 414);
    mine.insert(listOf(416, 1, {"old"}));
    mine.insert(listOf(500, 1, {"own"}));
    GDeviceFontListComposite added;
    added.insert(listOf(416, 2, {"new"}));
    added.insert(listOf(423, 7, {"dimm"}));
    // List 416 is in both, so it is replaced where it stands; 423 is new and goes to the front.
    // The order 416, 500 thus becomes 423, 416, 500, with 500 untouched.
    mine.mergeFrom(added);
    ASSERT_EQ(mine.count(), 3);
    std::vector<std::int32_t> ids;
    // The iterator starts before the first member, so advance has to come before current.
    for (auto it = mine.createIterator(); it->advance();) {
        ids.push_back(it->current()->objectId());
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{423, 416, 500}));
    auto* replaced = dynamic_cast<GDeviceFontList*>(mine.findById(416));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->stamp(), 2u);
    EXPECT_EQ(replaced->descriptions()[0].faceName(), "new");
    EXPECT_NE(replaced, added.findById(416)) << "a copy";
    EXPECT_NE(mine.findById(423), added.findById(423)) << "a copy";
}

TEST_F(DeviceFontListTest, CompositeCopiesShareTheirListsAndRefuseOthers) {
    GDeviceFontListComposite composite;
    composite.insert(listOf(416, 1, {}));
    // Members must be device font lists: both insert and prepend turn the string away, so the
    // count stays 1.
    composite.insert(new GStringAttribute("not a list", 1));
    composite.prepend(new GStringAttribute("not a list", 2));
    EXPECT_EQ(composite.count(), 1);
    const GStringAttribute stranger("x", 416);
    // The stranger has the matching id 416, yet it is refused because its class decides.
    EXPECT_FALSE(composite.replaceById(416, &stranger));
    GDeviceFontListComposite copy(composite);
    EXPECT_EQ(copy.findById(416), composite.findById(416));
    GDeviceFontListComposite assigned;
    assigned.insert(listOf(417, 1, {}));
    // Assignment replaces the members instead of merging them: 417 goes, and 416 is then shared
    // with the source.
    assigned = composite;
    EXPECT_EQ(assigned.findById(417), nullptr);
    EXPECT_EQ(assigned.findById(416), composite.findById(416));
    EXPECT_TRUE(assigned.isEqualTo(composite));
    // Removing the shared list from one composite must leave the other's in place; the copy still
    // finds 416 and can be deep-copied afterwards.
    delete composite.removeById(416);
    EXPECT_EQ(composite.count(), 0);
    EXPECT_NE(copy.findById(416), nullptr);
    EXPECT_FALSE(copy.isEqualTo(composite));
    std::unique_ptr<MPersistent> deep(copy.deepCopy());
    ASSERT_NE(dynamic_cast<GDeviceFontListComposite*>(deep.get()), nullptr);
    EXPECT_TRUE(deep->isEqualTo(copy));
    // A deep copy is equal but has lists of its own, unlike the copy constructor, which shares
    // them.
    EXPECT_NE(deep->findById(416), copy.findById(416));
}

TEST_F(DeviceFontListTest, CompositeVersionsAndStrangeMembers) {
    GDeviceFontListComposite stored;
    stored.insert(listOf(416, 1, {}));
    GDeviceFontListComposite kept;
    kept.insert(listOf(500, 1, {}));
    // Version 2 is not one the composite reads. The restore still succeeds, and list 500 stays
    // instead of being replaced by 416.
    ASSERT_TRUE(restoreInto(kept, withVersion(stored, 2)));
    EXPECT_NE(kept.findById(500), nullptr) << "another version keeps the object";

    // A member composite holding a string besides a list.
    MPersistentComposite members(0);
    members.insert(new GStringAttribute("x", 416));
    members.insert(listOf(417, 1, {}));
    const std::vector<std::uint8_t> inner = storeOnFile(&members);
    std::vector<std::uint8_t> bytes = storeOnFile(&kept);
    // Keeps the magic, class id, root part and version, 22 bytes in all, and drops the stored
    // members so that others can be put in their place.
    bytes.resize(4 + 2 + 12 + 4);
    // The first 4 bytes are the magic, which belongs at the start of a file and not before a
    // nested object.
    bytes.insert(bytes.end(), inner.begin() + 4, inner.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes, &failed);
    EXPECT_FALSE(failed);
    auto* composite = dynamic_cast<GDeviceFontListComposite*>(back.get());
    ASSERT_NE(composite, nullptr);
    // The string is dropped while the list after it is still read, so one foreign member does not
    // cost the others.
    EXPECT_EQ(composite->count(), 1);
    EXPECT_NE(composite->findById(417), nullptr);
}

// The attribute-tree stream with the font library's nodes.
class DeviceFontNodesTest : public TextStoreTest {
protected:
    // Members are built in the order declared, the table before the codec that is given it. The
    // font node types are added here, after both exist and before a test body runs.
    DeviceFontNodesTest() { addDeviceFontNodeTypes(nodes); }

    std::vector<std::uint8_t> write(const MPersistent& tree, short mode) {
        // The static buffer is reused by each call, so the bytes are copied into a vector before
        // returning.
        static char buffer[4096];
        GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
        EXPECT_EQ(codec.write(&tree, *out.stream(), out, mode), 1);
        // A negative position would give an end before the start of the buffer; clamping it to 0
        // gives an empty vector instead.
        return std::vector<std::uint8_t>(buffer, buffer + std::max(0, out.position()));
    }
    std::unique_ptr<MPersistent> read(const std::vector<std::uint8_t>& bytes, short mode) {
        GBasicIStreamManager in(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()), kKitBinaryStream);
        // The tree that the codec returns belongs to the caller, hence the unique_ptr.
        return std::unique_ptr<MPersistent>(codec.read(*in.stream(), in, defaults, mode));
    }

    // Supplies an empty base composite and no printer configuration, so whatever a read returns
    // comes from the stream.
    struct NoDefaults : GAttributeTreeDefaultsSource {
        MPersistent* createBaseSettings() override { return new GAttributeComposite(0); }
        const MPersistent* printerConfiguration() const override { return nullptr; }
    } defaults;
    GAttributeTreeNodeTable nodes;
    GAttributeTreeCodec codec{nodes};
};

TEST_F(DeviceFontNodesTest, CompositeAndListsThroughNodeTypes12And14) {
    GDeviceFontListComposite composite;
    GDeviceFontList* list = listOf(423, 7, {"Alpha"});
    list->setFontKeyTable(table(1, "one"));
    composite.insert(list);
    composite.insert(listOf(416, 1, {}));
    for (short mode : {GAttributeTreeCodec::kCompactMode, GAttributeTreeCodec::kFullMode}) {
        SCOPED_TRACE(mode);
        const std::vector<std::uint8_t> bytes = write(composite, mode);
        // Ids take 2 bytes in compact mode and 4 in full mode, which moves the first entry's type
        // byte from 27 to 31.
        const std::size_t id = mode == GAttributeTreeCodec::kCompactMode ? 2 : 4;
        // Makes sure the fixed offsets below lie inside the vector before they are indexed.
        ASSERT_GT(bytes.size(), 20 + 1 + 2 * id + 2 + 1 + id);
        EXPECT_EQ(bytes[20], 12);
        EXPECT_EQ(bytes[20 + 1 + 2 * id + 2], 14) << "the first entry";
        EXPECT_EQ(bytes[20 + 1 + 2 * id + 2 + 1], 3) << "its version";
        std::unique_ptr<MPersistent> back = read(bytes, mode);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isEqualTo(composite));
    }
}

TEST_F(DeviceFontNodesTest, EntriesOfAnotherVersionOrClassAreDropped) {
    GDeviceFontListComposite composite;
    composite.insert(listOf(423, 7, {"Alpha"}));
    std::vector<std::uint8_t> bytes = write(composite, GAttributeTreeCodec::kFullMode);
    // The same layout with 4-byte ids: the first entry's type is at 31 and its version starts at
    // 32.
    const std::size_t versionAt = 20 + 1 + 4 + 4 + 2 + 1;
    ASSERT_EQ(bytes[versionAt], 3);
    bytes[versionAt] = 2;
    std::unique_ptr<MPersistent> back = read(bytes, GAttributeTreeCodec::kFullMode);
    ASSERT_NE(back, nullptr);
    // The entry goes, but the composite around it is still read and keeps its id 414.
    EXPECT_EQ(back->entries(), 0);
    EXPECT_EQ(back->objectId(), 414);

    // A block that holds a string in place of a list.
    std::vector<std::uint8_t> stranger(bytes.begin(), bytes.begin() + versionAt);
    for (std::uint8_t b : {3, 0, 0, 0}) {
        stranger.push_back(b);
    }
    KitVectorSink sink;
    auto out = KitVOStream::make(kKitBinaryStream, sink);
    // The string carries the id of the list it replaces, so a match by id alone would let it in.
    const GStringAttribute text("x", 423);
    kitStore(*out, &text);
    stranger.insert(stranger.end(), sink.bytes().begin(), sink.bytes().end());
    stranger.push_back(0);
    back = read(stranger, GAttributeTreeCodec::kFullMode);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->entries(), 0);
}

} // namespace
