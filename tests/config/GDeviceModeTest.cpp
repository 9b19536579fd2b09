// The device-mode image: its layout, model names, the storage form, and writing and reading
// the compressed settings area, malformed areas included.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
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
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/compress/GCompressLZW15.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestDeviceMode.h"
#include "tests/support/TestServicesFactory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kData = GDeviceMode::kDataOffset;

GAttributeComposite* node(std::int32_t id, std::initializer_list<MPersistent*> members = {}) {
    auto* composite = new GAttributeComposite(id);
    for (MPersistent* m : members) {
        composite->insert(m);
    }
    return composite;
}

// The tree of the attribute-tree codec's golden stream: 256 {0x12 = 5, 5 = "A4"}.
GAttributeComposite* smallTree() {
    return node(256, {new GValueAttribute(5, 0x12), new GStringAttribute("A4", 5)});
}

Bytes imageBytes(const GDeviceMode& mode) {
    return Bytes(mode.image(), mode.image() + GDeviceMode::kImageSize);
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The data area inflated with zlib itself, as many bytes as the data length says.
Bytes inflateArea(const TestDeviceMode& mode) {
    Bytes out(8192);
    uLongf length = static_cast<uLongf>(out.size());
    const std::uint16_t used = mode.wordAt(GDeviceMode::kDataLengthOffset);
    EXPECT_EQ(::uncompress(out.data(), &length, mode.image() + kData, used), Z_OK);
    out.resize(length);
    return out;
}

// The tree's object stream on a portable stream.
Bytes portableStream(const MPersistent& tree) {
    char buffer[GDeviceMode::kWorkBufferSize];
    GBasicOStreamManager out(buffer, sizeof buffer, kKitPortableStream);
    kitStore(*out.stream(), &tree);
    return Bytes(buffer, buffer + out.position());
}

// A zlib stream of the bytes, for data areas written by hand.
Bytes deflated(const Bytes& bytes) {
    Bytes out(compressBound(static_cast<uLong>(bytes.size())));
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(::compress(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size())),
              Z_OK);
    out.resize(length);
    return out;
}

// Puts a compressed area and its length into the image.
void putArea(TestDeviceMode& mode, const Bytes& area) {
    ASSERT_LE(area.size(), GDeviceMode::kDataCapacity);
    std::copy(area.begin(), area.end(), mode.image() + kData);
    mode.setWordAt(GDeviceMode::kDataLengthOffset, static_cast<std::uint16_t>(area.size()));
}

class DeviceModeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        new TestServicesFactory();
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        scope = std::make_unique<KitClassRegistry::Scope>(registry);
        addStateNodeType(GAttributeTreeNodeTable::shared());
    }
    void TearDown() override {
        removeStateNodeType(GAttributeTreeNodeTable::shared());
        scope.reset();
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    // A device mode of the sample model after its reset to defaults, whose reader takes
    // the small tree as defaults.
    std::unique_ptr<TestDeviceMode> resetMode(SampleModelDriver& driver) {
        driver.setBaseSettings(smallTree());
        auto mode = std::make_unique<TestDeviceMode>(driver);
        mode->setDriver(driver);
        mode->markReset();
        return mode;
    }

    KitClassRegistry registry;
    std::unique_ptr<KitClassRegistry::Scope> scope;
};

TEST_F(DeviceModeTest, NewImageAfterSetDriver) {
    SampleModelDriver driver(1);
    TestDeviceMode mode(driver);
    EXPECT_EQ(mode.setDriver(driver), 1);
    const Bytes image = imageBytes(mode);
    EXPECT_EQ(slice(image, 0, 148), Bytes(148, 0));
    EXPECT_EQ(hexString(slice(image, 148, 200)),
              hexString(hexBytes("4C 04 2E 00 | 51 58 20 4C 75 6D 6F 74 79 70 65 20 4B 34 34 31 "
                                 "30 20 53 65 72 69 65 73 20 50 43 4C 36 00 00 00 | 00 00 00 00 | "
                                 "00 00 | 04 00 32 00 | 00 00 | 00 00 | 00 00")));
    EXPECT_EQ(slice(image, 200, 1100), Bytes(900, 0));

    EXPECT_EQ(mode.imageSize(), 1100);
    EXPECT_EQ(mode.publicSize(), 148);
    EXPECT_EQ(mode.privateHeaderSize(), 46);
    EXPECT_EQ(mode.privateDataSize(), 906);
    EXPECT_EQ(mode.totalSize(), mode.imageSize());
    EXPECT_EQ(GDeviceMode::kDriverExtra, 952);
    EXPECT_EQ(mode.loadedFlag(), 0);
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
    EXPECT_EQ(mode.hasModelName(sample::kModelName), 0) << "the tail of the longer name stays";
    std::memset(mode.image() + 152, 0, 32);
    mode.setDriver(driver);
    EXPECT_EQ(mode.hasModelName(sample::kModelName), 1);
}

