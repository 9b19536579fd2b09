/*
 * Tests how GDriverServer makes print and query drivers from a model data file, files them under
 * numeric keys and takes them back by key. A released driver may be kept as a cached object for
 * the next request or be deleted, and the fixture's factory counts openings, rebinds, job releases
 * and deletions so that the cases can tell which happened. The cases also touch process-wide
 * state: the font file pool, the far-reference table, the provider registry and the cached query
 * flags. Whatever a case registers or caches there has to be undone before its local objects go.
 */
#include "driver/GDriverServer.h"

#include "command/GDriverLayer.h"
#include "driver/FontFilePoolSeam.h"
#include "driver/GCommProvider.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GSpoolerProvider.h"
#include "driver/GStatusChannel.h"
#include "fonts/GJobFontStore.h"
#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/MFontServices.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/ProcessExit.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/SampleModelData.h"
#include "tests/support/StatusProviderDouble.h"
#include "tests/support/TrueTypeFileDouble.h"
#include "tests/win16/DriverServerFixture.h"
#include "win16/ClassStartupTable.h"
#include "win16/GWin16DriverIdentifier.h"
#include "win16/GWin16Spooler.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

using DriverServer = DriverServerTest;

// Opens and closes a font in the pool, whose key numbering then shows whether the pool was
// reset since: the next key is 0 after a reset.
void openPooledFont() {
    // The doubles stand in for real font files only while this scope lives, so it has to come
    // before the open.
    TrueTypeFileDouble::PoolScope doubles;
    std::uint8_t info[platform::FontInfo::kHeaderSize + 8] = {};
    // The face field holds an offset from the start of the block, here the first byte after the
    // header. One byte takes it, so the header size must stay below 256. The zeros after the 'A'
    // end the name.
    info[platform::FontInfo::kFace] = platform::FontInfo::kHeaderSize;
    info[platform::FontInfo::kHeaderSize] = 'A';
    // The pool must exist already; cases that use this helper call createFontFilePool first.
    ASSERT_NE(GTTFontFilePool::instance(), nullptr);
    GTTFontFilePool::instance()->open(platform::FontInfo(info, sizeof info));
}

std::uint32_t nextPoolKey() {
    // A missing pool also gives 0, so a case that takes 0 as proof of a reset must create the pool
    // and open a font beforehand.
    return GTTFontFilePool::instance() != nullptr ? GTTFontFilePool::instance()->nextKey() : 0;
}

TEST_F(DriverServer, KeysComeFromTheTwoHalvesOfTheReference) {
    const auto free = [](std::uint32_t) { return false; };
    // The high half is XORed with the low half: 0x1234 ^ 0x5678 = 0x444C.
    EXPECT_EQ(GDriverServer::freshKey(0x12345678, free), 0x12345678u >> 16 ^ 0x5678u);
    // Equal halves XOR to 0, which is not handed out as a key because 0 means no driver elsewhere;
    // the key becomes 1 instead.
    EXPECT_EQ(GDriverServer::freshKey(0xABCDABCD, free), 1u) << "equal halves";
    EXPECT_EQ(GDriverServer::freshKey(0, free), 1u);
    std::set<std::uint32_t> used{1, 2, 3, 0x444C};
    const auto inUse = [&used](std::uint32_t key) { return used.count(key) != 0; };
    EXPECT_EQ(GDriverServer::freshKey(0x00010001, inUse), 4u) << "key 1 taken: the next free";
    EXPECT_EQ(GDriverServer::freshKey(0x0000444C, inUse), 0x444Du) << "collisions are consecutive";
}

