/*
 * Links attribute classes with the type bytes of the stream: a class id leads to the function that
 * writes an object, a type byte to the one that creates or reads it. A read function starts behind
 * the type byte, which its caller has consumed, and takes the fields in the order its write
 * function put them out, so the two must change together. Write functions test the object before
 * their first byte, so a refusal leaves the stream at a node boundary. The constructor fills both
 * lookups, and shared() hands out one common table.
 */
#include "foundation/GAttributeTreeNodeTable.h"

#include <new>
#include <string>

#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeInput.h"
#include "foundation/GAttributeTreeOutput.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"

namespace {
// Node types of the foundation classes.
constexpr std::uint8_t kCompositeType = 1;
// These numbers are part of the stream format. Changing one makes existing streams unreadable, or
// makes their nodes be read as another type.
constexpr std::uint8_t kValueType = 3;
constexpr std::uint8_t kRangeType = 5;
constexpr std::uint8_t kDisplayStringType = 6;
constexpr std::uint8_t kStringType = 7;
constexpr std::uint8_t kEnumType = 9;
constexpr std::uint8_t kAssociationListType = 15;
constexpr std::uint8_t kMappingListType = 16;
constexpr std::uint8_t kAssociationType = 17;
constexpr std::uint8_t kMappingType = 18;
// Values 0 to 20 are carried by the type byte alone.
constexpr std::uint8_t kSmallValueType = 110;
// Together with the base 110 this reserves the type bytes 110 to 130, so no other node type may
// use a number in that range.
constexpr std::int16_t kLargestSmallValue = 20;

// Value kinds of an association.
constexpr std::int16_t kStringValue = 0;
// Written into the stream as 16 bits. writeAssociation() and readAssociation() both switch on
// these numbers.
constexpr std::int16_t kNumberValue = 1;
constexpr std::int16_t kSelectionValue = 2;
constexpr std::int16_t kObjectValue = 9;

// Picks the shorter of two forms by the value. 7 goes out as type byte 117 and the id, with no
// field behind them; 21 and -1 are outside the small range and take type byte 3, the id and 16
// bits.
bool writeValue(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* attribute = dynamic_cast<const GValueAttribute*>(&object);
    if (attribute == nullptr) {
        return false;
    }
    std::int16_t value = attribute->value();
    if (value >= 0 && value <= kLargestSmallValue) {
        out.byte(static_cast<std::uint8_t>(kSmallValueType + value));
        out.id(attribute->objectId());
    } else {
        out.byte(kValueType);
        out.id(attribute->objectId());
        out.i16(value);
    }
    return true;
}

MPersistent* readValue(GAttributeTreeInput& in, std::uint8_t type) {
    std::int32_t id = in.id();
    // Undoes both forms: type 3 has the value behind the id, while type 117 gives 117 - 110 = 7
    // without reading further.
    std::int16_t value = type == kValueType ? in.i16() : type - kSmallValueType;
    return new (std::nothrow) GValueAttribute(value, id);
}

// The four numbers have no tags, so their order is all that tells them apart. readRange() takes
// them in this same order.
bool writeRange(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* range = dynamic_cast<const GRangeAttribute*>(&object);
    if (range == nullptr) {
        return false;
    }
    out.byte(kRangeType);
    out.version(1);
    out.id(range->objectId());
    out.i16(range->minimum());
    out.i16(range->maximum());
    out.i16(range->step());
    out.i16(range->value());
    return true;
}

MPersistent* readRange(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    std::int32_t id = in.id();
    // The fields of another version have an unknown layout and are left unread. The null makes
    // readComposite() skip to the end of the enclosing node.
    if (version != 1) {
        return nullptr;
    }
    std::int16_t minimum = in.i16();
    std::int16_t maximum = in.i16();
    std::int16_t step = in.i16();
    std::int16_t value = in.i16();
    return new (std::nothrow) GRangeAttribute(minimum, maximum, step, value, id);
}

// Text, then one 0 byte, counted by n = length + 1.
bool writeString(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* attribute = dynamic_cast<const GStringAttribute*>(&object);
    // The count includes the terminating 0 and has to fit 16 bits. A text of 65534 bytes gives
    // 65535; one byte more would wrap to 0 and read back as an empty text.
    if (attribute == nullptr || attribute->value().size() >= 0xFFFF) {
        return false;
    }
    const std::string& text = attribute->value();
    out.byte(kStringType);
    out.id(attribute->objectId());
    out.u16(static_cast<std::uint16_t>(text.size() + 1));
    out.bytes(text);
    out.byte(0);
    return true;
}

// The count covers the terminating 0, so "Arial" comes with 6: five bytes of text and one that is
// dropped unchecked. A count of 0 means an empty text with no terminator behind it, and the test
// also keeps count - 1 from going below zero.
MPersistent* readString(GAttributeTreeInput& in, std::uint8_t) {
    std::int32_t id = in.id();
    std::uint16_t count = in.u16();
    std::string text;
    if (count > 0) {
        text = in.bytes(count - 1);
        in.byte(); // the terminating 0
    }
    return new (std::nothrow) GStringAttribute(text, id);
}

bool writeDisplayString(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* attribute = dynamic_cast<const GDisplayStringAttribute*>(&object);
    if (attribute == nullptr) {
        return false;
    }
    const GDisplayString& display = attribute->displayString();
    out.byte(kDisplayStringType);
    out.version(1);
    out.id(attribute->objectId());
    out.countedString(display.text());
    // Sent as its bit pattern and turned back into a signed number by readDisplayString(), so -1
    // travels as 65535 and returns as -1.
    out.u16(static_cast<std::uint16_t>(display.resourceId()));
    out.countedString(display.moduleName());
    return true;
}

// Text, resource id and module name are read into locals first because the constructor takes them
// in another order than the stream.
MPersistent* readDisplayString(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    std::int32_t id = in.id();
    if (version != 1) {
        return nullptr;
    }
    std::string literal = in.countedString();
    auto resourceId = static_cast<std::int16_t>(in.u16());
    std::string module = in.countedString();
    return new (std::nothrow)
        GDisplayStringAttribute(id, resourceId, literal.c_str(), module.c_str());
}

// The value kind of an association's value, by its kind test.
std::int16_t valueKind(const MPersistent* value) {
    // Null counts as an object, so an association without a value is still written, through the
    // object block.
    if (value == nullptr) {
        return kObjectValue;
    }
    // The cast is tested besides the kind because writeAssociation() uses static_cast on the
    // strength of the result. A value that passes only one of the two tests falls through to the
    // object kind.
    if (value->isKindOf(GStringAttribute::kKindId) &&
        dynamic_cast<const GStringAttribute*>(value) != nullptr) {
        return kStringValue;
    }
    if (value->isKindOf(GValueAttribute::kKindId) &&
        dynamic_cast<const GValueAttribute*>(value) != nullptr) {
        return kNumberValue;
    }
    if (value->isKindOf(GSelectionString::kKindId) &&
        dynamic_cast<const GSelectionString*>(value) != nullptr) {
        return kSelectionValue;
    }
    return kObjectValue;
}

// Key (a value attribute's value), value kind, value; an association whose key is not a
// value attribute cannot be written.
bool writeAssociation(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* association = dynamic_cast<const MPersistentAssociation*>(&object);
    const auto* key =
        association == nullptr ? nullptr : dynamic_cast<const GValueAttribute*>(association->key());
    // Covers an object that is no association, a missing key and a key of another class, all
    // before anything is written.
    if (key == nullptr) {
        return false;
    }
    const MPersistent* value = association->value();
    // Decided once, so the kind number in the stream and the branch that writes the value cannot
    // disagree.
    std::int16_t kind = valueKind(value);
    out.byte(kAssociationType);
    out.version(1);
    out.id(association->objectId());
    out.i16(key->value());
    out.i16(kind);
    switch (kind) {
    case kStringValue:
        out.countedString(static_cast<const GStringAttribute*>(value)->value());
        break;
    case kNumberValue:
        out.i16(static_cast<const GValueAttribute*>(value)->value());
        break;
    case kSelectionValue: // its 16-bit value is not carried
        out.countedString(static_cast<const GSelectionString*>(value)->text());
        break;
    default:
        out.objectBlock(value);
        break;
    }
    return true;
}

// Null for another version; a value kind this reader cannot carry (an object block, which
// cannot be skipped) ends the input.
MPersistent* readAssociation(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    in.id(); // the association read has object id 0
    if (version != 1) {
        return nullptr;
    }
    std::int16_t key = in.i16();
    MPersistent* value = nullptr;
    // The kind decides how many bytes follow. For an unknown one the start of the next entry
    // cannot be found, so going on would read value bytes as entries.
    switch (in.i16()) {
    case kStringValue:
        value = new (std::nothrow) GStringAttribute(in.countedString(), 0);
        break;
    case kNumberValue:
        value = new (std::nothrow) GValueAttribute(in.i16(), 0);
        break;
    case kSelectionValue:
        // The stream has no number for a selection, so the key is passed in that place.
        value = new (std::nothrow) GSelectionString(in.countedString().c_str(), key, 0);
        break;
    default:
        in.end();
        return nullptr;
    }
    // The key is rebuilt as a value attribute, the one class writeAssociation() accepts, so an
    // association read here can be written again.
    return new (std::nothrow)
        MPersistentAssociation(new (std::nothrow) GValueAttribute(key, 0), value, 0);
}

bool writeMapping(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* mapping = dynamic_cast<const GResourceMapping*>(&object);
    if (mapping == nullptr) {
        return false;
    }
    out.byte(kMappingType);
    out.version(1);
    out.id(mapping->objectId());
    // Both ids are 16 bits and the name string id is 32 bits in either mode; compact mode narrows
    // only the version and the object id.
    out.u16(static_cast<std::uint16_t>(mapping->systemId()));
    out.i16(mapping->driverId());
    out.u32(static_cast<std::uint32_t>(mapping->nameStringId()));
    return true;
}

MPersistent* readMapping(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    in.id(); // the mapping read has object id 0
    if (version != 1) {
        return nullptr;
    }
    auto systemId = static_cast<std::int16_t>(in.u16());
    std::int16_t driverId = in.i16();
    auto nameStringId = static_cast<std::int32_t>(in.u32());
    return new (std::nothrow) GResourceMapping(nameStringId, systemId, driverId, 0);
}

// Gives the composite and list classes one plain function type that the table can store. Null when
// the allocation fails.
template <class T> MPersistent* create(std::int32_t id) {
    return new (std::nothrow) T(id);
}

// An equal key replaces the earlier association.
bool addAssociation(MPersistent& list, MPersistent* entry) {
    // Both casts are checked before the insert, so false means that the list has not taken the
    // entry and readList() still has to delete it.
    auto* associations = dynamic_cast<MAssociationList*>(&list);
    auto* association = dynamic_cast<MPersistentAssociation*>(entry);
    if (associations == nullptr || association == nullptr) {
        return false;
    }
    associations->insertAssociation(association);
    return true;
}

// A mapping colliding with a member is refused.
bool addMapping(MPersistent& list, MPersistent* entry) {
    auto* mappings = dynamic_cast<GResourceMappingList*>(&list);
    auto* mapping = dynamic_cast<GResourceMapping*>(entry);
    // The tests run left to right, so add() is reached only with both casts good. Its refusal is
    // passed on to readList(), which deletes the mapping.
    return mappings != nullptr && mapping != nullptr && mappings->add(mapping);
}
} // namespace