TEST_F(DeviceModeTest, StorageFormatIsReadOnceWhenFirstNeeded) {
    SampleModelDriver compact(1);
    TestDeviceMode mode(compact);
    EXPECT_EQ(mode.storageFormatFlag(), -1);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode.storeSettings(tree.get()), 1);
    EXPECT_EQ(mode.storageFormatFlag(), 1);
    // Another driver with another switch changes nothing for the object's life.
    SampleModelDriver portable(0);
    mode.setDriver(portable);
    mode.storeSettings(nullptr);
    EXPECT_EQ(mode.storageFormatFlag(), 1);

    TestDriver bare;
    TestDeviceMode withoutConfiguration(bare);
    EXPECT_EQ(withoutConfiguration.storageFormat(), 0);
    TestDeviceMode reader(compact);
    EXPECT_EQ(reader.readSettingsData(reader.imageSpan(), 0), nullptr);
    EXPECT_EQ(reader.storageFormatFlag(), 1) << "a read resolves it too";
}

TEST_F(DeviceModeTest, CompactRoundTrip) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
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
    EXPECT_EQ(hexString(inflateArea(*mode)),
              hexString(hexBytes(prefix + "01 01 00 00 01 0F 00 | 73 12 00 | "
                                          "07 05 00 03 00 41 34 00 | 00")));
    EXPECT_EQ(mode->wordAt(GDeviceMode::kFormatOffset), 4);
    EXPECT_EQ(mode->wordAt(GDeviceMode::kVersionOffset), 50);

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
    EXPECT_EQ(inflateArea(*mode), portableStream(*mode->settings()));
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
    Bytes area(GDeviceMode::kDataCapacity);
    KitFixedBufferStream in(static_cast<const void*>(stream.data()), stream.size());
    KitFixedBufferStream out(area.data(), area.size());
    ASSERT_TRUE(GCompressLZW15().compress(in, out));
    area.resize(static_cast<std::size_t>(out.tellp()));
    putArea(*mode, area);

    std::unique_ptr<MPersistent> read(
        mode->readSettingsData(mode->imageSpan(), GDeviceMode::kLzwObjectForm));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
    EXPECT_EQ(mode->readSettingsData(mode->imageSpan(), GDeviceMode::kObjectForm), nullptr)
        << "not a zlib stream";

    // Flag 4 alone picks the expander; a failed expansion reads nothing.
    int expansions = 0;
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

    // 150 texts of 12 random capitals: about 2.7 KB that do not compress into 902 bytes.
    std::mt19937 random(71);
    std::uniform_int_distribution<int> letter('A', 'Z');
    auto* big = new GAttributeComposite(256);
    for (int i = 0; i < 150; ++i) {
        std::string text(12, ' ');
        for (char& c : text) {
            c = static_cast<char>(letter(random));
        }
        big->insert(new GStringAttribute(text, 1000 + i));
    }
    std::unique_ptr<MPersistent> tree(big);
    EXPECT_EQ(mode->storeSettings(tree.get()), 0);
    EXPECT_EQ(mode->fieldsWritten, 2);
    EXPECT_EQ(slice(imageBytes(*mode), 194, 1100), slice(before, 194, 1100));
    EXPECT_TRUE(tree->isEqual(mode->settings())) << "the held tree is the new one";
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr) << "the old stream still reads";
    EXPECT_TRUE(small->isEqual(read.get()));
}

