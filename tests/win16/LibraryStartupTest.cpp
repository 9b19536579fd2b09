/*
 * The tests load the library through LIBMAIN, unload it through WEP, and check what module-wide
 * state appears and disappears between the two. The rest concerns a chain of nine task mutexes,
 * whose ids are settled during LIBMAIN by asking whether other tasks use them; a mutex module must
 * therefore be installed before the load. Walks along the chain are checked through the platform's
 * log of mutex calls. The chain, the driver server and the services factory outlive a single test,
 * so the fixtures reset or destroy them.
 */
#include "platform/win16/gdi/LibraryEntry.h"

#include "config/GNRAChannel.h"
#include "config/GNRAProvider.h"
#include "driver/FontFilePoolSeam.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/GSpoolerProvider.h"
#include "fonts/GJobFontStore.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitWriteFault.h"
#include "platform/win16/MutexModule.h"
#include "platform/win16/Registry.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/PlatformTest.h"
#include "win16/DriverModule.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin95ServicesFactory.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

class LibraryStartup : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The chain object is shared by the whole process; without the reset, ids and flags from
        // an earlier test would decide whether this one walks.
        GTaskMutexChain::instance().reset();
    }
    // WEP leaves the driver server alive, so it is destroyed here. The base class is torn down
    // last, the reverse of the set-up order.
    void TearDown() override {
        GDriverServer::destroyInstance();
        servicesFactoryHolderDestroy();
        GTaskMutexChain::instance().reset();
        PlatformTest::TearDown();
    }
    // Matching by prefix lets a caller count one function for all ids or for a single id.
    // "DestroyMutex 0" does not match "DestroyMutex 100", because the text differs at the first
    // digit.
    static long calls(const std::string& prefix) {
        const auto& log = platform::mutexLog();
        return std::count_if(log.begin(), log.end(), [&prefix](const std::string& call) {
            return call.compare(0, prefix.size(), prefix) == 0;
        });
    }
    // Gives nine consecutive ids, so ids(100) is 100 to 108.
    static std::array<DWORD, 9> ids(DWORD first) {
        std::array<DWORD, 9> result{};
        for (DWORD k = 0; k < 9; ++k) {
            result[k] = first + k;
        }
        return result;
    }
    GTaskMutexChain& chain = GTaskMutexChain::instance();
};

TEST_F(LibraryStartup, ShutDownReportsPrinterDataItCouldNotSave) {
    ASSERT_EQ(LIBMAIN(0x1234, 0x5678, 1024, ""), 1);
    DiagnosticRecorder diagnostics;
    // Set after LIBMAIN so that only registry writes from here on fail, beginning with the first.
    kitFailWritesFrom(KitFileKind::Registry, 1);
    EXPECT_EQ(WEP(0), 1) << "the library still shuts down";
    kitClearWriteFaults();
    EXPECT_TRUE(diagnostics.saw("[WEP] The printer data could not be saved"));
}

TEST_F(LibraryStartup, BuildsTheModuleWideStateAndShutDownUndoesIt) {
    // Stopping the font registry first means that the semaphore found after LIBMAIN was made by
    // LIBMAIN and is not left over.
    GJobFontStore::stopFontRegistry();
    EXPECT_EQ(LIBMAIN(0x1234, 0x5678, 1024, ""), 1);
    EXPECT_NE(GJobFontStore::registrySemaphore(), nullptr);
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    ASSERT_NE(dynamic_cast<GWin95ServicesFactory*>(factory), nullptr);
    // The handle joins both LIBMAIN arguments, with 0x1234 as the low word and 0x5678 as the high
    // word.
    EXPECT_EQ(factory->instanceHandle(), 0x56781234u);
    EXPECT_NE(GDriverServer::instance(), nullptr);
    EXPECT_TRUE(fontFilePoolExists());
    EXPECT_TRUE(KitClassRegistry::active().hasName("GSpoolerProvider"));
    GCommProviderRegistry& providers = GCommProviderRegistry::instance();
    EXPECT_NE(dynamic_cast<GSpoolerProvider*>(providers.findProvider("Basic Spooler")), nullptr);
    EXPECT_TRUE(KitClassRegistry::active().hasName("GNRAProvider"));
    EXPECT_TRUE(KitClassRegistry::active().hasName("GPMLDescriptor"));
    EXPECT_NE(dynamic_cast<GNRAProvider*>(providers.findProvider("QXNRA 1.0")), nullptr);
    // Counting and creating differ: with the agent absent no provider reports support for 0x10000,
    // yet a status channel for the same value can still be created just below.
    EXPECT_EQ(providers.countSupporting(0x10000), 0) << "the agent is not running";
    std::unique_ptr<GStatusChannel> channel(
        providers.createStatusChannel(nullptr, "LPT1:", 0x10000));
    EXPECT_NE(dynamic_cast<GNRAChannel*>(channel.get()), nullptr);
    // The channel is freed while its provider is still registered; WEP takes the provider away.
    channel.reset();
    EXPECT_TRUE(platform::mutexLog().empty()) << "no mutex module, no mutex call";
    EXPECT_FALSE(chain.mutexIdsSettled());

    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(providers.findProvider("Basic Spooler"), nullptr);
    EXPECT_EQ(providers.findProvider("QXNRA 1.0"), nullptr);
    EXPECT_EQ(driverModule().spoolerProvider, nullptr);
    EXPECT_EQ(driverModule().agentProvider, nullptr);
    EXPECT_FALSE(fontFilePoolExists());
    EXPECT_EQ(GJobFontStore::registrySemaphore(), nullptr);
    EXPECT_EQ(KitClassRegistry::active().size(), 0u);
    EXPECT_NE(GDriverServer::instance(), nullptr) << "the server goes with the static objects";
    EXPECT_TRUE(std::filesystem::exists(platform::registryFile())) << "the registry is kept";
}

