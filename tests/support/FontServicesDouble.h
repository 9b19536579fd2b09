// The font library's driver services for tests, and the reset of the library-wide font state.
// A double made current for its lifetime answers a Windows 9x Unicode mapper; the state is
// reset when it is made and when it goes, so no test depends on another's order.
#pragma once

#include <cstdint>
#include <map>

#include "fonts/GJobFontStore.h"
#include "fonts/GTTFontFile95.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GUnicodeMapper.h"
#include "fonts/GUnicodeMapper95.h"
#include "fonts/MFontServices.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/OSVersion.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"

// Forgets the library's Unicode mapper, TrueType font file pool and context flag, numbers font
// bodies from 0 again, brings the companion module back, the font engine's catalogue to its
// default and its realised fonts retired.
inline void resetFontModuleState() {
    GUnicodeMapper::releaseInstance();
    GJobFontStore::setNextFontSerial(0);
    GTTFontFilePool::destroyGlobalPool();
    GTTFontFile95::resetContextFlag();
    platform::resetFontCatalogue();
    platform::resetEngineFonts();
    platform::setCompanionModulePresent(true);
}

class FontServicesDouble : public MFontServices {
public:
    FontServicesDouble() : previous_(MFontServices::currentServices()) {
        resetFontModuleState();
        MFontServices::makeCurrent(this);
    }
    ~FontServicesDouble() override {
        resetFontModuleState();
        MFontServices::makeCurrent(previous_);
    }

    GBitmapFontManager* createBitmapFontManager() override {
        return rendererMaker != nullptr ? rendererMaker() : nullptr;
    }
    GFontMetrics* createFontMetrics() override {
        return metricsMaker != nullptr ? metricsMaker() : nullptr;
    }
    GUnicodeMapper* createUnicodeMapper() override {
        ++mappersMade;
        return new GUnicodeMapper95;
    }
    void ensureSemaphore(GSimpleSemaphore** place) override {
        if (*place == nullptr) {
            *place = new GDefSimpleSemaphore;
            ++semaphoresMade;
        }
    }

    OSVersion& osVersion(OSVersion& record) override {
        record = os;
        return record;
    }

    // The drivers filed by key, each with its store (null: none).
    GPrintDriver* findPrintDriver(std::uint32_t key) override {
        for (const auto& [driver, filed] : drivers) {
            if (key != 0 && filed.key == key) {
                return driver;
            }
        }
        return nullptr;
    }
    std::uint32_t contextNumber(const GPrintDriver* driver) override {
        auto found = drivers.find(const_cast<GPrintDriver*>(driver));
        return found != drivers.end() ? found->second.key : 0;
    }
    GJobFontStore* jobFontStore(GPrintDriver* driver) override {
        auto found = drivers.find(driver);
        return found != drivers.end() ? found->second.store : nullptr;
    }
    // Files a driver (an opaque address) under the key with its store.
    void fileDriver(GPrintDriver* driver, std::uint32_t key, GJobFontStore* store) {
        drivers[driver] = {key, store};
    }

    // Windows 95 on MS-DOS 7 unless a test changes it.
    OSVersion os{OSVersion::kWindows95, 0x0003005F, 0x00070000};
    int mappersMade = 0;
    int semaphoresMade = 0;
    // New metrics sources for the bodies made from now on; null makes none.
    GFontMetrics* (*metricsMaker)() = nullptr;
    // New glyph renderers for the bitmap bodies made from now on; null makes none.
    GBitmapFontManager* (*rendererMaker)() = nullptr;

    struct FiledDriver {
        std::uint32_t key = 0;
        GJobFontStore* store = nullptr;
    };
    std::map<GPrintDriver*, FiledDriver> drivers;

private:
    MFontServices* previous_;
};
