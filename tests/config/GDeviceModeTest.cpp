// The device-mode image: its layout, model names, the storage form, and writing and reading
// the compressed settings area, malformed areas included.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "config/GDeviceMode.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitFixedBufferStream.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/compress/GCompressLZW15.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/DeviceModeFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The data area starts at byte 198: 148 public bytes, 46 private header bytes, then the data
// length word at 194 and the capacity word at 196. The 902 bytes left run to the end of the
// 1100-byte image.
constexpr std::size_t kData = GDeviceMode::kDataOffset;

// The tree of the attribute-tree codec's golden stream: 256 {0x12 = 5, 5 = "A4"}.
GAttributeComposite* smallTree() {
    // The member ids 0x12 and 5 come back in the import tests with other values, so a tree read
    // from the wrong image shows up as unequal.
    return node(256, {new GValueAttribute(5, 0x12), new GStringAttribute("A4", 5)});
}

Bytes imageBytes(const GDeviceMode& mode) {
    return Bytes(mode.image(), mode.image() + GDeviceMode::kImageSize);
}

// The range is half open, so slice(image, 0, 148) is the whole public part and its length is to
// minus from. Nothing checks the bounds: to must not exceed the size of the vector.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The data area inflated with zlib itself, as many bytes as the data length says.
Bytes inflateArea(const TestDeviceMode& mode) {
    Bytes out(8192);
    uLongf length = static_cast<uLongf>(out.size());
    const std::uint16_t used = mode.wordAt(GDeviceMode::kDataLengthOffset);
    // uncompress takes the room in length and puts the inflated size back, which the resize below
    // relies on. The check is an EXPECT because an ASSERT can't be used in a function that returns
    // a value.
    EXPECT_EQ(::uncompress(out.data(), &length, mode.image() + kData, used), Z_OK);
    out.resize(length);
    return out;
}

// The tree's object stream on a portable stream.
Bytes portableStream(const MPersistent& tree) {
    char buffer[GDeviceMode::kWorkBufferSize];
    // The manager writes straight into the local buffer, so the bytes are copied out up to
    // position() before the buffer goes away.
    GBasicOStreamManager out(buffer, sizeof buffer, kKitPortableStream);
    kitStore(*out.stream(), &tree);
    return Bytes(buffer, buffer + out.position());
}

// A zlib stream of the bytes, for data areas written by hand.
Bytes deflated(const Bytes& bytes) {
    // compressBound gives the worst-case size, so compress can't run out of room. The vector is
    // then cut to the length that compress reports.
    Bytes out(compressBound(static_cast<uLong>(bytes.size())));
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(::compress(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size())),
              Z_OK);
    out.resize(length);
    return out;
}

// Puts a compressed area and its length into the image.
void putArea(GDeviceMode& mode, const Bytes& area) {
    // The ASSERT leaves only this helper, not the test that called it. Bytes of a longer earlier
    // area stay in the image behind the new one, and the length word alone marks where the stream
    // ends.
    ASSERT_LE(area.size(), GDeviceMode::kDataCapacity);
    std::copy(area.begin(), area.end(), mode.image() + kData);
    kitEncodeU16(mode.image() + GDeviceMode::kDataLengthOffset,
                 static_cast<std::uint16_t>(area.size()));
}

// The image as an application hands it back: dmSize 148 and dmDriverExtra 952.
Bytes devmodeOf(GDeviceMode& mode) {
    Bytes devmode(GDeviceMode::kImageSize);
    EXPECT_EQ(mode.copyTo(devmode.data(), static_cast<std::uint32_t>(devmode.size())), 1);
    // The two words are set by hand because the importer and the compatibility check measure the
    // buffer with them: 148 + 952 = 1100, the whole image. They must be written after copyTo,
    // which overwrites the public part.
    kitEncodeU16(devmode.data() + GDeviceMode::kSizeOffset, GDeviceMode::kPublicSize);
    kitEncodeU16(devmode.data() + GDeviceMode::kDriverExtraOffset, GDeviceMode::kDriverExtra);
    return devmode;
}

std::int16_t import(GDeviceMode& mode, const Bytes& devmode) {
    return mode.importDevmode(devmode.data(), static_cast<std::uint32_t>(devmode.size()));
}

std::int16_t compatible(GDeviceMode& mode, const Bytes& devmode) {
    return mode.isCompatible(devmode.data(), static_cast<std::uint32_t>(devmode.size()));
}

// 12 random capitals per text, which neither compress nor fit a small stream.
GAttributeComposite* randomTexts(int count) {
    // The fixed seed repeats the same letters on each run with a given standard library, so
    // whether a tree fits doesn't change from run to run.
    std::mt19937 random(71);
    std::uniform_int_distribution<int> letter('A', 'Z');
    auto* tree = new GAttributeComposite(256);
    for (int i = 0; i < count; ++i) {
        std::string text(12, ' ');
        for (char& c : text) {
            c = static_cast<char>(letter(random));
        }
        // Every text gets its own id, counting up from 1000, so no two members of the tree share
        // one.
        tree->insert(new GStringAttribute(text, 1000 + i));
    }
    return tree;
}

// Most tests take their device mode from resetMode. The device mode keeps a reference to the
// driver passed in, so the driver has to be declared before the mode and outlive it.
class DeviceModeTest : public DeviceModeFixture {
protected:
    // A device mode of the sample model after its reset to defaults, whose reader takes
    // the small tree as defaults.
    std::unique_ptr<TestDeviceMode> resetMode(SampleModelDriver& driver) {
        // The defaults equal the tree that most tests store. A test that must tell a stored value
        // from a default sets other base settings after this call.
        driver.setBaseSettings(smallTree());
        auto mode = std::make_unique<TestDeviceMode>(driver);
        mode->setDriver(driver);
        // Without the reset the capacity word is still 0 and the object counts as neither reset
        // nor loaded, so readSettingsData would return null for any image.
        mode->markReset();
        return mode;
    }
};

