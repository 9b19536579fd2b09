// What the font library asks of the driver core. The operating-system services factory
// implements it and makes itself current; tests install a double.
#pragma once

#include <cstdint>

struct OSVersion;
class GBitmapFontManager;
class GFontMetrics;
class GJobFontStore;
class GPrintDriver;
class GSimpleSemaphore;
class GUnicodeMapper;

class MFontServices {
public:
    MFontServices() = default;
    MFontServices(const MFontServices&) = delete;
    MFontServices& operator=(const MFontServices&) = delete;
    virtual ~MFontServices();

    // New objects, owned by the caller; null when the platform has none.
    virtual GBitmapFontManager* createBitmapFontManager() = 0;
    virtual GFontMetrics* createFontMetrics() = 0;
    virtual GUnicodeMapper* createUnicodeMapper() = 0;
    // Stores a new semaphore, owned by the caller, in the place when the place holds none.
    virtual void ensureSemaphore(GSimpleSemaphore** place) = 0;
    // Fills the record with the running system's versions and answers it.
    virtual OSVersion& osVersion(OSVersion& record) = 0;

    // The print driver filed under the registry key, or null (none is filed under 0).
    virtual GPrintDriver* findPrintDriver(std::uint32_t key) = 0;
    // The driver's registry key; 0 without a driver or a device context.
    virtual std::uint32_t contextNumber(const GPrintDriver* driver) = 0;
    // The driver's per-job font store, or null.
    virtual GJobFontStore* jobFontStore(GPrintDriver* driver) = 0;

    // The current services, or null.
    static MFontServices* currentServices();
    // Makes the services current (null: none). A current object that is destroyed stops
    // being current.
    static void makeCurrent(MFontServices* services);
};
