/*
 * Turns a settings tree into a byte stream and merges such a stream back into a tree. Writing goes
 * depth first from write() through writeNode() and writeComposite(), with the node table giving
 * the form and type byte for a class id. Reading is driven by type bytes: read() hands a list root
 * to readList() and any other root to readComposite(), which walks the stream and the defaults
 * tree side by side. Once built, the defaults are reused by later reads whatever source those are
 * given. A stream must be read in the mode it was written in.
 */
#include "foundation/GAttributeTreeCodec.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeInput.h"
#include "foundation/GAttributeTreeOutput.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitClassRegistry.h"

namespace {
using Form = GAttributeTreeNodeTable::Form;

constexpr std::uint8_t kPrefixByte = 0x73;
constexpr int kPrefixLength = 20;
constexpr std::uint16_t kStringClassId = 776;
constexpr std::uint16_t kCustomSizeClassId = 775;
// Composites deeper than this in a stream are not read (the defaults cannot be that deep).
constexpr int kMaxDepth = 256;

// Merge rules. Nothing read is ever accepted into kDefaultsOnlyId: its defaults stand. In
// compact mode these members of kBaseSettingsId always come from the defaults.
constexpr std::int32_t kCompactDefaultsIds[] = {kInstalledOptionsId, kDriverSettingsId,
                                                kFurtherSettingsId, kUIStateId};
// kAcceptedEverywhereId is accepted wherever it is read; kOpenSettingsId accepts every member,
// and is accepted everywhere. The templates in the defaults (kEntryTemplateId,
// kCustomSizeTemplateId): members of their ids are accepted but never filled in. These accept
// every string member:
constexpr std::int32_t kStringParentIds[] = {kUserFormsId, 314};

template <std::size_t N> bool contains(const std::int32_t (&ids)[N], std::int32_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The direct members of a defaults node by id: class id (a later duplicate wins) and whether
// a member of that id has been accepted from the stream.
struct DefaultMember {
    std::uint16_t classId;
    bool read;
};
using MemberTable = std::unordered_map<std::int32_t, DefaultMember>;

MemberTable registerMembers(const MPersistent& defaults, std::int32_t id, bool compact) {
    MemberTable table;
    auto it = defaults.createIterator();
    while (it->advance()) {
        const MPersistent& member = *it->current();
        // A member left out of the table here fails the id and class match in accepts(), and
        // fillDefaults() treats it as missing, so the copy from the defaults takes its place.
        if (compact && id == kBaseSettingsId && contains(kCompactDefaultsIds, member.objectId())) {
            continue;
        }
        table[member.objectId()] = DefaultMember{member.classId(), false};
    }
    return table;
}

// Asked once a member has been read in full, so a refusal costs that member alone and the stream
// already stands at the next one. A table match needs both id and class: the entry template holds
// 390 as a value attribute, so a string attribute with id 390 does not match it there, and unless
// another rule lets it in, the default 20 is used.
bool accepts(const MemberTable& table, std::int32_t parentId, const MPersistent& member) {
    if (parentId == kDefaultsOnlyId) {
        return false;
    }
    std::int32_t id = member.objectId();
    std::uint16_t classId = member.classId();
    auto it = table.find(id);
    return (it != table.end() && it->second.classId == classId) || id == kAcceptedEverywhereId ||
           (contains(kStringParentIds, parentId) && classId == kStringClassId) ||
           parentId == kOpenSettingsId || id == kOpenSettingsId;
}

// Inserts deep copies of the defaults' members that were not read, templates excepted.
void fillDefaults(MPersistent& node, const MPersistent& defaults, const MemberTable& table) {
    auto it = defaults.createIterator();
    while (it->advance()) {
        const MPersistent& member = *it->current();
        std::int32_t id = member.objectId();
        // A template describes entries and is not one itself. Copied, it would turn up as an extra
        // entry in the tree handed to the caller.
        if (id == kEntryTemplateId || id == kCustomSizeTemplateId) {
            continue;
        }
        // An id absent from the table counts as not read. This is how the members held back in
        // compact mode get their defaults.
        auto found = table.find(id);
        if (found == table.end() || !found->second.read) {
            // The defaults tree serves later reads while the node goes to the caller, so the two
            // must not share members.
            node.insert(member.deepCopy());
        }
    }
}

// The template of the entries of composite 378.
GAttributeComposite* entryTemplate() {
    // The values set here are also the fallbacks for entries in a stream. An entry with this id is
    // merged with this node, so one without 386 gets "Arial" and one without 390 gets 20.
    auto* node = new (std::nothrow) GAttributeComposite(kEntryTemplateId);
    if (node == nullptr) {
        return nullptr;
    }
    for (std::int32_t id : {384, 385}) {
        node->insert(new (std::nothrow) GStringAttribute("", id));
    }
    node->insert(new (std::nothrow) GStringAttribute("Arial", 386));
    for (std::int32_t id : {387, 388, 389}) {
        node->insert(new (std::nothrow) GValueAttribute(0, id));
    }
    node->insert(new (std::nothrow) GValueAttribute(20, 390));
    for (std::int32_t id : {392, 393, 394, 396, 397, 403, 398, 399, 400, 1112}) {
        node->insert(new (std::nothrow) GValueAttribute(0, id));
    }
    return node;
}
} // namespace

// The table is held by reference, so it must outlive the codec, and changes made to it later apply
// to the next write or read.
GAttributeTreeCodec::GAttributeTreeCodec(const GAttributeTreeNodeTable& nodes) : nodes_(nodes) {}

GAttributeTreeCodec::~GAttributeTreeCodec() = default;

std::uint16_t GAttributeTreeCodec::write(const MPersistent* tree, KitVOStream& stream,
                                         GStreamManager<KitVOStream>& manager, short mode) {
    if (mode != kCompactMode && mode != kFullMode) {
        return 0;
    }
    compact_ = mode == kCompactMode ? 1 : 0;
    GAttributeTreeOutput out(stream, manager, compact_ != 0);
    for (int i = 0; i < kPrefixLength; ++i) {
        out.byte(kPrefixByte);
    }
    bool whole = true;
    if (tree != nullptr) {
        const GAttributeTreeNodeTable::ClassNode& root = nodes_.forClass(tree->classId());
        whole = (root.form == Form::Composite || root.form == Form::List) &&
                writeComposite(out, *tree, root.type);
    }
    return whole && !out.failed() ? 1 : 0;
}

// Members and entries put out their own type byte in their table function, while composites and
// lists have theirs passed on. False makes every enclosing loop stop.
bool GAttributeTreeCodec::writeNode(GAttributeTreeOutput& out, const MPersistent& object) const {
    const GAttributeTreeNodeTable::ClassNode& node = nodes_.forClass(object.classId());
    switch (node.form) {
    case Form::Composite:
    case Form::List:
        return writeComposite(out, object, node.type);
    case Form::Member:
    case Form::Entry:
        return node.write(out, object);
    case Form::None:
        break;
    }
    return false;
}

bool GAttributeTreeCodec::writeComposite(GAttributeTreeOutput& out, const MPersistent& node,
                                         std::uint8_t type) const {
    out.byte(type);
    out.version(1);
    out.id(node.objectId());
    // L is 4 plus the members' bytes, so the node ends just before start + L - 1; it is
    // written as 0 and filled in once the members are out.
    std::int32_t start = out.position();
    out.u16(0);
    bool whole = true;
    auto it = node.createIterator();
    while (whole && it->advance()) {
        whole = writeNode(out, *it->current());
    }
    std::int32_t end = out.position();
    out.seek(start);
    // The two bytes of this field are part of end - start. With start 100 and 10 bytes of members,
    // end is 112 and 14 is written; the end byte goes to 112, and the node is over at 113, which
    // is 100 + 14 - 1.
    out.u16(static_cast<std::uint16_t>(end - start + 2));
    // Writing the length left the offset just behind that field. Without this second seek the end
    // byte would overwrite the first member.
    out.seek(end);
    out.byte(0);
    return whole;
}

MPersistent* GAttributeTreeCodec::read(KitVIStream& stream, GStreamManager<KitVIStream>& manager,
                                       GAttributeTreeDefaultsSource& source, short mode) {
    if (mode != kCompactMode && mode != kFullMode) {
        return nullptr;
    }
    compact_ = mode == kCompactMode ? 1 : 0;
    // Done before the prefix is checked, so even a rejected stream leaves the defaults in place.
    // If the allocation fails they stay null, and the next read tries again.
    if (defaults_ == nullptr) {
        buildDefaults(source);
    }
    GAttributeTreeInput in(stream, manager, compact_ != 0);
    for (int i = 0; i < kPrefixLength; ++i) {
        // Past the end byte() gives 0xFF, which is not the prefix byte, so a stream shorter than
        // the prefix is refused here as well.
        if (in.byte() != kPrefixByte) {
            return nullptr;
        }
    }
    std::uint8_t type = in.byte();
    // Without this test the 0xFF of an ended input would be looked up as a type.
    if (in.ended()) {
        return nullptr;
    }
    const GAttributeTreeNodeTable::NodeType& root = nodes_.type(type);
    // A list is not merged with any defaults, and it is read only as the root.
    if (root.form == Form::List) {
        return readList(in, root);
    }
    return readComposite(in, defaults_.get(), type, 0);
}

// Null can leave the offset anywhere inside the node, so the caller gives up the rest of its own
// node too. An id the defaults do not know is such a case: the siblings after it are lost along
// with it, and the parent takes its missing members from the defaults.
MPersistent* GAttributeTreeCodec::readComposite(GAttributeTreeInput& in,
                                                const MPersistent* defaults, std::uint8_t type,
                                                int depth) const {
    // The root has depth 0, so levels 0 to 255 are read. The limit bounds the recursion, whose
    // depth is otherwise set by the stream.
    if (defaults == nullptr || depth >= kMaxDepth) {
        return nullptr;
    }
    in.version(); // not checked
    std::int32_t id = in.id();
    // Taken before the length is read, because the length is measured from the start of its own
    // field.
    std::int32_t start = in.position();
    std::uint16_t length = in.u16();
    // The search starts at the parent's counterpart and not at the root of the defaults, so an id
    // used in several places is matched within its own parent.
    const MPersistent* counterpart = defaults->findById(id);
    if (in.ended() || counterpart == nullptr) {
        return nullptr;
    }
    MemberTable table = registerMembers(*counterpart, id, in.compact());
    const GAttributeTreeNodeTable::NodeType& nodeType = nodes_.type(type);
    // The form is tested first because the other leaf forms are registered without a create
    // function. This also refuses a root whose type is a plain member.
    MPersistent* node = nodeType.form == Form::Composite ? nodeType.create(id) : nullptr;
    if (node == nullptr) {
        return nullptr;
    }
    for (;;) {
        // An input that ends early leaves the loop just as the end byte does: the members read so
        // far are kept and the rest comes from the defaults.
        std::uint8_t memberType = in.byte();
        if (in.ended() || memberType == 0) {
            break;
        }
        const GAttributeTreeNodeTable::NodeType& readAs = nodes_.type(memberType);
        MPersistent* member = nullptr;
        if (readAs.form == Form::Composite) {
            member = readComposite(in, counterpart, memberType, depth + 1);
        } else if (readAs.form == Form::Member) {
            member = readAs.read(in, memberType);
            if (in.ended()) { // cut short: its fields are not all there
                delete member;
                member = nullptr;
            }
        }
        // A list nested in a composite also arrives here, since neither branch above reads it.
        // With start 100 and length 14 the skip goes to 113, the first byte behind this node, so
        // the parent can carry on with its next member.
        if (member == nullptr) {
            // Unreadable: the rest of this node, its end byte included, is dropped.
            in.skipTo(start + length - 1);
            break;
        }
        if (accepts(table, id, *member)) {
            auto found = table.find(member->objectId());
            if (found != table.end()) {
                // Keeps fillDefaults() from adding the default beside the member. The mark does
                // not block a second member of the same id, so several entries with a template's
                // id can follow one another.
                found->second.read = true;
            }
            node->insert(member);
        } else {
            delete member;
        }
    }
    // Handles direct members only, as nested composites were completed by their own call. A
    // composite missing from the stream comes with its whole subtree.
    fillDefaults(*node, *counterpart, table);
    return node;
}

MPersistent* GAttributeTreeCodec::readList(GAttributeTreeInput& in,
                                           const GAttributeTreeNodeTable::NodeType& list) const {
    std::uint32_t version = in.version();
    std::int32_t id = in.id();
    in.u16(); // the length: a list is read to its end byte
    MPersistent* node = list.create(id);
    if (node == nullptr) {
        return nullptr;
    }
    if (version != 1) {
        delete node;
        return nullptr;
    }
    const GAttributeTreeNodeTable::NodeType& entryType = nodes_.type(list.entryType);
    for (;;) {
        std::uint8_t type = in.byte(); // any non-zero byte starts an entry
        if (in.ended() || type == 0) {
            break;
        }
        MPersistent* entry =
            entryType.form == Form::Entry ? entryType.read(in, list.entryType) : nullptr;
        if (entry == nullptr) {
            // For an association of unknown value kind the input has been ended by now, so the
            // next byte() stops the loop and the earlier entries are kept.
            continue;
        }
        if (in.ended()) {
            delete entry;
            break;
        }
        // An add function that returns false has not taken the entry, which is then deleted here.
        // Without such a function the list takes it by a plain insert.
        if (list.add == nullptr) {
            node->insert(entry);
        } else if (!list.add(*node, entry)) {
            delete entry;
        }
    }
    return node;
}

// The order matters: the watermark and custom size lists are looked up in the tree under
// construction, so the base settings have to be inserted before those lookups.
void GAttributeTreeCodec::buildDefaults(GAttributeTreeDefaultsSource& source) {
    defaults_.reset(new (std::nothrow) GAttributeComposite(0));
    if (defaults_ == nullptr) {
        return;
    }
    defaults_->insert(source.createBaseSettings());
    defaults_->insert(new (std::nothrow) GAttributeComposite(kOpenSettingsId));

    // Each step whose anchor is missing is left out.
    const MPersistent* configuration = source.printerConfiguration();
    const MPersistent* settings =
        configuration == nullptr ? nullptr : configuration->findById(kTemplateEntryId);
    if (settings != nullptr) {
        // The configuration stays with the source, and the id is changed below, so the work is
        // done on a copy.
        MPersistent* copy = settings->deepCopy();
        if (auto* composite = dynamic_cast<GAttributeComposite*>(copy)) {
            composite->setObjectId(0);
            // With these two in the defaults, readComposite() accepts them from a stream, and a
            // stream without them gets an empty text and 0.
            composite->insert(new (std::nothrow) GStringAttribute("", kEntryMovedId));
            composite->insert(new (std::nothrow) GValueAttribute(0, 1124));
        } else if (copy != nullptr) {
            copy->setObjectId(0);
        }
        auto* wrapper = new (std::nothrow) GAttributeComposite(kQuicksetPoolId);
        if (wrapper != nullptr) {
            wrapper->insert(copy);
        } else {
            // Without the wrapper nothing owns the copy.
            delete copy;
        }
        defaults_->insert(wrapper);
    }
    if (GAttributeComposite* parent =
            findSettingAs<GAttributeComposite>(defaults_.get(), kWatermarkListId)) {
        parent->insert(entryTemplate());
    }
    if (GAttributeComposite* list =
            findSettingAs<GAttributeComposite>(defaults_.get(), kCustomSizesId)) {
        KitCollectable* made = KitClassRegistry::active().create(kCustomSizeClassId);
        // The cast gives null both when nothing was created and when the object is of another
        // class; deleting made covers both, as deleting null does nothing.
        auto* size = dynamic_cast<MPersistent*>(made);
        if (size != nullptr) {
            size->setObjectId(kCustomSizeTemplateId);
            list->insert(size);
        } else {
            delete made;
        }
    }
}
