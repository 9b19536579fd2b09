#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "platform/kit/KitCollectable.h"
#include "raster/color/ColorValueAttributes.h"
#include "tests/support/StoredForms.h"

TEST(ClassStartupTable, RegistersEveryLibraryAndUnregistersAgain) {
    KitClassRegistry registry;
    registerStartupClasses(registry);
    std::unique_ptr<KitCollectable> composite(registry.create(752));
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->isA(), 752);
    EXPECT_TRUE(registry.hasName("MPersistentComposite"));
    EXPECT_TRUE(registry.hasId(773));
    EXPECT_TRUE(registry.hasName("GMedia")) << "the job library's classes";
    EXPECT_TRUE(registry.hasName("GSpoolerProvider")) << "the driver library's classes";
    EXPECT_EQ(registry.create(773), nullptr) << "a counted pointer is never created";
    unregisterStartupClasses(registry);
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_FALSE(registry.hasName("MPersistentComposite"));
}

// The raster library's rows come after the command model's, GHalftone before GHalftoneEnhanced,
// and its colour settings' tree nodes, like the command model's state set node, are plugged in
// while it is registered.
TEST(ClassStartupTable, ColourClassesAndTheirTreeNodes) {
    KitClassRegistry registry;
    KitClassRegistry::Scope scope(registry);
    const GAttributeTreeNodeTable& nodes = GAttributeTreeNodeTable::shared();
    registerStartupClasses(registry);
    GHalftoneEnhanced enhanced(52, 1);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&enhanced));
    ASSERT_NE(dynamic_cast<GHalftone*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<GHalftone&>(*back).value(), 52);
    EXPECT_TRUE(registry.hasName("GHalftoneEnhanced"));
    for (std::uint16_t classId : {792, 797, 1201}) {
        EXPECT_EQ(nodes.forClass(classId).form, GAttributeTreeNodeTable::Form::Member) << classId;
    }
    EXPECT_EQ(nodes.forClass(758).form, GAttributeTreeNodeTable::Form::Composite) << "state set";
    unregisterStartupClasses(registry);
    EXPECT_EQ(nodes.forClass(758).form, GAttributeTreeNodeTable::Form::None);
    EXPECT_EQ(nodes.forClass(1201).form, GAttributeTreeNodeTable::Form::None);
    EXPECT_EQ(nodes.type(19).form, GAttributeTreeNodeTable::Form::None);
    // The other tests of this binary read trees with the shared nodes in place.
    registerStartupClasses(registry);
}

namespace {

// The font library's device font lists are registered with their tree nodes, the composite
// as a list root of type 12 whose entries are type 14.
TEST(ClassStartupTable, DeviceFontListsAndTheirTreeNodes) {
    KitClassRegistry registry;
    KitClassRegistry::Scope scope(registry);
    const GAttributeTreeNodeTable& nodes = GAttributeTreeNodeTable::shared();
    registerStartupClasses(registry);
    for (const char* name :
         {"GDeviceFontDescription", "GDeviceFontList", "GDeviceFontListComposite"}) {
        EXPECT_TRUE(registry.hasName(name)) << name;
    }
    EXPECT_EQ(nodes.forClass(873).form, GAttributeTreeNodeTable::Form::List);
    EXPECT_EQ(nodes.type(12).entryType, 14);
    EXPECT_EQ(nodes.forClass(856).form, GAttributeTreeNodeTable::Form::Entry);
    unregisterStartupClasses(registry);
    EXPECT_EQ(nodes.type(12).form, GAttributeTreeNodeTable::Form::None);
    EXPECT_EQ(nodes.forClass(856).form, GAttributeTreeNodeTable::Form::None);
    registerStartupClasses(registry);
}

} // namespace
