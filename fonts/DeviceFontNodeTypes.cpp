/*
 * Registers how device font lists are written to and read from an attribute tree. The composite is
 * entered as a list node whose entries have the single-list type, and that type brings its own
 * writer and reader. The two work as a pair: what writeList puts out after the type byte, readList
 * takes in the same order.
 */
#include "fonts/DeviceFontNodeTypes.h"

#include <new>

#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GAttributeTreeInput.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GAttributeTreeOutput.h"
#include "foundation/RefusedObject.h"

namespace {
constexpr std::uint8_t kCompositeType = 12;
constexpr std::uint8_t kListType = 14;

// The composite has its fixed id whatever the stream says.
MPersistent* createComposite(std::int32_t) {
    return new (std::nothrow) GDeviceFontListComposite;
}

// The class is checked before the first byte goes out, so a refused object leaves nothing in the
// output.
bool writeList(GAttributeTreeOutput& out, const MPersistent& object) {
    if (dynamic_cast<const GDeviceFontList*>(&object) == nullptr) {
        return false;
    }
    out.byte(kListType);
    out.version(GDeviceFontList::kVersion);
    out.objectBlock(&object);
    return true;
}

// Null for another version, or for a block that holds something else than a list.
MPersistent* readList(GAttributeTreeInput& in, std::uint8_t) {
    if (in.version() != GDeviceFontList::kVersion) {
        return nullptr;
    }
    MPersistent* object = in.objectBlock();
    // The cast also fails for a null object, so an empty result takes this path too.
    if (dynamic_cast<GDeviceFontList*>(object) == nullptr) {
        discardRefused(object);
        return nullptr;
    }
    return object;
}
} // namespace

void addDeviceFontNodeTypes(GAttributeTreeNodeTable& table) {
    table.addList(kCompositeType, GDeviceFontListComposite::kClassId, createComposite, kListType);
    table.addEntry(kListType, GDeviceFontList::kClassId, writeList, readList);
}

// Names the same type and class id pairs that were added; a type added above needs its removal
// here.
void removeDeviceFontNodeTypes(GAttributeTreeNodeTable& table) {
    table.remove(kCompositeType, GDeviceFontListComposite::kClassId);
    table.remove(kListType, GDeviceFontList::kClassId);
}
