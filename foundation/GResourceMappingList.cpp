/*
 * Keeps resource mappings in a persistent composite and searches them by any of their three
 * numbers. Searches, removals and duplicate tests run through indexOf, which yields a position or
 * kNoPosition; mappingAt and removeFirst turn that position into a pointer or null. The two add
 * methods test for duplicates first and then share the room check in insertIfRoom. In the stored
 * form this class adds just a version after the composite's part.
 */
#include "foundation/GResourceMappingList.h"

#include <new>

GResourceMappingList* GResourceMappingList::newSpecies() const {
    return new (std::nothrow) GResourceMappingList;
}

GResourceMappingList* GResourceMappingList::copy() const {
    return new (std::nothrow) GResourceMappingList(*this);
}

std::uint32_t GResourceMappingList::binaryStoreSize() const {
    // The 4 bytes are the version, the one value this class stores itself.
    return MPersistentComposite::binaryStoreSize() + 4;
}

bool GResourceMappingList::restoreGuts(KitBinaryFile& file) {
    return MPersistentComposite::restoreGuts(file) && restoreVersion(file);
}

bool GResourceMappingList::restoreGuts(KitVIStream& stream) {
    return MPersistentComposite::restoreGuts(stream) && restoreVersion(stream);
}

void GResourceMappingList::saveGuts(KitBinaryFile& file) const {
    MPersistentComposite::saveGuts(file);
    file.writeU32(version());
}

void GResourceMappingList::saveGuts(KitVOStream& stream) const {
    MPersistentComposite::saveGuts(stream);
    stream.putU32(version());
}

bool GResourceMappingList::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistentComposite::isKindOf(kindId);
}

// The index of the first member that is a mapping the test accepts, else kNoPosition.
template <class Test> std::uint16_t GResourceMappingList::indexOf(Test test) const {
    for (std::uint16_t i = 0; i < members().entries(); ++i) {
        // A member that is not a mapping fails the cast and is passed over, so the static_casts in
        // mappingAt and removeFirst hold for the positions found here.
        const auto* mapping = dynamic_cast<const GResourceMapping*>(members().at(i));
        if (mapping != nullptr && test(*mapping)) {
            return i;
        }
    }
    return GCountedPtrVector::kNoPosition;
}

GResourceMapping* GResourceMappingList::mappingAt(std::uint16_t index) const {
    return index == GCountedPtrVector::kNoPosition
               ? nullptr
               : static_cast<GResourceMapping*>(members().at(index));
}

template <class Test> GResourceMapping* GResourceMappingList::removeFirst(Test test) {
    std::uint16_t i = indexOf(test);
    if (i == GCountedPtrVector::kNoPosition) {
        return nullptr;
    }
    // takeOut lifts the pointer from the holder that removeAt returns, so the mapping outlives its
    // place in the list.
    return static_cast<GResourceMapping*>(members().removeAt(i).takeOut());
}

bool GResourceMappingList::insertIfRoom(GResourceMapping* mapping) {
    if (entries() >= kInsertLimit) {
        return false;
    }
    insert(mapping);
    return true;
}

bool GResourceMappingList::add(GResourceMapping* mapping) {
    // One shared number is enough to refuse. With a member of system id 9, driver id 3 and name
    // 100, a new mapping 9/4/101 is refused for its system id. Mappings that keep the default
    // kNoNameStringId also clash by name, so a second one is refused.
    if (mapping == nullptr || indexOf([&](const GResourceMapping& m) {
                                  return m.systemId() == mapping->systemId() ||
                                         m.driverId() == mapping->driverId() ||
                                         m.nameStringId() == mapping->nameStringId();
                              }) != GCountedPtrVector::kNoPosition) {
        return false;
    }
    return insertIfRoom(mapping);
}

bool GResourceMappingList::addUniqueDriverId(GResourceMapping* mapping) {
    // The same 9/4/101 passes this test, because only driver id 4 is looked for. System ids and
    // names can therefore repeat in the list, and findBySystemId(9) then returns whichever mapping
    // comes first.
    if (mapping == nullptr || findByDriverId(mapping->driverId()) != nullptr) {
        return false;
    }
    return insertIfRoom(mapping);
}

GResourceMapping* GResourceMappingList::findBySystemId(std::int16_t id) const {
    return mappingAt(indexOf([&](const GResourceMapping& m) { return m.systemId() == id; }));
}

GResourceMapping* GResourceMappingList::findByDriverId(std::int16_t id) const {
    return mappingAt(indexOf([&](const GResourceMapping& m) { return m.driverId() == id; }));
}

GResourceMapping* GResourceMappingList::findByNameStringId(std::int32_t id) const {
    return mappingAt(indexOf([&](const GResourceMapping& m) { return m.nameStringId() == id; }));
}

GResourceMapping* GResourceMappingList::removeBySystemId(std::int16_t id) {
    return removeFirst([&](const GResourceMapping& m) { return m.systemId() == id; });
}

GResourceMapping* GResourceMappingList::removeByDriverId(std::int16_t id) {
    return removeFirst([&](const GResourceMapping& m) { return m.driverId() == id; });
}

GResourceMapping* GResourceMappingList::removeByNameStringId(std::int32_t id) {
    return removeFirst([&](const GResourceMapping& m) { return m.nameStringId() == id; });
}
