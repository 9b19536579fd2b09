/*
 * Saves, restores and compares the part that the cover filters share, and hands document starts to
 * the visitor. Both restore overloads run one template, which reads in the order the two save
 * methods write.
 */
#include "filters/GCoverFilter.h"

#include "command/GDocumentStart.h"
#include "foundation/StoredValue.h"

GCoverFilter::GCoverFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                           std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, kAddOnSettingId,
                  kAddOnKind, kNoAddOns) {}

std::uint32_t GCoverFilter::binaryStoreSize() const {
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GCoverFilter::restorePart(In& in) {
    std::uint32_t version = 0;
    // The version is read only to move past its word: a failed read fails the restore, but no
    // value is refused.
    return GPeripheral::restoreGuts(in) && stored::getU32(in, version);
}

bool GCoverFilter::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GCoverFilter::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GCoverFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kStoredVersion);
}
void GCoverFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kStoredVersion);
}

bool GCoverFilter::isEqualTo(const MPersistent& other) const {
    return other.isA() == isA() && GPeripheral::isEqualTo(other);
}

// For other commands this returns false with the command untouched, so the caller can go on
// handling it.
bool GCoverFilter::visitedDocumentStart(GCommand& command) {
    if (command.isA() != GDocumentStart::kClassId) {
        return false;
    }
    command.applyToPeripheral(*this);
    return true;
}