// Composites and lists are registered with a create function, members and entries with a write and
// read pair. A list also names the type its entries are read as, which must be registered as an
// entry or readList() gets none of them.
GAttributeTreeNodeTable::GAttributeTreeNodeTable() {
    addComposite(kCompositeType, GAttributeComposite::kClassId, create<GAttributeComposite>);
    addComposite(kEnumType, GEnumAttribute::kClassId, create<GEnumAttribute>);
    addList(kAssociationListType, MAssociationList::kClassId, create<MAssociationList>,
            kAssociationType, addAssociation);
    addList(kMappingListType, GResourceMappingList::kClassId, create<GResourceMappingList>,
            kMappingType, addMapping);
    addMember(kValueType, GValueAttribute::kClassId, writeValue, readValue);
    // Each round replaces the class entry of GValueAttribute, which ends up with type 130. That
    // does no harm, because writeValue() chooses the type byte itself and the type kept for a
    // class is used only for composites and lists.
    for (int v = 0; v <= kLargestSmallValue; ++v) {
        addMember(static_cast<std::uint8_t>(kSmallValueType + v), GValueAttribute::kClassId,
                  writeValue, readValue);
    }
    addMember(kRangeType, GRangeAttribute::kClassId, writeRange, readRange);
    addMember(kDisplayStringType, GDisplayStringAttribute::kClassId, writeDisplayString,
              readDisplayString);
    addMember(kStringType, GStringAttribute::kClassId, writeString, readString);
    addEntry(kAssociationType, MPersistentAssociation::kClassId, writeAssociation, readAssociation);
    addEntry(kMappingType, GResourceMapping::kClassId, writeMapping, readMapping);
}

