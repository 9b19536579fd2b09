/*
 * Describes one stored object by three numbers and turns a search request into a call on the
 * store. The request is tested against the record's own field first, and only on a match is the
 * store asked to extract, replace or read the object. Saving and restoring share one template
 * each, so the file and stream forms stay alike.
 */
#include "foundation/GRecord.h"

#include <cstdio>
#include <new>

#include "foundation/MPersistent.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "foundation/StoredValue.h"

bool GRecord::Match::matches(const GRecord& record) const {
    switch (field) {
    case Field::ClassId:
        return record.classId() == classId;
    case Field::Id:
        return record.objectId() == id;
    case Field::Serial:
        // A Serial request reads through the object pointer, so it must be set; byClassId and byId
        // leave it null.
        return record.serialNumber() == object->serialNumber();
    }
    return false;
}

GRecord::GRecord(const MPersistent& object)
    : classId_(object.isA()), serialNumber_(object.serialNumber()), objectId_(object.objectId()) {}

// The count is not taken over, because no counted pointer holds the new record yet.
GRecord::GRecord(const GRecord& other)
    : KitCollectable(other), classId_(other.classId_), serialNumber_(other.serialNumber_),
      objectId_(other.objectId_) {}

GRecord::~GRecord() = default;

GRecord* GRecord::newSpecies() const {
    return new (std::nothrow) GRecord;
}

GRecord* GRecord::copy() const {
    return new (std::nothrow) GRecord(*this);
}

std::uint32_t GRecord::binaryStoreSize() const {
    // Version 4 bytes, class id 2, serial number 4, object id 4.
    return 14;
}

template <class Out> void GRecord::store(Out& out) const {
    stored::putU32(out, 1);
    stored::putU16(out, classId_);
    stored::putU32(out, serialNumber_);
    stored::putI32(out, objectId_);
}

template <class In> bool GRecord::restore(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version) || version != 1) {
        return false;
    }
    // Fields are read straight into the record in the order store wrote them, so a failure midway
    // leaves the earlier ones changed.
    return stored::getU16(in, classId_) && stored::getU32(in, serialNumber_) &&
           stored::getI32(in, objectId_);
}

bool GRecord::restoreGuts(KitBinaryFile& file) {
    return restore(file);
}
bool GRecord::restoreGuts(KitVIStream& stream) {
    return restore(stream);
}
void GRecord::saveGuts(KitBinaryFile& file) const {
    store(file);
}
void GRecord::saveGuts(KitVOStream& stream) const {
    store(stream);
}

bool GRecord::insertChild(const GCountedSmrtPtr<GRecord>&) {
    return false;
}

GCountedSmrtPtr<MPersistent> GRecord::remove(const Match& match,
                                             MPersistentCompositeOnDiskImp& store) {
    // An empty pointer means either no match or an empty answer from the store.
    return match.matches(*this) ? store.extractObject(*this) : GCountedSmrtPtr<MPersistent>();
}

bool GRecord::replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                      MPersistentCompositeOnDiskImp& store) {
    return match.matches(*this) && store.replaceObject(*this, replacement);
}

GCountedSmrtPtr<MPersistent> GRecord::find(const Match& match,
                                           MPersistentCompositeOnDiskImp& store) {
    return match.matches(*this) ? store.readObject(*this) : GCountedSmrtPtr<MPersistent>();
}

std::string GRecord::keyOf(std::uint32_t serialNumber) {
    // Room for eight hexadecimal digits and the terminator: 0xFFFFFFFF gives "ffffffff", 255 gives
    // "ff".
    char text[9];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(serialNumber));
    return text;
}

void GRecord::clearFields() {
    classId_ = 0;
    serialNumber_ = 0;
    objectId_ = 0;
}
