/*
 * Hands out print and query drivers by key and takes them back, so that a device of the same model
 * as the last one released skips creation and the reading of its settings. Both getters run
 * through obtain, which ends by filing the object; both releases run through releaseDriver, which
 * moves it from its dictionary to a one-object cache slot and deletes what the slot held. An
 * object's far reference stays in references_ from creation until deleteDriver, across every
 * reuse. The hooks set by the constructor let other code empty the cache slots or set failed_,
 * which turns caching off.
 */
#include "driver/GDriverServer.h"

#include "driver/FontFilePoolSeam.h"
#include "driver/GDriver.h"
#include "driver/GDriverIdentifier.h"
#include "driver/GDriverServerLayer.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GPrintDriver.h"
#include "driver/GQueryDriver.h"
#include "foundation/DriverRegistryHooks.h"
#include "foundation/FatalErrorReport.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSingletonHolder.h"
#include "foundation/GStreamManager.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitVIStream.h"
#include "platform/win16/FarReferenceTable.h"

#include <new>

namespace {

constexpr short kModelDataStreamKind = 1;

GSingletonHolder<GDriverServer>& holder() {
    // What the server's destructor reaches is made first, so that it outlives the holder.
    static const bool outlived =
        (driverRegistryHooks(), platform::FarReferenceTable::global(), true);
    // Function statics are destroyed in reverse order of construction, so this one must come after
    // the line above: the server's destructor still resets the hooks and removes entries from the
    // far-reference table.
    static GSingletonHolder<GDriverServer> server;
    (void)outlived;
    return server;
}

} // namespace

GDriverServer::GDriverServer() : layer_(std::make_unique<GDriverServerLayer>(*this)) {
    GDriverLayer::install(layer_.get());
    // Both hooks capture this, so they must not outlive the server; the destructor replaces them
    // with empty ones.
    setDriverRegistryHooks({[this] { return freeMemory(); }, [this] { markFailed(); }});
}

GDriverServer::~GDriverServer() {
    // The filed objects go first, then the cached ones, which releaseAll leaves alone. The hooks
    // and the layer stay in place until both are done.
    releaseAll();
    deleteCachedDrivers();
    setDriverRegistryHooks({});
    // Only this server's own layer is taken out; one installed later by other code stays. It has
    // to happen here, because layer_ is destroyed right after this body.
    if (GDriverLayer::installed() == layer_.get()) {
        GDriverLayer::install(nullptr);
    }
}

GDriverServer* GDriverServer::createInstance() {
    if (holder().get() == nullptr) {
        holder().reset(new (std::nothrow) GDriverServer());
    }
    return holder().get();
}

// Never creates the server: null before createInstance and after destroyInstance.
GDriverServer* GDriverServer::instance() {
    return holder().get();
}

void GDriverServer::destroyInstance() {
    holder().reset();
}

GDriver* GDriverServer::obtain(GDriverIdentifier* identifier, GDriver*& cache,
                               Dictionary& dictionary, std::uint32_t& key,
                               GDriver* (*make)(GOSServicesFactory&, const GDriverIdentifier&)) {
    // Ownership is taken before anything can return, so each exit deletes the identifier.
    std::unique_ptr<GDriverIdentifier> given(identifier);
    if (given == nullptr) {
        return nullptr;
    }
    GDriver* driver = nullptr;
    if (cache != nullptr) {
        std::unique_ptr<GDriverIdentifier> cached(cache->makeIdentifier());
        // On a different model the cached object stays in its slot, and a new driver is made
        // beside it.
        if (cached != nullptr && cached->isSameModel(*given)) {
            // The slot is emptied as the object is taken, so that it is never both cached and
            // filed.
            driver = std::exchange(cache, nullptr);
            driver->rebind(given.get());
        }
    }
    if (driver == nullptr) {
        GOSServicesFactory* factory = GOSServicesFactory::instance();
        driver = factory != nullptr ? make(*factory, *given) : nullptr;
        if (driver == nullptr) {
            return nullptr;
        }
        // The reference must exist before registerDriver, which derives the key from it. A driver
        // from the cache still has its old entry and skips this step.
        references_[driver] =
            platform::FarReferenceTable::global().add(driver, kDriverReferenceKind);
        if (!loadDriverSettings(*driver)) {
            // deleteDriver, not a plain delete, so that the reference just added goes too. The
            // caller's key is left unchanged on failure.
            deleteDriver(driver);
            return nullptr;
        }
    }
    key = registerDriver(driver, dictionary);
    return driver;
}