void GAttributeTreeNodeTable::addComposite(std::uint8_t type, std::uint16_t classId,
                                           Create create) {
    types_[type] = NodeType{Form::Composite, nullptr, create, nullptr, 0};
    // No write function is stored: the codec writes composites and lists itself and needs just the
    // form and type from here.
    classes_[classId] = ClassNode{Form::Composite, type, nullptr};
}

void GAttributeTreeNodeTable::addList(std::uint8_t type, std::uint16_t classId, Create create,
                                      std::uint8_t entryType, AddEntry add) {
    types_[type] = NodeType{Form::List, nullptr, create, add, entryType};
    classes_[classId] = ClassNode{Form::List, type, nullptr};
}

void GAttributeTreeNodeTable::addMember(std::uint8_t type, std::uint16_t classId, WriteNode write,
                                        ReadBody read) {
    addLeaf(Form::Member, type, classId, write, read);
}

void GAttributeTreeNodeTable::addEntry(std::uint8_t type, std::uint16_t classId, WriteNode write,
                                       ReadBody read) {
    addLeaf(Form::Entry, type, classId, write, read);
}

// Registering a type or class again replaces its earlier row. Several types may share one class,
// but a class has one write function, the last one given.
void GAttributeTreeNodeTable::addLeaf(Form form, std::uint8_t type, std::uint16_t classId,
                                      WriteNode write, ReadBody read) {
    types_[type] = NodeType{form, read, nullptr, nullptr, 0};
    classes_[classId] = ClassNode{form, type, write};
}

// Clears exactly one type and one class. Removing type 3 with the class of GValueAttribute stops
// values from being written, while the types 110 to 130 can still be read.
void GAttributeTreeNodeTable::remove(std::uint8_t type, std::uint16_t classId) {
    types_[type] = NodeType{};
    classes_.erase(classId);
}

const GAttributeTreeNodeTable::ClassNode&
GAttributeTreeNodeTable::forClass(std::uint16_t classId) const {
    // Lets an unknown class give a valid reference, so callers can test the form without a null
    // check.
    static const ClassNode none;
    auto it = classes_.find(classId);
    return it == classes_.end() ? none : it->second;
}

// Built on the first call. The reference is not const, so a node type added or removed through it
// affects every codec that uses this table.
GAttributeTreeNodeTable& GAttributeTreeNodeTable::shared() {
    static GAttributeTreeNodeTable table;
    return table;
}
