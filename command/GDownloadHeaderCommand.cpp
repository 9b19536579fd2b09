/*
 * Implements a command whose only data of its own is a 16-bit header kind. The file and stream
 * overloads share one template for saving and one for restoring, both taking the command part, the
 * version and the kind in that order.
 */
#include "command/GDownloadHeaderCommand.h"

#include <new>

#include "command/GPeripheral.h"
#include "foundation/StoredValue.h"

GDownloadHeaderCommand* GDownloadHeaderCommand::newSpecies() const {
    return new (std::nothrow) GDownloadHeaderCommand;
}

GDownloadHeaderCommand* GDownloadHeaderCommand::copy() const {
    return new (std::nothrow) GDownloadHeaderCommand(*this);
}

std::uint32_t GDownloadHeaderCommand::binaryStoreSize() const {
    // The version takes 4 bytes and the header kind 2, so this part adds 6.
    return GCommand::binaryStoreSize() + 4 + 2;
}

template <class In> bool GDownloadHeaderCommand::restorePart(In& in) {
    // The order of the operands is the stored order, and the first failure stops the reading, so
    // headerKind_ is not touched unless the command part and version were accepted.
    return GCommand::restoreGuts(in) && restoreVersion(in) && stored::getI16(in, headerKind_);
}

template <class Out> void GDownloadHeaderCommand::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, headerKind_);
}

bool GDownloadHeaderCommand::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDownloadHeaderCommand::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDownloadHeaderCommand::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDownloadHeaderCommand::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDownloadHeaderCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GDownloadHeaderCommand::isEqualTo(const MPersistent& other) const {
    // The class test must stay first: the cast after it is unchecked and is valid only once the
    // ids match.
    return other.isA() == isA() &&
           static_cast<const GDownloadHeaderCommand&>(other).headerKind_ == headerKind_ &&
           GCommand::isEqualTo(other);
}

std::uint16_t GDownloadHeaderCommand::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitDownloadHeaderCommand(*this);
}
