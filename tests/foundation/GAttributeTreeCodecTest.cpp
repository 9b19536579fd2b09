// The attribute-tree stream: golden bytes of the writer, the merge with the defaults, list
// roots, plug-in node types, and malformed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeInput.h"
#include "foundation/GAttributeTreeOutput.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/HexBytes.h"

namespace {
constexpr short kCompact = GAttributeTreeCodec::kCompactMode;
constexpr short kFull = GAttributeTreeCodec::kFullMode;

const std::string kPrefix = [] {
    std::string s;
    for (int i = 0; i < 20; ++i) {
        s += "73 ";
    }
    return s;
}();

// The driver's defaults: a base settings tree (copied for each call) and a configuration.
class FakeDefaults : public GAttributeTreeDefaultsSource {
public:
    explicit FakeDefaults(GAttributeComposite* base = nullptr,
                          GAttributeComposite* configuration = nullptr)
        : base_(base), configuration_(configuration) {}
    // The caller gets a deep copy to own, so one FakeDefaults can serve several codecs. calls goes
    // up on a null result too.
    MPersistent* createBaseSettings() override {
        ++calls;
        return base_ == nullptr ? nullptr : static_cast<GAttributeComposite*>(base_->deepCopy());
    }
    const MPersistent* printerConfiguration() const override { return configuration_.get(); }
    int calls = 0;

private:
    std::unique_ptr<GAttributeComposite> base_;
    std::unique_ptr<GAttributeComposite> configuration_;
};

// Writes through a 4096-byte memory buffer, as the device mode does; the bytes written.
std::vector<std::uint8_t> writeWith(GAttributeTreeCodec& codec, const MPersistent* tree, short mode,
                                    std::uint16_t* result) {
    // The buffer is shared by all calls, so the written bytes are copied into a vector before the
    // next call can overwrite them.
    static char buffer[4096];
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    *result = codec.write(tree, *out.stream(), out, mode);
    return std::vector<std::uint8_t>(buffer, buffer + std::max(0, out.position()));
}

std::unique_ptr<MPersistent> readWith(GAttributeTreeCodec& codec,
                                      const std::vector<std::uint8_t>& bytes,
                                      GAttributeTreeDefaultsSource& source, short mode) {
    GBasicIStreamManager in(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size()), kKitBinaryStream);
    return std::unique_ptr<MPersistent>(codec.read(*in.stream(), in, source, mode));
}

class AttributeTreeCodec : public ::testing::Test {
protected:
    AttributeTreeCodec() { registry.addRows(foundationClassRows()); }

    std::vector<std::uint8_t> write(const MPersistent* tree, short mode,
                                    std::uint16_t expected = 1) {
        std::uint16_t result;
        std::vector<std::uint8_t> bytes = writeWith(codec, tree, mode, &result);
        EXPECT_EQ(result, expected);
        return bytes;
    }
    std::unique_ptr<MPersistent> read(const std::string& hex, GAttributeTreeDefaultsSource& source,
                                      short mode) {
        return readWith(codec, hexBytes(kPrefix + hex), source, mode);
    }

    // The order matters: scope refers to registry, so registry must be built before it and
    // destroyed after it. The constructor body then adds the rows with the scope already in place.
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    // The codec carries state from call to call: the defaults built at its first read, and the
    // mode flag of the last write. Tests that need other defaults create a fresh codec.
    GAttributeTreeCodec codec;
};

// The members of the template 380 that the defaults hold under 378.
const std::string kEntryTemplate = "384=\"\" 385=\"\" 386=\"Arial\" 387=0 388=0 389=0 390=20 "
                                   "392=0 393=0 394=0 396=0 397=0 403=0 398=0 399=0 400=0 1112=0";

std::string hexOf(const std::string& text) {
    return hexString(hexBytes(text));
}

// The direct members of a composite as "id=value" for values and "id{...}" for composites.
std::string shape(const MPersistent& tree) {
    std::string out;
    // The iterator starts before the first member, hence advance() before current(). Member order
    // is kept, which lets the tests tell members read from the stream from those filled in after
    // them.
    auto it = tree.createIterator();
    while (it->advance()) {
        const MPersistent& m = *it->current();
        if (!out.empty()) {
            out += " ";
        }
        // The id comes out for any kind of member; one that is neither value, string nor composite
        // shows as the bare id, such as 2 for a tint below.
        out += std::to_string(m.objectId());
        if (const auto* v = dynamic_cast<const GValueAttribute*>(&m)) {
            out.append(1, '=').append(std::to_string(v->value()));
        } else if (const auto* s = dynamic_cast<const GStringAttribute*>(&m)) {
            out.append("=\"").append(s->value()).append(1, '"');
        } else if (m.isComposite()) {
            out.append(1, '{').append(shape(m)).append(1, '}');
        }
    }
    return out;
}

