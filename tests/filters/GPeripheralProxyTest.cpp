// The add-on peripheral proxy against the recording module: entries by kind, loading modes,
// shared add-ons and module, the stored form.
#include "filters/GPeripheralProxy.h"

#include "command/GCommandComposite.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GRectangleGraphic.h"
#include "filters/ProxyAddOnHook.h"
#include "foundation/GValueAttribute.h"
#include "platform/win16/Modules.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingAddOnModule.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Most tests here install a recording module, build a proxy from a module name and a packed mode
// and kind, send it page commands, and then compare the module's log of entry calls with the
// platform's load and free counters. A command that comes back as a composite shows that an add-on
// worked on it, while the same pointer coming back shows that none did. Because releasing happens
// when a proxy ends, several tests close an inner block or reset a pointer before they read the
// log. The stored-form tests write a proxy out, sometimes alter the bytes, and read it into
// another proxy while the module is still installed.
constexpr std::uint32_t word(std::int16_t mode, std::int16_t kind) {
    // The cast through 16 bits keeps a negative kind from spreading its sign into the mode:
    // word(2, -1) gives 0x0002FFFF, so the mode still reads as 2.
    return (std::uint32_t(std::uint16_t(mode)) << 16) | std::uint16_t(kind);
}

GCommandPtr pageEnd() {
    return GCommandPtr(new GPageEnd(new GState(kPageSetId), 0));
}

// Whether the command is the add-on's answer to a page end: the marker, then the page end.
bool marked(const GCommandPtr& command) {
    // A page end that came back unchanged is no composite, so the cast gives null and the answer
    // is false.
    const auto* both = dynamic_cast<const GCommandComposite*>(command.get());
    if (both == nullptr || both->entries() != 2) {
        return false;
    }
    // The iterator starts before the first member, so it needs one advance before current() can be
    // read.
    auto members = both->createIterator();
    members->advance();
    // The first member's result is kept here because the iterator moves on before the second one
    // is tested.
    const bool marker = members->current()->isA() == GRectangleGraphic::kClassId;
    members->advance();
    return marker && members->current()->isA() == GPageEnd::kClassId;
}

class PeripheralProxyTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The class rows have to be in the registry before a test restores anything, since stored
        // objects are made again from their class ids. The marker row adds the test's own add-on
        // class.
        registerStartupClasses(registry);
        registry.addRows({&kMarkerAddOnRow, 1});
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, while the registry member still exists.
        unregisterStartupClasses(registry);
        PlatformTest::TearDown();
    }
    KitClassRegistry registry;
    // Declared after the registry it refers to, so it is built after it and destroyed before it.
    KitClassRegistry::Scope scope{registry};
};

TEST(PeripheralProxyNames, EntriesByKindAndPlainModuleNames) {
    struct Case {
        std::int16_t kind;
        const char* create;
        const char* destroy;
    };
    // Mode 2 lets the names be read without any module being loaded, which matters because this
    // test installs none. Kinds 0 to 4 have a pair of entries; 5, 6 and -1 fall outside and give
    // empty names.
    for (const Case& c :
         {Case{0, "_C_GENERIC_ADDON", "_D_GENERIC_ADDON"},
          Case{1, "_C_PCLXL_ADDON", "_D_PCLXL_ADDON"}, Case{2, "_C_PCL_ADDON", "_D_PCL_ADDON"},
          Case{3, "_C_PS_ADDON", "_D_PS_ADDON"}, Case{4, "_C_PJL_ADDON", "_D_PJL_ADDON"},
          Case{5, "", ""}, Case{6, "", ""}, Case{-1, "", ""}}) {
        SCOPED_TRACE(c.kind);
        const GPeripheralProxy proxy("addon.dll", word(2, c.kind));
        EXPECT_EQ(proxy.createEntryName(), c.create);
        EXPECT_EQ(proxy.destroyEntryName(), c.destroy);
    }
    // A default proxy has kind 6 and mode 2, so it has neither entry names nor a reason to load.
    const GPeripheralProxy plain;
    EXPECT_EQ(plain.kind(), 6);
    EXPECT_EQ(plain.loadingMode(), 2);
    EXPECT_FALSE(plain.isLoaded());
    EXPECT_EQ(plain.pipelineTraits(), 0u);
    // Everything up to the last backslash, slash or colon is cut off. Two dots in the directory
    // part go with it, but two dots inside the remaining name make the whole answer empty.
    EXPECT_EQ(GPeripheralProxy::plainModuleName("C:\\WIN\\SYSTEM\\addon.dll"), "addon.dll");
    EXPECT_EQ(GPeripheralProxy::plainModuleName("a/b:addon.dll"), "addon.dll");
    EXPECT_EQ(GPeripheralProxy::plainModuleName("..\\addon.dll"), "addon.dll");
    EXPECT_EQ(GPeripheralProxy::plainModuleName("add..on.dll"), "");
}

