// The node types of the attribute-tree stream: for each type byte how a node of that type is
// read, and for each class id how its objects are written. Classes of other subsystems plug
// their nodes in here (the state set, colour handling, custom sizes, the form-to-tray
// database, device font lists); a type nobody added reads as unknown and is skipped.
//
// A table made by the constructor holds the types of the foundation classes:
//   1 attribute composite, 9 enumeration (composite framing: type, V, I, 16-bit length,
//     the members, one 0 byte);
//   15 association list of type-17 entries, 16 resource-mapping list of type-18 entries
//     (list framing, readable only as the root);
//   3 and 110-130 value, 5 range, 6 display string, 7 string (members).
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

class GAttributeTreeInput;
class GAttributeTreeOutput;
class MPersistent;

class GAttributeTreeNodeTable {
public:
    enum class Form : std::uint8_t {
        None,      // not a type of this table: unknown
        Composite, // framed node whose members are nodes; readable as root and as member
        List,      // framed node of entries; readable only as the root
        Member,    // leaf node inside a composite
        Entry,     // leaf node inside a list only
    };

    // Writes the whole node of an object, its type byte first; false when the object cannot
    // be represented (nothing must then have been written).
    using WriteNode = bool (*)(GAttributeTreeOutput& out, const MPersistent& object);
    // Reads the body of a node whose type byte has been read: a new object, or null.
    using ReadBody = MPersistent* (*)(GAttributeTreeInput& in, std::uint8_t type);
    // A new empty composite or list with the id read. The reader hands it its members through
    // its insert (or the list's AddEntry), which must adopt or delete what it is given.
    using Create = MPersistent* (*)(std::int32_t id);
    // Hands an entry to its list; false when the list refused it (the entry is then deleted).
    using AddEntry = bool (*)(MPersistent& list, MPersistent* entry);

    struct NodeType {
        Form form = Form::None;
        ReadBody read = nullptr;    // Member, Entry
        Create create = nullptr;    // Composite, List
        AddEntry add = nullptr;     // List; null: the list's insert
        std::uint8_t entryType = 0; // List
    };
    struct ClassNode {
        Form form = Form::None;
        std::uint8_t type = 0;     // the type byte of a framed node
        WriteNode write = nullptr; // Member, Entry
    };

    // With the foundation's types.
    GAttributeTreeNodeTable();

    // Adding a type or class again replaces its earlier row.
    void addComposite(std::uint8_t type, std::uint16_t classId, Create create);
    void addList(std::uint8_t type, std::uint16_t classId, Create create, std::uint8_t entryType,
                 AddEntry add = nullptr);
    // A leaf of a class that one or more types carry.
    void addMember(std::uint8_t type, std::uint16_t classId, WriteNode write, ReadBody read);
    void addEntry(std::uint8_t type, std::uint16_t classId, WriteNode write, ReadBody read);
    // Takes a type and a class out again: both then read and write as unknown.
    void remove(std::uint8_t type, std::uint16_t classId);

    const NodeType& type(std::uint8_t type) const { return types_[type]; }
    // Form::None for a class without a node type.
    const ClassNode& forClass(std::uint16_t classId) const;

    // The table the library's codecs use; the start-up code of each subsystem adds its rows.
    static GAttributeTreeNodeTable& shared();

private:
    void addLeaf(Form form, std::uint8_t type, std::uint16_t classId, WriteNode write,
                 ReadBody read);

    std::array<NodeType, 256> types_{};
    std::unordered_map<std::uint16_t, ClassNode> classes_;
};
