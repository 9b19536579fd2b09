/*
 * Saves object trees under a name through the services factory and checks that loading the name
 * gives an equal tree. The fixture registers the foundation and driver classes, so that stored
 * objects can be made again on reading. Raw access to the stored values lets tests look at the
 * bytes or damage them between save and load. The later tests use sample-model drivers, whose
 * switch chooses between the attribute-tree stream and the plain store.
 */
#include "ServicesFactoryFixture.h"

#include "driver/DriverClasses.h"
#include "driver/GPMDVersionInfo.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitClassRegistry.h"
#include "tests/support/SampleModelDriver.h"

#include <algorithm>

#include <memory>

namespace {

class NamedObjectsTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        registry.addRows(foundationClassRows());
        registry.addRows(driverClassRows());
        scope = std::make_unique<KitClassRegistry::Scope>(registry);
    }
    void TearDown() override {
        // The scope was made over the registry, so it ends first. The member order keeps this too:
        // members are destroyed in reverse, scope before registry.
        scope.reset();
        ServicesFactoryTest::TearDown();
    }

    // The caller owns the tree. Its three members differ in their first and last constructor
    // numbers, and each holds the same strings, so sampleTree(60, 500) carries 3 * 60 * 500 =
    // 90,000 characters. The letter starts again at 'a' after 26 strings.
    static MPersistentComposite* sampleTree(int strings, std::size_t length) {
        auto* tree = new MPersistentComposite(0x161);
        for (int member = 0; member < 3; ++member) {
            auto* info = new GPMDVersionInfo(0x00010000u + member, 2, 1, 100 + member);
            for (int i = 0; i < strings; ++i) {
                info->appendString(std::string(length, static_cast<char>('a' + i % 26)));
            }
            tree->insert(info);
        }
        return tree;
    }

    KitClassRegistry registry;
    std::unique_ptr<KitClassRegistry::Scope> scope;
};

TEST_F(NamedObjectsTest, SavedObjectReadsBackEqual) {
    for (const char* name : {"PhySetting", "ZORBinPool"}) {
        std::unique_ptr<MPersistentComposite> tree(sampleTree(2, 10));
        ASSERT_TRUE(factory->saveObject(driver, name, *tree)) << name;
        EXPECT_EQ(factory->getPrinterNumber(driver, name, 0), 1u) << "one piece";
        std::unique_ptr<MPersistent> read(factory->loadNamedObject(driver, name, 0));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_TRUE(tree->isEqual(read.get())) << name;
        EXPECT_EQ(read->entries(), 3);
    }
}

