/*
 * Stands for a composite that has a store of its own and forwards requests into it. A match on the
 * proxy's own field goes to the store passed in; other requests go to the owned composite, and the
 * store passed in is then not used. The composite may be null, after default construction or a
 * restored null, and removing and finding then work as for a plain record. Each copy of a proxy
 * makes its own copy of the composite.
 */
#include "foundation/GRecordProxy.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
constexpr std::uint16_t kOnDiskComposite = 781;
constexpr std::uint16_t kOnDiskCommandComposite = 606;
} // namespace

GRecordProxy::GRecordProxy() = default;

GRecordProxy::GRecordProxy(const MPersistent& composite)
    : GRecord(composite), composite_(composite.copy()) {}

// The pointer has a single owner, so the new proxy needs a composite of its own; a null one stays
// null.
GRecordProxy::GRecordProxy(const GRecordProxy& other)
    : GRecord(other), composite_(other.composite_ ? other.composite_->copy() : nullptr) {}

GRecordProxy::~GRecordProxy() = default;

bool GRecordProxy::isOnDiskComposite(std::uint16_t classId) {
    return classId == kOnDiskComposite || classId == kOnDiskCommandComposite;
}

GRecordProxy* GRecordProxy::newSpecies() const {
    return new (std::nothrow) GRecordProxy;
}

GRecordProxy* GRecordProxy::copy() const {
    return new (std::nothrow) GRecordProxy(*this);
}

std::uint32_t GRecordProxy::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version; the nested object's size comes from the query.
    return GRecord::binaryStoreSize() + 4 + query.member(composite_.get());
}

template <class Out> void GRecordProxy::store(Out& out) const {
    GRecord::saveGuts(out);
    stored::putU32(out, 1);
    kitStore(out, composite_.get());
}

template <class In> bool GRecordProxy::restore(In& in) {
    std::uint32_t version = 0;
    if (!GRecord::restoreGuts(in) || !stored::getU32(in, version) || version != 1) {
        return false;
    }
    // The old composite is released before the new one is read, so a failed read leaves null
    // rather than an object that does not belong to the restored fields.
    composite_.reset();
    MPersistent* composite = nullptr;
    const bool read = restoreNested(in, composite, true, [](const MPersistent& object) {
        return isOnDiskComposite(object.isA());
    });
    // restoreNested leaves the pointer null on failure, so ownership can be taken without testing
    // the result first.
    composite_.reset(composite);
    return read;
}

bool GRecordProxy::restoreGuts(KitBinaryFile& file) {
    return restore(file);
}
bool GRecordProxy::restoreGuts(KitVIStream& stream) {
    return restore(stream);
}
void GRecordProxy::saveGuts(KitBinaryFile& file) const {
    store(file);
}
void GRecordProxy::saveGuts(KitVOStream& stream) const {
    store(stream);
}

GCountedSmrtPtr<MPersistent> GRecordProxy::remove(const Match& match,
                                                  MPersistentCompositeOnDiskImp& store) {
    // Without a composite, GRecord::remove tests the match again and answers empty when it fails.
    if (match.matches(*this) || composite_ == nullptr) {
        return GRecord::remove(match, store);
    }
    switch (match.field) {
    case Match::Field::ClassId:
        return composite_->removeSharedByClassId(match.classId);
    case Match::Field::Id:
        return composite_->removeSharedById(match.id);
    case Match::Field::Serial:
        return composite_->removeShared(match.object);
    }
    return {};
}

bool GRecordProxy::replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                           MPersistentCompositeOnDiskImp& store) {
    // This comes before the match test, so even a request for the proxy's own serial number is
    // refused.
    if (match.field == Match::Field::Serial) {
        return false;
    }
    if (match.matches(*this) || composite_ == nullptr) {
        return GRecord::replace(match, replacement, store);
    }
    // Serial was turned away above, which leaves two fields to choose between.
    return match.field == Match::Field::ClassId
               ? composite_->replaceSharedByClassId(match.classId, replacement)
               : composite_->replaceSharedById(match.id, replacement);
}

GCountedSmrtPtr<MPersistent> GRecordProxy::find(const Match& match,
                                                MPersistentCompositeOnDiskImp& store) {
    // The proxy's own match is answered by reading through the outer store; the copy held here is
    // not handed out.
    if (match.matches(*this) || composite_ == nullptr) {
        return GRecord::find(match, store);
    }
    switch (match.field) {
    case Match::Field::ClassId:
        return composite_->findByClassIdShared(match.classId);
    case Match::Field::Id:
        return composite_->findByIdShared(match.id);
    case Match::Field::Serial:
        return composite_->findEqualShared(*match.object);
    }
    return {};
}
