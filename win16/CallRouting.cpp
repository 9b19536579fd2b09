#include "win16/CallRouting.h"

#include "win16/GWin16PrintDriver.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/PDevice.h"

#include <typeinfo>

GWin16PrintDriver* driverFromDevice(const BYTE* device) {
    GPrintDriver* driver = pdevice::printDriverOf(device);
    // Every drawing call comes here: the class the services factory makes (and the base class
    // itself) are known by the identity of their type, with no search of the class tree.
    if (driver != nullptr) {
        const std::type_info& type = typeid(*driver);
        if (type == typeid(GWin95PrintDriver)) {
            return static_cast<GWin95PrintDriver*>(driver);
        }
        if (type == typeid(GWin16PrintDriver)) {
            return static_cast<GWin16PrintDriver*>(driver);
        }
    }
    return dynamic_cast<GWin16PrintDriver*>(driver);
}

namespace {

// The band rule of a call that the driver renders into the band.
Route bandRoute(GWin16PrintDriver& driver, CallKind kind) {
    GWin16BandHandler& band = driver.bandHandler();
    const bool text = kind == CallKind::TextQuery || kind == CallKind::Text;
    if (!driver.rasterOnly(text ? 1 : 0)) {
        // Not rendered into the band: text drawing goes to the driver in the full-page band.
        if (kind == CallKind::Text && band.isBanding() && !band.inFirstBand()) {
            return Route::Dropped;
        }
        return Route::Driver;
    }
    if (kind == CallKind::Text || kind == CallKind::Graphics) {
        // Nothing is drawn into a band without memory (its allocation failed).
        if ((band.isBanding() && !band.inGraphicsBand()) || !band.hasBandMemory()) {
            return Route::Dropped;
        }
    }
    return Route::Band;
}

} // namespace

Route routeCall(GWin16PrintDriver* driver, BYTE*& device, CallKind kind) {
    if (pdevice::isMemoryBitmap(device)) {
        return Route::MemoryBitmap;
    }
    if (driver == nullptr || kind == CallKind::None) {
        return Route::Driver;
    }
    const Route route = bandRoute(*driver, kind);
    if (route == Route::Band) {
        device = driver->bandDevice();
        if (kind == CallKind::Text || kind == CallKind::Graphics) {
            driver->bandHandler().markDrawn();
        }
    }
    return route;
}