TEST_F(DeviceModeTest, NewImageAfterSetDriver) {
    SampleModelDriver driver(1);
    TestDeviceMode mode(driver);
    EXPECT_EQ(mode.setDriver(driver), 1);
    const Bytes image = imageBytes(mode);
    EXPECT_EQ(slice(image, 0, 148), Bytes(148, 0));
    // The words are little endian: 4C 04 is 0x044C = 1100, the image size, and 2E 00 is 46, the
    // header size. The 32-byte name field follows at 152. Format 4 is at 190 and version 50 at
    // 192; data length and capacity are both still 0.
    EXPECT_EQ(hexString(slice(image, 148, 200)),
              hexString(hexBytes("4C 04 2E 00 | 51 58 20 4C 75 6D 6F 74 79 70 65 20 4B 34 34 31 "
                                 "30 20 53 65 72 69 65 73 20 50 43 4C 36 00 00 00 | 00 00 00 00 | "
                                 "00 00 | 04 00 32 00 | 00 00 | 00 00 | 00 00")));
    EXPECT_EQ(slice(image, 200, 1100), Bytes(900, 0));

    EXPECT_EQ(mode.imageSize(), 1100);
    EXPECT_EQ(mode.publicSize(), 148);
    EXPECT_EQ(mode.privateHeaderSize(), 46);
    // The sizes add up as 148 + 46 + 906 = 1100. The 906 bytes are the length and capacity words
    // plus 902 data bytes, and 46 + 906 gives the 952 announced as dmDriverExtra.
    EXPECT_EQ(mode.privateDataSize(), 906);
    EXPECT_EQ(mode.totalSize(), mode.imageSize());
    EXPECT_EQ(GDeviceMode::kDriverExtra, 952);
    EXPECT_EQ(mode.loadedFlag(), 0);
    // -1 means that the storage form has not been looked up yet. The first store or read replaces
    // it with 0 or 1.
    EXPECT_EQ(mode.storageFormatFlag(), -1);
    EXPECT_EQ(mode.settings(), nullptr);
    EXPECT_EQ(mode.xResolution(), 0);
    EXPECT_EQ(mode.yResolution(), 0);
}

TEST_F(DeviceModeTest, ModelNames) {
    SampleModelDriver driver(1);
    TestDeviceMode mode(driver);
    mode.setDriver(driver);
    EXPECT_EQ(mode.hasModelName(sample::kModelName), 1);
    // The two names differ only in the 29th and last character, so the comparison has to run to
    // the end of the name.
    EXPECT_EQ(mode.hasModelName("QX Lumotype K4410 Series PCL5"), 0);
    EXPECT_EQ(mode.hasModelName("QX Lumotype K4410"), 0) << "a shorter name is not held";

    // 32 characters fill the field without a terminator and never count as held.
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    mode.setModelName(full);
    EXPECT_EQ(slice(imageBytes(mode), 152, 184), Bytes(full.begin(), full.end()));
    EXPECT_EQ(mode.hasModelName(full), 0);
    EXPECT_EQ(mode.hasModelName(full + "6"), 0);

    // A shorter name leaves the bytes behind it alone, so it is not held either.
    mode.setModelName("QX");
    EXPECT_EQ(mode.image()[154], 'C');
    EXPECT_EQ(mode.hasModelName("QX"), 0);

    // setDriver writes the name again whenever it is not held.
    mode.setDriver(driver);
    // The name has 29 characters and covers bytes 152 to 180. The '3', '4' and '5' of the earlier
    // 32-character name stay at 181 to 183, so no zero follows the '6' and the field holds a
    // longer text.
    EXPECT_EQ(mode.hasModelName(sample::kModelName), 0) << "the tail of the longer name stays";
    // setModelName writes no terminator, so a name counts as held only where a zero already
    // follows it. Clearing the whole field provides that zero.
    std::memset(mode.image() + 152, 0, 32);
    mode.setDriver(driver);
    EXPECT_EQ(mode.hasModelName(sample::kModelName), 1);
}

TEST_F(DeviceModeTest, StorageFormatIsReadOnceWhenFirstNeeded) {
    // The constructor argument is the driver's tree form switch: 1 selects the compact form and 0
    // the object form.
    SampleModelDriver compact(1);
    TestDeviceMode mode(compact);
    EXPECT_EQ(mode.storageFormatFlag(), -1);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode.storeSettings(tree.get()), 1);
    EXPECT_EQ(mode.storageFormatFlag(), 1);
    // Another driver with another switch changes nothing for the object's life.
    SampleModelDriver portable(0);
    mode.setDriver(portable);
    // This store only gives the object a chance to look at the new driver's switch. Its result
    // doesn't matter here.
    mode.storeSettings(nullptr);
    EXPECT_EQ(mode.storageFormatFlag(), 1);

    TestDriver bare;
    TestDeviceMode withoutConfiguration(bare);
    // A driver without a configuration resolves to 0, the same value as the object form.
    EXPECT_EQ(withoutConfiguration.storageFormat(), 0);
    TestDeviceMode reader(compact);
    // The reader was never reset, so the read gives null. The form is still resolved on the way,
    // which the next line checks.
    EXPECT_EQ(reader.readSettingsData(reader.imageSpan(), 0), nullptr);
    EXPECT_EQ(reader.storageFormatFlag(), 1) << "a read resolves it too";
}

TEST_F(DeviceModeTest, CompactRoundTrip) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    // Both words already hold 4 and 50 after setDriver. Clearing them first proves that the store
    // writes them itself.
    mode->setWordAt(GDeviceMode::kFormatOffset, 0);
    mode->setWordAt(GDeviceMode::kVersionOffset, 0);
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);
    EXPECT_EQ(mode->fieldsWritten, 1);
    EXPECT_NE(mode->settings(), tree.get()) << "a deep copy is held";
    EXPECT_TRUE(tree->isEqual(mode->settings()));

    std::string prefix;
    for (int i = 0; i < 20; ++i) {
        prefix += "73 ";
    }
    // The comparison is made on the inflated bytes and not on the area, because different zlib
    // builds may deflate the same input to different bytes. Twenty bytes of 0x73 come before the
    // root node.
    EXPECT_EQ(hexString(inflateArea(*mode)),
              hexString(hexBytes(prefix + "01 01 00 00 01 0F 00 | 73 12 00 | "
                                          "07 05 00 03 00 41 34 00 | 00")));
    EXPECT_EQ(mode->wordAt(GDeviceMode::kFormatOffset), 4);
    EXPECT_EQ(mode->wordAt(GDeviceMode::kVersionOffset), 50);

    // The caller owns the tree that readSettingsData returns, so each successful read goes into a
    // unique_ptr.
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
    // The object form does not read a compact area.
    EXPECT_EQ(mode->readSettingsData(mode->imageSpan(), GDeviceMode::kObjectForm), nullptr);
}

