// A record of the record store's index: it stands for one object stored in the store's file
// (class id, serial number, object id) and never holds the object itself. A record is a kit
// collectable with a count word for counted pointers, not a persistent object.
//
// Stored form: version 1, i16 class id, i32 serial number, i32 object id.
// Key: the serial number in lowercase hexadecimal without leading zeros ("0" for 0).
//
// The searches take the store that holds the record. A record whose own field matches asks the
// store to extract, read or replace its object; GRecordProxy and GRecordComposite go on into
// their nested store and their children.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GCountedSmrtPtr.h"
#include "platform/kit/KitCollectable.h"
#include "platform/kit/KitRecursiveStore.h"

class GRecordComposite;
class MPersistent;
class MPersistentCompositeOnDiskImp;

class GRecord : public KitCollectable {
public:
    static constexpr std::uint16_t kClassId = 783;

    // One request: the field it compares and the value wanted (for the equality forms, the
    // object whose serial number is wanted).
    struct Match {
        enum class Field { ClassId, Id, Serial };
        Field field;
        std::uint16_t classId = 0;
        std::int32_t id = 0;
        const MPersistent* object = nullptr;

        static Match byClassId(std::uint16_t classId) { return {Field::ClassId, classId}; }
        static Match byId(std::int32_t id) { return {Field::Id, 0, id}; }
        static Match equalTo(const MPersistent& object) { return {Field::Serial, 0, 0, &object}; }
        bool matches(const GRecord& record) const;
    };

    // Class id, serial number and object id all 0 until something is restored into it.
    GRecord() = default;
    // Stands for the object: its class id, serial number and object id.
    explicit GRecord(const MPersistent& object);
    // Count word -1; the fields copied.
    GRecord(const GRecord& other);
    GRecord& operator=(const GRecord&) = delete;
    ~GRecord() override;

    GRecord* newSpecies() const override;
    GRecord* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    virtual GRecordComposite* asComposite() { return nullptr; }
    // Appends a child record; only a composite record has children.
    virtual bool insertChild(const GCountedSmrtPtr<GRecord>& child);
    // Stored objects other than composites that the record stands for: 1 for a leaf.
    virtual std::uint16_t leafCount() const { return 1; }

    // The searches: an object (null when nothing matched) and, for the replacements, whether
    // an object was replaced.
    virtual GCountedSmrtPtr<MPersistent> remove(const Match& match,
                                                MPersistentCompositeOnDiskImp& store);
    virtual bool replace(const Match& match, const GCountedSmrtPtr<MPersistent>& replacement,
                         MPersistentCompositeOnDiskImp& store);
    virtual GCountedSmrtPtr<MPersistent> find(const Match& match,
                                              MPersistentCompositeOnDiskImp& store);

    GCountedSmrtPtr<MPersistent> removeByClassId(std::uint16_t classId,
                                                 MPersistentCompositeOnDiskImp& store) {
        return remove(Match::byClassId(classId), store);
    }
    GCountedSmrtPtr<MPersistent> removeById(std::int32_t id, MPersistentCompositeOnDiskImp& store) {
        return remove(Match::byId(id), store);
    }
    GCountedSmrtPtr<MPersistent> removeEqual(const MPersistent& object,
                                             MPersistentCompositeOnDiskImp& store) {
        return remove(Match::equalTo(object), store);
    }
    bool replaceByClassId(std::uint16_t classId, const GCountedSmrtPtr<MPersistent>& replacement,
                          MPersistentCompositeOnDiskImp& store) {
        return replace(Match::byClassId(classId), replacement, store);
    }
    bool replaceById(std::int32_t id, const GCountedSmrtPtr<MPersistent>& replacement,
                     MPersistentCompositeOnDiskImp& store) {
        return replace(Match::byId(id), replacement, store);
    }
    bool replaceEqual(const MPersistent& object, const GCountedSmrtPtr<MPersistent>& replacement,
                      MPersistentCompositeOnDiskImp& store) {
        return replace(Match::equalTo(object), replacement, store);
    }
    GCountedSmrtPtr<MPersistent> findByClassId(std::uint16_t classId,
                                               MPersistentCompositeOnDiskImp& store) {
        return find(Match::byClassId(classId), store);
    }
    GCountedSmrtPtr<MPersistent> findById(std::int32_t id, MPersistentCompositeOnDiskImp& store) {
        return find(Match::byId(id), store);
    }
    GCountedSmrtPtr<MPersistent> findEqual(const MPersistent& object,
                                           MPersistentCompositeOnDiskImp& store) {
        return find(Match::equalTo(object), store);
    }

    std::string key() const { return keyOf(serialNumber_); }
    static std::string keyOf(std::uint32_t serialNumber);

    std::uint16_t classId() const { return classId_; }
    std::uint32_t serialNumber() const { return serialNumber_; }
    std::int32_t objectId() const { return objectId_; }
    // The store renumbers a record whose serial number is a key already.
    void setSerialNumber(std::uint32_t serialNumber) { serialNumber_ = serialNumber; }
    // Sets class id, serial number and object id to 0.
    void clearFields();
    // Counted pointers holding the record, minus one (-1: none).
    std::int64_t countWord() const { return count_; }

protected:
    // Reads a nested object that must be a new one (a back-reference could share an object or
    // make a tree hold itself) of class T that `accept` takes; anything else deletes what was
    // read and fails the input. A stored null gives null, accepted when nullAllowed.
    template <class T, class In, class Accept>
    static bool restoreNested(In& in, T*& object, bool nullAllowed, Accept accept) {
        bool created = false;
        KitCollectable* read = kitRestore(in, &created);
        object = nullptr;
        if (in.failed()) {
            return false;
        }
        T* typed = dynamic_cast<T*>(read);
        if (read == nullptr ? nullAllowed : created && typed != nullptr && accept(*typed)) {
            object = typed;
            return true;
        }
        if (created) {
            delete read;
        }
        in.setFailed();
        return false;
    }

private:
    template <class> friend class GCountedSmrtPtr;
    template <class Out> void store(Out& out) const;
    template <class In> bool restore(In& in);

    std::int64_t count_ = -1;
    std::uint16_t classId_ = 0;
    std::uint32_t serialNumber_ = 0;
    std::int32_t objectId_ = 0;
};