TEST_F(LibraryStartup, TheRegistryFileIsReadAtLoad) {
    platform::HKEY key = 0;
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, "Software\\Kept", &key), 0);
    ASSERT_TRUE(platform::saveRegistry(platform::registryFile()));
    // Clearing the registry in memory leaves the saved file as the only source of the key, so
    // finding it again proves that LIBMAIN read the file.
    platform::clearRegistry();
    ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
    EXPECT_EQ(platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, "Software\\Kept", &key), 0);
    WEP(0);
}

TEST_F(LibraryStartup, IdsStayWhenNoneIsInUse) {
    platform::installMutexModule();
    ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
    EXPECT_TRUE(chain.mutexIdsSettled());
    EXPECT_EQ(chain.mutexIds(), ids(100));
    // One pass over the nine ids is enough when all of them are free.
    EXPECT_EQ(calls("IsMutexInUse"), 9);
    WEP(0);
}

TEST_F(LibraryStartup, AnIdInUseMovesAllNineOn) {
    platform::installMutexModule();
    // 104 lies within the first range, 100 to 108, so the whole set moves on by ten to 110 to 118.
    // Two passes of nine make 18 questions, since a pass does not stop at the busy id. The install
    // id 109 does not move with the others.
    platform::holdMutexElsewhere(104);
    ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
    EXPECT_TRUE(chain.mutexIdsSettled());
    EXPECT_EQ(chain.mutexIds(), ids(110));
    EXPECT_EQ(calls("IsMutexInUse"), 18) << "every id is asked in every pass";
    EXPECT_EQ(chain.installId(), 109u);
    WEP(0);
}

TEST_F(LibraryStartup, AfterFourBusyPassesNoChainIsWalked) {
    platform::installMutexModule();
    // The four passes begin at 100, 110, 120 and 130, and each meets one busy id: 100, 118, 121
    // and 138. The ids then move on to 140 but are not asked about again, which is why the count
    // stops at 36.
    for (DWORD id : {100u, 118u, 121u, 138u}) {
        platform::holdMutexElsewhere(id);
    }
    ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
    EXPECT_FALSE(chain.mutexIdsSettled());
    EXPECT_EQ(chain.mutexIds(), ids(140));
    EXPECT_EQ(chain.installId(), 109u);
    EXPECT_EQ(calls("IsMutexInUse"), 36);
    platform::clearMutexLog();
    // With the flag set a walk would normally take place, so the absence of CreateMutex calls
    // below comes from the unsettled ids alone.
    chain.setConfigAttemptFlag(true);
    chain.passEnableChain();
    chain.passDeviceCapabilitiesChain();
    chain.takeInstallLock();
    chain.drainChain();
    EXPECT_EQ(calls("CreateMutex"), 0);
    WEP(0);
}

TEST_F(LibraryStartup, AModuleWithoutAllThreeFunctionsIsNotUsed) {
    // One of the three functions is left out, and the module then counts as absent altogether: the
    // ids stay unsettled and a pending configuration starts no walk.
    platform::installMutexModule(true, true, false);
    ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
    EXPECT_FALSE(chain.mutexIdsSettled());
    EXPECT_EQ(chain.isMutexInUse(100), 0) << "the missing function is not called";
    chain.setConfigAttemptFlag(true);
    chain.passEnableChain();
    EXPECT_TRUE(platform::mutexLog().empty());
    WEP(0);
}