TEST_F(DriverServer, IsTheCommandModelsDriverLayerWhileItLives) {
    GDriverLayer* layer = GDriverLayer::installed();
    ASSERT_NE(layer, nullptr);
    std::uint32_t key = 0;
    GPrintDriver* driver = server->getPrintDriver(device("Office"), key);
    EXPECT_EQ(layer->driverKey(driver), key);
    EXPECT_EQ(layer->findPrintDriver(key), driver);
    EXPECT_EQ(layer->findPrintDriver(key + 1), nullptr);
    EXPECT_EQ(layer->driverKey(nullptr), 0u);

    GSpoolerProvider spooler;
    // The registry is given the address of a local object, so the provider is unregistered before
    // the case ends.
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&spooler, "Basic Spooler"), 0);
    GPrintChannel* channel = layer->createOutputChannel(driver, "LPT1:");
    ASSERT_NE(dynamic_cast<GWin16Spooler*>(channel), nullptr);
    EXPECT_EQ(layer->openChannel(*channel, "Doc"), 0);
    EXPECT_EQ(layer->pageBreak(*channel), 0);
    EXPECT_EQ(layer->closeChannel(*channel), 0);
    EXPECT_TRUE(layer->isUsable(*channel));
    // Closing has already finished the job, so the abort reports 1, yet it still marks the channel
    // unusable.
    EXPECT_EQ(layer->abortChannel(*channel), 1) << "no job left to delete";
    EXPECT_FALSE(layer->isUsable(*channel));
    layer->deleteChannel(channel);
    // The spool job's record outlives its channel, which lets the case check it after the
    // deletion.
    EXPECT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_TRUE(platform::spoolJobs()[0].closed);
    GCommProviderRegistry::instance().unregisterProvider("Basic Spooler");

    // The server is the installed layer, so destroying it clears the installation; the pointer in
    // layer must not be used after this.
    GDriverServer::destroyInstance();
    EXPECT_EQ(GDriverLayer::installed(), nullptr);
}

// The font library finds drivers through the services factory, and a held page's companion
// font file reaches the driver's own job font store through the driver layer.
TEST_F(DriverServer, FontsReachTheFiledDriverAndItsJobFontStore) {
    std::uint32_t key = 0;
    GPrintDriver* driver = server->getPrintDriver(device("Office"), key);
    ASSERT_NE(driver, nullptr);
    MFontServices* fonts = MFontServices::currentServices();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->findPrintDriver(key), driver);
    // Key 0 finds no driver, and a null driver has context number 0 below: both directions agree
    // on 0 as none.
    EXPECT_EQ(fonts->findPrintDriver(0), nullptr);
    EXPECT_EQ(fonts->jobFontStore(driver), driver->jobFontStore());
    EXPECT_EQ(fonts->contextNumber(driver), driver->driverKey());
    EXPECT_EQ(fonts->contextNumber(nullptr), 0u);

    const std::string name = platform::GetWindowsDirectory() + "\\held.tft";
    // The Windows path is mapped to a host directory, which has to exist before the store can
    // write its file there.
    std::filesystem::create_directories(platform::hostPath(name)->parent_path());
    ASSERT_EQ(driver->jobFontStore()->saveToFile(name), 1);
    GDriverLayer::installed()->loadJobFontFile(*driver, name);
    EXPECT_EQ(driver->jobFontStore()->currentFile(), name);
}

TEST_F(DriverServer, ObjectsAreMadeWithTheSettingsOfTheModelDataFile) {
    std::uint32_t key = 0;
    GPrintDriver* driver = server->getPrintDriver(device("Office"), key);
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(key, 0u);
    EXPECT_EQ(server->findPrintDriver(key), driver);
    EXPECT_EQ(server->keyOfPrintDriver(driver), key);
    // The far reference is compared with the address of the GDriver base, which need not equal the
    // GPrintDriver pointer.
    GDriver& core = *driver;
    EXPECT_NE(core.deviceTree(), nullptr);
    EXPECT_NE(core.printerConfiguration(), nullptr);
    ASSERT_NE(core.idMappings(), nullptr);
    EXPECT_EQ(core.idMappings()->entries(), 3);
    EXPECT_NE(core.osTrayMap(), nullptr);
    EXPECT_NE(core.userFormMappings(), nullptr);
    EXPECT_EQ(platform::FarReferenceTable::global().resolve(server->farReference(&core),
                                                            GDriverServer::kDriverReferenceKind),
              &core);
    EXPECT_EQ(factory->inputStreamOpens, 1);

    std::uint32_t queryKey = 0;
    GQueryDriver* query = server->getQueryDriver(device("Office"), queryKey);
    ASSERT_NE(query, nullptr);
    std::uint32_t found = 0;
    // The return value says whether the driver was found and the key comes back through the first
    // argument. A print driver passed below answers 0, as it is not filed among the query drivers.
    EXPECT_EQ(server->keyOfQueryDriver(found, query), 1);
    EXPECT_EQ(found, queryKey);
    EXPECT_EQ(server->keyOfQueryDriver(found, &core), 0);
    EXPECT_EQ(query->asPrintDriver(), nullptr);
    EXPECT_EQ(query->asQueryDriver(), query);
    EXPECT_EQ(driver->asQueryDriver(), nullptr);
}

