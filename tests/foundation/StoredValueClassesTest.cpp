// Every value and attribute class: its store size is what a store writes for its own part, it
// round-trips on the binary file and on all three virtual-stream kinds, and it is registered
// under its id.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GAttributeComposite.h"
#include "foundation/GBinaryData.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GDisplayString.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GLocaleInfo.h"
#include "foundation/GPersistableLong.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
// A class under test: the name and id it is registered under, and a factory whose new object
// belongs to the caller. The tests put that object in a unique_ptr at once.
struct Sample {
    const char* name;
    std::uint16_t classId;
    std::function<MPersistent*()> make;
};

// Copies the text without its terminating zero into a new[] array. The count passed beside it must
// match: "a{b}\n" is 5 bytes.
std::uint8_t* bytesOf(const char* text) {
    std::size_t n = std::strlen(text);
    auto* bytes = new std::uint8_t[n];
    std::memcpy(bytes, text, n);
    return bytes;
}

// Every test below loops over this list, so a class added here gets all the checks. Objects are
// built only when make is called, which gives each test fresh ones. Several values sit at edges:
// 4294967295 is the largest 32-bit unsigned number, and -100000 and -70000 do not fit in 16 bits.
std::vector<Sample> samples() {
    return {
        {"GBinaryData", 4, [] { return new GBinaryData(bytesOf("a{b}\n"), 5, true, 9); }},
        {"GPersistableULong", 778, [] { return new GPersistableULong(4294967295u); }},
        {"GPersistableLong", 777, [] { return new GPersistableLong(-7); }},
        {"GSelectionString", 1008, [] { return new GSelectionString("Letter \"US\"", -3, 2); }},
        {"MPersistentAssociation", 771,
         [] {
             return new MPersistentAssociation(new GValueAttribute(1, 5),
                                               new GSelectionString("A4", 9, 0), 3);
         }},
        {"MAssociationList", 772,
         [] {
             auto* list = new MAssociationList(4);
             // The null second object makes the store write an absent member and the restore bring
             // it back as equal, next to an association that has both.
             list->insert(new MPersistentAssociation(new GValueAttribute(1, 5), nullptr, 0));
             list->insert(new MPersistentAssociation(new GValueAttribute(2, 5),
                                                     new GStringAttribute("x", 1), 0));
             return list;
         }},
        {"GConfiguration", 759,
         [] {
             auto* configuration = new GConfiguration(kConfigurationId);
             configuration->insert(new GValueAttribute(1, 2));
             configuration->insert(new GCapabilities(0x70, 10, {0, 9}));
             return configuration;
         }},
        {"GAttributeComposite", 757,
         [] {
             auto* tree = new GAttributeComposite(kJobOptionsId);
             auto* inner = new GAttributeComposite(1);
             // Puts a value two levels down, so the round trip has to recurse through a composite
             // inside a composite.
             inner->insert(new GValue32Attribute(-100000, 2));
             tree->insert(inner);
             tree->insert(new GRangeAttribute(-5, 5, 2, 3, 4));
             return tree;
         }},
        {"GValueAttribute", 763, [] { return new GValueAttribute(-2, 0x12); }},
        {"GValue32Attribute", 789, [] { return new GValue32Attribute(-70000, 0x13); }},
        {"GRangeAttribute", 762, [] { return new GRangeAttribute(-10, 400, 5, -4, 0x14); }},
        {"GEnumAttribute", 764,
         [] {
             auto* choices = new GEnumAttribute(9);
             choices->insert(new GValueAttribute(0, 1));
             auto* second = new GValueAttribute(1, 2);
             choices->insert(second);
             choices->insert(new GValueAttribute(2, 3));
             // The current choice is a pointer to an object already inserted, not a separate copy.
             // It is the middle of three, so it is neither the first nor the last.
             choices->setCurrentChoice(second);
             return choices;
         }},
        {"GTransformAttribute", 103,
         [] {
             return new GTransformAttribute(-90, GPoint{100, -50}, GScalePair{0.5f, 1.25f});
         }},
        {"GStringAttribute", 776, [] { return new GStringAttribute("C:\\out\\job.prn", 373); }},
        {"GDisplayString", 786, [] { return new GDisplayString(-12, "Tray 1", "module"); }},
        {"GDisplayStringAttribute", 787,
         [] { return new GDisplayStringAttribute(5, 301, "Upper tray", ""); }},
        {"GCapabilities", 1003,
         [] {
             // The listed numbers include 0 and 20, the two ends of a count of 21, and 7 and 8,
             // which lie on either side of a multiple of 8.
             return new GCapabilities(0x70, 21, {0, 7, 8, 20});
         }},
        {"GLocaleInfo", 3,
         [] {
             auto* locale = new GLocaleInfo(6);
             locale->setCountryCode(49);
             locale->setCountryName("Deutschland");
             locale->setLongDateFormat("");
             return locale;
         }},
    };
}