TEST_F(DeviceModeTest, ObjectFormRoundTrip) {
    SampleModelDriver driver(0);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);
    // With the switch at 0 the area is the portable object stream under zlib, with nothing in
    // front of it. The expected bytes are built from the held copy, which is the tree that was
    // stored.
    EXPECT_EQ(inflateArea(*mode), portableStream(*mode->settings()));
    // Flag 0 means the form the driver selects, here the object form, so both flags must lead to
    // the same tree.
    for (std::uint16_t flags : {GDeviceMode::kCurrentForm, GDeviceMode::kObjectForm}) {
        std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), flags));
        ASSERT_NE(read, nullptr) << flags;
        EXPECT_TRUE(tree->isEqual(read.get())) << flags;
    }
}

TEST_F(DeviceModeTest, LzwObjectFormIsRead) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    const Bytes stream = portableStream(*tree);
    // The buffer is the largest area the image can hold. After compression it is cut to the
    // stream's write position, so that putArea records the true length.
    Bytes area(GDeviceMode::kDataCapacity);
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    KitFixedBufferStream out(area.data(), area.size());
    ASSERT_TRUE(GCompressLZW15().compress(in, out));
    area.resize(static_cast<std::size_t>(out.tellp()));
    putArea(*mode, area);

    // The driver selects the compact form, yet the flags given to the read decide. This is what
    // lets an import try older forms under a driver that writes the newer one.
    std::unique_ptr<MPersistent> read(
        mode->readSettingsData(mode->imageSpan(), GDeviceMode::kLzwObjectForm));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
    EXPECT_EQ(mode->readSettingsData(mode->imageSpan(), GDeviceMode::kObjectForm), nullptr)
        << "not a zlib stream";

    // Flag 4 alone picks the expander; a failed expansion reads nothing.
    int expansions = 0;
    // The replacement fails on purpose and counts its calls. Of the two reads below only the first
    // carries flag 4, so the count must end at 1.
    mode->lzwExpander = [&expansions](std::istream&, std::ostream&) {
        ++expansions;
        return false;
    };
    EXPECT_EQ(mode->readSettingsData(mode->imageSpan(), GDeviceMode::kLzwObjectForm), nullptr);
    EXPECT_EQ(mode->readSettingsData(mode->imageSpan(), GDeviceMode::kObjectForm), nullptr);
    EXPECT_EQ(expansions, 1);
}

TEST_F(DeviceModeTest, StoreFailureKeepsTheOldArea) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> small(smallTree());
    ASSERT_EQ(mode->storeSettings(small.get()), 1);
    const Bytes before = imageBytes(*mode);

    // About 2.7 KB that do not compress into 902 bytes.
    std::unique_ptr<MPersistent> tree(randomTexts(150));
    EXPECT_EQ(mode->storeSettings(tree.get()), 0);
    // The count rises to 2 because the public fields are written before the compression is tried.
    // The bytes below 194 are therefore left out of the comparison on the next line.
    EXPECT_EQ(mode->fieldsWritten, 2);
    EXPECT_EQ(slice(imageBytes(*mode), 194, 1100), slice(before, 194, 1100));
    // After a failed store the held tree and the image disagree: settings() gives the new tree,
    // while a read of the image still gives the old one.
    EXPECT_TRUE(tree->isEqual(mode->settings())) << "the held tree is the new one";
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr) << "the old stream still reads";
    EXPECT_TRUE(small->isEqual(read.get()));
}

TEST_F(DeviceModeTest, FieldsFailureEndsTheStore) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    mode->setWordAt(GDeviceMode::kFormatOffset, 0);
    // 2 is neither the success value 1 nor the failure value 0, so seeing it come back proves that
    // the store passes on the result of the fields step unchanged.
    mode->fieldsResult = 2;
    std::unique_ptr<MPersistent> tree(smallTree());
    EXPECT_EQ(mode->storeSettings(tree.get()), 2);
    // The store runs in a fixed order: copy the tree, write the public fields, then the format
    // words and the data. A failure in the second step leaves everything after it untouched.
    EXPECT_EQ(mode->wordAt(GDeviceMode::kFormatOffset), 0);
    EXPECT_EQ(mode->wordAt(GDeviceMode::kDataLengthOffset), 0);
    EXPECT_TRUE(tree->isEqual(mode->settings())) << "the copy is taken first";
}