TEST_F(DriverServer, AMissingUserFormListIsMadeEmpty) {
    // removeById hands the node over to the caller, hence the delete.
    delete root->removeById(kUserFormMappingsId);
    // The server reads the file and not this tree, so the tree must be written again for the
    // removal to take effect.
    ASSERT_TRUE(sample::writeModelDataFile(dataFile(), *root));
    std::uint32_t key = 0;
    GDriver* driver = server->getQueryDriver(device("Office"), key);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->userFormMappings(), nullptr);
    EXPECT_EQ(driver->userFormMappings()->objectId(), kUserFormMappingsId);
    EXPECT_EQ(driver->userFormMappings()->entries(), 0);
}

TEST_F(DriverServer, ABadModelDataFileGivesNoDriver) {
    // The raster engine's module-level buffers stay filed for the life of the process.
    const std::size_t filed = platform::FarReferenceTable::global().size();
    // Three unusable contents: no bytes at all, plain text, and four bytes of binary data. Each
    // replaces the previous file through trunc.
    const std::vector<std::string> contents = {"", "garbage", std::string("\x11\x22\x33\x44", 4)};
    for (const std::string& bytes : contents) {
        std::ofstream(dataFile(), std::ios::binary | std::ios::trunc) << bytes;
        std::uint32_t key = 0;
        EXPECT_EQ(server->getPrintDriver(device("Office"), key), nullptr) << bytes.size();
    }
    std::filesystem::remove(dataFile());
    std::uint32_t key = 0;
    EXPECT_EQ(server->getQueryDriver(device("Office"), key), nullptr);
    EXPECT_EQ(server->getPrintDriver(nullptr, key), nullptr);
    // Three bad contents and one missing file make four objects, each deleted after its load
    // failed. The request with a null device adds none.
    EXPECT_EQ(factory->driverCounts.deletions, 4) << "each object made is deleted again";
    EXPECT_EQ(server->printDriverCount(), 0u);
    // Back at the starting count, so the failed drivers left no far reference behind.
    EXPECT_EQ(platform::FarReferenceTable::global().size(), filed);
    // From here the factory gives no object at all, and the server must answer null for that too.
    factory->makesDrivers = false;
    EXPECT_EQ(server->getPrintDriver(device("Office"), key), nullptr);
}

