#include "driver/GDriver.h"

#include "driver/GExtensionHost.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"

namespace {

template <class T> void replaceOwned(T*& slot, T* object) {
    if (slot != object) {
        delete slot;
        slot = object;
    }
}

MPersistent* memberOf(const MPersistent* composite, std::int32_t id) {
    return composite != nullptr ? composite->findById(id) : nullptr;
}

} // namespace

GDriver::GDriver() : extensionHost_(std::make_unique<GExtensionHost>(*this)) {}

GDriver::~GDriver() {
    delete deviceTree_;
    delete idMappings_;
    delete trayMap_;
    delete userFormMappings_;
    delete documentSettings_;
    delete mediaList_;
    extensionHost_.reset();
}

void GDriver::rebind(const GDriverIdentifier*) {
    stale_ = 1;
    setMediaList(nullptr);
}

bool GDriver::mapSystemToDriverId(std::int16_t systemId, std::int16_t& driverId) {
    const GResourceMapping* mapping =
        idMappings_ != nullptr ? idMappings_->findBySystemId(systemId) : nullptr;
    if (mapping == nullptr) {
        return false;
    }
    driverId = mapping->driverId();
    return true;
}

bool GDriver::mapDriverToSystemId(std::int16_t driverId, std::int16_t& systemId) {
    const GResourceMapping* mapping =
        idMappings_ != nullptr ? idMappings_->findByDriverId(driverId) : nullptr;
    if (mapping == nullptr) {
        return false;
    }
    systemId = mapping->systemId();
    return true;
}

bool GDriver::removeUserForm(MPersistent* form, MPersistent& list) {
    MPersistent* removed = form != nullptr ? list.remove(form) : nullptr;
    delete removed;
    return removed != nullptr;
}

void GDriver::setDeviceTree(MPersistent* tree) { replaceOwned(deviceTree_, tree); }

void GDriver::setIdMappings(GResourceMappingList* mappings) { replaceOwned(idMappings_, mappings); }

void GDriver::setTrayMap(MPersistent* trayMap) { replaceOwned(trayMap_, trayMap); }

void GDriver::setUserFormMappings(GResourceMappingList* mappings) {
    replaceOwned(userFormMappings_, mappings);
}

MPersistent* GDriver::printerPeripheral() const {
    return memberOf(deviceTree_, kPrinterPeripheralId);
}

MPersistent* GDriver::printingLanguage() const {
    return memberOf(printerPeripheral(), kPrintingLanguageId);
}

// The peripheral's configuration operation comes with the peripheral class; until then no
// driver has a printer configuration.
MPersistent* GDriver::printerConfiguration() const { return nullptr; }

// Value attributes come with the attribute classes; until then no object has a value.
bool GDriver::attributeValue(const MPersistent*, std::int16_t&) { return false; }

void GDriver::setNames(const std::string& printer, const std::string& model,
                       const std::string& port) {
    printerName_ = printer;
    modelName_ = model;
    portName_ = port;
}

void GDriver::setDocumentSettings(MPersistent* settings) {
    replaceOwned(documentSettings_, settings);
}

void GDriver::setMediaList(MPersistent* list) { replaceOwned(mediaList_, list); }