TEST_F(AttributeTreeCodec, WritesCompactAndFullStreams) {
    std::unique_ptr<GAttributeComposite> tree(
        node(256, {value(0x12, 5), new GStringAttribute("A4", 5)}));
    // The length field is the members' bytes plus 4. Here the value takes 3 bytes and the string
    // 8, together 11, so the length is 15, or 0F. Full mode widens the version and the ids from
    // two bytes to four: 5 + 10 + 4 = 19, or 13 in hex.
    EXPECT_EQ(hexString(write(tree.get(), kCompact)),
              hexOf(kPrefix + "01 01 00 00 01 0F 00 | 73 12 00 | 07 05 00 03 00 41 34 00 | 00"));
    EXPECT_EQ(codec.compact(), 1);
    EXPECT_EQ(hexString(write(tree.get(), kFull)),
              hexOf(kPrefix + "01 01 00 00 00 00 01 00 00 13 00 | 73 12 00 00 00 |"
                              "07 05 00 00 00 03 00 41 34 00 | 00"));
    EXPECT_EQ(codec.compact(), 0);
}

TEST_F(AttributeTreeCodec, ValueAndStringNodes) {
    struct Case {
        MPersistent* member;
        const char* compact; // the member's node in compact mode
    };
    // Values from 0 to 20 are folded into the type byte, 6E plus the value, so 20 gives 82; 21, -1
    // and 300 take type 03 and a 16-bit value. A plain string counts its closing zero, so the
    // empty one has count 1, while the display string's texts are stored without a zero.
    const Case cases[] = {
        {value(9, 0), "6E 09 00"},
        {value(9, 20), "82 09 00"},
        {value(9, 21), "03 09 00 15 00"},
        {value(9, -1), "03 09 00 FF FF"},
        {value(9, 300), "03 09 00 2C 01"},
        {new GStringAttribute("", 9), "07 09 00 01 00 00"},
        {new GRangeAttribute(0, 100, 5, 50, 9), "05 01 00 09 00 00 00 64 00 05 00 32 00"},
        {new GDisplayStringAttribute(9, 12, "Tray", "m.dll"),
         "06 01 00 09 00 04 00 04 00 54 72 61 79 0C 00 05 00 05 00 6D 2E 64 6C 6C"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<GAttributeComposite> tree(node(1, {c.member}));
        std::vector<std::uint8_t> bytes = write(tree.get(), kCompact);
        // 27 skips the prefix of 20 bytes and the composite's 7 bytes of type, version, id and
        // length; the last byte dropped is the composite's end byte.
        std::vector<std::uint8_t> member(bytes.begin() + 27, bytes.end() - 1);
        EXPECT_EQ(hexString(member), hexOf(c.compact));
    }
    std::unique_ptr<GAttributeComposite> empty(node(0x1234));
    EXPECT_EQ(hexString(write(empty.get(), kFull)),
              hexOf(kPrefix + "01 01 00 00 00 34 12 00 00 04 00 00"));
}

TEST_F(AttributeTreeCodec, WriterStopsAtTheFirstMemberWithoutNodeType) {
    std::unique_ptr<GAttributeComposite> tree(
        node(1, {node(2, {value(0x12, 1), new GValue32Attribute(7, 0x14)}), value(0x13, 2)}));
    // The 32-bit value has no node type. The inner composite is closed after 0x12, with length 3 +
    // 4 = 7, and the outer one right behind it, with 11 + 4 = 15, so 0x13 is not written. The
    // lengths cover what was written, and the result is 0.
    EXPECT_EQ(hexString(write(tree.get(), kCompact, 0)),
              hexOf(kPrefix + "01 01 00 01 00 0F 00 | 01 01 00 02 00 07 00 | 6F 12 00 | 00 | 00"));
}

TEST_F(AttributeTreeCodec, WriterResults) {
    // A null tree is a success with the bare prefix, while a root that is a leaf gives the same
    // bytes and a failure.
    EXPECT_EQ(hexString(write(nullptr, kCompact, 1)), hexOf(kPrefix));
    std::unique_ptr<MPersistent> leaf(value(1, 1));
    EXPECT_EQ(hexString(write(leaf.get(), kCompact, 0)), hexOf(kPrefix));
    std::unique_ptr<GAttributeComposite> tree(node(1, {value(2, 3)}));
    // 2 is neither of the modes, and the refusal comes before the prefix: there are no bytes at
    // all.
    EXPECT_TRUE(write(tree.get(), 2, 0).empty());

    // A text too long for its 16-bit count, and an association whose key is not a value
    // attribute, cannot be written: the stream ends before them.
    std::unique_ptr<GAttributeComposite> longText(
        node(1, {value(2, 3), new GStringAttribute(std::string(0xFFFF, 'x'), 4)}));
    // With its closing zero the text would need a count of 0x10000, one more than 16 bits hold.
    // The value before it is kept: 3 + 4 = 7.
    EXPECT_EQ(hexString(write(longText.get(), kCompact, 0)),
              hexOf(kPrefix + "01 01 00 01 00 07 00 | 71 02 00 | 00"));
    std::unique_ptr<MAssociationList> badKey(new MAssociationList(1));
    badKey->insertAssociation(new MPersistentAssociation(node(3), value(4, 5), 0));
    EXPECT_EQ(hexString(write(badKey.get(), kCompact, 0)),
              hexOf(kPrefix + "0F 01 00 01 00 04 00 | 00"));

    // An output that overflows is a failure, not a truncated success.
    char buffer[30];
    // The tree needs 20 + 7 + 3 + 1 = 31 bytes, so the buffer of 30 is short by just the end byte.
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    EXPECT_EQ(codec.write(tree.get(), *out.stream(), out, kCompact), 0);
}

TEST_F(AttributeTreeCodec, ReadingMergesWithTheDefaults) {
    FakeDefaults defaults(node(0x200, {value(0x10, 1), value(0x11, 2), node(378), node(276)}),
                          node(1, {node(375)}));
    auto tree = read("01 01 00 00 02 1A 00 | 73 11 00 | 71 12 00 | 01 01 00 7A 01 04 00 00 |"
                     "01 01 00 14 01 04 00 00 | 00",
                     defaults, kCompact);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->objectId(), 0x200);
    // The stream gives 17 and 18; the defaults know 16 and 17. So 17 takes the stored 5, 18 is
    // dropped as unknown, and 16 is filled in with its default 1 behind the members that were
    // read.
    EXPECT_EQ(shape(*tree), "17=5 378{} 276{} 16=1");
}

