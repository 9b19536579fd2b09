/*
 * Keeps a refused command together with its status code, and stores, restores, compares and visits
 * the pair. The file and stream overloads share one template pair, savePart and restorePart, whose
 * field order must stay the same. The constructor and the restore both take the refused command
 * through setFailedCommand, so one check covers them.
 */
#include "command/GErrorCommand.h"

#include <new>
#include <utility>

#include "command/GPeripheral.h"
#include "command/RestoredObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GErrorCommand::GErrorCommand(std::int16_t errorCode, GCommand* failedCommand, std::int32_t objectId)
    : GCommand(objectId), errorCode_(errorCode) {
    setFailedCommand(failedCommand);
}

GErrorCommand* GErrorCommand::newSpecies() const {
    return new (std::nothrow) GErrorCommand;
}

GErrorCommand* GErrorCommand::copy() const {
    return new (std::nothrow) GErrorCommand(*this);
}

std::uint32_t GErrorCommand::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Must match savePart: 4 bytes of version, 2 of code and 2 of flag, so without a refused
    // command this part adds 8 bytes to the base's size.
    std::uint32_t size = GCommand::binaryStoreSize() + 4 + 2 + 2;
    return failedCommand_.isNull() ? size : size + query.member(failedCommand_.get());
}

template <class In> bool GErrorCommand::restorePart(In& in) {
    std::int16_t code = 0;
    std::uint16_t present = 0;
    // The reads run in the order of savePart and stop at the first failure; the code goes into a
    // local first, so a short record leaves errorCode_ unchanged.
    if (!GCommand::restoreGuts(in) || !restoreVersion(in) || !stored::getI16(in, code) ||
        !stored::getU16(in, present)) {
        return false;
    }
    errorCode_ = code;
    // Any flag other than 1, not just 0, ends the part here with nothing more read.
    if (present != 1) {
        return true;
    }
    bool created = false;
    MPersistent* command = restorePersistent(in, &created);
    // The state of the input decides about failure; a null command alone does not fail the
    // restore.
    if (in.failed()) {
        return false;
    }
    offerRestored(in, command, created, [this](MPersistent* read) {
        if (auto* refused = dynamic_cast<GCommand*>(read)) {
            setFailedCommand(refused);
        }
    });
    return true;
}

template <class Out> void GErrorCommand::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, errorCode_);
    stored::putU16(out, failedCommand_.isNull() ? 0 : 1);
    if (!failedCommand_.isNull()) {
        kitStore(out, failedCommand_.get());
    }
}

bool GErrorCommand::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GErrorCommand::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GErrorCommand::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GErrorCommand::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GErrorCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GErrorCommand::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    const auto* error = dynamic_cast<const GErrorCommand*>(&other);
    // The cast also admits derived classes, so the class id is compared as well.
    return error != nullptr && other.isA() == kClassId && GCommand::isEqualTo(other) &&
           errorCode_ == error->errorCode_ && failedCommand_ == error->failedCommand_;
}

std::uint16_t GErrorCommand::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitErrorCommand(*this);
}

std::int16_t GErrorCommand::exchangeErrorCode(std::int16_t code) {
    return std::exchange(errorCode_, code);
}

void GErrorCommand::setFailedCommand(GCommand* command) {
    // Holding itself would make a cycle of counted references, and the count could then never fall
    // to zero.
    if (command != this) {
        failedCommand_.reset(command);
    }
}
