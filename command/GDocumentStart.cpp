/*
 * Implements the command that opens a job and adds a driver pointer and a job name to the document
 * command. The driver is stored as a registry key, not as a pointer: saving asks the installed
 * driver layer for the key, and restoring asks it for the driver again. The layer must therefore
 * be installed before a stored command is read if its driver is to be found.
 */
#include "command/GDocumentStart.h"

#include <new>
#include <utility>

#include "command/GDriverLayer.h"
#include "command/GPeripheral.h"
#include "foundation/StoredValue.h"

GDocumentStart::GDocumentStart(std::int32_t objectId) : GDocumentCommand(objectId) {}

GDocumentStart::GDocumentStart(std::string documentName, std::string outputName,
                               MJobServices* driver, std::int32_t objectId)
    : GDocumentCommand(std::move(documentName), std::move(outputName), objectId), driver_(driver) {}

// Only this constructor sets the job name; the others leave it empty.
GDocumentStart::GDocumentStart(std::string documentName, std::string jobName,
                               std::string outputName, MJobServices* driver, GState* state,
                               std::int32_t objectId)
    : GDocumentCommand(std::move(documentName), std::move(outputName), state, objectId),
      driver_(driver), jobName_(std::move(jobName)) {}

GDocumentStart* GDocumentStart::newSpecies() const {
    return new (std::nothrow) GDocumentStart;
}

GDocumentStart* GDocumentStart::copy() const {
    return new (std::nothrow) GDocumentStart(*this);
}

// The version takes 4 bytes, the flag 2 and the key 4 when a driver is held, so this part adds 10
// bytes with a driver and 6 without.
std::uint32_t GDocumentStart::binaryStoreSize() const {
    return GDocumentCommand::binaryStoreSize() + 4 + 2 + (driver_ != nullptr ? 4 : 0);
}

template <class In> bool GDocumentStart::restorePart(In& in) {
    std::uint16_t present = 0;
    if (!GDocumentCommand::restoreGuts(in) || !restoreVersion(in) || !stored::getU16(in, present)) {
        return false;
    }
    // With any flag but 1 no key is read: the restore succeeds here and driver_ keeps its value,
    // which is null in an object fresh from newSpecies.
    if (present != 1) {
        return true;
    }
    std::uint32_t key = 0;
    if (!stored::getU32(in, key)) {
        return false;
    }
    // A missing layer does not fail the input; the command is restored with a null driver.
    const GDriverLayer* layer = GDriverLayer::installed();
    driver_ = layer != nullptr ? layer->findPrintDriver(key) : nullptr;
    return true;
}

template <class Out> void GDocumentStart::savePart(Out& out) const {
    GDocumentCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, driver_ != nullptr ? 1 : 0);
    if (driver_ != nullptr) {
        const GDriverLayer* layer = GDriverLayer::installed();
        // The flag already written promises a key, so 0 is written even when no layer is
        // installed; otherwise a reader would take the bytes that follow for the key.
        stored::putU32(out, layer != nullptr ? layer->driverKey(driver_) : 0);
    }
}

bool GDocumentStart::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDocumentStart::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDocumentStart::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDocumentStart::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDocumentStart::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GDocumentCommand::isKindOf(kindId);
}

bool GDocumentStart::isEqualTo(const MPersistent& other) const {
    const auto* start = dynamic_cast<const GDocumentStart*>(&other);
    // The class id is compared as well as the cast, so an object of a derived class with its own
    // id is not equal. Drivers are compared by address.
    return start != nullptr && other.isA() == kClassId && start->driver_ == driver_ &&
           GDocumentCommand::isEqualTo(other);
}

std::uint16_t GDocumentStart::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitDocumentStart(*this);
}