TEST_F(AttributeTreeCodec, DefaultsAreBuiltOnceFromTheFirstSource) {
    FakeDefaults defaults(node(0x200, {node(378, {value(5, 1)}), node(276)}),
                          node(1, {node(375, {value(7, 8)})}));
    // The stream holds nothing after the prefix, so there is no tree, but the defaults are built
    // even so.
    EXPECT_EQ(read(std::string(), defaults, kCompact), nullptr);
    const GAttributeComposite* built = codec.defaults();
    ASSERT_NE(built, nullptr);
    // The first composite is the base settings with the template 380 added under 378. The members
    // of the configuration's node 375 appear under id 0, followed by 376 and 1124. 276 stays empty
    // because class 775 is not registered here.
    EXPECT_EQ(shape(*built), "512{378{5=1 380{" + kEntryTemplate +
                                 "}} 276{}} 1101{} "
                                 "1073741895{0{7=8 376=\"\" 1124=0}}");

    FakeDefaults other(node(0x300));
    read("01 01 00 00 03 04 00 00", other, kCompact);
    // The codec already has its defaults, so the second source is not asked: the pointer stays the
    // same and other.calls stays 0.
    EXPECT_EQ(codec.defaults(), built);
    EXPECT_EQ(defaults.calls, 1);
    EXPECT_EQ(other.calls, 0);
    // A mode that is neither compact nor full builds nothing.
    GAttributeTreeCodec fresh;
    EXPECT_EQ(readWith(fresh, hexBytes(kPrefix + "01 01 00 00 02 04 00 00"), defaults, 5), nullptr);
    EXPECT_EQ(fresh.defaults(), nullptr);
}

TEST_F(AttributeTreeCodec, DefaultsStepsWithoutAnchorAreLeftOut) {
    FakeDefaults nothing;
    // With neither a base nor a configuration, 1101 is what remains, and the root id 0 finds no
    // composite to merge with, so the result is null.
    EXPECT_EQ(read("01 01 00 00 00 04 00 00", nothing, kCompact), nullptr);
    EXPECT_EQ(shape(*codec.defaults()), "1101{}");
}

