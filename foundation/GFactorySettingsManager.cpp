/*
 * Passes each settings call on to the printer value functions of the factory and adds the driver,
 * so that the factory knows whose printer is meant. Number keys of objects are turned into text by
 * keyName and then take the same path as names, so object 365 and object "365" are one value.
 * Nothing is kept here between calls: results, defaults and failures come back from the factory as
 * they are.
 */
#include "foundation/GFactorySettingsManager.h"

#include "foundation/MPrinterValueStore.h"
#include "foundation/SystemString.h"

namespace {

// The value name of a number key: its unsigned decimal text, in system form.
std::string keyName(std::uint32_t key) {
    std::string name;
    toSystemString(std::to_string(key), name);
    return name;
}

} // namespace

// Only the references are kept, so the driver and the factory must both outlive the manager.
GFactorySettingsManager::GFactorySettingsManager(GDriver& driver, MPrinterValueStore& factory)
    : driver_(driver), factory_(factory) {}

bool GFactorySettingsManager::setNumber(const std::string& name, std::uint32_t value) {
    return factory_.setPrinterNumber(driver_, name, value);
}

bool GFactorySettingsManager::setString(const std::string& name, const std::string& text) {
    return factory_.setPrinterString(driver_, name, text);
}

bool GFactorySettingsManager::setBinary(const std::string& name, const void* bytes,
                                        std::uint32_t length) {
    return factory_.setPrinterBytes(driver_, name, bytes, length);
}

bool GFactorySettingsManager::setObject(std::uint32_t key, const MPersistent* object) {
    return setObject(keyName(key), object);
}

// A null object is refused here, before the factory is called, because saveObject takes a
// reference and null cannot be dereferenced.
bool GFactorySettingsManager::setObject(const std::string& name, const MPersistent* object) {
    return object != nullptr && factory_.saveObject(driver_, name, *object);
}

std::uint32_t GFactorySettingsManager::getNumber(const std::string& name,
                                                 std::uint32_t defaultValue) {
    return factory_.getPrinterNumber(driver_, name, defaultValue);
}

std::string GFactorySettingsManager::getString(const std::string& name,
                                               const std::string& defaultValue) {
    return factory_.getPrinterString(driver_, name, defaultValue);
}

bool GFactorySettingsManager::getBinary(const std::string& name, void* buffer,
                                        std::uint32_t capacity, std::uint32_t& length) {
    return factory_.getPrinterBytes(driver_, name, buffer, capacity, length);
}

MPersistent* GFactorySettingsManager::getObject(std::uint32_t key) {
    return getObject(keyName(key));
}

MPersistent* GFactorySettingsManager::getObject(const std::string& name) {
    return factory_.loadNamedObject(driver_, name, 0);
}