// The lambda captures nothing and so converts to the plain function pointer that obtain takes; the
// cast to the base lets both kinds of driver share that signature.
GPrintDriver* GDriverServer::getPrintDriver(GDriverIdentifier* identifier, std::uint32_t& key) {
    GDriver* driver = obtain(identifier, cachedPrint_, printDrivers_, key,
                             [](GOSServicesFactory& factory, const GDriverIdentifier& device) {
                                 return static_cast<GDriver*>(factory.createPrintDriver(device));
                             });
    return driver != nullptr ? driver->asPrintDriver() : nullptr;
}

GQueryDriver* GDriverServer::getQueryDriver(GDriverIdentifier* identifier, std::uint32_t& key) {
    GDriver* driver = obtain(identifier, cachedQuery_, queryDrivers_, key,
                             [](GOSServicesFactory& factory, const GDriverIdentifier& device) {
                                 return static_cast<GDriver*>(factory.createQueryDriver(device));
                             });
    return driver != nullptr ? driver->asQueryDriver() : nullptr;
}

std::uint32_t GDriverServer::freshKey(std::uint32_t reference,
                                      const std::function<bool(std::uint32_t)>& inUse) {
    // For example 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C, or 0x444D when that is in use;
    // 0x00050005 gives 0 and so becomes 1. Only the starting key fits 16 bits: past 0xFFFF the
    // search goes on to 0x10000.
    std::uint32_t key = static_cast<std::uint16_t>((reference >> 16) ^ (reference & 0xFFFFu));
    if (key == 0) {
        key = 1;
    }
    while (inUse(key)) {
        if (++key == 0) {
            key = 1;
        }
    }
    return key;
}

std::uint32_t GDriverServer::registerDriver(GDriver* driver, Dictionary& dictionary) {
    // Keys are unique within one dictionary only, so a print driver and a query driver may have
    // the same number.
    const std::uint32_t key =
        freshKey(farReference(driver), [&dictionary](std::uint32_t candidate) {
            return dictionary.count(candidate) != 0;
        });
    dictionary.emplace(key, driver);
    return key;
}

void GDriverServer::releaseDriver(std::uint32_t key, Dictionary& dictionary, GDriver*& cache) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) {
        // After a failure an unknown key is passed over silently; otherwise it is reported as
        // fatal.
        if (!failed_) {
            reportFatalError(kFatalReportAborts, kUnknownKeyErrorId, kSourceName, kUnknownKeyLine,
                             std::string());
        }
        return;
    }
    GDriver* driver = it->second;
    dictionary.erase(it);
    if (failed_) {
        deleteDriver(driver);
        return;
    }
    driver->releaseJobResources();
    // The released driver takes the slot and the previous occupant is deleted; an empty slot
    // yields null, which deleteDriver accepts.
    deleteDriver(std::exchange(cache, driver));
}

void GDriverServer::releasePrintDriver(std::uint32_t key) {
    releaseDriver(key, printDrivers_, cachedPrint_);
    // Caching resumes only here, once no print driver is filed; releasing query drivers never
    // clears failed_.
    if (printDrivers_.empty()) {
        resetFontFilePool();
        failed_ = false;
    }
}

void GDriverServer::releaseQueryDriver(std::uint32_t key) {
    releaseDriver(key, queryDrivers_, cachedQuery_);
}