TEST_F(AttributeTreeCodec, RoundTripKeepsTheTree) {
    auto* choices = new GEnumAttribute(40);
    choices->insert(value(41, 1));
    choices->insert(value(42, 2));
    choices->setCurrentChoice(choices->findById(42));
    std::unique_ptr<GAttributeComposite> tree(
        node(0x200, {value(0x10, -7), new GRangeAttribute(0, 100, 5, 50, 0x11),
                     new GDisplayStringAttribute(0x12, 3, "Upper", ""),
                     node(0x20, {new GStringAttribute(std::string("a\0b", 3), 0x21)}), choices}));
    for (short mode : {kCompact, kFull}) {
        GAttributeTreeCodec each;
        // The defaults are a copy of the written tree, so each id in the stream is known and
        // nothing is dropped as foreign. A codec keeps its first defaults, so each mode gets a
        // fresh one.
        FakeDefaults defaults(static_cast<GAttributeComposite*>(tree->deepCopy()));
        std::uint16_t result;
        std::vector<std::uint8_t> bytes = writeWith(each, tree.get(), mode, &result);
        EXPECT_EQ(result, 1);
        auto back = readWith(each, bytes, defaults, mode);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(shape(*back), shape(*tree));
        auto* range = dynamic_cast<GRangeAttribute*>(back->findById(0x11));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->step(), 5);
        EXPECT_EQ(range->value(), 50);
        EXPECT_TRUE(back->findById(0x12)->isEqual(tree->findById(0x12)));
        // The stored count, not a zero, ends a text: the zero in the middle survives and the size
        // is 3.
        EXPECT_EQ(static_cast<GStringAttribute*>(back->findById(0x21))->value().size(), 3u);
        // The enumeration comes back with its first choice current.
        auto* e = dynamic_cast<GEnumAttribute*>(back->findById(40));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->entries(), 2);
        EXPECT_EQ(e->currentChoice()->objectId(), 41);
    }
}

TEST_F(AttributeTreeCodec, AcceptanceRules) {
    // Under 360 the base holds 1 where the streams store 11, so the expected shapes show whether a
    // member was read or filled in. A root such as 360 is nested in the base: matching is not
    // limited to the base itself.
    FakeDefaults defaults(node(0x200, {node(63, {value(1, 1)}),
                                       node(360, {value(kInstalledOptionsId, 1),
                                                  value(kDriverSettingsId, 1), value(2, 1)}),
                                       node(701), node(1101), node(378)}));
    struct Case {
        const char* stream;
        short mode;
        std::string shape;
    };
    // A compact id has 16 bits, so 0x40000018 keeps just 0x18. substr(7) cuts the first template
    // entry, 384 with its empty text and a space, since the stored 384 takes its place.
    const Case cases[] = {
        // Nothing read is accepted into 63; its defaults are filled in.
        {"01 01 00 3F 00 0A 00 6F 01 00 71 05 00 00", kCompact, "1=1"},
        // In compact mode 365 and 366 under 360 always come from the defaults.
        {"01 01 00 68 01 0D 00 79 6D 01 79 6E 01 79 02 00 00", kCompact, "2=11 365=1 366=1"},
        {"01 01 00 00 00 68 01 00 00 13 00 79 6D 01 00 00 79 6E 01 00 00 79 02 00 00 00 00", kFull,
         "365=11 366=11 2=11"},
        // 701 takes any string, 1101 takes anything.
        {"01 01 00 BD 02 0E 00 07 09 00 02 00 78 00 6F 09 00 00", kCompact, "9=\"x\""},
        {"01 01 00 4D 04 07 00 6F 09 00 00", kCompact, "9=1"},
        // 0x40000018 is accepted everywhere, but in compact mode it reads as 0x18.
        {"01 01 00 BD 02 07 00 6F 18 00 00", kCompact, ""},
        {"01 01 00 00 00 BD 02 00 00 09 00 6F 18 00 00 40 00", kFull, "1073741848=1"},
        // The template under 378 accepts a stored 380 but is never filled in itself ...
        {"01 01 00 7A 01 04 00 00", kCompact, ""},
        {"01 01 00 7A 01 13 00 | 01 01 00 7C 01 0B 00 07 80 01 02 00 78 00 00 | 00", kCompact,
         "380{384=\"x\" " + kEntryTemplate.substr(7) + "}"},
        // ... except when 378 itself is filled in, as a deep copy with its template.
        {"01 01 00 00 02 04 00 00", kCompact,
         "63{1=1} 360{365=1 366=1 2=1} 701{} 1101{} 378{380{" + kEntryTemplate + "}}"},
    };
    for (const Case& c : cases) {
        GAttributeTreeCodec each;
        auto tree = readWith(each, hexBytes(kPrefix + c.stream), defaults, c.mode);
        ASSERT_NE(tree, nullptr) << c.stream;
        EXPECT_EQ(shape(*tree), c.shape) << c.stream;
    }
}