TEST_F(NamedObjectsTest, LargeObjectsAreStoredWhole) {
    // Above 64 KB once and a half: a 16-bit capacity would have wrapped.
    std::unique_ptr<MPersistentComposite> tree(sampleTree(60, 500));
    ASSERT_GT(tree->binaryStoreSize(), 65535u);
    ASSERT_TRUE(factory->saveObject(driver, "Large", *tree));
    EXPECT_GT(factory->getPrinterNumber(driver, "Large", 0), 5u);
    std::unique_ptr<MPersistent> read(factory->loadNamedObject(driver, "Large", 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
}

TEST_F(NamedObjectsTest, MissingOrDamagedStoredObjectsGiveNull) {
    EXPECT_EQ(factory->loadNamedObject(driver, "Missing", 0), nullptr);

    std::unique_ptr<MPersistentComposite> tree(sampleTree(1, 4));
    ASSERT_TRUE(factory->saveObject(driver, "Cut", *tree));
    std::vector<BYTE> bytes = rawValue("Cut:0");
    // Keeps the subtraction below from wrapping: the size is unsigned, so a value under 7 bytes
    // would ask for a huge resize.
    ASSERT_GT(bytes.size(), 20u);
    bytes.resize(bytes.size() - 7);
    setRaw("Cut:0", platform::REG_BINARY, bytes);
    EXPECT_EQ(factory->loadNamedObject(driver, "Cut", 0), nullptr);

    // These bytes go under the bare name, where a saved object has its piece count, and not under
    // the name with ":0", where its first piece is.
    setRaw("Noise", platform::REG_BINARY, {0x88, 0x88, 0, 0, 0xFF, 0xFF, 9, 0});
    EXPECT_EQ(factory->loadNamedObject(driver, "Noise", 0), nullptr);
    setRaw("Unknown", platform::REG_BINARY, {0x88, 0x88, 0, 0, 0x34, 0x12, 1, 0, 0, 0});
    EXPECT_EQ(factory->loadNamedObject(driver, "Unknown", 0), nullptr) << "no such class";

    // A piece count that claims a giant object is refused before any buffer is made.
    setRaw("Giant", platform::REG_DWORD, {0xFF, 0xFF, 0x00, 0x00});
    EXPECT_EQ(factory->loadNamedObject(driver, "Giant", 0), nullptr);
    setRaw("Empty", platform::REG_BINARY, {});
    EXPECT_EQ(factory->loadNamedObject(driver, "Empty", 0), nullptr);
}

TEST_F(NamedObjectsTest, PlainFlagReadsAPortableStream) {
    // The plain flag selects the portable kind; a binary store does not read that way.
    std::unique_ptr<MPersistentComposite> tree(sampleTree(1, 4));
    ASSERT_TRUE(factory->saveObject(driver, "Binary", *tree));
    EXPECT_EQ(factory->loadNamedObject(driver, "Binary", 1), nullptr);
}

} // namespace

namespace {

// A small settings tree, the base settings of the sample-model drivers below.
GAttributeComposite* smallSettings() {
    auto* tree = new GAttributeComposite(kDocumentSettingsId);
    tree->insert(new GValueAttribute(2, kOrientationId));
    auto* resolution = new GAttributeComposite(kResolutionId);
    resolution->insert(new GValueAttribute(600, kXResolutionId));
    resolution->insert(new GValueAttribute(600, kYResolutionId));
    tree->insert(resolution);
    return tree;
}

// A driver of the sample model with those base settings.
struct SmallSettingsDriver : SampleModelDriver {
    // The tests pass 1 to ask for the tree form and 0 for the plain one. Each driver gets a newly
    // built settings tree.
    explicit SmallSettingsDriver(std::int16_t treeFormSwitch) : SampleModelDriver(treeFormSwitch) {
        setBaseSettings(smallSettings());
    }
};

bool startsWith(const std::vector<BYTE>& bytes, std::initializer_list<BYTE> prefix) {
    // The size is compared first because equal reads as many bytes as the prefix has: an empty
    // value against one colon stops at 0 >= 1.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

TEST_F(NamedObjectsTest, TreeFormWhenTheConfigurationAsksForIt) {
    SmallSettingsDriver model(1);
    std::unique_ptr<GAttributeComposite> tree(smallSettings());
    // The base settings have 2 here. With 1 the saved tree differs from them, so handing back the
    // base settings would not pass as a round trip.
    static_cast<GValueAttribute*>(tree->findById(kOrientationId))->setValue(1);
    ASSERT_TRUE(factory->saveObject(model, "PhySetting", *tree));
    const std::vector<BYTE> stored = rawValue("PhySetting:0");
    // The parentheses matter on the right: they make twenty bytes of 0x73, where braces would make
    // two bytes, 20 and 0x73.
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 20), std::vector<BYTE>(20, 0x73))
        << "the attribute-tree stream";
    std::unique_ptr<MPersistent> read(factory->loadNamedObject(model, "PhySetting", 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));

    // The bin pool is always plain: the recursive store of the object.
    ASSERT_TRUE(factory->saveObject(model, "ZORBinPool", *tree));
    EXPECT_TRUE(startsWith(rawValue("ZORBinPool:0"), {':'}));
    std::unique_ptr<MPersistent> pool(factory->loadNamedObject(model, "ZORBinPool", 0));
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(tree->isEqual(pool.get()));
}

TEST_F(NamedObjectsTest, FormatIsDecidedOncePerFactory) {
    SmallSettingsDriver plainModel(0);
    SmallSettingsDriver treeModel(1);
    std::unique_ptr<GAttributeComposite> tree(smallSettings());
    // The order of the two saves is the test: the first, with switch 0, settles the format for
    // this factory, and the second stays plain although its model has switch 1. Swapped, the first
    // save would ask for the tree form.
    ASSERT_TRUE(factory->saveObject(plainModel, "First", *tree));
    ASSERT_TRUE(factory->saveObject(treeModel, "Second", *tree));
    EXPECT_TRUE(startsWith(rawValue("Second:0"), {':'})) << "still plain";
    std::unique_ptr<MPersistent> read(factory->loadNamedObject(treeModel, "Second", 0));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(tree->isEqual(read.get()));
}

} // namespace
