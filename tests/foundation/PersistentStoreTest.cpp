// Stored forms of persistent objects through the recursive store, and restores of bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/FoundationClasses.h"
#include "foundation/GCountedPtr.h"
#include "foundation/MPersistentComposite.h"
#include "platform/kit/KitBinaryIStream.h"
#include "platform/kit/KitBinaryOStream.h"
#include "platform/kit/KitPortableIStream.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"

namespace {
class PersistentStore : public ::testing::Test {
protected:
    PersistentStore() { registry.addRows(foundationClassRows()); }
    KitClassRegistry registry;
    // Declared after the registry it refers to, so it is destroyed before it.
    KitClassRegistry::Scope scope{registry};
};

std::vector<std::uint8_t> storeOnFile(const MPersistent* object) {
    KitBinaryFile file;
    kitStore(file, object);
    EXPECT_FALSE(file.failed());
    return file.contents();
}

std::vector<std::uint8_t> storeOnStream(short kind, const MPersistent* object) {
    KitVectorSink sink;
    auto out = KitVOStream::make(kind, sink);
    kitStore(*out, object);
    EXPECT_FALSE(out->failed());
    return sink.bytes();
}

// Returns the object and, through failed, the state of the file. Both are needed, because null is
// also the correct result for a stored null pointer.
std::unique_ptr<MPersistent> restoreFile(const std::vector<std::uint8_t>& bytes, bool& failed) {
    KitBinaryFile file(bytes);
    std::unique_ptr<MPersistent> object(restorePersistent(file));
    failed = file.failed();
    return object;
}

std::unique_ptr<MPersistent> restoreStream(short kind, const std::vector<std::uint8_t>& bytes,
                                           bool& failed) {
    KitBufferSource source(bytes.data(), bytes.size());
    auto in = KitVIStream::make(kind, source);
    std::unique_ptr<MPersistent> object(restorePersistent(*in));
    failed = in->failed();
    return object;
}

// Composite 7 holding the empty composite 8 twice, serials cleared.
std::unique_ptr<MPersistentComposite> sharedPair() {
    auto outer = std::make_unique<MPersistentComposite>(7);
    auto* inner = new MPersistentComposite(8);
    // The same pointer goes in twice, so inner has two holders and a count word of 1.
    outer->insert(inner);
    outer->insert(inner);
    // Serials come from a running counter, so they are set to 0 in both composites to make the
    // stored bytes the same on each run.
    outer->clearSerialNumbers();
    return outer;
}

// 3A starts an object, F0 02 is class id 752 (0x02F0) low byte first, and 7B and 7D enclose its
// contents. The second member is just 40 02 00, a reference to object 2: objects are numbered from
// 1 in the order they begin, so outer is 1 and inner is 2.
const char* const kSharedPairBinary =
    "3A F0 02 7B | 01 00 00 00 07 00 00 00 00 00 00 00 | 01 00 00 00 | 02 00 |"
    "3A F0 02 7B 01 00 00 00 08 00 00 00 00 00 00 00 01 00 00 00 00 00 7D | 40 02 00 | 7D";
// The file form has the magic once at the front and no braces, and its reference is FF FF followed
// by the object number.
const char* const kSharedPairFile =
    "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 02 00"
    "F0 02 01 00 00 00 08 00 00 00 00 00 00 00 01 00 00 00 00 00 FF FF 02 00";

// Every member of every composite in the tree is non-null.
bool noNullMembers(const MPersistent& object) {
    // A leaf answers null here and has no members to check; a composite is searched to its full
    // depth.
    const MPersistentComposite* composite = object.asComposite();
    if (composite == nullptr) {
        return true;
    }
    for (std::uint16_t i = 0; i < composite->entries(); ++i) {
        const MPersistent* member = composite->members().at(i);
        if (member == nullptr || !noNullMembers(*member)) {
            return false;
        }
    }
    return true;
}
} // namespace

TEST_F(PersistentStore, EmptyCompositeOnBinaryFile) {
    MPersistentComposite composite(7);
    composite.clearSerialNumbers();
    EXPECT_EQ(hexString(storeOnFile(&composite)),
              "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 00 00");
    // 18 bytes are the composite's own part: 12 for the root, 4 for its version and 2 for the
    // member count. The recursive size adds 4 for the magic and 2 for the class id.
    EXPECT_EQ(composite.binaryStoreSize(), 18u);
    EXPECT_EQ(kitRecursiveStoreSize(&composite), 24u);
}