MPersistentAssociation* association(std::int16_t key, MPersistent* value) {
    return new MPersistentAssociation(new GValueAttribute(key, 0), value, 0);
}

TEST_F(AttributeTreeCodec, AssociationListRoot) {
    FakeDefaults none;
    std::unique_ptr<MAssociationList> list(new MAssociationList(5));
    list->insertAssociation(association(1, new GStringAttribute("ab", 0)));
    list->insertAssociation(association(2, new GValueAttribute(-3, 0)));
    list->insertAssociation(association(3, new GSelectionString("s", 7, 0)));
    // After the key comes a word for the value's kind: 0 for the string, 1 for the value, 2 for
    // the selection string. The entries take 15, 11 and 14 bytes, 40 together, so the length is
    // 44, or 2C.
    EXPECT_EQ(hexString(write(list.get(), kCompact)),
              hexOf(kPrefix + "0F 01 00 05 00 2C 00 |"
                              "11 01 00 00 00 01 00 00 00 02 00 02 00 61 62 |"
                              "11 01 00 00 00 02 00 01 00 FD FF |"
                              "11 01 00 00 00 03 00 02 00 01 00 01 00 73 | 00"));
    // A list root needs no matching defaults: the source gives null for both trees and the list is
    // still read.
    std::unique_ptr<MPersistent> back = readWith(codec, write(list.get(), kFull), none, kFull);
    auto* associations = dynamic_cast<MAssociationList*>(back.get());
    ASSERT_NE(associations, nullptr);
    EXPECT_EQ(associations->objectId(), 5);
    EXPECT_EQ(associations->entries(), 3);
    GValueAttribute key(3, 0);
    auto* selection = dynamic_cast<GSelectionString*>(associations->findValue(&key));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->text(), "s");
    EXPECT_EQ(selection->value(), 3); // the key; the stored value is not carried

    // An equal key replaces the earlier entry; an entry of another version adds nothing.
    auto merged = read("0F 01 00 05 00 00 00 | 11 01 00 00 00 01 00 01 00 05 00 |"
                       "11 02 00 00 00 | 11 01 00 00 00 01 00 01 00 06 00 | 00",
                       none, kCompact);
    // The list's length is 0 here, yet its entries are read up to the end byte. For a composite
    // member, a length below 4 ends the node at once.
    ASSERT_NE(merged, nullptr);
    GValueAttribute one(1, 0);
    EXPECT_EQ(merged->entries(), 1);
    EXPECT_EQ(
        static_cast<GValueAttribute*>(static_cast<MAssociationList*>(merged.get())->findValue(&one))
            ->value(),
        6);
    EXPECT_EQ(read("0F 02 00 05 00 04 00 00", none, kCompact), nullptr);
}

TEST_F(AttributeTreeCodec, ObjectValueEndsTheAssociationList) {
    FakeDefaults none;
    std::unique_ptr<MAssociationList> list(new MAssociationList(5));
    list->insertAssociation(association(1, new GValueAttribute(4, 0)));
    // Writing still gives 1, yet just the association before the composite value comes back; the
    // third one, behind it, is missing as well.
    list->insertAssociation(association(2, node(9)));
    list->insertAssociation(association(3, new GValueAttribute(5, 0)));
    auto back = readWith(codec, write(list.get(), kCompact), none, kCompact);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->entries(), 1);
}