// Adds a loaded library, settled mutex ids 100 to 108 and an installed printer named Office to the
// base fixture.
class MutexChain : public LibraryStartup {
protected:
    void SetUp() override {
        LibraryStartup::SetUp();
        // This has to come before LIBMAIN, which settles the ids only if it finds the module.
        platform::installMutexModule();
        ASSERT_EQ(LIBMAIN(1, 1, 0, ""), 1);
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
        // Drops the nine questions asked during the load, so that the tests see only the calls
        // they cause themselves.
        platform::clearMutexLog();
    }
    void TearDown() override {
        // The library is unloaded before the base class resets the chain and destroys the server.
        WEP(0);
        LibraryStartup::TearDown();
    }
    // Stores raw bytes under a chosen type, so that a test can also write values of the wrong type
    // or size. A REG_DWORD has its low byte first, so {1, 0, 0, 0} is 1.
    static void setConfigAttempt(DWORD type, std::vector<BYTE> bytes) {
        platform::HKEY key = 0;
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                         "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\"
                                         "Office\\PrinterDriverData",
                                         &key),
                  0);
        platform::RegSetValueEx(key, "ConfigAttempt", type, bytes.data(),
                                static_cast<DWORD>(bytes.size()));
        platform::RegCloseKey(key);
    }
    const std::vector<std::string>& log() const { return platform::mutexLog(); }
};

TEST_F(MutexChain, EnableWalksHandOverHandAndTakesTheLastMutex) {
    // The walk depends on this flag; without it passEnableChain creates no mutex.
    chain.setConfigAttemptFlag(true);
    platform::holdMutexElsewhere(103, 2); // a second task in the chain, gone after two yields
    // A task keeps its mutex until the next one is free, then lets go and takes that next one.
    // Holding 102 while waiting for 103 keeps a later task from overtaking it. The last mutex,
    // 108, is kept until leaveEnableChain.
    chain.passEnableChain();
    const std::vector<std::string> expected = {
        "CreateMutex 100 60000",
        "IsMutexInUse 101",
        "DestroyMutex 100",
        "CreateMutex 101 60000",
        "IsMutexInUse 102",
        "DestroyMutex 101",
        "CreateMutex 102 60000",
        "IsMutexInUse 103",
        "Yield",
        "IsMutexInUse 103",
        "Yield",
        "IsMutexInUse 103",
        "DestroyMutex 102",
    };
    // Guards the range built on the next line, which would run past the end of a shorter log.
    ASSERT_GE(log().size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log().begin(), log().begin() + expected.size()), expected);
    EXPECT_EQ(log().back(), "CreateMutex 108 60000");
    EXPECT_EQ(platform::mutexesHeld(), (std::vector<DWORD>{108}));
    EXPECT_TRUE(chain.chainHeld());
    chain.leaveEnableChain();
    EXPECT_TRUE(platform::mutexesHeld().empty());
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "DestroyMutex 108");
}

TEST_F(MutexChain, NoWalkWhileNoConfigurationIsPending) {
    chain.passEnableChain();
    chain.passDeviceCapabilitiesChain();
    EXPECT_EQ(calls("CreateMutex"), 0);
    // Leaving does not depend on the flag: it asks about 108, finds it unused and so destroys
    // nothing.
    chain.leaveEnableChain();
    EXPECT_EQ(log(), (std::vector<std::string>{"IsMutexInUse 108"})) << "leaving always looks";
}

TEST_F(MutexChain, AFirstDisableWithoutATakenChainDoesNotWait) {
    // Held without a number of yields. The drain asks no question at all here, because no walk has
    // marked the chain as held yet.
    platform::holdMutexElsewhere(100);
    chain.drainChain();
    EXPECT_TRUE(log().empty());
}

TEST_F(MutexChain, DisableWaitsUntilTheChainIsEmpty) {
    // Going through the chain once sets its held mark, and leaving does not clear it, so the drain
    // below really waits.
    chain.setConfigAttemptFlag(true);
    chain.passEnableChain();
    chain.leaveEnableChain();
    // 105 becomes free after one yield, so it is asked about twice with a single Yield, while the
    // other ids cause no wait. Mutex 0 is created and destroyed nine times, matching the nine ids.
    platform::holdMutexElsewhere(105, 1);
    platform::clearMutexLog();
    chain.drainChain();
    EXPECT_EQ(calls("CreateMutex 0 60000"), 9) << "the drain creates mutex 0";
    EXPECT_EQ(calls("DestroyMutex 0"), 9);
    EXPECT_EQ(calls("Yield"), 1);
    EXPECT_EQ(calls("IsMutexInUse 105"), 2);
    EXPECT_TRUE(chain.chainHeld()) << "never cleared";
}