TEST_F(PersistentStore, EmptyCompositeOnEveryStreamKind) {
    MPersistentComposite composite(7);
    composite.clearSerialNumbers();
    const std::string binary =
        "3A F0 02 7B 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 00 00 7D";
    EXPECT_EQ(hexString(storeOnStream(kKitBinaryStream, &composite)), binary);
    // The endian-tagged form is a header of 9 bytes followed by exactly the plain binary form.
    EXPECT_EQ(hexString(storeOnStream(kKitEndianTaggedStream, &composite)),
              "65 73 01 00 02 02 04 02 02 " + binary);
    std::vector<std::uint8_t> portable = storeOnStream(kKitPortableStream, &composite);
    // The portable form is text: the class id and the numbers are decimal, each ended by a
    // newline, and a backslash with a bracket takes the place of each brace.
    EXPECT_EQ(std::string(portable.begin(), portable.end()), ":752\n\\[1\n7\n0\n1\n0\n\\]");
}

TEST_F(PersistentStore, SharedMemberIsWrittenOnceAndReadBackShared) {
    auto outer = sharedPair();
    EXPECT_EQ(hexString(storeOnStream(kKitBinaryStream, outer.get())),
              hexString(hexBytes(kSharedPairBinary)));
    EXPECT_EQ(hexString(storeOnFile(outer.get())), hexString(hexBytes(kSharedPairFile)));
    // The size must count the repeated member as a reference: 24 bytes for the magic and outer, 20
    // for inner and 4 for the reference make 48.
    EXPECT_EQ(kitRecursiveStoreSize(outer.get()), hexBytes(kSharedPairFile).size());

    struct Case {
        short kind; // -1: the binary file
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {-1, hexBytes(kSharedPairFile)},
        {kKitBinaryStream, hexBytes(kSharedPairBinary)},
        {kKitPortableStream, storeOnStream(kKitPortableStream, outer.get())},
        {kKitEndianTaggedStream, storeOnStream(kKitEndianTaggedStream, outer.get())},
    };
    for (const Case& c : cases) {
        // Starts as true, so the check below passes only if the helper has written false.
        bool failed = true;
        auto back =
            c.kind < 0 ? restoreFile(c.bytes, failed) : restoreStream(c.kind, c.bytes, failed);
        ASSERT_NE(back, nullptr) << "kind " << c.kind;
        EXPECT_FALSE(failed);
        EXPECT_EQ(back->isA(), 752);
        EXPECT_EQ(back->objectId(), 7);
        ASSERT_EQ(back->entries(), 2);
        MPersistentComposite* composite = back->asComposite();
        // Both places must hold the same object, not two equal ones. The count word of 1 confirms
        // that its two holders are counted.
        EXPECT_EQ(composite->members().at(0), composite->members().at(1));
        EXPECT_EQ(composite->members().at(0)->countWord(), 1);
        EXPECT_EQ(composite->members().at(0)->objectId(), 8);
        EXPECT_TRUE(back->isEqualTo(*outer));
    }
}

TEST_F(PersistentStore, StoredSerialReplacesUnlessZero) {
    MPersistentComposite stored(3);
    stored.setSerialNumber(0x1234);
    bool failed;
    auto back = restoreFile(storeOnFile(&stored), failed);
    EXPECT_EQ(back->serialNumber(), 0x1234u);

    stored.setSerialNumber(0);
    // Read before the restore, because creating the object draws a serial. A stored 0 does not
    // replace that serial, and a counter at 0 hands out 1.
    std::uint32_t next = MPersistent::serialCounter();
    back = restoreFile(storeOnFile(&stored), failed);
    EXPECT_EQ(back->serialNumber(), next == 0 ? 1u : next) << "the serial drawn at creation";
}