TEST_F(AttributeTreeCodec, ResourceMappingListRoot) {
    FakeDefaults none;
    std::unique_ptr<GResourceMappingList> list(new GResourceMappingList(6));
    // The entry holds id 8, system id 260 as 04 01, driver id -2 as FE FF and then 0x1234 in four
    // bytes. That is 13 bytes, and 4 more give 17, or 11 in hex.
    list->add(new GResourceMapping(0x1234, 260, -2, 8));
    EXPECT_EQ(
        hexString(write(list.get(), kCompact)),
        hexOf(kPrefix + "10 01 00 06 00 11 00 | 12 01 00 08 00 04 01 FE FF 34 12 00 00 | 00"));
    // A mapping colliding with an earlier one is refused; a list cut before its end byte is
    // the list so far.
    auto back = read("10 01 00 06 00 00 00 | 12 01 00 08 00 04 01 FE FF 34 12 00 00 |"
                     "12 01 00 09 00 05 01 FD FF 34 12 00 00 | 12 01 00 0A 00 06 01 FC FF",
                     none, kCompact);
    auto* mappings = dynamic_cast<GResourceMappingList*>(back.get());
    ASSERT_NE(mappings, nullptr);
    // The second mapping has its own id, system id and driver id and collides through 0x1234
    // alone; the third breaks off before that field.
    ASSERT_EQ(mappings->entries(), 1);
    EXPECT_EQ(mappings->findBySystemId(260)->driverId(), -2);
    // The id 8 from the stream is not taken over: the mapping comes back with 0.
    EXPECT_EQ(mappings->findBySystemId(260)->objectId(), 0);
}

TEST_F(AttributeTreeCodec, UnreadableMembersEndTheirComposite) {
    // The default 3 for id 3 differs from the stored 1, so 3=1 shows that reading went on behind
    // the damaged node, and 3=3 that it did not.
    FakeDefaults defaults(node(0x200, {node(0x20, {value(1, 1), value(2, 2)}), value(3, 3)}));
    struct Case {
        const char* members; // the members of 0x200; then its end byte
        const char* shape;
    };
    // In the first case the 7 member bytes plus 4 give the length 0B. The reader takes 1=5, meets
    // 50, and uses the length to get past 6F 02 00, so 2 is filled in with its default 2.
    const Case cases[] = {
        // An unknown type in 0x20: the rest of 0x20 is dropped, 0x200 reads on.
        {"01 01 00 20 00 0B 00 73 01 00 50 6F 02 00 00 | 6F 03 00", "32{1=5 2=2} 3=1"},
        // A list entry as a member, and a composite the defaults do not know.
        {"01 01 00 20 00 0B 00 6F 01 00 12 6F 02 00 00 | 6F 03 00", "32{1=1 2=2} 3=1"},
        {"01 01 00 20 00 0F 00 6F 01 00 01 01 00 99 00 04 00 00 00 | 6F 03 00", "32{1=1 2=2} 3=1"},
        // A range of another version.
        {"01 01 00 20 00 0F 00 6F 02 00 05 02 00 01 00 6F 01 00 00 | 6F 03 00", "32{2=1 1=1} 3=1"},
        // A length below 4, and one pointing before the node: the node ends at once.
        {"01 01 00 20 00 00 00 50 | 6F 03 00", "32{1=1 2=2} 3=1"},
        // A length past the end of the input.
        {"01 01 00 20 00 FF 7F 50", "32{1=1 2=2} 3=3"},
    };
    for (const Case& c : cases) {
        GAttributeTreeCodec each;
        auto tree = readWith(each, hexBytes(kPrefix + "01 01 00 00 02 00 01 " + c.members + "00"),
                             defaults, kCompact);
        ASSERT_NE(tree, nullptr) << c.members;
        EXPECT_EQ(shape(*tree), c.shape) << c.members;
    }
}

TEST_F(AttributeTreeCodec, EveryPrefixReadsToNullOrATree) {
    std::unique_ptr<GAttributeComposite> tree(
        node(256, {value(0x12, 5), new GStringAttribute("A4", 5)}));
    std::unique_ptr<GAttributeComposite> merged(
        node(0x200, {value(0x11, 5), value(0x12, 3), node(378), node(276)}));
    for (short mode : {kCompact, kFull}) {
        for (const MPersistent* written :
             {static_cast<MPersistent*>(tree.get()), static_cast<MPersistent*>(merged.get())}) {
            std::vector<std::uint8_t> bytes = write(written, mode);
            FakeDefaults defaults(
                node(0, {node(256, {value(0x12, 1), new GStringAttribute("", 5)}),
                         node(0x200, {value(0x10, 1), value(0x11, 2), node(378), node(276)})}),
                node(1, {node(375)}));
            GAttributeTreeCodec each;
            // A tree comes back once the root's type, V, I and L are there.
            std::size_t header = 20 + 1 + (mode == kCompact ? 6 : 10);
            // In compact mode 26 bytes must give null and 27 a tree; in full mode, where version
            // and id take four bytes each, the step lies between 30 and 31.
            for (std::size_t n = 0; n <= bytes.size(); ++n) {
                std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
                auto back = readWith(each, cut, defaults, mode);
                EXPECT_EQ(back != nullptr, n >= header) << n;
                if (back != nullptr) {
                    EXPECT_EQ(back->objectId(), written->objectId());
                }
            }
        }
    }
    FakeDefaults defaults;
    // This std::string constructor takes a start position, not a length: it drops the first three
    // characters, one 73 and its space, and leaves a prefix of 19 bytes.
    EXPECT_EQ(readWith(codec, hexBytes(std::string(kPrefix, 3) + "01 01 00 00 00 04 00 00"),
                       defaults, kCompact),
              nullptr);
}