TEST_F(DriverServer, ASecondPrinterOfTheSameModelReusesTheCachedObject) {
    createFontFilePool();
    installDataFile("Other Model", "other.pmd");
    std::uint32_t key = 0;
    GPrintDriver* first = server->getPrintDriver(device("Office"), key);
    ASSERT_NE(first, nullptr);
    openPooledFont();
    // Confirms that the pool has moved on from 0, so that the 0 expected after the release can
    // only come from a reset.
    ASSERT_EQ(nextPoolKey(), 1u);
    // The object is kept, not deleted: its job is released and it becomes the cached print driver.
    server->releasePrintDriver(key);
    EXPECT_EQ(factory->driverCounts.jobReleases, 1);
    EXPECT_EQ(server->cachedPrintDriver(), static_cast<GDriver*>(first));
    EXPECT_EQ(nextPoolKey(), 0u) << "the last print driver is gone: the pool is reset";

    GPrintDriver* second = server->getPrintDriver(device("Upstairs"), key);
    // The same object comes back, bound to the new printer name, and the cache is empty while it
    // is in use.
    EXPECT_EQ(second, first);
    EXPECT_EQ(static_cast<GDriver*>(second)->printerName(), "Upstairs");
    EXPECT_EQ(factory->driverCounts.rebinds, 1);
    EXPECT_EQ(factory->inputStreamOpens, 1) << "the model data file is not read again";
    EXPECT_EQ(server->cachedPrintDriver(), nullptr);

    std::uint32_t otherKey = 0;
    GPrintDriver* other = server->getPrintDriver(device("Lab", "Other Model"), otherKey);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_NE(otherKey, key);
    EXPECT_EQ(factory->inputStreamOpens, 2);
    openPooledFont();
    // This driver goes into the empty cache. The one under key is still filed, so the pool keeps
    // its numbering.
    server->releasePrintDriver(otherKey);
    EXPECT_EQ(nextPoolKey(), 1u) << "a print driver is still filed";
    // The cache holds one object, so the newly released driver takes the place of the one from the
    // other model, which is deleted.
    server->releasePrintDriver(key);
    EXPECT_EQ(factory->driverCounts.deletions, 1) << "at most one object is cached";
    EXPECT_EQ(server->cachedPrintDriver(), static_cast<GDriver*>(first));

    std::uint32_t thirdKey = 0;
    ASSERT_NE(server->getPrintDriver(device("Lab", "Other Model"), thirdKey), nullptr);
    EXPECT_EQ(server->cachedPrintDriver(), static_cast<GDriver*>(first))
        << "another model leaves the cached object cached";
}

TEST_F(DriverServer, AFailedServerDeletesInsteadOfCaching) {
    createFontFilePool();
    openPooledFont();
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    ASSERT_NE(server->getPrintDriver(device("A"), a), nullptr);
    // Two drivers are needed: one to be cached, and one still filed when the server is marked as
    // failed.
    ASSERT_NE(server->getPrintDriver(device("B"), b), nullptr);
    server->releasePrintDriver(a);
    ASSERT_NE(server->cachedPrintDriver(), nullptr);
    // Marking the failure deletes the cached object at once, without waiting for the next release.
    server->markFailed();
    EXPECT_EQ(server->cachedPrintDriver(), nullptr);
    EXPECT_EQ(factory->driverCounts.deletions, 1);
    server->releasePrintDriver(0x7777);
    EXPECT_TRUE(exits.empty()) << "a failed server accepts unknown keys";
    // In the failed state the release deletes the driver, the second deletion. As it was the last
    // print driver, the failed mark is cleared and the pool is reset.
    server->releasePrintDriver(b);
    EXPECT_EQ(factory->driverCounts.deletions, 2);
    EXPECT_EQ(server->cachedPrintDriver(), nullptr);
    EXPECT_FALSE(server->isFailed()) << "cleared with the last print driver";
    EXPECT_EQ(nextPoolKey(), 0u);
}

TEST_F(DriverServer, ReleasingAnUnknownKeyIsReported) {
    // Must exist before the release, so that the report is recorded.
    DiagnosticRecorder diagnostics;
    server->releaseQueryDriver(42);
    // The exit is recorded in exits instead of ending the test process, so the checks after the
    // release still run.
    EXPECT_EQ(exits, (std::vector<UINT>{platform::kAbortExitCode})) << "kind 1 ends the process";
    EXPECT_TRUE(diagnostics.saw("Error id = 501"));
}