TEST_F(PersistentStore, OtherVersionStopsRightAfterIt) {
    // Root version 2: nothing more is read, the object keeps its defaults and the rest of the
    // composite's stored form is not consumed.
    KitBinaryFile file(hexBytes("02 00 00 00 07 00 00 00"));
    MPersistentComposite composite(5);
    composite.insert(new MPersistentComposite(6));
    EXPECT_FALSE(composite.restoreGuts(file));
    // The return value alone tells of the other version; the stream does not fail. The position of
    // 4 shows that the version was read and the id 7 after it was not, so the object keeps id 5.
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.position(), 4);
    EXPECT_EQ(composite.objectId(), 5);
    EXPECT_EQ(composite.entries(), 1);

    // Composite version 2: the root part is read, the members stay.
    KitBinaryFile second(hexBytes("01 00 00 00 09 00 00 00 00 00 00 00 02 00 00 00 00 00"));
    EXPECT_FALSE(composite.restoreGuts(second));
    // The two parts carry separate versions. The root's version matches and its id 9 is taken over
    // before the composite's version stops the rest, so the object ends up partly restored.
    EXPECT_EQ(composite.objectId(), 9);
    EXPECT_EQ(composite.entries(), 1);
}

TEST_F(PersistentStore, NullIsTheNilObject) {
    // Null is stored as a reference to object number 0. Real objects count from 1, so the two
    // cannot be confused.
    EXPECT_EQ(hexString(storeOnFile(nullptr)), "88 88 00 00 FF FF 00 00");
    EXPECT_EQ(hexString(storeOnStream(kKitBinaryStream, nullptr)), "40 00 00");
    bool failed = true;
    EXPECT_EQ(restoreFile(hexBytes("88 88 00 00 FF FF 00 00"), failed), nullptr);
    EXPECT_FALSE(failed);
}

TEST_F(PersistentStore, TwoOutermostStoresEachStartAfresh) {
    MPersistentComposite composite(1);
    composite.clearSerialNumbers();
    KitBinaryFile file;
    kitStore(file, &composite);
    // References work within one outermost store. The second call writes the magic and the whole
    // object again instead of referring back to the first.
    kitStore(file, &composite);
    std::vector<std::uint8_t> one = storeOnFile(&composite);
    std::vector<std::uint8_t> twice = one;
    twice.insert(twice.end(), one.begin(), one.end());
    EXPECT_EQ(file.contents(), twice);
}

TEST_F(PersistentStore, MalformedInputGivesNullAndFails) {
    // Each entry breaks one rule of a stored form. Class ids are low byte first: 39 30 is 12345,
    // which is not registered, and 05 03 is 773, the counted pointer, which is never created. A
    // reference to an ancestor names object 1 while that object is still being read and would make
    // it a member of itself.
    struct Case {
        const char* what;
        short kind; // -1: the binary file
        const char* bytes;
    } cases[] = {
        {"no magic", -1, "F0 02 01 00 00 00"},
        {"wrong magic", -1, "88 88 00 01 F0 02"},
        {"unknown class id", -1, "88 88 00 00 39 30"},
        {"counted pointer class", -1, "88 88 00 00 05 03"},
        {"class id kept for names", -1, "88 88 00 00 00 90"},
        {"reference past the objects", -1, "88 88 00 00 FF FF 01 00"},
        {"reference to an ancestor", -1,
         "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 01 00 FF FF 01 00"},
        {"count beyond the data", -1,
         "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 05 00 FF FF 00 00"},
        {"missing open brace", kKitBinaryStream, "3A F0 02 7C 01 00 00 00"},
        {"missing close brace", kKitBinaryStream,
         "3A F0 02 7B 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 00 00 7E"},
        {"unknown marker", kKitBinaryStream, "3B F0 02 7B"},
        {"reference to an ancestor", kKitBinaryStream,
         "3A F0 02 7B 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 01 00 40 01 00 7D"},
        {"bad portable number", kKitPortableStream, ":75x2\n\\[1\n7\n0\n1\n0\n\\]"},
        {"bad portable escape", kKitPortableStream, ":752\n\\{1\n7\n0\n1\n0\n\\]"},
        {"bad endian header", kKitEndianTaggedStream,
         "65 73 02 00 02 02 04 02 02 3A F0 02 7B 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 "
         "00 00 7D"},
    };
    for (const Case& c : cases) {
        // Portable input is text and is taken character by character; the other kinds are written
        // as hex and converted.
        std::vector<std::uint8_t> bytes =
            c.kind == kKitPortableStream
                ? std::vector<std::uint8_t>(c.bytes, c.bytes + std::strlen(c.bytes))
                : hexBytes(c.bytes);
        bool failed = false;
        auto object =
            c.kind < 0 ? restoreFile(bytes, failed) : restoreStream(c.kind, bytes, failed);
        EXPECT_EQ(object, nullptr) << c.what;
        EXPECT_TRUE(failed) << c.what;
    }
}

