// The framework's kind tests stand in for searches of the run-time type on the hot paths: for
// every class the driver registers they must agree with the class hierarchy itself.
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GCommand.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GJoint.h"
#include "command/GPeripheral.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Both casts must agree on whether the object is a T and, if it is, on the address. With more than
// one base class a cast could return a non-null pointer to the wrong subobject, which the null
// comparison alone would let through.
template <class T> void expectKindAgrees(const MPersistent& object, const std::string& name) {
    EXPECT_EQ(kindCast<T>(&object) != nullptr, dynamic_cast<const T*>(&object) != nullptr) << name;
    if (const T* typed = kindCast<T>(&object)) {
        EXPECT_EQ(typed, dynamic_cast<const T*>(&object)) << name;
    }
}

TEST(ClassKind, KindTestsAgreeWithTheHierarchyForEveryRegisteredClass) {
    KitClassRegistry registry;
    registerStartupClasses(registry);
    int checked = 0;
    // The counter is wider than the ids it tries: a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
        std::unique_ptr<KitCollectable> made(registry.create(static_cast<std::uint16_t>(id)));
        auto* object = dynamic_cast<MPersistent*>(made.get());
        // A null here covers both an id that creates nothing and an object that is not an
        // MPersistent, since dynamic_cast passes null on.
        if (object == nullptr) {
            continue;
        }
        ++checked;
        const std::string name = "class " + std::to_string(id);
        expectKindAgrees<GAttribute>(*object, name);
        expectKindAgrees<GAttributeComposite>(*object, name);
        expectKindAgrees<GState>(*object, name);
        expectKindAgrees<GCommand>(*object, name);
        expectKindAgrees<GPeripheral>(*object, name);
        expectKindAgrees<GGraphicBundle>(*object, name);
        expectKindAgrees<GRectangleGraphic>(*object, name);
        expectKindAgrees<GBrush>(*object, name);
        expectKindAgrees<GNoBrush>(*object, name);
        expectKindAgrees<GRasterPaint>(*object, name);
        expectKindAgrees<GCap>(*object, name);
        expectKindAgrees<GJoint>(*object, name);
        expectKindAgrees<GMiterJoint>(*object, name);
        expectKindAgrees<GFillMode>(*object, name);
        expectKindAgrees<GRasterOperation>(*object, name);
        expectKindAgrees<GClipToSingleRectangle>(*object, name);
        // A visitor that is not a peripheral must answer null, so this checks the refusals as well
        // as the hits.
        if (auto* visitor = dynamic_cast<MAttributeVisitor*>(object)) {
            EXPECT_EQ(visitor->asPeripheral(), dynamic_cast<GPeripheral*>(visitor)) << name;
        }
    }
    // Without a lower bound an empty registry would skip every id and the test would pass having
    // compared nothing.
    EXPECT_GE(checked, 100) << "the classes of every library";
}

// The comparison is made in both directions, because an isEqual that trusted the id, or looked at
// the class of one side only, could accept one order and refuse the other.
TEST(ClassKind, EqualityOfPersistentObjectsNeedsTheSameClass) {
    GState a(kGraphicSetId);
    GState b(kGraphicSetId);
    GAttributeComposite other(kGraphicSetId);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&other)) << "another class with the same id and members";
    EXPECT_FALSE(other.isEqual(&a));
    EXPECT_FALSE(a.isEqual(nullptr));
}

} // namespace