TEST_F(DeviceModeTest, FieldsFailureEndsTheStore) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    mode->setWordAt(GDeviceMode::kFormatOffset, 0);
    mode->fieldsResult = 2;
    std::unique_ptr<MPersistent> tree(smallTree());
    EXPECT_EQ(mode->storeSettings(tree.get()), 2);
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
        TestDeviceMode other(*mode);
        if (c.offset == GDeviceMode::kDataLengthOffset ||
            c.offset == GDeviceMode::kCapacityOffset) {
            other.setWordAt(c.offset, c.value);
        } else {
            other.image()[c.offset] = static_cast<std::uint8_t>(c.value);
        }
        EXPECT_EQ(mode->readSettingsData(other.imageSpan(), 0), nullptr) << c.what;
    }

    // A sound zlib stream whose bytes the codec or the object stream rejects.
    TestDeviceMode rejected(*mode);
    putArea(rejected, deflated(hexBytes("73 73 73 72 01 01 00 00 01 0F 00 00")));
    EXPECT_EQ(mode->readSettingsData(rejected.imageSpan(), 0), nullptr);
    EXPECT_EQ(mode->readSettingsData(rejected.imageSpan(), GDeviceMode::kObjectForm), nullptr);

    // More than the 4096-byte buffer once inflated.
    TestDeviceMode large(*mode);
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
    ASSERT_EQ(fresh->image()[kData], 0);
    std::unique_ptr<MPersistent> read(fresh->readSettingsData(writer->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));

    // Never reset nor loaded: nothing is read.
    TestDeviceMode never(driver);
    EXPECT_EQ(never.readSettingsData(writer->imageSpan(), 0), nullptr);
}

TEST_F(DeviceModeTest, TreesTheCodecStopsInAreStoredAsWritten) {
    // A 32-bit value has no node type: the stream ends before it, and the reader completes
    // the tree from the defaults.
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    driver.setBaseSettings(node(256, {new GValueAttribute(1, 0x12), new GValueAttribute(2, 0x13),
                                      new GValueAttribute(3, 0x14)}));
    std::unique_ptr<MPersistent> tree(
        node(256, {new GValueAttribute(7, 0x12), new GValue32Attribute(8, 0x20),
                   new GValueAttribute(9, 0x13)}));
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);
    std::unique_ptr<MPersistent> read(mode->readSettingsData(mode->imageSpan(), 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(settingValue(read.get(), 0x12), 7);
    EXPECT_EQ(settingValue(read.get(), 0x13), 2) << "written after the stop: the default";
    EXPECT_EQ(settingValue(read.get(), 0x14), 3);
    EXPECT_EQ(findSetting(read.get(), 0x20), nullptr);
}

TEST_F(DeviceModeTest, SampleJobSettingsAreWrittenWhole) {
    SampleModelDriver driver(1);
    std::unique_ptr<MPersistent> settings(driver.createBaseSettings());
    ASSERT_NE(settings, nullptr);
    char buffer[GDeviceMode::kWorkBufferSize];
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    GAttributeTreeCodec codec;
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
    EXPECT_EQ(read->entries(), settings->entries());
    for (auto it = settings->createIterator(); it->advance();) {
        const MPersistent* member = it->current();
        EXPECT_TRUE(member->isEqual(read->findById(member->objectId()))) << member->objectId();
    }
    EXPECT_EQ(mode.xResolution(), sample::kResolution);
    EXPECT_EQ(mode.yResolution(), sample::kResolution);
}

TEST_F(DeviceModeTest, CopiesAndPublicPart) {
    SampleModelDriver driver(1);
    auto mode = resetMode(driver);
    std::unique_ptr<MPersistent> tree(smallTree());
    ASSERT_EQ(mode->storeSettings(tree.get()), 1);

    TestDeviceMode copy(*mode);
    EXPECT_EQ(imageBytes(copy), imageBytes(*mode));
    ASSERT_NE(copy.settings(), nullptr);
    EXPECT_NE(copy.settings(), mode->settings());
    EXPECT_TRUE(copy.settings()->isEqual(mode->settings()));
    EXPECT_EQ(&copy.driver(), &driver);

    Bytes devmode(200, 0xEE);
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

} // namespace
