/*
 * Stores and reads the held object through the kit's recursive store, adding no fields of its own.
 */
#include "foundation/GCountedPtr.h"

#include "platform/kit/KitRecursiveStore.h"

GCountedPtr::~GCountedPtr() = default;

std::uint32_t GCountedPtr::binaryStoreSize() const {
    // With nothing held, 4 bytes are counted for the stored null.
    return KitCollectable::binaryStoreSize() +
           (held_.isNull() ? 4 : kitRecursiveStoreSize(held_.get()));
}

bool GCountedPtr::restoreGuts(KitBinaryFile& file) {
    // The old object is let go before the stream is checked, so a failed read does not bring it
    // back. A null result without a stream failure counts as success.
    held_.reset(restorePersistent(file));
    return !file.failed();
}

bool GCountedPtr::restoreGuts(KitVIStream& stream) {
    held_.reset(restorePersistent(stream));
    return !stream.failed();
}

void GCountedPtr::saveGuts(KitBinaryFile& file) const {
    kitStore(file, held_.get());
}

void GCountedPtr::saveGuts(KitVOStream& stream) const {
    kitStore(stream, held_.get());
}

MPersistent* GCountedPtr::deepCopyHeld() const {
    return held_.isNull() ? nullptr : held_->deepCopy();
}