TEST_F(DriverServer, FreeingMemoryTakesCachedObjectsFirst) {
    std::uint32_t query = 0;
    std::uint32_t print = 0;
    // The factory makes the test classes, so the casts give access to freesMemory, the amount a
    // driver claims to have freed.
    auto* queryDriver = static_cast<TestQueryDriver*>(server->getQueryDriver(device("A"), query));
    auto* printDriver = static_cast<TestPrintDriver*>(server->getPrintDriver(device("A"), print));
    std::uint32_t spare = 0;
    ASSERT_NE(server->getQueryDriver(device("B"), spare), nullptr);
    // Puts one object into the cache for the first freeMemory to delete; the two drivers still
    // filed are untouched by that.
    server->releaseQueryDriver(spare);
    EXPECT_TRUE(server->freeMemory());
    EXPECT_EQ(server->cachedQueryDriver(), nullptr);
    EXPECT_FALSE(server->freeMemory()) << "nothing cached and no driver frees anything";
    printDriver->freesMemory = 100;
    EXPECT_TRUE(server->freeMemory());
    queryDriver->freesMemory = 5;
    EXPECT_TRUE(server->freeMemory());

    server->releaseAll();
    EXPECT_EQ(server->printDriverCount() + server->queryDriverCount(), 0u);
    // One deletion came from freeMemory and two from releaseAll, which deletes the filed drivers
    // and leaves none in the cache.
    EXPECT_EQ(factory->driverCounts.deletions, 3);
    EXPECT_EQ(factory->driverCounts.jobReleases, 2) << "the released one and the print driver";
}

TEST_F(DriverServer, ConfigurationFromThePrinterNeedsAStatusChannel) {
    std::uint32_t key = 0;
    GDriver* driver = server->getQueryDriver(device("Office"), key);
    ASSERT_NE(driver, nullptr);
    // With no status provider registered, the update answers 603.
    EXPECT_EQ(driver->updateConfigurationFromPrinter(0), 603);
    StatusProvider provider;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&provider, "Status"), 0);
    EXPECT_EQ(driver->updateConfigurationFromPrinter(0), 0);
    // The provider was asked once, for the port of the printer's device.
    EXPECT_EQ(provider.ports, (std::vector<std::string>{"LPT1:"}));
    // A driver made outside the server has no printer configuration. The provider is still
    // registered here, so this 603 has a different cause from the first.
    TestDriver bare;
    EXPECT_EQ(bare.updateConfigurationFromPrinter(0), 603) << "no printer configuration";
    // The registry must let go of the provider before the local object is destroyed.
    GCommProviderRegistry::instance().unregisterProvider("Status");
}

TEST_F(DriverServer, CachedConfigurationFlagsAreLookedUpOnce) {
    // The flags are shared by all query drivers and outlast a test, so they are forgotten both
    // here and at the end.
    GQueryDriver::forgetCachedConfigurationFlags();
    TestDriver bare;
    // With no configuration the answer is 0, but it is not kept: the next driver is looked up
    // afresh.
    EXPECT_EQ(GQueryDriver::cachedConfigurationFlag(0, bare), 0);
    GConfiguration* configuration = nullptr;
    std::uint32_t key = 0;
    GDriver* driver = server->getQueryDriver(device("Office"), key);
    ASSERT_NE(driver, nullptr);
    configuration = driver->printerConfiguration();
    ASSERT_NE(configuration, nullptr);
    configuration->insert(new GValueAttribute(1, kFirstQueryFlagId));
    // A stored value of 2 does not count as set, so flag 1 answers 0 below.
    configuration->insert(new GValueAttribute(2, kSecondQueryFlagId));
    EXPECT_EQ(GQueryDriver::cachedConfigurationFlag(0, *driver), 1) << "tried again";
    EXPECT_EQ(GQueryDriver::cachedConfigurationFlag(1, *driver), 0);
    // Changes both settings after their first lookup. The answers stay 1 and 0, so a lookup that
    // found a configuration is kept even when its result was 0.
    delete configuration->removeById(kFirstQueryFlagId);
    configuration->insert(new GValueAttribute(1, kSecondQueryFlagId));
    EXPECT_EQ(GQueryDriver::cachedConfigurationFlag(0, *driver), 1) << "kept";
    EXPECT_EQ(GQueryDriver::cachedConfigurationFlag(1, *driver), 0) << "kept";
    GQueryDriver::forgetCachedConfigurationFlags();
}

} // namespace