// Node types of other subsystems, plugged into a fresh table.
class Tint : public GAttribute {
public:
    explicit Tint(std::int32_t id = 0, std::uint8_t first = 0) : GAttribute(id), first(first) {}
    Tint* newSpecies() const override { return new (std::nothrow) Tint; }
    Tint* copy() const override { return new (std::nothrow) Tint(*this); }
    std::uint16_t isA() const override { return 792; }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
    std::uint8_t first;
};

// The writer puts the type byte itself, and it must be the 4 of the table row. The reader starts
// behind that byte, so it has to read version, id and first in the order written here.
bool writeTint(GAttributeTreeOutput& out, const MPersistent& object) {
    out.byte(4);
    out.version(1);
    out.id(object.objectId());
    out.byte(static_cast<const Tint&>(object).first);
    return true;
}

MPersistent* readTint(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    std::int32_t id = in.id();
    return version == 1 ? new Tint(id, in.byte()) : nullptr;
}

// A state set: a member with the class and id of an earlier one takes its place.
class State : public GAttributeComposite {
public:
    explicit State(std::int32_t id = 0) : GAttributeComposite(id) {}
    State* newSpecies() const override { return new (std::nothrow) State; }
    std::uint16_t isA() const override { return 758; }
    void insert(MPersistent* object) override {
        if (object != nullptr) {
            // The earlier member with this id is removed, whatever its class. What removeById
            // returns belongs to the caller, hence the delete; deleting null does no harm. A null
            // object goes on to the base insert, which ignores it.
            delete removeById(object->objectId());
        }
        GAttributeComposite::insert(object);
    }
};

TEST_F(AttributeTreeCodec, PluggedInNodeTypes) {
    GAttributeTreeNodeTable table;
    table.addMember(4, 792, writeTint, readTint);
    table.addComposite(2, 758, [](std::int32_t id) -> MPersistent* { return new State(id); });
    GAttributeTreeCodec plugged(table);
    auto* state = new State(0x30);
    state->insert(value(1, 1));
    state->insert(new Tint(2, 0xAB));
    FakeDefaults defaults(node(0x200, {state}));

    std::unique_ptr<GAttributeComposite> tree(node(0x200, {node(0x30, {new Tint(2, 0x5A)})}));
    std::uint16_t result;
    EXPECT_EQ(hexString(writeWith(plugged, tree.get(), kCompact, &result)),
              hexOf(kPrefix + "01 01 00 00 02 12 00 | 01 01 00 30 00 0A 00 04 01 00 02 00 5A 00 |"
                              "00"));
    EXPECT_EQ(result, 1);
    // Without the plug-in the writer stops at the unknown class.
    write(tree.get(), kCompact, 0);

    // The state set keeps one member per id, the last one read; fills go the same way.
    auto back = readWith(plugged,
                         hexBytes(kPrefix + "01 01 00 00 02 18 00 | 02 01 00 30 00 10 00 73 01 00 "
                                            "04 01 00 02 00 5A 79 01 00 00 | 00"),
                         defaults, kCompact);
    ASSERT_NE(back, nullptr);
    // The stored 1=5 is removed when 1=11 arrives, which is appended behind 2. The tint prints as
    // a bare id; 5A below is the stored byte, not the default AB.
    EXPECT_EQ(shape(*back), "48{2 1=11}");
    auto* tint = dynamic_cast<Tint*>(back->findById(2));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->first, 0x5A);
    EXPECT_EQ(back->findById(0x30)->isA(), 758);
}

// The custom-size template comes from the class registry.
class CustomSize : public GAttribute {
public:
    CustomSize* newSpecies() const override { return new (std::nothrow) CustomSize; }
    CustomSize* copy() const override { return new (std::nothrow) CustomSize(*this); }
    std::uint16_t isA() const override { return 775; }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
};