TEST_F(PeripheralProxyTest, ModeOneCreatesAtConstructionAndDestroysAtTheEnd) {
    RecordingAddOnModule module;
    {
        // The name carries a directory, yet the module that answers is the one installed under the
        // plain name.
        GPeripheralProxy proxy("C:\\ADDONS\\addon.dll", word(1, 1));
        ASSERT_TRUE(proxy.isLoaded());
        ASSERT_EQ(module.calls.size(), 1u);
        const RecordingAddOnModule::Call& create = module.calls[0];
        EXPECT_EQ(create.entry, "_C_PCLXL_ADDON");
        EXPECT_EQ(create.memory, &GPeripheralProxy::memoryTable());
        EXPECT_EQ(create.reserved, nullptr);
        EXPECT_EQ(create.flags, 0u);
        EXPECT_EQ(proxy.addOn(), create.addOn);
        // The table's entries serve the driver's heap.
        void* block = create.memory->allocateObject(16);
        ASSERT_NE(block, nullptr);
        create.memory->freeObject(block);

        // Both commands reach the same add-on, hence the count of 2, but only the page end is
        // answered with a composite. The page start comes back as the very same pointer.
        EXPECT_TRUE(marked(proxy.processCommand(pageEnd())));
        const GCommandPtr start(new GPageStart(new GState(kPageSetId), 0));
        EXPECT_EQ(proxy.processCommand(start), start);
        EXPECT_EQ(static_cast<MarkerAddOn*>(proxy.addOn())->commands, 2);
        EXPECT_EQ(platform::moduleCounters().loads, 1);
        EXPECT_EQ(platform::moduleCounters().frees, 0);
    }
    ASSERT_EQ(module.entries(), (std::vector<std::string>{"_C_PCLXL_ADDON", "_D_PCLXL_ADDON"}));
    // Unlike the create call, which got the proxy's memory table, the destroy call gets a table
    // with nothing but null entries.
    EXPECT_TRUE(module.calls[1].memoryAllNull);
    EXPECT_EQ(module.calls[1].addOn, module.calls[0].addOn); // the object itself
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(PeripheralProxyTest, ModeZeroMakesAnAddOnForEachCommand) {
    RecordingAddOnModule module;
    GPeripheralProxy proxy("addon.dll", word(0, 4));
    EXPECT_FALSE(proxy.isLoaded());
    EXPECT_TRUE(module.calls.empty());
    // In mode 0 one command makes the full trip of load, create, process, destroy and free, so
    // after command i both counters stand at i and the proxy holds nothing in between.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(marked(proxy.processCommand(pageEnd())));
        EXPECT_FALSE(proxy.isLoaded());
        EXPECT_EQ(platform::moduleCounters().loads, i);
        EXPECT_EQ(platform::moduleCounters().frees, i);
    }
    EXPECT_EQ(module.entries(), (std::vector<std::string>{"_C_PJL_ADDON", "_D_PJL_ADDON",
                                                          "_C_PJL_ADDON", "_D_PJL_ADDON"}));
    EXPECT_TRUE(module.calls[1].memoryAllNull);
    EXPECT_EQ(module.calls[1].addOn, module.calls[0].addOn);
}

TEST_F(PeripheralProxyTest, WithoutAnAddOnCommandsPassUnchanged) {
    struct Case {
        const char* name;
        std::uint32_t word;
        bool nullCreate;
        bool otherKind;
        int loads; // of the module by the proxy's construction and one command
    };
    // In mode 1 the single load happens at construction, and the command does not try again after
    // a failure. In mode 0 it is the command that loads. Whatever was loaded is freed again while
    // the proxy still lives, so the frees equal the loads in every row.
    for (const Case& c : {Case{"mode 2 never loads", word(2, 1), false, false, 0},
                          Case{"kind 5 has no entries", word(1, 5), false, false, 1},
                          Case{"null create answer", word(1, 1), true, false, 1},
                          Case{"reference of another kind", word(1, 1), false, true, 1},
                          Case{"mode 0, null answer", word(0, 1), true, false, 1}}) {
        SCOPED_TRACE(c.name);
        // The counters are compared as totals, so each case has to start them from zero.
        platform::resetModules();
        RecordingAddOnModule module;
        module.nullCreate = c.nullCreate;
        module.otherKind = c.otherKind;
        {
            GPeripheralProxy proxy("addon.dll", c.word);
            const GCommandPtr end = pageEnd();
            // Comparing the pointers proves more than comparing contents: the command was neither
            // copied nor wrapped.
            EXPECT_EQ(proxy.processCommand(end), end);
            EXPECT_FALSE(proxy.isLoaded());
            EXPECT_EQ(platform::moduleCounters().loads, c.loads);
            EXPECT_EQ(platform::moduleCounters().frees, c.loads);
        }
        // An object of another kind is refused without being passed to the destroy entry.
        EXPECT_EQ(module.destroyed, 0);
    }
    platform::resetModules();
    GPeripheralProxy missing("nosuch.dll", word(1, 1));
    EXPECT_FALSE(missing.isLoaded());
    const GCommandPtr end = pageEnd();
    EXPECT_EQ(missing.processCommand(end), end);
    // When the load itself fails, no entry is looked up.
    EXPECT_EQ(platform::moduleCounters().lookups, 0);
}