GPrintDriver* GDriverServer::findPrintDriver(std::uint32_t key) const {
    auto it = printDrivers_.find(key);
    return it == printDrivers_.end() ? nullptr : it->second->asPrintDriver();
}

// Searches by object, not by key; key is written only when the answer is 1.
std::int16_t GDriverServer::keyOfQueryDriver(std::uint32_t& key, const GDriver* driver) const {
    for (const auto& [filed, object] : queryDrivers_) {
        if (object == driver) {
            key = filed;
            return 1;
        }
    }
    return 0;
}

std::uint32_t GDriverServer::keyOfPrintDriver(const GPrintDriver* driver) const {
    for (const auto& [filed, object] : printDrivers_) {
        // Compares print-driver pointers, as the dictionary holds base pointers. The result 0 is
        // unambiguous because freshKey never yields 0.
        if (driver != nullptr && object->asPrintDriver() == driver) {
            return filed;
        }
    }
    return 0;
}

std::uint32_t GDriverServer::farReference(const GDriver* driver) const {
    auto it = references_.find(driver);
    return it == references_.end() ? 0 : it->second;
}

void GDriverServer::releaseAll() {
    for (auto& [key, driver] : queryDrivers_) {
        deleteDriver(driver);
    }
    queryDrivers_.clear();
    // Every print driver drops its job resources before the first one is deleted, so this must
    // stay a separate loop.
    for (auto& [key, driver] : printDrivers_) {
        driver->releaseJobResources();
    }
    for (auto& [key, driver] : printDrivers_) {
        deleteDriver(driver);
    }
    printDrivers_.clear();
}

bool GDriverServer::deleteCachedDrivers() {
    // Has to be read before the exchanges below empty the slots.
    const bool any = cachedQuery_ != nullptr || cachedPrint_ != nullptr;
    deleteDriver(std::exchange(cachedQuery_, nullptr));
    deleteDriver(std::exchange(cachedPrint_, nullptr));
    return any;
}

void GDriverServer::markFailed() {
    // Filed drivers stay usable; releaseDriver deletes them when their keys come back.
    failed_ = true;
    deleteCachedDrivers();
}

bool GDriverServer::freeMemory() {
    // Cached objects go first since nobody holds a key to them. Each call stops at the first
    // success, so a caller needing more has to call again.
    if (deleteCachedDrivers()) {
        return true;
    }
    std::int32_t freed = 0;
    for (const Dictionary* dictionary : {&queryDrivers_, &printDrivers_}) {
        for (const auto& [key, driver] : *dictionary) {
            freed = driver->releaseMemory();
            if (freed != 0) {
                return true;
            }
        }
    }
    return false;
}

void GDriverServer::deleteDriver(GDriver* driver) {
    if (driver == nullptr) {
        return;
    }
    auto it = references_.find(driver);
    if (it != references_.end()) {
        // The reference is withdrawn before the object goes, so that the table never points at
        // freed memory.
        platform::FarReferenceTable::global().remove(it->second);
        references_.erase(it);
    }
    delete driver;
}

bool GDriverServer::loadDriverSettings(GDriver& driver) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return false;
    }
    std::unique_ptr<GStreamManager<KitVIStream>> input(
        factory->openInputStream(factory->dataFileName(driver), kModelDataStreamKind));
    KitVIStream* stream = input != nullptr ? input->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return false;
    }
    std::unique_ptr<MPersistent> root(restorePersistent(*stream));
    // The stream belongs to input, so its state must be read before input is reset.
    const bool damaged = stream->failed();
    input.reset();
    // A tree from a stream that failed midway is rejected even if a root came back, so the driver
    // never takes partial settings.
    if (root == nullptr || damaged || !root->isComposite()) {
        return false;
    }
    driver.takeSettingsComposites(*root);
    if (driver.userFormMappings() == nullptr) {
        driver.setUserFormMappings(new GResourceMappingList(kUserFormMappingsId));
    }
    return true;
}
