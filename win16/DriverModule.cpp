/*
 * Brings the library up and down around one shared DriverModule. Start-up goes in order of need:
 * the services factory comes first, because the reserve's lock and the instance value depend on
 * it, and a missing factory, font file pool or driver server ends the work with 0. Shut-down
 * empties the driver server before the providers and the pool go.
 */
#include "win16/DriverModule.h"

#include "config/GNRAProvider.h"
#include "driver/FontFilePoolSeam.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GDriverServer.h"
#include "driver/GSpoolerProvider.h"
#include "fonts/GJobFontStore.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/MemoryReserve.h"
#include "win16/FloatingPointBracket.h"
#include "win16/GTaskMutexChain.h"
#include "win16/GWin95ServicesFactory.h"

#include <memory>
#include <new>
#include <string>

namespace {

// The reserve's lock: a semaphore of the services factory.
class SemaphoreLock : public MReserveLock {
public:
    // Takes ownership: the semaphore is deleted together with the lock.
    explicit SemaphoreLock(GSimpleSemaphore* semaphore) : semaphore_(semaphore) {}
    void acquire() override { semaphore_->acquire(); }
    void release() override { semaphore_->release(); }

private:
    std::unique_ptr<GSimpleSemaphore> semaphore_;
};

std::unique_ptr<MReserveLock> factoryLock() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    GSimpleSemaphore* semaphore = factory != nullptr ? factory->createSemaphore() : nullptr;
    return semaphore != nullptr ? std::make_unique<SemaphoreLock>(semaphore) : nullptr;
}

// The slot is set even when the allocation gave null, but the registry sees only a real provider.
// Start-up therefore still answers 1 without one.
void registerProvider(GCommProvider*& slot, GCommProvider* provider, const char* name) {
    slot = provider;
    if (provider != nullptr) {
        GCommProviderRegistry::instance().registerProvider(provider, name);
    }
}

// The name leaves the registry before the object is deleted, so no lookup can find a dead
// provider. The cleared slot makes a repeated shut-down delete nothing.
void unregisterProvider(GCommProvider*& slot, const char* name) {
    GCommProviderRegistry::instance().unregisterProvider(name);
    delete slot;
    slot = nullptr;
}

} // namespace

DriverModule& driverModule() {
    static DriverModule module;
    return module;
}

WORD libraryStartup(HANDLE16 instance, WORD dataSegment) {
    FloatingPointBracket bracket;
    DriverModule& module = driverModule();
    module.instance = instance;
    module.lastPort.clear();
    if (GOSServicesFactory::instance() == nullptr) {
        // The result is not kept; the instance() call further down decides whether a factory now
        // exists.
        new (std::nothrow) GWin95ServicesFactory();
    }
    GJobFontStore::startFontRegistry();
    createFontFilePool();
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return 0;
    }
    setReserveLockSource(factoryLock);
    installMemoryReserve(kDefaultReserveSize);
    // The data segment fills the high word and the instance the low one: 0x1234 and 0x0056 give
    // 0x12340056. The cast comes before the shift so that a segment of 0x8000 or more cannot
    // overflow a signed int.
    factory->setInstance(static_cast<std::uint32_t>(dataSegment) << 16 | instance);
    if (!fontFilePoolExists()) {
        return 0;
    }
    if (GDriverServer::createInstance() == nullptr) {
        return 0;
    }
    registerProvider(module.spoolerProvider, new (std::nothrow) GSpoolerProvider,
                     kSpoolerProviderName);
    registerProvider(module.agentProvider, new (std::nothrow) GNRAProvider,
                     GNRAProvider::kRegisteredName);
    GTaskMutexChain::instance().load();
    return 1;
}

WORD libraryShutdown() {
    FloatingPointBracket bracket;
    DriverModule& module = driverModule();
    if (GDriverServer* server = GDriverServer::instance()) {
        server->releaseAll();
        server->deleteCachedDrivers();
    }
    unregisterProvider(module.spoolerProvider, kSpoolerProviderName);
    unregisterProvider(module.agentProvider, GNRAProvider::kRegisteredName);
    GJobFontStore::stopFontRegistry();
    releaseFontFilePool();
    removeMemoryReserve();
    GTaskMutexChain::instance().freeMutexModule();
    return 1;
}