// The base fixture supplies the registry that the registration test queries and creates objects
// from.
class StoredValueClasses : public FoundationRegistryTest {};
} // namespace

TEST_F(StoredValueClasses, StoreSizeIsWhatAStoreWritesForTheOwnPart) {
    for (const Sample& sample : samples()) {
        std::unique_ptr<MPersistent> object(sample.make());
        // The expected size is measured from bytes really stored, so changing what a class writes
        // without changing its size calculation fails here.
        EXPECT_EQ(object->binaryStoreSize(), ownPartInStore(*object).size()) << sample.name;
    }
}

TEST_F(StoredValueClasses, RoundTripOnTheFileAndEveryStreamKind) {
    for (const Sample& sample : samples()) {
        std::unique_ptr<MPersistent> object(sample.make());
        // isA must give the exact class id, while isKindOf must accept both that id and the id of
        // the common base.
        EXPECT_EQ(object->isA(), sample.classId) << sample.name;
        EXPECT_TRUE(object->isKindOf(sample.classId)) << sample.name;
        EXPECT_TRUE(object->isKindOf(MPersistent::kKindId)) << sample.name;

        // Starts as true so that the check for false proves the restore cleared it.
        bool failed = true;
        std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(object.get()), &failed);
        // A null result must stop the test here, since the following lines dereference it. The
        // samples after the failing one are then not tried.
        ASSERT_NE(back, nullptr) << sample.name;
        EXPECT_FALSE(failed) << sample.name;
        EXPECT_EQ(back->isA(), sample.classId) << sample.name;
        EXPECT_TRUE(back->isEqualTo(*object)) << sample.name << " on the file";
        // The serial number is compared on its own, and only for the file; the stream kinds below
        // are checked for equality alone.
        EXPECT_EQ(back->serialNumber(), object->serialNumber()) << sample.name;

        for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
            back = restoreFromStream(kind, storeOnStream(kind, object.get()), &failed);
            ASSERT_NE(back, nullptr) << sample.name << " kind " << kind;
            EXPECT_FALSE(failed) << sample.name << " kind " << kind;
            EXPECT_TRUE(back->isEqualTo(*object)) << sample.name << " kind " << kind;
        }
    }
}

TEST_F(StoredValueClasses, EveryClassIsRegisteredUnderItsIdAndName) {
    for (const Sample& sample : samples()) {
        EXPECT_TRUE(registry.hasId(sample.classId)) << sample.name;
        EXPECT_TRUE(registry.hasName(sample.name)) << sample.name;
        // Creating by name and then checking the id shows that both lead to the same class; the
        // two lookups above would pass even if they led to different ones.
        std::unique_ptr<KitCollectable> made(registry.create(sample.name));
        ASSERT_NE(made, nullptr) << sample.name;
        EXPECT_EQ(made->isA(), sample.classId) << sample.name;
    }
    EXPECT_FALSE(registry.hasId(753)) << "GAttribute is abstract";
    EXPECT_FALSE(registry.hasId(754)) << "GGraphicAttribute is abstract";
}

TEST_F(StoredValueClasses, EveryPrefixOfAStoredFormFailsCleanly) {
    for (const Sample& sample : samples()) {
        std::unique_ptr<MPersistent> object(sample.make());
        std::vector<std::uint8_t> file = storeOnFile(object.get());
        // The cuts run from the empty file to one byte short of the whole. Each must give null and
        // also set the flag, which starts as false so that a restore leaving it alone is caught.
        for (std::size_t n = 0; n < file.size(); ++n) {
            bool failed = false;
            std::vector<std::uint8_t> cut(file.begin(), file.begin() + n);
            EXPECT_EQ(restoreFromFile(cut, &failed), nullptr) << sample.name << " " << n;
            EXPECT_TRUE(failed) << sample.name << " " << n;
        }
        // Streams are held to a looser rule than the file: a cut may still restore, but only to an
        // equal object. Text such as "300\n" shows why, as losing just the final newline leaves
        // every digit. The endian-tagged kind is not cut here.
        for (short kind : {kKitPortableStream, kKitBinaryStream}) {
            std::vector<std::uint8_t> stream = storeOnStream(kind, object.get());
            for (std::size_t n = 0; n < stream.size(); ++n) {
                std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + n);
                std::unique_ptr<MPersistent> back = restoreFromStream(kind, cut);
                EXPECT_TRUE(back == nullptr || back->isEqualTo(*object))
                    << sample.name << " kind " << kind << " cut " << n;
            }
        }
    }
}
