/*
 * Lists the classes that can be made again from a stored class id. Each row ties an id to a class
 * name and to a function that makes the object, and foundationClassRows hands the whole list out
 * as a view. The table is constant and holds no objects itself.
 */
#include "foundation/FoundationClasses.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GBinaryData.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GCountedPtr.h"
#include "foundation/GDisplayString.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GDynamicLibrary.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GLocaleInfo.h"
#include "foundation/GPersistableLong.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GRecordComposite.h"
#include "foundation/GRecordProxy.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/MPersistentCompositeOnDisk.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"

namespace {
// A counted pointer cannot be made by the factory: it is stored as the object it holds.
KitCollectable* noCountedPtr() {
    // The id and name stay known through the row, but making an object by this id yields null, so
    // a caller has to be ready for that.
    return nullptr;
}

// Row fields are the class id, the name and the creating function. GAttributeComposite, for
// example, has the id 757, so its row links 757 to that name and to createPersistent for that
// class. GAttribute has no row because it is abstract: applyToPeripheral is pure virtual, so no
// object of it can be made. A new concrete class needs its header included above, since its
// kClassId and its type are both used here.
const KitClassRow rows[] = {
    {GLocaleInfo::kClassId, "GLocaleInfo", createPersistent<GLocaleInfo>},
    {GBinaryData::kClassId, "GBinaryData", createPersistent<GBinaryData>},
    {MPersistentComposite::kClassId, "MPersistentComposite",
     createPersistent<MPersistentComposite>},
    {GConfiguration::kClassId, "GConfiguration", createPersistent<GConfiguration>},
    {MPersistentAssociation::kClassId, "MPersistentAssociation",
     createPersistent<MPersistentAssociation>},
    {MAssociationList::kClassId, "MAssociationList", createPersistent<MAssociationList>},
    {GCountedPtr::kClassId, "GCountedPtr", noCountedPtr},
    {GPersistableLong::kClassId, "GPersistableLong", createPersistent<GPersistableLong>},
    {GPersistableULong::kClassId, "GPersistableULong", createPersistent<GPersistableULong>},
    {GDynamicLibrary::kClassId, "GDynamicLibrary", createPersistent<GDynamicLibrary>},
    {MPersistentCompositeOnDisk::kClassId, "MPersistentCompositeOnDisk",
     createPersistent<MPersistentCompositeOnDisk>},
    {MPersistentCompositeOnDiskImp::kClassId, "MPersistentCompositeOnDiskImp",
     createPersistent<MPersistentCompositeOnDiskImp>},
    {GRecord::kClassId, "GRecord", createPersistent<GRecord>},
    {GRecordProxy::kClassId, "GRecordProxy", createPersistent<GRecordProxy>},
    {GRecordComposite::kClassId, "GRecordComposite", createPersistent<GRecordComposite>},
    {GCapabilities::kClassId, "GCapabilities", createPersistent<GCapabilities>},
    {GResourceMapping::kClassId, "GResourceMapping", createPersistent<GResourceMapping>},
    {GResourceMappingList::kClassId, "GResourceMappingList",
     createPersistent<GResourceMappingList>},
    {GSelectionString::kClassId, "GSelectionString", createPersistent<GSelectionString>},
    // The attributes.
    {GTransformAttribute::kClassId, "GTransformAttribute", createPersistent<GTransformAttribute>},
    {GAttributeComposite::kClassId, "GAttributeComposite", createPersistent<GAttributeComposite>},
    {GRangeAttribute::kClassId, "GRangeAttribute", createPersistent<GRangeAttribute>},
    {GValueAttribute::kClassId, "GValueAttribute", createPersistent<GValueAttribute>},
    {GEnumAttribute::kClassId, "GEnumAttribute", createPersistent<GEnumAttribute>},
    {GStringAttribute::kClassId, "GStringAttribute", createPersistent<GStringAttribute>},
    {GDisplayString::kClassId, "GDisplayString", createPersistent<GDisplayString>},
    {GDisplayStringAttribute::kClassId, "GDisplayStringAttribute",
     createPersistent<GDisplayStringAttribute>},
    {GValue32Attribute::kClassId, "GValue32Attribute", createPersistent<GValue32Attribute>},
};
} // namespace

// The view covers the static array, so it stays valid after the call and nobody has to free it.
// Its length is taken from the array, which means an added row is included without a count to
// update.
std::span<const KitClassRow> foundationClassRows() {
    return rows;
}
