// A table of resource mappings: the driver's tray map and user-form map. Lookups walk the
// members in order and take the first match. Stored form: the composite's, then version 1.
#pragma once

#include <cstdint>

#include "foundation/GResourceMapping.h"
#include "foundation/MPersistentComposite.h"

class GResourceMappingList : public MPersistentComposite {
public:
    static constexpr std::uint16_t kClassId = 1005;
    static constexpr std::uint16_t kKindId = kClassId;

    GResourceMappingList() = default;
    explicit GResourceMappingList(std::int32_t objectId) : MPersistentComposite(objectId) {}

    GResourceMappingList* newSpecies() const override;
    GResourceMappingList* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // Inserts the mapping unless a member has its system id, its driver id or its name string
    // id (or the list is full); true when inserted. A refused mapping stays with the caller.
    bool add(GResourceMapping* mapping);
    // The same, testing the driver id only.
    bool addUniqueDriverId(GResourceMapping* mapping);

    GResourceMapping* findBySystemId(std::int16_t id) const;
    GResourceMapping* findByDriverId(std::int16_t id) const;
    GResourceMapping* findByNameStringId(std::int32_t id) const;
    // Takes the first such member out of the list; the caller owns it.
    GResourceMapping* removeBySystemId(std::int16_t id);
    GResourceMapping* removeByDriverId(std::int16_t id);
    GResourceMapping* removeByNameStringId(std::int32_t id);

private:
    template <class Test> std::uint16_t indexOf(Test test) const;
    GResourceMapping* mappingAt(std::uint16_t index) const;
    template <class Test> GResourceMapping* removeFirst(Test test);
    bool insertIfRoom(GResourceMapping* mapping);
};