bool writeSize(GAttributeTreeOutput& out, const MPersistent& object) {
    out.byte(11);
    out.version(1);
    out.id(object.objectId());
    return true;
}

MPersistent* readSize(GAttributeTreeInput& in, std::uint8_t) {
    // The version is read just to step over it; without this call the id would be taken from the
    // version's bytes.
    in.version();
    auto* size = new CustomSize;
    size->setObjectId(in.id());
    return size;
}

TEST_F(AttributeTreeCodec, CustomSizeTemplateAcceptsOnlyItsFullId) {
    // Registering class 775 is what lets the codec build the template: in the tests above, without
    // it, 276 stays empty.
    registry.add({775, "GCustomMediaSize", createPersistent<CustomSize>});
    GAttributeTreeNodeTable table;
    table.addMember(11, 775, writeSize, readSize);
    auto* stored = new CustomSize;
    stored->setObjectId(kCustomSizeTemplateId);
    std::unique_ptr<GAttributeComposite> tree(node(0x200, {node(276, {stored})}));
    for (short mode : {kCompact, kFull}) {
        GAttributeTreeCodec plugged(table);
        FakeDefaults defaults(node(0x200, {node(276)}));
        std::uint16_t result;
        std::vector<std::uint8_t> bytes = writeWith(plugged, tree.get(), mode, &result);
        EXPECT_EQ(result, 1);
        auto back = readWith(plugged, bytes, defaults, mode);
        ASSERT_NE(back, nullptr);
        // The template's id is 0x40000019. Compact mode keeps 0x19, which does not match and is
        // dropped; full mode keeps the id whole. Nothing is filled in for the dropped member.
        EXPECT_EQ(shape(*back), mode == kCompact ? "276{}" : "276{1073741849}");
        // The template itself sits in the defaults only.
        EXPECT_EQ(shape(*plugged.defaults()), "512{276{1073741849}} 1101{}");
    }
}

// A list whose entries are persistent-object blocks.
MPersistent* readBlockEntry(GAttributeTreeInput& in, std::uint8_t) {
    if (in.version() != 3) {
        return nullptr;
    }
    return in.objectBlock();
}

bool writeBlockEntry(GAttributeTreeOutput& out, const MPersistent& object) {
    out.byte(14);
    out.version(3);
    out.objectBlock(&object);
    return true;
}

TEST_F(AttributeTreeCodec, ObjectBlocksInPluggedInLists) {
    GAttributeTreeNodeTable table;
    // The factory ignores the id from the stream, so a list written with id 7 comes back with 414.
    // The last argument, 14, names the entry type and must match the addEntry row.
    table.addList(
        12, 752, [](std::int32_t) -> MPersistent* { return new MPersistentComposite(414); }, 14);
    table.addEntry(14, 1004, writeBlockEntry, readBlockEntry);
    GAttributeTreeCodec plugged(table);
    FakeDefaults none;
    std::unique_ptr<MPersistentComposite> lists(new MPersistentComposite(7));
    lists->insert(new GResourceMapping(1, 2, 3, 0));
    lists->insert(new GResourceMapping(4, 5, 6, 0));
    lists->clearSerialNumbers();
    std::uint16_t result;
    std::vector<std::uint8_t> bytes = writeWith(plugged, lists.get(), kCompact, &result);
    EXPECT_EQ(result, 1);
    // 27 is again the prefix and the list's header. Type 0E and version 3 come from
    // writeBlockEntry; EC 03 is 1004, the class the entry row is registered for.
    EXPECT_EQ(hexString(std::vector<std::uint8_t>(bytes.begin() + 27, bytes.begin() + 34)),
              hexOf("0E 03 00 3A EC 03 7B"));
    auto back = readWith(plugged, bytes, none, kCompact);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectId(), kDeviceFontListId);
    ASSERT_EQ(back->entries(), 2);
    EXPECT_TRUE(static_cast<MPersistentComposite*>(back.get())
                    ->members()
                    .at(1)
                    ->isEqual(lists->members().at(1)));

    // Garbage inside a block fails the stream: the list read so far.
    bytes[bytes.size() - 30] = 'X';
    back = readWith(plugged, bytes, none, kCompact);
    ASSERT_NE(back, nullptr);
    // The changed byte lies in the second block, so the first mapping, read before it, stays in
    // the list.
    EXPECT_EQ(back->entries(), 1);
}
} // namespace