TEST_F(DeviceModeTest, MalformedAreasReadAsNothing) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);
    const Bytes good = imageBytes(*mode);
    const std::uint16_t length = mode->wordAt(GDeviceMode::kDataLengthOffset);

    struct Case {
        const char* what;
        std::size_t offset;
        std::uint16_t value; // a word at the two header words, else a byte
    };
    // 903 is one more than the 902 bytes of the area. Flipping a bit with ^ changes the byte
    // whatever it was. A zlib stream ends in its four Adler-32 bytes, so the last case damages
    // only the checksum and leaves the deflated data sound.
    const Case cases[] = {
        {"data length 903", GDeviceMode::kDataLengthOffset, 903},
        {"data length 0xFFFF", GDeviceMode::kDataLengthOffset, 0xFFFF},
        {"data length 0", GDeviceMode::kDataLengthOffset, 0},
        {"capacity 0 in the image read", GDeviceMode::kCapacityOffset, 0},
        {"first data byte 0", kData, 0},
        {"a byte of the deflated data", kData + 4, static_cast<std::uint8_t>(good[kData + 4] ^ 1)},
        {"the Adler-32 check", kData + length - 1u,
         static_cast<std::uint8_t>(good[kData + length - 1u] ^ 0x80)},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good image, so damage from one case can't hide
        // in the next.
        TestDeviceMode other(*mode);
        if (c.offset == GDeviceMode::kDataLengthOffset ||
            c.offset == GDeviceMode::kCapacityOffset) {
            other.setWordAt(c.offset, c.value);
        } else {
            other.image()[c.offset] = static_cast<std::uint8_t>(c.value);
        }
        // The undamaged object does the reading and gets the damaged image as an argument. The
        // checks must therefore look at the image passed in and not at the object's own.
        EXPECT_EQ(mode->readSettingsData(other.imageSpan(), 0), nullptr) << c.what;
    }

    // A sound zlib stream whose bytes the codec or the object stream rejects.
    TestDeviceMode rejected(*mode);
    // The area inflates without error, so the rejection has to come from the parser behind zlib.
    // That is tried with both the compact codec and the object stream.
    putArea(rejected, deflated(hexBytes("73 73 73 72 01 01 00 00 01 0F 00 00")));
    EXPECT_EQ(mode->readSettingsData(rejected.imageSpan(), 0), nullptr);
    EXPECT_EQ(mode->readSettingsData(rejected.imageSpan(), GDeviceMode::kObjectForm), nullptr);

    // A compact stream whose root is a list (an empty association list 360) holds no settings.
    TestDeviceMode listed(*mode);
    // These are the same twenty leading bytes as in the compact round trip, so the stream gets as
    // far as its root node and fails only because of what the root is.
    Bytes list(20, 0x73);
    const Bytes root = hexBytes("0F 01 00 68 01 06 00 00");
    list.insert(list.end(), root.begin(), root.end());
    putArea(listed, deflated(list));
    EXPECT_EQ(mode->readSettingsData(listed.imageSpan(), 0), nullptr);

    // More than the 4096-byte buffer once inflated.
    TestDeviceMode large(*mode);
    // One byte more than the buffer holds. A run of equal bytes deflates to a few dozen bytes, so
    // the area passes the length check and the limit is met only while inflating.
    Bytes stream(4097, 0x73);
    putArea(large, deflated(stream));
    EXPECT_EQ(mode->readSettingsData(large.imageSpan(), 0), nullptr);
}

TEST_F(DeviceModeTest, ReadsTestTheImageRead) {
    SampleModelDriver driver(1);
    auto writer = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(writer->storeSettings(tree.get()), 1);

    // Reset and never stored: the own first data byte is 0, the other image still reads.
    auto fresh = resetMode(driver);
    // A zlib stream never starts with 0, since the low four bits of its first byte hold the method
    // number 8. A zero there therefore means that nothing was stored, and the test must be made on
    // the image being read.
    ASSERT_EQ(fresh->image()[kData], 0);
    std::unique_ptr<MPersistent> read(fresh->readSettingsData(writer->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));

    // Never reset nor loaded: nothing is read.
    TestDeviceMode never(driver);
    // A sound image isn't enough: the object that reads must itself have been reset or loaded.
    EXPECT_EQ(never.readSettingsData(writer->imageSpan(), 0), nullptr);
}

TEST_F(DeviceModeTest, TreesTheCodecStopsInAreStoredAsWritten) {
    // A 32-bit value has no node type: the stream ends before it, and the reader completes
    // the tree from the defaults.
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    // This replaces the defaults set by resetMode. The values 1, 2 and 3 differ from the stored 7
    // and 9, so each result below shows whether it came from the stream or from the defaults.
    driver.setBaseSettings(node(256, {new GValueAttribute(1, 0x12), new GValueAttribute(2, 0x13),
                                      new GValueAttribute(3, 0x14)}));
    std::unique_ptr<MPersistent> tree(
        node(256, {new GValueAttribute(7, 0x12), new GValue32Attribute(8, 0x20),
                   new GValueAttribute(9, 0x13)}));
    // The store reports success although only the part of the tree before the 32-bit value reached
    // the stream.
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(settingValue(read.get(), 0x12), 7);
    EXPECT_EQ(settingValue(read.get(), 0x13), 2) << "written after the stop: the default";
    EXPECT_EQ(settingValue(read.get(), 0x14), 3);
    // The stopping value itself is lost: it isn't in the stream, and the defaults have no member
    // 0x20 to stand in for it.
    EXPECT_EQ(findSetting(read.get(), 0x20), nullptr);
}

