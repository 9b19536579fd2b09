// The process-wide registry of driver objects. It makes them through the services factory,
// loads their settings from the model data file, files each under a fresh non-zero key (print
// drivers and query drivers apart), keeps one released object of each kind for reuse by the
// next device of the same model, and deletes them. It owns every object filed or cached.
//
// While it lives it is the driver layer of the command model and the registry that the memory
// reserve and the fatal-error report reach.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class GDriver;
class GDriverIdentifier;
class GDriverLayer;
class GOSServicesFactory;
class GPrintDriver;
class GQueryDriver;

class GDriverServer {
public:
    // The report of a release of a key that is not filed.
    static constexpr std::uint16_t kUnknownKeyErrorId = 501;
    static constexpr std::uint16_t kUnknownKeyLine = 432;
    static constexpr const char* kSourceName = "drvrsrvr";
    // The kind under which driver objects are known to the far-reference table.
    static constexpr std::uint16_t kDriverReferenceKind = 0x4452;

    ~GDriverServer();
    GDriverServer(const GDriverServer&) = delete;
    GDriverServer& operator=(const GDriverServer&) = delete;

    // Creates the server unless one exists; the server, or null when none could be made.
    static GDriverServer* createInstance();
    static GDriverServer* instance();
    // Deletes the server (the library's static objects going away).
    static void destroyInstance();

    // The driver object for the device, or null. The server takes the identifier and deletes it
    // in every case; `key` receives the key under which the object is filed.
    GPrintDriver* getPrintDriver(GDriverIdentifier* identifier, std::uint32_t& key);
    GQueryDriver* getQueryDriver(GDriverIdentifier* identifier, std::uint32_t& key);
    // The device context or configuration call is done with the object under the key. After
    // the last print driver the font file pool's per-job files are reset.
    void releasePrintDriver(std::uint32_t key);
    void releaseQueryDriver(std::uint32_t key);
    GPrintDriver* findPrintDriver(std::uint32_t key) const;
    // 1 and the key when the query driver is filed, else 0.
    std::int16_t keyOfQueryDriver(std::uint32_t& key, const GDriver* driver) const;
    // The key of a filed print driver, 0 when it is not filed.
    std::uint32_t keyOfPrintDriver(const GPrintDriver* driver) const;
    // The 32-bit far reference of a driver object that the server holds, 0 for any other.
    std::uint32_t farReference(const GDriver* driver) const;

    // Deletes every filed object (print drivers first drop their job resources).
    void releaseAll();
    // Deletes the cached query driver, then the cached print driver; true when one was there.
    bool deleteCachedDrivers();
    // From now on released objects are deleted, not cached; deletes the cached ones.
    void markFailed();
    bool isFailed() const { return failed_; }
    // Frees what it can: the cached objects, else what a query driver, else a print driver,
    // gives back. True when something was freed.
    bool freeMemory();

    // Fills the driver's stored composites from the model data file; false when the file
    // cannot be read.
    static bool loadDriverSettings(GDriver& driver);

    // The first key for an object's 32-bit reference: its two 16-bit halves exclusive-or'ed,
    // 0 becoming 1; then, while the key is in use, the next one (0 skipped on wrap).
    static std::uint32_t freshKey(std::uint32_t reference,
                                  const std::function<bool(std::uint32_t)>& inUse);

    std::size_t printDriverCount() const { return printDrivers_.size(); }
    std::size_t queryDriverCount() const { return queryDrivers_.size(); }
    GDriver* cachedPrintDriver() const { return cachedPrint_; }
    GDriver* cachedQueryDriver() const { return cachedQuery_; }

private:
    using Dictionary = std::map<std::uint32_t, GDriver*>;

    GDriverServer();
    // The cached object when it serves the identifier's model (taken out of the cache and
    // rebound), else a new one that `make` gets from the factory, with its settings loaded;
    // filed in the dictionary under `key`. Null on failure; the identifier is deleted.
    GDriver* obtain(GDriverIdentifier* identifier, GDriver*& cache, Dictionary& dictionary,
                    std::uint32_t& key,
                    GDriver* (*make)(GOSServicesFactory&, const GDriverIdentifier&));
    std::uint32_t registerDriver(GDriver* driver, Dictionary& dictionary);
    void releaseDriver(std::uint32_t key, Dictionary& dictionary, GDriver*& cache);
    void deleteDriver(GDriver* driver);

    Dictionary queryDrivers_;
    Dictionary printDrivers_;
    bool failed_ = false;
    GDriver* cachedPrint_ = nullptr;
    GDriver* cachedQuery_ = nullptr;
    // Far references of the objects held, filed or cached.
    std::map<const GDriver*, std::uint32_t> references_;
    std::unique_ptr<GDriverLayer> layer_;
};