TEST_F(PersistentStore, EveryPrefixGivesNullOrACompositeWithoutNullMembers) {
    auto outer = sharedPair();
    for (short kind : {short(-1), short(kKitBinaryStream), short(kKitPortableStream),
                       short(kKitEndianTaggedStream)}) {
        std::vector<std::uint8_t> whole =
            kind < 0 ? storeOnFile(outer.get()) : storeOnStream(kind, outer.get());
        // Runs from no bytes at all to one byte short of the whole, for each form. The full length
        // is left out because it restores properly. A cut at any point must give null and not a
        // composite with part of its members.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + n);
            bool failed = false;
            auto object =
                kind < 0 ? restoreFile(prefix, failed) : restoreStream(kind, prefix, failed);
            EXPECT_TRUE(object == nullptr || noNullMembers(*object)) << kind << " " << n;
            EXPECT_EQ(object, nullptr) << "kind " << kind << ", " << n << " bytes";
        }
    }
}

TEST_F(PersistentStore, NestingDeeperThanTheLimitIsRefused) {
    // 300 composites, each the only member of the one before.
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        // Each round adds 22 bytes: a composite that announces one member, which is the composite
        // of the next round. No closing brace is written, so the depth grows by one each time.
        bytes += "3A F0 02 7B 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 ";
    }
    bool failed = false;
    EXPECT_EQ(restoreStream(kKitBinaryStream, hexBytes(bytes), failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(PersistentStore, TypedReadChecksTheClass) {
    class Leaf : public MPersistent {
    public:
        Leaf* newSpecies() const override { return new Leaf; }
        Leaf* copy() const override { return new Leaf(*this); }
    };
    MPersistentComposite composite(7);
    KitBinaryFile file(storeOnFile(&composite));
    // A value other than null shows that the read itself sets the pointer to null. It must not be
    // dereferenced.
    Leaf* leaf = reinterpret_cast<Leaf*>(1);
    file >> leaf;
    EXPECT_EQ(leaf, nullptr);
    EXPECT_TRUE(file.failed());

    // The first file has failed, so the matching type is tried on a fresh one. On success the
    // caller owns the object and deletes it.
    KitBinaryFile again(storeOnFile(&composite));
    MPersistentComposite* typed = nullptr;
    again >> typed;
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->objectId(), 7);
    delete typed;
}

TEST_F(PersistentStore, CountedPointerStoresTheObjectItHoldsWithoutAVersion) {
    GCountedPtr held(new MPersistentComposite(7));
    held->clearSerialNumbers();
    KitBinaryFile file;
    // Called directly, without kitStore(), so the bytes start with the held object's magic:
    // neither the counted pointer's class id nor a version precedes it.
    held.saveGuts(file);
    EXPECT_EQ(hexString(file.contents()),
              "88 88 00 00 F0 02 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 00 00");
    EXPECT_EQ(held.binaryStoreSize(), file.contents().size());

    // Starts with another object, so the restore has to replace it. The id changes from 1 to 7,
    // and the count word of 0 shows one holder for the new object.
    GCountedPtr back(new MPersistentComposite(1));
    // Writing left the position at the end of the file; reading has to start from the front.
    ASSERT_TRUE(file.seek(0));
    EXPECT_TRUE(back.restoreGuts(file));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->objectId(), 7);
    EXPECT_EQ(back->countWord(), 0);

    KitBinaryFile nil(hexBytes("88 88 00 00 FF FF 00 00"));
    // A stored null is a valid value: the restore succeeds and the pointer lets go of composite 7.
    EXPECT_TRUE(back.restoreGuts(nil));
    EXPECT_TRUE(back.isNull());
}