TEST_F(MutexChain, ExtDeviceModeWalksOnlyWhileTheAttemptIsPending) {
    // Only a REG_DWORD of exactly 1 stops the walk. The REG_BINARY row holds the byte 1 and still
    // walks, because its type is wrong.
    const struct {
        DWORD type;
        std::vector<BYTE> bytes;
        bool walks;
    } table[] = {
        {platform::REG_DWORD, {1, 0, 0, 0}, false},
        {platform::REG_DWORD, {0, 0, 0, 0}, true},
        {platform::REG_DWORD, {2, 0, 0, 0}, true},
        {platform::REG_SZ, {'1', 0}, true}, // the wrong type reads as -1
        {platform::REG_BINARY, {1}, true},
    };
    for (const auto& row : table) {
        setConfigAttempt(row.type, row.bytes);
        platform::clearMutexLog();
        // The flag is read afresh from the registry on each call, so the rows can share one chain
        // without the previous result carrying over.
        chain.passExtDeviceModeChain("Office");
        EXPECT_EQ(chain.configAttemptFlag(), row.walks);
        EXPECT_EQ(calls("CreateMutex 107"), row.walks ? 1 : 0);
        EXPECT_EQ(calls("CreateMutex 108"), 0) << "the walk ends at c7";
        // Releases 107 after a walk. In the row that does not walk there is nothing to release,
        // and the call must cope with that too.
        chain.leaveExtDeviceModeChain();
        EXPECT_TRUE(platform::mutexesHeld().empty());
    }
    platform::clearMutexLog();
    // The last row left the flag set, so this also shows that a printer that is not installed
    // clears it.
    chain.passExtDeviceModeChain("Not Installed");
    EXPECT_FALSE(chain.configAttemptFlag());
    EXPECT_EQ(calls("CreateMutex"), 0);
}

TEST_F(MutexChain, TheConfigAttemptIsPendingUnlessItIsOne) {
    // An installed printer without the value counts as pending, whereas a printer that cannot be
    // found does not. A name of 5000 characters gets the same answer as a missing printer.
    EXPECT_TRUE(GTaskMutexChain::configAttemptPending("Office")) << "no value";
    setConfigAttempt(platform::REG_DWORD, {1, 0, 0, 0});
    EXPECT_FALSE(GTaskMutexChain::configAttemptPending("Office"));
    EXPECT_FALSE(GTaskMutexChain::configAttemptPending("Missing"));
    EXPECT_FALSE(GTaskMutexChain::configAttemptPending(std::string(5000, 'x')));
}

TEST_F(MutexChain, DeviceCapabilitiesWalksAndTakesNothing) {
    chain.setConfigAttemptFlag(true);
    chain.passDeviceCapabilitiesChain();
    // Eight mutexes, 100 to 107, are created in turn. 108 is only asked about, so the walk ends
    // with nothing held and the chain is not marked as held.
    EXPECT_EQ(calls("CreateMutex"), 8);
    EXPECT_EQ(calls("IsMutexInUse 108"), 1);
    EXPECT_TRUE(platform::mutexesHeld().empty());
    EXPECT_FALSE(chain.chainHeld());
}

TEST_F(MutexChain, InstallTakesItsOwnMutex) {
    // The install id lies outside the chain's 100 to 108 and is busy for one yield.
    platform::holdMutexElsewhere(109, 1);
    // Mutex 0 is held during the wait for 109 and given up just before 109 is created. The call
    // also sets the pending flag, which nothing in this test had set before.
    chain.takeInstallLock();
    EXPECT_TRUE(chain.configAttemptFlag());
    EXPECT_EQ(log(), (std::vector<std::string>{"CreateMutex 0 60000", "IsMutexInUse 109", "Yield",
                                               "IsMutexInUse 109", "DestroyMutex 0",
                                               "CreateMutex 109 60000"}));
    EXPECT_TRUE(chain.chainHeld());
    chain.releaseInstallLock();
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "DestroyMutex 109");
    EXPECT_TRUE(platform::mutexesHeld().empty());
}

} // namespace