TEST_F(DeviceModeTest, SampleJobSettingsAreWrittenWhole) {
    SampleModelDriver driver(1);
    std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
    ASSERT_NE(settings, nullptr);
    char buffer[GDeviceMode::kWorkBufferSize];
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    GAttributeTreeCodec codec;
    // The codec is called directly because storeSettings also returns 1 for a tree that the codec
    // stops in, so its result couldn't show that the sample settings are written to the end.
    EXPECT_EQ(codec.write(settings.get(), *out.stream(), out, GAttributeTreeCodec::kCompactMode),
              1);

    // A value away from its default travels; the reader puts the members it fills from the
    // defaults (365, 366, 368, 283) last, so members are compared by id.
    ASSERT_TRUE(setAttributeValue(findSetting(settings.get(), kOrientationId), 1));
    TestDeviceMode mode(driver);
    mode.markReset();
    ASSERT_EQ(mode.storeSettings(settings.get()), 1);
    std::unique_ptr<MPersistent> read(mode.readSettingsData(mode.imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(settingValue(read.get(), kOrientationId), 1);
    // Equal counts together with the lookup by id below show that no member of the tree was lost
    // and none was added, whatever their order.
    EXPECT_EQ(read->entries(), settings->entries());
    for (auto it = settings->createIterator(); it->advance();) {
        const MPersistent* member = it->current();
        // The driver settings are left out because the reader extends their watermark list, so
        // they can't equal the stored ones. The list is checked on its own below.
        if (member->objectId() != kDriverSettingsId) {
            EXPECT_TRUE(member->isEqual(read->findById(member->objectId()))) << member->objectId();
        }
    }
    // The stored settings come from the defaults, and the reader adds the entry template to
    // the watermark list after the sample's "Draft" and "Gray draft".
    const MPersistent* list = findSetting(read->findById(kDriverSettingsId), kWatermarkListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries(), 3u);
    const auto entries = list->createIterator();
    for (const char* name : {"Draft", "Gray draft", ""}) {
        ASSERT_TRUE(entries->advance());
        EXPECT_EQ(*settingText(entries->current(), kWatermarkEntryNameId), name);
    }
    // The resolution now comes from the sample's settings; a new image reports 0 for both
    // directions.
    EXPECT_EQ(mode.xResolution(), sample::kResolution);
    EXPECT_EQ(mode.yResolution(), sample::kResolution);
}

TEST_F(DeviceModeTest, CopiesAndPublicPart) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);

    // Copying the object duplicates the image and makes a deep copy of the tree, but shares the
    // driver. Both objects therefore need the same driver to stay alive.
    TestDeviceMode copy(*mode);
    EXPECT_EQ(imageBytes(copy), imageBytes(*mode));
    ASSERT_NE(copy.settings(), nullptr);
    EXPECT_NE(copy.settings(), mode->settings());
    EXPECT_TRUE(copy.settings()->isEqual(mode->settings()));
    EXPECT_EQ(&copy.driver(), &driver);

    Bytes devmode(200, 0xEE);
    // Each byte of the public part gets a different value, so a shifted or shortened copy can't
    // pass. The 0xEE behind it shows whether the copy runs past byte 147.
    for (std::size_t i = 0; i < 148; ++i) {
        mode->image()[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(mode->copyPublicTo(devmode.data()), 1);
    EXPECT_EQ(slice(devmode, 0, 148), slice(imageBytes(*mode), 0, 148));
    EXPECT_EQ(devmode[148], 0xEE) << "only the public part";
    EXPECT_EQ(copy.copyPublicFrom(devmode.data()), 1);
    EXPECT_EQ(slice(imageBytes(copy), 0, 148), slice(devmode, 0, 148));
    EXPECT_EQ(copy.copyPublicTo(nullptr), 0);
    EXPECT_EQ(copy.copyPublicFrom(nullptr), 0);
}

TEST_F(DeviceModeTest, CopyToWritesTheImageOnlyIntoRoomForIt) {
    SampleModelDriver driver(1);
    TestDeviceMode mode(driver);
    mode.setDriver(driver);
    Bytes out(GDeviceMode::kImageSize, 0xEE);
    ASSERT_EQ(mode.copyTo(out.data(), GDeviceMode::kImageSize), 1);
    EXPECT_EQ(slice(out, 0, 198), slice(imageBytes(mode), 0, 198));
    // setDriver alone leaves the capacity word at 0, and copyTo takes from that word how many data
    // bytes to copy. Only the first 198 bytes are written.
    EXPECT_EQ(slice(out, 198, 1100), Bytes(902, 0xEE)) << "capacity 0: no data bytes";

    // The model name of the copy always ends in a zero.
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    mode.setModelName(full);
    ASSERT_EQ(mode.copyTo(out.data(), GDeviceMode::kImageSize), 1);
    EXPECT_EQ(out[182], '4');
    // The field ends at 152 + 31 = 183, so the copy gives up its 32nd character for the
    // terminator. The object's own image keeps the '5'.
    EXPECT_EQ(out[183], 0);
    EXPECT_EQ(mode.image()[183], '5');

    mode.markReset();
    for (std::uint32_t size : {0u, 600u, 1099u}) {
        // The extra byte gives size 0 a real buffer and acts as a guard behind the announced room.
        // A refused copy must leave all bytes at 0xEE, with no partial header written.
        Bytes small(size + 1, 0xEE);
        EXPECT_EQ(mode.copyTo(small.data(), size), 0) << size;
        EXPECT_EQ(small, Bytes(size + 1, 0xEE)) << size;
    }
    EXPECT_EQ(mode.copyTo(nullptr, GDeviceMode::kImageSize), 0);

    // A capacity word beyond the area copies the area and no further.
    mode.setWordAt(GDeviceMode::kCapacityOffset, 0xFFFF);
    Bytes wide(1200, 0xEE);
    ASSERT_EQ(mode.copyTo(wide.data(), static_cast<std::uint32_t>(wide.size())), 1);
    EXPECT_EQ(slice(wide, 198, 1100), slice(imageBytes(mode), 198, 1100));
    EXPECT_EQ(slice(wide, 1100, 1200), Bytes(100, 0xEE));
}

TEST_F(DeviceModeTest, CopyFromTakesTheOtherImage) {
    SampleModelDriver driver(1);
    auto source = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(source->storeSettings(tree.get()), 1);
    for (std::size_t i = 0; i < 148; ++i) {
        // Counting from 1 keeps zeros out of the public part, so a byte that wasn't copied can't
        // match by accident.
        source->image()[i] = static_cast<std::uint8_t>(i + 1);
    }
    source->setModelName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");

    TestDeviceMode mode(driver);
    ASSERT_EQ(mode.copyFrom(*source), 1);
    Bytes expected = imageBytes(*source);
    // copyFrom ends the name with a zero just as copyTo does, so byte 183 is the one place where
    // the copy differs from its source.
    expected[183] = 0;
    EXPECT_EQ(imageBytes(mode), expected);
    EXPECT_EQ(mode.settings(), nullptr) << "only the image is taken";

    // The newly copied capacity word decides, and never beyond the area.
    source->setWordAt(GDeviceMode::kCapacityOffset, 0);
    source->image()[kData] = 0x55;
    ASSERT_EQ(mode.copyFrom(*source), 1);
    EXPECT_EQ(mode.image()[kData], expected[kData]);
    source->setWordAt(GDeviceMode::kCapacityOffset, 0xFFFF);
    ASSERT_EQ(mode.copyFrom(*source), 1);
    EXPECT_EQ(mode.image()[kData], 0x55);
    EXPECT_EQ(slice(imageBytes(mode), 199, 1100), slice(imageBytes(*source), 199, 1100));
}

TEST_F(DeviceModeTest, Compatibility) {
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    struct Case {
        const char* what;
        std::int16_t treeFormSwitch;
        std::function<void(Bytes&)> change;
        std::int16_t expected;
    };
    const auto name = [](const std::string& text) {
        // The text is captured by value because the returned function is called long after the
        // argument, often a temporary, is gone. The field is cleared first so that no tail of the
        // old name remains.
        return [text](Bytes& devmode) {
            std::fill(devmode.begin() + 152, devmode.begin() + 184, 0);
            std::copy(text.begin(), text.end(), devmode.begin() + 152);
        };
    };
    const auto word = [](std::size_t offset, std::uint16_t value) {
        return [offset, value](Bytes& devmode) { kitEncodeU16(devmode.data() + offset, value); };
    };
    // An empty or shortened model name is accepted here, though hasModelName would not count it as
    // held. The compact form ignores a changed version, while the object form requires the size,
    // format, version and capacity words to match. The data length is free to differ in the object
    // form.
    const Case cases[] = {
        {"the image as copied", 1, [](Bytes&) {}, 1},
        {"an all-zero model field", 1, name(""), 1},
        {"a prefix of the name", 1, name("QX Lumotype"), 1},
        {"another model", 1, name("QX Lumotype K4410 Series PCL5"), 0},
        {"dmDriverExtra 45", 1,
         [](Bytes& devmode) {
             // 1055 + 45 still makes 1100, so the total is right and the refusal comes only from a
             // private part one byte shorter than the 46-byte header.
             kitEncodeU16(devmode.data() + GDeviceMode::kSizeOffset, 1055);
             kitEncodeU16(devmode.data() + GDeviceMode::kDriverExtraOffset, 45);
         },
         0},
        {"dmDriverExtra 46 behind dmSize 1054", 1,
         [](Bytes& devmode) {
             // 1054 + 46 = 1100 with a private part exactly as long as the header, the smallest
             // size that is accepted.
             kitEncodeU16(devmode.data() + GDeviceMode::kSizeOffset, 1054);
             kitEncodeU16(devmode.data() + GDeviceMode::kDriverExtraOffset, 46);
         },
         1},
        {"private part announced short of the image", 1, word(GDeviceMode::kDriverExtraOffset, 951),
         0},
        {"compact form: version 49", 1, word(GDeviceMode::kVersionOffset, 49), 1},
        {"object form: the same words", 0, [](Bytes&) {}, 1},
        {"object form: version 49", 0, word(GDeviceMode::kVersionOffset, 49), 0},
        {"object form: image size", 0, word(GDeviceMode::kImageSizeOffset, 1101), 0},
        {"object form: header size", 0, word(GDeviceMode::kHeaderSizeOffset, 47), 0},
        {"object form: format", 0, word(GDeviceMode::kFormatOffset, 3), 0},
        {"object form: capacity", 0, word(GDeviceMode::kCapacityOffset, 0), 0},
        {"object form: data length differs", 0, word(GDeviceMode::kDataLengthOffset, 7), 1},
    };
    for (const Case& c : cases) {
        SampleModelDriver driver(c.treeFormSwitch);
        auto mode = resetMode(driver);
        // Each change is applied to a fresh copy of an image that would be compatible as it
        // stands, so the verdict depends on that one change alone.
        Bytes devmode = devmodeOf(*mode);
        c.change(devmode);
        EXPECT_EQ(compatible(*mode, devmode), c.expected) << c.what;
    }

    // The same 32 characters in both fields agree.
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    mode->setModelName(full);
    Bytes devmode = devmodeOf(*mode);
    // copyTo has put a zero over the last character, so the full 32 characters are written into
    // the copy again before the comparison.
    name(full)(devmode);
    EXPECT_EQ(compatible(*mode, devmode), 1);
    // Only the last of the 32 characters differs now, which shows that the comparison covers the
    // whole field even without a terminator.
    devmode[183] = '6';
    EXPECT_EQ(compatible(*mode, devmode), 0);
    // The whole image must be given.
    devmode.pop_back();
    EXPECT_EQ(compatible(*mode, devmode), 0);
}

// The object under test and the incoming device mode hold trees with the same ids and different
// values: 5 and "A4" against 9 and "A5". Comparing with held or other then tells which one an
// import ended with.
class DeviceModeImportTest : public DeviceModeTest {
protected:
    // A reset device mode of the sample model holding the small tree, and an application's
    // device mode of the same model holding another tree.
    void SetUp() override {
        DeviceModeTest::SetUp();
        mode = resetMode(driver);
        held.reset(smallTree());
        ASSERT_EQ(mode->storeSettings(held.get()), 1);
        auto application = resetMode(driver);
        other.reset(node(256, {new GValueAttribute(9, 0x12), new GStringAttribute("A5", 5)}));
        // The application's object is dropped at the end of SetUp. Only its image bytes live on in
        // devmode, as they would when another program passes them in.
        ASSERT_EQ(application->storeSettings(other.get()), 1);
        devmode = devmodeOf(*application);
    }

    // The held tree was kept and received the public fields.
    void expectHeldTreeKept(const MPersistent* before) {
        // The addresses are compared first: an import that can't use the private part must keep
        // the very same tree object, not put an equal one in its place.
        EXPECT_EQ(mode->settings(), before);
        EXPECT_TRUE(held->isEqual(mode->settings()));
        ASSERT_EQ(mode->settingsCalls.size(), 1u);
        EXPECT_EQ(mode->settingsCalls[0].tree, before);
    }

    // Members are destroyed in reverse order, so the driver must stay above mode, which refers to
    // it.
    SampleModelDriver driver{1};
    std::unique_ptr<TestDeviceMode> mode;
    std::unique_ptr<MPersistent> held;
    std::unique_ptr<MPersistent> other;
    Bytes devmode;
};

TEST_F(DeviceModeImportTest, CompatibleDeviceModeBringsItsSettings) {
    // The import reads the tree from the private part, puts the public fields into it, makes it
    // the held tree and stores it again. The checks below follow these steps in turn.
    EXPECT_EQ(import(*mode, devmode), 1);
    ASSERT_NE(mode->settings(), nullptr);
    EXPECT_TRUE(other->isEqual(mode->settings()));
    ASSERT_EQ(mode->settingsCalls.size(), 1u);
    EXPECT_EQ(mode->settingsCalls[0].tree, mode->settings()) << "the tree read, then held";
    EXPECT_EQ(mode->settingsCalls[0].size, 148u);
    EXPECT_EQ(mode->settingsCalls[0].fields, slice(devmode, 0, 148));
    // The image is rebuilt from the new tree.
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(other->isEqual(read.get()));
}

TEST_F(DeviceModeImportTest, UnreadablePrivatePartsKeepTheHeldTree) {
    const MPersistent* before = mode->settings();
    const std::uint16_t length = kitDecodeU16(devmode.data() + GDeviceMode::kDataLengthOffset);
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Byte 152 + 28 is the last character of the model name, so the first case turns the name into
    // that of a sibling model. The other cases keep the name and spoil the area or its capacity.
    const Case cases[] = {
        {"another model", 152 + 28, '5'},
        {"a compressed byte flipped", kData + 4, static_cast<std::uint8_t>(devmode[kData + 4] ^ 1)},
        {"the Adler-32 check", kData + length - 1u,
         static_cast<std::uint8_t>(devmode[kData + length - 1u] ^ 0x80)},
        {"capacity 0", GDeviceMode::kCapacityOffset + 1, 0},
        {"a zero first data byte", kData, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = devmode;
        bad[c.offset] = c.value;
        // The capacity is a two-byte word and the case above clears only its high byte. The low
        // byte has to go too for the word to be 0.
        if (c.offset == GDeviceMode::kCapacityOffset + 1) {
            bad[GDeviceMode::kCapacityOffset] = 0;
        }
        mode->settingsCalls.clear();
        // The result is 1 although the private part was of no use, because the public fields are
        // still taken over into the held tree.
        EXPECT_EQ(import(*mode, bad), 1);
        expectHeldTreeKept(before);
        EXPECT_EQ(mode->settingsCalls[0].fields, slice(bad, 0, 148));
    }
}

TEST_F(DeviceModeImportTest, UnreadableAreaTriesTheOwnImageInTheOlderForms) {
    const MPersistent* before = mode->settings();
    // A length of 903 is beyond the area, so the incoming settings can't be read and the import
    // turns to the object's own image.
    kitEncodeU16(devmode.data() + GDeviceMode::kDataLengthOffset, 903);
    std::vector<std::uint8_t> expanded;
    mode->lzwExpander = [&](std::istream& in, std::ostream&) {
        // The replacement keeps everything it is offered and then fails. The comparison below
        // shows that it got exactly the bytes counted by the length word, without the unused rest
        // of the area.
        expanded.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return false;
    };
    EXPECT_EQ(import(*mode, devmode), 1);
    // Flags 1 fail on the compact stream; flags 5 hand the own area to the expander.
    EXPECT_EQ(Bytes(expanded.begin(), expanded.end()),
              slice(imageBytes(*mode), kData, kData + mode->wordAt(194)));
    expectHeldTreeKept(before);
}

TEST_F(DeviceModeImportTest, OwnImageInTheObjectFormIsMigrated) {
    // The own image was stored in the object form, as an older driver stored its default.
    SampleModelDriver older(0);
    older.setBaseSettings(smallTree());
    TestDeviceMode stored(older);
    stored.markReset();
    std::unique_ptr<MPersistent> tree(
        node(256, {new GValueAttribute(3, 0x12), new GStringAttribute("B5", 5)}));
    ASSERT_EQ(stored.storeSettings(tree.get()), 1);
    // copyFrom takes only the image. The object still holds its earlier tree and its resolved
    // compact form, so just the area is in the older form.
    ASSERT_EQ(mode->copyFrom(stored), 1);

    // A zero first byte makes the incoming area unreadable. The only readable settings left are
    // those in the object's own image, which the import finds by trying the object form.
    devmode[kData] = 0;
    EXPECT_EQ(import(*mode, devmode), 1);
    ASSERT_NE(mode->settings(), nullptr);
    // The migrated tree, with 3 and "B5", replaces both candidates: the tree held before and the
    // one in the incoming device mode.
    EXPECT_TRUE(tree->isEqual(mode->settings()));
    ASSERT_EQ(mode->settingsCalls.size(), 1u);
    EXPECT_EQ(mode->settingsCalls[0].tree, mode->settings());
    // Rebuilt in the current form.
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
}

TEST_F(DeviceModeImportTest, MalformedDeviceModesAreRefused) {
    const Bytes before = imageBytes(*mode);
    const MPersistent* tree = mode->settings();
    const int written = mode->fieldsWritten;
    // The buffer is cut to the given size before the two length words are set, so the announced
    // sizes can disagree with the real one. Even the shortest buffer, 67 bytes, still contains
    // both words.
    const auto sized = [this](std::size_t size, std::uint16_t dmSize, std::uint16_t extra) {
        Bytes bytes(devmode.begin(), devmode.begin() + static_cast<std::ptrdiff_t>(size));
        kitEncodeU16(bytes.data() + GDeviceMode::kSizeOffset, dmSize);
        kitEncodeU16(bytes.data() + GDeviceMode::kDriverExtraOffset, extra);
        return bytes;
    };
    EXPECT_EQ(mode->importDevmode(nullptr, 1100), 0);
    // A device mode needs at least 68 public bytes, and dmSize plus dmDriverExtra must fit into
    // the buffer. 148 + 952 = 1100 is too much for 1000 bytes, 148 + 953 = 1101 for 1100, and 68 +
    // 1 = 69 for 68.
    const Bytes refused[] = {
        sized(67, 60, 0),      sized(68, 60, 0),      sized(68, 67, 0),
        sized(1000, 148, 952), sized(1100, 148, 953), sized(1100, 0xFFFF, 0xFFFF),
        sized(68, 68, 1),
    };
    for (const Bytes& bytes : refused) {
        EXPECT_EQ(import(*mode, bytes), 0) << bytes.size();
    }
    // A refusal comes before any change: image, held tree, recorded calls and count of field
    // writes are all as they were.
    EXPECT_EQ(imageBytes(*mode), before);
    EXPECT_EQ(mode->settings(), tree);
    EXPECT_TRUE(mode->settingsCalls.empty());
    EXPECT_EQ(mode->fieldsWritten, written);
    EXPECT_EQ(compatible(*mode, sized(1000, 148, 952)), 0);
}

TEST_F(DeviceModeImportTest, PublicFieldsOutsideDmSizeAreAbsent) {
    // A device mode of version 0x30A: 68 public bytes, orientation and collate bits set.
    Bytes old(68, 0);
    kitEncodeU16(old.data() + GDeviceMode::kSpecVersionOffset, 0x30A);
    kitEncodeU16(old.data() + GDeviceMode::kSizeOffset, 68);
    // 0x0001 announces the orientation at byte 44 and 0x8000 the collate word at bytes 68 and 69.
    // With a dmSize of 68 the collate word lies just outside, so its bit must be gone from the
    // fields passed on.
    kitEncodeU32(old.data() + GDeviceMode::kFieldsOffset, 0x8001);
    kitEncodeU16(old.data() + 44, 2);
    const MPersistent* before = mode->settings();
    ASSERT_EQ(import(*mode, old), 1);
    expectHeldTreeKept(before);
    const Bytes& seen = mode->settingsCalls[0].fields;
    EXPECT_EQ(mode->settingsCalls[0].size, 68u);
    EXPECT_EQ(kitDecodeU32(seen.data() + GDeviceMode::kFieldsOffset), 0x0001u);
    EXPECT_EQ(kitDecodeU16(seen.data() + 44), 2);
    // The fields are handed on in a full 148-byte block. The 80 bytes that the old device mode
    // doesn't have are zero there.
    EXPECT_EQ(slice(seen, 68, 148), Bytes(80, 0));

    // Every field must lie wholly inside dmSize; the public part ends at 148.
    struct Case {
        std::uint16_t dmSize;
        std::uint32_t fieldsSeen;
        std::uint32_t sizeSeen;
    };
    // The sizes come in pairs around the end of a field. At 69 the collate word lacks a byte and
    // its bit 0x8000 is dropped, at 70 it is kept. The form name, bit 0x10000, needs 102 bytes,
    // and the last bit tested needs 140. With 220 all bits pass and the size is capped at 148.
    const Case cases[] = {
        {69, 0x0001, 69},      {70, 0x8001, 70},      {101, 0x8001, 101},     {102, 0x18001, 102},
        {139, 0x3FF8001, 139}, {140, 0x7FF8001, 140}, {220, 0xFFFFFFFF, 148},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.dmSize, 0x11);
        kitEncodeU16(bytes.data() + GDeviceMode::kSizeOffset, c.dmSize);
        // The filler would give a dmDriverExtra of 0x1111 = 4369, far more than the buffer holds,
        // and the device mode would be refused before its fields were looked at.
        kitEncodeU16(bytes.data() + GDeviceMode::kDriverExtraOffset, 0);
        kitEncodeU32(bytes.data() + GDeviceMode::kFieldsOffset,
                     c.dmSize == 220 ? 0xFFFFFFFF : 0x7FF8001);
        mode->settingsCalls.clear();
        ASSERT_EQ(import(*mode, bytes), 1) << c.dmSize;
        const Bytes& fields = mode->settingsCalls[0].fields;
        EXPECT_EQ(kitDecodeU32(fields.data() + GDeviceMode::kFieldsOffset), c.fieldsSeen)
            << c.dmSize;
        EXPECT_EQ(mode->settingsCalls[0].size, c.sizeSeen) << c.dmSize;
        // The last byte inside dmSize has to arrive and the one behind it has to be zero. The
        // second check is skipped at 148, where the recorded block ends.
        EXPECT_EQ(fields[c.sizeSeen - 1], 0x11) << c.dmSize;
        if (c.sizeSeen < 148) {
            EXPECT_EQ(fields[c.sizeSeen], 0) << c.dmSize;
        }
    }
}

TEST_F(DeviceModeImportTest, EveryPrefixOfAnImage) {
    // Each prefix in a block of exactly its length, so that a read past it is caught.
    for (std::size_t size = 0; size <= devmode.size(); ++size) {
        // The block comes from the heap so that a memory checker can notice a read one byte past
        // its end; a prefix of the vector would hide it. For size 0 the pointer is still not null,
        // so this case tests the length check.
        std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size]);
        std::copy(devmode.begin(), devmode.begin() + static_cast<std::ptrdiff_t>(size),
                  block.get());
        // The length words in each prefix still announce 1100 bytes, or are cut off themselves, so
        // only the complete image can be accepted.
        const std::int16_t expected = size == devmode.size() ? 1 : 0;
        ASSERT_EQ(mode->importDevmode(block.get(), static_cast<std::uint32_t>(size)), expected)
            << size;
    }
    EXPECT_TRUE(other->isEqual(mode->settings()));
}

