/*
 * Stores a provider as its persistent base followed by a four-byte version, and answers null for
 * both kinds of channel unless a subclass overrides the makers. Saving, restoring and the reported
 * size must agree on that order and length.
 */
#include "driver/GCommProvider.h"

#include "foundation/StoredValue.h"

std::uint32_t GCommProvider::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 4;
}

bool GCommProvider::restoreGuts(KitBinaryFile& file) {
    // The base part is read first, as it was written; if that fails, the version is left unread
    // and the whole restore fails.
    return MPersistent::restoreGuts(file) && restoreVersion(file);
}

bool GCommProvider::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreVersion(stream);
}

void GCommProvider::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    stored::putU32(file, version());
}

void GCommProvider::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GCommProvider::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

GStatusChannel* GCommProvider::createStatusChannel(GDriver*, const std::string&, std::uint32_t,
                                                   const std::string&) {
    return nullptr;
}

GPrintChannel* GCommProvider::createOutputChannel(GPrintDriver*, const std::string&, std::uint32_t,
                                                  const std::string&) {
    return nullptr;
}