TEST_F(PeripheralProxyTest, MissingDestroyEntryStillReleasesTheModule) {
    // The second argument leaves the destroy entry out of the module, so the end of the proxy can
    // only free the module and logs no second call.
    RecordingAddOnModule module("addon.dll", false);
    {
        GPeripheralProxy proxy("addon.dll", word(1, 1));
        ASSERT_TRUE(proxy.isLoaded());
    }
    EXPECT_EQ(module.entries(), std::vector<std::string>{"_C_PCLXL_ADDON"});
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(PeripheralProxyTest, CopiesShareTheAddOnAndOneUseOfTheModule) {
    RecordingAddOnModule module;
    auto first = std::make_unique<GPeripheralProxy>("addon.dll", word(1, 1));
    // copy() hands over a new object that the caller owns.
    auto copy = std::unique_ptr<GPeripheralProxy>(first->copy());
    ASSERT_EQ(copy->addOn(), first->addOn());
    EXPECT_TRUE(copy->isEqualTo(*first));
    // The copy goes first, while the first proxy still uses the add-on. If this end destroyed the
    // shared object or freed the module, the checks on the first proxy below would fail.
    copy.reset();
    // The destroy entry got a copy of the add-on; the shared one stays with the first proxy.
    ASSERT_EQ(module.entries(), (std::vector<std::string>{"_C_PCLXL_ADDON", "_D_PCLXL_ADDON"}));
    EXPECT_NE(module.calls[1].addOn, first->addOn());
    EXPECT_TRUE(first->isLoaded());
    EXPECT_TRUE(first->module().isLoaded());
    EXPECT_TRUE(marked(first->processCommand(pageEnd())));
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 0);
    first.reset();
    // Call 0 was the create and call 1 the end of the copy, so call 2 is the end of the last
    // owner, and it receives the object that was created at the start.
    EXPECT_EQ(module.calls[2].addOn, module.calls[0].addOn);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(PeripheralProxyTest, StoredFormAndRoundTrip) {
    RecordingAddOnModule module;
    GPeripheralProxy proxy("addon.dll", word(1, 1));
    ASSERT_TRUE(proxy.isLoaded());
    const std::vector<std::uint8_t> whole = saveGutsOnFile(proxy);
    EXPECT_EQ(proxy.binaryStoreSize(), ownPartInStore(proxy).size());
    KitBinaryFile base;
    // The qualified call writes only the base class's part. Its length tells where the proxy's own
    // bytes begin in the whole record.
    proxy.GPeripheral::saveGuts(base);
    const std::vector<std::uint8_t> own(whole.begin() + long(base.contents().size()),
                                        whole.begin() + long(base.contents().size()) + 4);
    EXPECT_EQ(hexString(own), "01 00 00 00");
    // The names, the mode before the kind, then the add-on's class and its record.
    const std::string tail = hexString(whole);
    // A two-byte length stands before each name, low byte first: 0E 00 is 14, the number of
    // characters in _C_PCLXL_ADDON. The last four bytes are the mode and the kind, two bytes each.
    EXPECT_NE(tail.find("0E 00 5F 43 5F 50 43 4C 58 4C 5F 41 44 44 4F 4E "
                        "0E 00 5F 44 5F 50 43 4C 58 4C 5F 41 44 44 4F 4E 01 00 01 00"),
              std::string::npos)
        << tail;

    const std::unique_ptr<MPersistent> read = restoreFromFile(storeOnFile(&proxy));
    // The cast only looks at the object; read keeps owning it.
    auto* restored = dynamic_cast<GPeripheralProxy*>(read.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->kind(), 1);
    EXPECT_EQ(restored->loadingMode(), 1);
    EXPECT_EQ(restored->module().fileName(), "addon.dll");
    EXPECT_EQ(restored->binaryStoreSize(), ownPartInStore(*restored).size());
    ASSERT_NE(restored->addOn(), nullptr);
    EXPECT_EQ(restored->addOn()->isA(), MarkerAddOn::kClassId);
    EXPECT_TRUE(marked(restored->processCommand(pageEnd())));
}

TEST_F(PeripheralProxyTest, RestoreCreatesWhateverTheModeThenTakesTheStoredAddOn) {
    for (std::int16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        platform::resetModules();
        RecordingAddOnModule module;
        // A record holding an add-on, with the mode patched after the destroy entry's name.
        std::vector<std::uint8_t> bytes;
        {
            // The source needs mode 1 so that there is an add-on to store. Its block ends before
            // the log is cleared, which keeps its own create and destroy calls out of the checks
            // below.
            GPeripheralProxy source("C:\\X\\addon.dll", word(1, 3));
            bytes = saveGutsOnFile(source);
        }
        const std::string name = "_D_PS_ADDON";
        // The place of the mode is found by searching, because it depends on the lengths of what
        // is stored before it.
        auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        ASSERT_NE(at, bytes.end());
        // The mode follows the name directly, low byte first. The name has 11 characters, so index
        // 11 is that low byte, and the high byte stays 0.
        at[long(name.size())] = std::uint8_t(mode);
        module.calls.clear();
        // The live count is shared by all markers, so the check below works with the difference.
        const int liveBefore = MarkerAddOn::live;

        GPeripheralProxy target;
        KitBinaryFile in(bytes);
        ASSERT_TRUE(target.restoreGuts(in));
        EXPECT_EQ(target.loadingMode(), mode);
        EXPECT_EQ(target.module().fileName(), "addon.dll");
        // Only the create entry is logged: the add-on made during the restore goes away without a
        // call to the destroy entry.
        ASSERT_EQ(module.entries(), std::vector<std::string>{"_C_PS_ADDON"});
        // The stored add-on holds the place; the one just created is gone.
        ASSERT_NE(target.addOn(), nullptr);
        EXPECT_NE(target.addOn(), module.calls[0].addOn);
        EXPECT_EQ(MarkerAddOn::live, liveBefore + 1);
        EXPECT_TRUE(target.module().isLoaded());
        EXPECT_TRUE(marked(target.processCommand(pageEnd())));
    }
}

TEST_F(PeripheralProxyTest, AStoredAddOnThatIsNoPeripheralLeavesNone) {
    RecordingAddOnModule module;
    // A proxy holding a peripheral, its stored add-on then replaced by a value attribute.
    GPeripheralProxy source("addon.dll", word(2, 1));
    KitBinaryFile file;
    source.saveGuts(file);
    std::vector<std::uint8_t> bytes = file.contents();
    // With mode 2 the source has no add-on, so its record ends in these four bytes, which are then
    // cut off to make room for another object.
    ASSERT_EQ(hexString({bytes.end() - 4, bytes.end()}), "FF FF 00 00"); // the nil add-on
    bytes.resize(bytes.size() - 4);
    KitBinaryFile value;
    kitStore(value, std::make_unique<GValueAttribute>(7, 1).get());
    const std::vector<std::uint8_t> member = value.contents();
    bytes.insert(bytes.end(), member.begin() + 4, member.end()); // without the magic
    GPeripheralProxy target;
    KitBinaryFile in(bytes);
    // The restore still succeeds; the object of the wrong class is merely not taken as the add-on.
    ASSERT_TRUE(target.restoreGuts(in));
    EXPECT_FALSE(target.isLoaded());
    EXPECT_EQ(module.created, 1);
    const GCommandPtr end = pageEnd();
    EXPECT_EQ(target.processCommand(end), end);
    // The target is still alive here, so the module was freed without waiting for the proxy's end.
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(PeripheralProxyTest, TheHookMakesProxiesAndTellsWhetherTheyLoaded) {
    RecordingAddOnModule module;
    ProxyAddOnHook hook;
    std::unique_ptr<GPeripheral> loaded(hook.createProxy("addon.dll", word(1, 1)));
    // A proxy is made even when its module cannot be loaded, so a caller has to ask isLoaded
    // before counting on an add-on.
    std::unique_ptr<GPeripheral> missing(hook.createProxy("none.dll", word(1, 1)));
    EXPECT_EQ(loaded->isA(), 779);
    EXPECT_TRUE(hook.isLoaded(*loaded));
    EXPECT_FALSE(hook.isLoaded(*missing));
    EXPECT_EQ(GAddOnHook::installed()->isLoaded(*loaded), true); // installed at start-up
}

} // namespace