TEST_F(DeviceModeTest, MigrationReadsTheOldTreeAgainstTheDriver) {
    // The current driver's defaults: the job settings 362 and the settings 329 that the
    // driver's table fills from them.
    SampleModelDriver driver(1);
    // The setting 266 starts as 1 in both branches, 267 exists only in the job settings and 0x13
    // only in the table. Each check below can thus name the source of its value.
    driver.setBaseSettings(
        node(360, {node(329, {new GValueAttribute(1, 266), new GValueAttribute(2, 0x13)}),
                   node(362, {new GValueAttribute(1, 266), new GValueAttribute(4, 267)})}));
    TestDeviceMode mode(driver);
    mode.markReset();
    EXPECT_EQ(mode.migrateSettings(nullptr), nullptr);

    // The old tree brings nothing but 266 = 7 in its job settings. Everything else in the result
    // has to come from the defaults or from the driver's table.
    std::unique_ptr<MPersistent> migrated(
        mode.migrateSettings(node(360, {node(362, {new GValueAttribute(7, 266)})})));
    ASSERT_NE(migrated, nullptr);
    const MPersistent* jobs = migrated->findById(362);
    const MPersistent* table = migrated->findById(329);
    ASSERT_NE(jobs, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(settingValue(jobs, 266), 7);
    EXPECT_EQ(settingValue(jobs, 267), 4) << "a default";
    EXPECT_EQ(settingValue(table, 266), 7) << "carried over by the driver's table";
    // The table carries over only settings that it has itself. The default 267 of the job settings
    // does not appear in it.
    EXPECT_EQ(settingValue(table, 267), std::nullopt);
    EXPECT_EQ(settingValue(table, 0x13), 2);

    // A tree above the 4096-byte stream is not cut off and reported read.
    EXPECT_EQ(mode.migrateSettings(randomTexts(400)), nullptr);
}

} // namespace
