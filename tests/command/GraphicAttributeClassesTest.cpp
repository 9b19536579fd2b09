// Every graphic attribute and paint class of the command model: registration, family id and
// kind chain, factory defaults, stored form on every stream kind with the byte count it
// announces, equality rows, golden bytes, and records that must not read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GFillMode.h"
#include "command/GHatchPattern.h"
#include "command/GJoint.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
// Checks graphic attribute and paint classes through two tables and a set of hand-written records.
// Rows of kClasses hold ids and a lambda that builds a fresh object; the registration and
// round-trip tests walk them with the registry the fixture supplies. Rows of kEquality build two
// objects whose comparison must give the stated answer from either side. The golden tests build
// their expected bytes on attributeRoot and compare them with what storeOnFile writes, and the
// last tests cut or patch such bytes and read them again. The tables keep lambdas, not objects, so
// tests share no object through them.
struct ClassCase {
    const char* name;
    // Exact class id: the registry creates by it, and isA must return it.
    std::uint16_t id;
    // What classId must report. It differs from id for derived classes: 201 for GNoPen (202), 351
    // for GMiterJoint (352), 756 for the clips.
    std::uint16_t family;
    // Ids for which isKindOf must hold: the object's own and those of its ancestors.
    std::vector<std::uint16_t> kinds;
    // Ids isKindOf must refuse, often a sibling: GNoPen lists 203, which shares the base 201 but
    // is not its ancestor.
    std::vector<std::uint16_t> notKinds;
    // Gives a new object on each call; the caller owns it and wraps it in a unique_ptr.
    std::function<MPersistent*()> make;
};

// Each call makes a new paint around a new colour, so two paints of the same gray share no pointer
// and their equality has to come from their contents.
GColorPaint* colorPaint(std::uint8_t gray) {
    return new GColorPaint(new GRGBColor(gray, gray, gray, 255));
}
// Both trailing flags are 1 here. The equality row about flags therefore builds its second paint
// by hand with 0, 0.
GRasterPaint* hatchPaint(std::int16_t style) {
    return new GRasterPaint(
        GHatchPattern(style, GRGBColor(0, 0, 0, 255), GRGBColor(255, 255, 255, 255)), 1, 1);
}
// Pens get this as a bare pointer plus a count. A count of 3 in an equality row uses just 12, 4,
// 2.
const std::int16_t kDashes[] = {12, 4, 2, 4};

// Ancestor chain shared by the attribute rows. It must stay above kClasses: objects at namespace
// scope in one file are initialised in order of definition, and with() copies this list while that
// table is being built.
const std::vector<std::uint16_t> kAttributeKinds = {754, 753, 751};
// The clips have one more level, 756, which is also their family id. The paints use neither list,
// as their chain runs through 151 straight to 751.
const std::vector<std::uint16_t> kClipKinds = {756, 754, 753, 751};

// A new closed path with one rectangle per call, so two clips built from it hold separate paths
// and can be equal by content alone.
GPathGraphic* path() {
    auto* path = new GPathGraphic;
    path->insert(new GRectangleGraphic({1, 2, 30, 40}, nullptr, 0));
    path->setClosed();
    return path;
}
// Two different boxes, one with a negative coordinate. Their order counts: an equality row swaps
// them and expects a difference.
const std::vector<GBox> kBoxes = {{0, 0, 10, 10}, {5, -5, 20, 8}};

// Takes own by value and appends to that copy, so the shared tail stays unchanged. with({202,
// 201}, kAttributeKinds) gives 202, 201, 754, 753, 751.
std::vector<std::uint16_t> with(std::vector<std::uint16_t> own,
                                const std::vector<std::uint16_t>& tail) {
    own.insert(own.end(), tail.begin(), tail.end());
    return own;
}

// A class may have several rows, one per state worth storing: GPen with and without a paint,
// GDashedPen with four dashes and with a null array. A new class needs a row here to be covered by
// the registration and round-trip tests.
const ClassCase kClasses[] = {
    {"GPen",
     201,
     201,
     with({201}, kAttributeKinds),
     {202, 251, 151},
     [] { return new GPen(3, colorPaint(128), 160); }},
    {"GPen", 201, 201, with({201}, kAttributeKinds), {203}, [] { return new GPen(1, nullptr, 0); }},
    {"GNoPen",
     202,
     201,
     with({202, 201}, kAttributeKinds),
     {203, 252},
     [] { return new GNoPen(160); }},
    {"GDashedPen",
     203,
     201,
     with({203, 201}, kAttributeKinds),
     {202},
     [] { return new GDashedPen(kDashes, 4, 2, hatchPaint(2), 3, 160); }},
    {"GDashedPen",
     203,
     201,
     with({203, 201}, kAttributeKinds),
     {202},
     [] { return new GDashedPen(nullptr, 5, 2, nullptr, 0, 160); }},
    {"GBrush",
     251,
     251,
     with({251}, kAttributeKinds),
     {252, 201},
     [] { return new GBrush(hatchPaint(4), 154); }},
    {"GNoBrush",
     252,
     251,
     with({252, 251}, kAttributeKinds),
     {202},
     [] { return new GNoBrush(154); }},
    {"GCap", 301, 301, with({301}, kAttributeKinds), {351}, [] { return new GCap(2, 166); }},
    {"GFillMode",
     102,
     102,
     with({102}, kAttributeKinds),
     {101},
     [] { return new GFillMode(1, 182); }},
    {"GRasterOperation",
     401,
     401,
     with({401}, kAttributeKinds),
     {301},
     [] { return new GRasterOperation(0xA0CC, 1, 183); }},
    {"GJoint", 351, 351, with({351}, kAttributeKinds), {352}, [] { return new GJoint(2, 172); }},
    {"GMiterJoint",
     352,
     351,
     with({352, 351}, kAttributeKinds),
     {301},
     [] { return new GMiterJoint(10.5f, 172); }},
    {"GClipToRectangle",
     501,
     756,
     with({501}, kClipKinds),
     {504, 201},
     [] { return new GClipToRectangle(kBoxes, 1, 0, 177); }},
    {"GClipToRectangle",
     501,
     756,
     with({501}, kClipKinds),
     {502},
     [] { return new GClipToRectangle; }},
    {"GClipToSingleRectangle",
     504,
     756,
     with({504}, kClipKinds),
     {501},
     [] {
         // The left edge is negative, so the round trip also proves that the sign survives on each
         // stream kind. Selector 0 and fill rule 1 differ, so a reader that swapped them would
         // break equality.
         return new GClipToSingleRectangle({-3, 4, 100, 200}, 0, 1, 177);
     }},
    {"GClipToPath",
     502,
     756,
     with({502}, kClipKinds),
     {503},
     [] { return new GClipToPath(path(), 1, 0, 177); }},
    {"GClipToPath", 502, 756, with({502}, kClipKinds), {503}, [] { return new GClipToPath; }},
    {"GClipToPage",
     503,
     756,
     with({503}, kClipKinds),
     {502, 501},
     [] { return new GClipToPage(9); }},
    {"GColorPaint", 152, 152, {152, 151, 751}, {153, 753, 754}, [] { return colorPaint(40); }},
    {"GRasterPaint", 153, 153, {153, 151, 751}, {152, 754}, [] { return hatchPaint(0); }},
    {"GRasterPaint", 153, 153, {153, 151, 751}, {152}, [] { return new GRasterPaint; }},
    {"GRasterPaintImp",
     154,
     154,
     {154, 751},
     {151, 153},
     [] { return new GRasterPaintImp(GHatchPattern(1, GRGBColor(), GRGBColor())); }},
};

// The stream kinds each row is stored on and read from; the trace prints the numeric value of the
// kind that failed.
const short kStreamKinds[] = {kBinaryFileKind, kKitPortableStream, kKitBinaryStream,
                              kKitEndianTaggedStream};

class GraphicAttributeClasses : public CommandTest {};

// Creates each class by id and by name and expects the same class from both, then checks identity,
// kinds and copying on the object the row itself builds.
TEST_F(GraphicAttributeClasses, RegisteredWithFamilyIdAndKindChain) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<KitCollectable> byId(registry.create(c.id));
        std::unique_ptr<KitCollectable> byName(registry.create(c.name));
        // ASSERT, because the next lines dereference both pointers. It returns from the whole
        // test, so later rows are not checked after such a failure.
        ASSERT_NE(byId, nullptr);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byId->isA(), c.id);
        EXPECT_EQ(byName->isA(), c.id);
        // The registry's objects carry defaults; this one carries the row's values, so the copy
        // below has real contents to preserve.
        std::unique_ptr<MPersistent> object(c.make());
        EXPECT_EQ(object->isA(), c.id);
        EXPECT_EQ(object->classId(), c.family);
        for (std::uint16_t kind : c.kinds) {
            EXPECT_TRUE(object->isKindOf(kind)) << kind;
        }
        for (std::uint16_t kind : c.notKinds) {
            EXPECT_FALSE(object->isKindOf(kind)) << kind;
        }
        std::unique_ptr<MPersistent> copied(object->copy());
        EXPECT_TRUE(copied->isEqualTo(*object));
        // A copy starts without holders, whatever the original's count. The count word is -1 for
        // an object nobody holds and 0 for one with a single holder.
        EXPECT_EQ(copied->countWord(), -1);
    }
    // 151 stands in the kind chain of the paints 152 and 153, but it must not be creatable through
    // the registry.
    EXPECT_FALSE(registry.hasId(151));
}

// Stores each row, reads it back on each stream kind and compares the result with the original.
TEST_F(GraphicAttributeClasses, RoundTripOnEveryStreamKindAndStoreSize) {
    for (const ClassCase& c : kClasses) {
        std::unique_ptr<MPersistent> object(c.make());
        // The announced size has to include the leading 88 88 00 00. The pen of PenStoredForm, for
        // example, takes 4 + 2 + 22 + 10 = 38 bytes: header, class id, attribute root, pen part.
        EXPECT_EQ(kitRecursiveStoreSize(object.get()), storeOnFile(object.get()).size()) << c.name;
        for (short kind : kStreamKinds) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            std::vector<std::uint8_t> bytes = storeAs(kind, object.get());
            ASSERT_FALSE(bytes.empty());
            // Starts as true so that the check below passes only if restoreAs clears it.
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, bytes, &failed);
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_EQ(back->isA(), c.id);
            EXPECT_TRUE(back->isEqualTo(*object));
            // Checked apart from equality, which leaves the id out for some classes: fill modes
            // with ids 182 and 7 are equal.
            EXPECT_EQ(back->objectId(), object->objectId());
            EXPECT_EQ(back->serialNumber(), object->serialNumber());
        }
    }
}

// Creates by id and hands ownership to the caller. The id must be registered and its class must be
// T or derived from it; otherwise the result is null, and the callers dereference it unchecked.
template <class T> std::unique_ptr<T> made(KitClassRegistry& registry, std::uint16_t id) {
    return std::unique_ptr<T>(dynamic_cast<T*>(registry.create(id)));
}

// Pins the values of an object the registry has just made, before a record is read into it.
// Changing a default here also changes what a partly read object would show.
TEST_F(GraphicAttributeClasses, FactoryDefaults) {
    auto pen = made<GPen>(registry, 201);
    EXPECT_EQ(pen->width(), 1);
    EXPECT_EQ(pen->paint(), nullptr);
    EXPECT_EQ(made<GNoPen>(registry, 202)->width(), 0);
    // The 5 is an object id, not a width. A no-pen built with an id has width 1, while the
    // registry's has width 0.
    EXPECT_EQ(GNoPen(5).width(), 1);
    auto dashed = made<GDashedPen>(registry, 203);
    // A dashed pen starts at width 0, unlike the plain pen's 1.
    EXPECT_EQ(dashed->width(), 0);
    EXPECT_EQ(dashed->dashCount(), 0);
    EXPECT_EQ(dashed->dashArray(), nullptr);
    EXPECT_EQ(made<GBrush>(registry, 251)->paint(), nullptr);
    EXPECT_EQ(made<GCap>(registry, 301)->cap(), 1);
    EXPECT_EQ(made<GFillMode>(registry, 102)->fillMode(), 2);
    auto rop = made<GRasterOperation>(registry, 401);
    EXPECT_EQ(rop->rop(), 0);
    EXPECT_EQ(rop->ropKind(), 2);
    EXPECT_EQ(made<GJoint>(registry, 351)->join(), 3);
    auto miter = made<GMiterJoint>(registry, 352);
    // The miter joint starts at join 0, whereas the plain joint starts at 3.
    EXPECT_EQ(miter->join(), 0);
    EXPECT_EQ(miter->miterLimit(), 0.0);
    EXPECT_EQ(made<GColorPaint>(registry, 152)->color(), nullptr);
    auto raster = made<GRasterPaint>(registry, 153);
    EXPECT_EQ(raster->body(), nullptr);
    EXPECT_FALSE(raster->isResolutionScaled());
    EXPECT_FALSE(raster->isDriverPattern());
    EXPECT_EQ(made<GRasterPaintImp>(registry, 154)->tag(), 0);
    EXPECT_EQ(pen->objectId(), 0);
    EXPECT_EQ(pen->changedFlag(), 1);
    // 503 is left out because its defaults differ: region 0, mode 1 and an id of its own, as
    // checked further down.
    for (std::uint16_t id : {501, 502, 504}) {
        auto clip = made<GClippingRegion>(registry, id);
        EXPECT_EQ(clip->clipRegion(), 2) << id;
        EXPECT_EQ(clip->clipMode(), 2) << id;
        EXPECT_EQ(clip->objectId(), 0) << id;
    }
    EXPECT_EQ(made<GClipToRectangle>(registry, 501)->rectangleCount(), 0);
    EXPECT_EQ(made<GClipToSingleRectangle>(registry, 504)->rectangle(), GBox{});
    EXPECT_EQ(made<GClipToPath>(registry, 502)->path(), nullptr);
    auto page = made<GClipToPage>(registry, 503);
    EXPECT_EQ(page->objectId(), kClipId);
    EXPECT_EQ(page->clipRegion(), 0);
    EXPECT_EQ(page->clipMode(), 1);
    // Passing an id replaces kClipId but leaves the clip mode at 1.
    EXPECT_EQ(GClipToPage(5).objectId(), 5);
    EXPECT_EQ(GClipToPage(5).clipMode(), 1);
}

// Covers the values constructors adjust, and the copying of dash arrays.
TEST_F(GraphicAttributeClasses, ConstructorRules) {
    // The constructor turns join 0 into 3, while setJoin stores 0 as given. Code that needs a
    // plain joint with join 0 has to call the setter.
    EXPECT_EQ(GJoint(0, 172).join(), 3);
    GJoint joint(1, 172);
    joint.setJoin(0);
    EXPECT_EQ(joint.join(), 0);
    GMiterJoint miter(4.0f, 172);
    EXPECT_EQ(miter.join(), 0);
    EXPECT_EQ(miter.miterLimit(), 4.0);
    // A null array forces the count to 0, whatever was passed, so a count above 0 comes with an
    // array to read.
    GDashedPen none(nullptr, 5, 1, nullptr, 0, 0);
    EXPECT_EQ(none.dashCount(), 0);
    GDashedPen dashed(kDashes, 4, 1, nullptr, 2, 0);
    GDashedPen copied(dashed);
    ASSERT_EQ(copied.dashCount(), 4);
    // The copy must have its own array. With a shared pointer, two pens would depend on one block
    // of memory.
    EXPECT_NE(copied.dashArray(), dashed.dashArray());
    EXPECT_EQ(copied.dashArray()[3], 4);
    // Self-assignment must keep the dashes. An operator that released its array before copying
    // from the source would read freed memory here.
    dashed = dashed;
    EXPECT_EQ(dashed.dashCount(), 4);
    EXPECT_EQ(dashed.dashArray()[0], 12);
    // The first flag implies the second: 1, 0 makes the paint both resolution scaled and a driver
    // pattern, while 0, 1 makes it a driver pattern alone.
    GRasterPaint scaled(GBitmap(), 1, 0);
    EXPECT_TRUE(scaled.isResolutionScaled());
    EXPECT_TRUE(scaled.isDriverPattern());
    GRasterPaint driver(GBitmap(), 0, 1);
    EXPECT_FALSE(driver.isResolutionScaled());
    EXPECT_TRUE(driver.isDriverPattern());
}

// Reading must restore the stored join as it is. If the reader applied the constructor's rule, a
// stored 0 would come back as 3.
TEST_F(GraphicAttributeClasses, MiterJointReadsBackWithJoinZero) {
    GMiterJoint miter(2.5f, 172);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&miter));
    auto* read = dynamic_cast<GMiterJoint*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->join(), 0);
    // 2.5 has an exact float value, so comparing it with == is sound.
    EXPECT_EQ(read->miterLimit(), 2.5);
    GJoint joint(1, 172);
    joint.setJoin(0);
    // This assignment destroys the miter joint, so read must not be used from here on.
    back = restoreAs(kBinaryFileKind, storeOnFile(&joint));
    EXPECT_EQ(dynamic_cast<GJoint&>(*back).join(), 0);
}

struct EqualityCase {
    // Printed when a row fails, so it should name what differs between the two objects.
    const char* what;
    std::function<MPersistent*()> a;
    std::function<MPersistent*()> b;
    // The expected answer in both directions, a against b and b against a.
    bool equal;
};

// Many rows change one constructor argument, so a failure points at one field. Whether the object
// id counts depends on the class: it does for pens, caps, joints, no-brushes, single boxes and
// page clips, but not for fill modes, raster operations or raster paints.
const EqualityCase kEquality[] = {
    {"pens without paint", [] { return new GPen(2, nullptr, 160); },
     [] { return new GPen(2, nullptr, 160); }, true},
    {"pen with and without paint", [] { return new GPen(2, colorPaint(1), 160); },
     [] { return new GPen(2, nullptr, 160); }, false},
    {"pens with equal paints", [] { return new GPen(2, colorPaint(1), 160); },
     [] { return new GPen(2, colorPaint(1), 160); }, true},
    {"pens of other widths", [] { return new GPen(2, nullptr, 160); },
     [] { return new GPen(3, nullptr, 160); }, false},
    {"pens of other ids", [] { return new GPen(2, nullptr, 160); },
     [] { return new GPen(2, nullptr, 161); }, false},
    {"pen and dashed pen", [] { return new GPen(0, nullptr, 160); },
     [] { return new GDashedPen(nullptr, 0, 0, nullptr, 0, 160); }, false},
    {"no-pens of the two constructors", [] { return new GNoPen(); }, [] { return new GNoPen(0); },
     false},
    {"no-pen holding a paint",
     [] {
         // Two no-pens with the same id and paints of the same gray are still unequal, although
         // plain pens built alike are equal. EqualityRows also compares a with itself and expects
         // true, so identity has to count even where the contents would give false.
         auto* pen = new GNoPen(160);
         pen->setPaint(colorPaint(1));
         return pen;
     },
     [] {
         auto* pen = new GNoPen(160);
         pen->setPaint(colorPaint(1));
         return pen;
     },
     false},
    {"dashed pens", [] { return new GDashedPen(kDashes, 4, 1, nullptr, 2, 160); },
     [] { return new GDashedPen(kDashes, 4, 1, nullptr, 2, 160); }, true},
    {"dashed pens of other lengths", [] { return new GDashedPen(kDashes, 4, 1, nullptr, 2, 160); },
     [] { return new GDashedPen(kDashes, 3, 1, nullptr, 2, 160); }, false},
    {"dashed pens of other offsets", [] { return new GDashedPen(kDashes, 4, 1, nullptr, 2, 160); },
     [] { return new GDashedPen(kDashes, 4, 1, nullptr, 1, 160); }, false},
    {"brushes with equal paints", [] { return new GBrush(hatchPaint(3), 154); },
     [] { return new GBrush(hatchPaint(3), 154); }, true},
    {"brushes with other hatches", [] { return new GBrush(hatchPaint(3), 154); },
     [] { return new GBrush(hatchPaint(2), 154); }, false},
    {"no-brushes", [] { return new GNoBrush(154); }, [] { return new GNoBrush(154); }, true},
    {"no-brushes of other ids", [] { return new GNoBrush(154); }, [] { return new GNoBrush(1); },
     false},
    {"fill modes of other ids", [] { return new GFillMode(1, 182); },
     [] { return new GFillMode(1, 7); }, true},
    {"fill modes of other rules", [] { return new GFillMode(1, 182); },
     [] { return new GFillMode(0, 182); }, false},
    {"raster operations of other ids", [] { return new GRasterOperation(0xCC, 0, 183); },
     [] { return new GRasterOperation(0xCC, 0, 9); }, true},
    {"raster operations of other kinds", [] { return new GRasterOperation(0xCC, 0, 183); },
     [] { return new GRasterOperation(0xCC, 1, 183); }, false},
    {"caps of other ids", [] { return new GCap(1, 166); }, [] { return new GCap(1, 7); }, false},
    {"joints of other ids", [] { return new GJoint(1, 172); }, [] { return new GJoint(1, 7); },
     false},
    {"miter joints of other limits", [] { return new GMiterJoint(1.0f, 172); },
     [] { return new GMiterJoint(2.0f, 172); }, false},
    {"joint and miter joint",
     [] {
         auto* joint = new GJoint(1, 172);
         // Set after construction because the constructor would turn 0 into 3. Both objects now
         // have join 0 and id 172, which leaves the class as the difference.
         joint->setJoin(0);
         return joint;
     },
     [] { return new GMiterJoint(0.0f, 172); }, false},
    {"colour paints, one without colour", [] { return colorPaint(5); },
     [] { return new GColorPaint; }, true},
    {"colour paints of other colours", [] { return colorPaint(5); }, [] { return colorPaint(6); },
     false},
    {"colour paints of other ids", [] { return colorPaint(5); },
     [] {
         auto* paint = colorPaint(5);
         // Same gray as the other paint, so the id alone makes them unequal.
         paint->setObjectId(3);
         return paint;
     },
     false},
    {"raster paints differing in flags and id", [] { return hatchPaint(1); },
     [] {
         // Flags 0, 0 against hatchPaint's 1, 1, and below an id of 9: neither takes part in the
         // comparison, so the paints are equal.
         auto* paint = new GRasterPaint(
             GHatchPattern(1, GRGBColor(0, 0, 0, 255), GRGBColor(255, 255, 255, 255)), 0, 0);
         paint->setObjectId(9);
         return paint;
     },
     true},
    {"raster paints of other tags", [] { return hatchPaint(1); },
     [] {
         auto* paint = hatchPaint(1);
         // Unlike the flags and the id, the tag does count.
         paint->setTag(4);
         return paint;
     },
     false},
    {"raster paints without body", [] { return new GRasterPaint; }, [] { return new GRasterPaint; },
     true},
    {"box lists", [] { return new GClipToRectangle(kBoxes, 0, 1, 177); },
     [] { return new GClipToRectangle(kBoxes, 0, 1, 177); }, true},
    {"box lists in another order", [] { return new GClipToRectangle(kBoxes, 0, 1, 177); },
     [] {
         // Same boxes in reverse order: the lists are compared position by position, not as sets.
         return new GClipToRectangle(std::vector<GBox>{kBoxes[1], kBoxes[0]}, 0, 1, 177);
     },
     false},
    {"box lists of other selectors", [] { return new GClipToRectangle(kBoxes, 0, 1, 177); },
     [] { return new GClipToRectangle(kBoxes, 1, 1, 177); }, false},
    {"box lists of other fill rules", [] { return new GClipToRectangle(kBoxes, 0, 1, 177); },
     [] { return new GClipToRectangle(kBoxes, 0, 0, 177); }, false},
    {"box list and single box", [] { return new GClipToRectangle(kBoxes[0], 0, 1, 177); },
     [] { return new GClipToSingleRectangle(kBoxes[0], 0, 1, 177); }, false},
    {"single boxes of other ids", [] { return new GClipToSingleRectangle(kBoxes[0], 0, 1, 177); },
     [] { return new GClipToSingleRectangle(kBoxes[0], 0, 1, 7); }, false},
    {"single boxes of other boxes", [] { return new GClipToSingleRectangle(kBoxes[0], 0, 1, 177); },
     [] { return new GClipToSingleRectangle(kBoxes[1], 0, 1, 177); }, false},
    {"path clips without path", [] { return new GClipToPath(nullptr, 1, 0, 177); },
     [] { return new GClipToPath(nullptr, 1, 0, 177); }, true},
    {"path clips with equal paths", [] { return new GClipToPath(path(), 1, 0, 177); },
     [] { return new GClipToPath(path(), 1, 0, 177); }, true},
    {"path clip with and without path", [] { return new GClipToPath(path(), 1, 0, 177); },
     [] { return new GClipToPath(nullptr, 1, 0, 177); }, false},
    {"page clips", [] { return new GClipToPage; }, [] { return new GClipToPage(177); }, true},
    {"page clips of other ids", [] { return new GClipToPage; }, [] { return new GClipToPage(1); },
     false},
};

// Runs each row in both directions, since a derived class may override the comparison and answer
// differently from its base.
TEST_F(GraphicAttributeClasses, EqualityRows) {
    for (const EqualityCase& c : kEquality) {
        std::unique_ptr<MPersistent> a(c.a());
        std::unique_ptr<MPersistent> b(c.b());
        EXPECT_EQ(a->isEqualTo(*b), c.equal) << c.what;
        EXPECT_EQ(b->isEqualTo(*a), c.equal) << c.what;
        EXPECT_TRUE(a->isEqualTo(*a)) << c.what;
    }
}

// Stored form of the graphic-attribute root: version, id, serial 0, version, changed 1, version.
std::string attributeRoot(const char* id) {
    // The id is given as four bytes, low byte first: 160 is "A0 00 00 00" and 177 is "B1 00 00
    // 00". The root takes 22 bytes in the record.
    return std::string("01 00 00 00 ") + id + " 00 00 00 00 | 01 00 00 00 01 00 | 01 00 00 00 |";
}

TEST_F(GraphicAttributeClasses, PenStoredForm) {
    GPen pen(3, nullptr, 160);
    // attributeRoot writes serial 0, so the object's serial has to be set to match.
    pen.setSerialNumber(0);
    // C9 00 is class 201. After the root come the pen's version, width 3 and the nil reference FF
    // FF 00 00 for the missing paint.
    std::string golden = "88 88 00 00 | C9 00 |" + attributeRoot("A0 00 00 00") +
                         "01 00 00 00 | 03 00 | FF FF 00 00";
    // Passing the golden text through hexBytes and back gives both sides the same spacing and
    // drops the bars.
    EXPECT_EQ(hexString(storeOnFile(&pen)), hexString(hexBytes(golden)));
}

TEST_F(GraphicAttributeClasses, DashedPenStoredFormWritesOffsetThenCount) {
    const std::int16_t dashes[] = {4, 2};
    // The constructor takes the count (2) before the offset (5); the record holds them the other
    // way round.
    GDashedPen pen(dashes, 2, 1, nullptr, 5, 160);
    pen.setSerialNumber(0);
    // CB 00 is class 203. The pen's part comes first, with version, width 1 and nil paint, then
    // the dashed part: version, offset 5, count 2 and the dashes 4 and 2 as 16-bit values.
    std::string golden = "88 88 00 00 | CB 00 |" + attributeRoot("A0 00 00 00") +
                         "01 00 00 00 | 01 00 | FF FF 00 00 | 01 00 00 00 | 05 00 | 02 00 |"
                         "04 00 02 00";
    EXPECT_EQ(hexString(storeOnFile(&pen)), hexString(hexBytes(golden)));
}

TEST_F(GraphicAttributeClasses, SingleRectangleClipStoredFormWritesFillRuleThenSelector) {
    // Selector 1 comes first in the constructor, then fill rule 0; the record has 00 00 before 01
    // 00.
    GClipToSingleRectangle clip({-1, 2, 300, 4}, 1, 0, 177);
    clip.setSerialNumber(0);
    // F8 01 is 0x01F8, class 504. The box has a version of its own and four signed 16-bit values:
    // FF FF is -1 and 2C 01 is 300.
    std::string golden = "88 88 00 00 | F8 01 |" + attributeRoot("B1 00 00 00") +
                         "01 00 00 00 | 00 00 | 01 00 | 01 00 00 00 | FF FF 02 00 2C 01 04 00";
    EXPECT_EQ(hexString(storeOnFile(&clip)), hexString(hexBytes(golden)));
}

// The bytes of a stored dashed pen cut or altered.
std::vector<std::uint8_t> dashedPenBytes(std::uint16_t count) {
    GDashedPen pen(kDashes, 4, 1, nullptr, 0, 160);
    std::vector<std::uint8_t> bytes = storeOnFile(&pen);
    // The record ends with four dashes of two bytes each, and the two-byte count stands just
    // before them. In a record of 54 bytes that is offset 44. The offset holds only while the pen
    // has exactly four dashes.
    std::size_t countAt = bytes.size() - 8 - 2;
    // Low byte first, as in the rest of the record: 32768 becomes 00 80.
    bytes[countAt] = static_cast<std::uint8_t>(count);
    bytes[countAt + 1] = static_cast<std::uint8_t>(count >> 8);
    return bytes;
}

TEST_F(GraphicAttributeClasses, DashCountsBeyondLimitOrDataReadBackAsNull) {
    bool failed = false;
    // Control case: with the true count of 4 the patched bytes equal the original and must read,
    // so the failures below come from the count.
    EXPECT_NE(restoreAs(kBinaryFileKind, dashedPenBytes(4), &failed), nullptr);
    EXPECT_FALSE(failed);
    // A count of 5 needs 10 bytes where 8 remain. 32768 is the first value beyond a signed 16-bit
    // number, and 0xFFFF is the largest the field can hold.
    for (std::uint16_t count : {std::uint16_t(5), std::uint16_t(32768), std::uint16_t(0xFFFF)}) {
        EXPECT_EQ(restoreAs(kBinaryFileKind, dashedPenBytes(count), &failed), nullptr) << count;
        EXPECT_TRUE(failed);
    }
    std::vector<std::uint8_t> cut = dashedPenBytes(4);
    // Tries each prefix from empty up to one byte short; the full length is left out because it
    // reads back properly.
    for (std::size_t size = 0; size < cut.size(); ++size) {
        std::vector<std::uint8_t> part(cut.begin(), cut.begin() + static_cast<long>(size));
        EXPECT_EQ(restoreAs(kBinaryFileKind, part), nullptr) << size;
    }
}

// A count of 0 must come back as a null array, matching a pen built without dashes.
TEST_F(GraphicAttributeClasses, StoredDashedPenWithoutDashes) {
    GDashedPen pen(nullptr, 0, 1, nullptr, 0, 160);
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&pen));
    auto& read = dynamic_cast<GDashedPen&>(*back);
    EXPECT_EQ(read.dashCount(), 0);
    EXPECT_EQ(read.dashArray(), nullptr);
}

// A pen whose paint reference names an object of another kind: the object is dropped, the pen
// reads back without paint and the rest of the record is read.
TEST_F(GraphicAttributeClasses, PaintOfAnotherKindIsDropped) {
    GPen pen(3, nullptr, 160);
    GBrush brush(nullptr, 154);
    GCap cap(2, 0);
    std::vector<std::uint8_t> bytes = storeOnFile(&pen);
    std::vector<std::uint8_t> capBytes = storeOnFile(&cap);
    // Leaves the record ending right after the width, where a paint reference is expected.
    bytes.resize(bytes.size() - 4); // the nil paint
    // Skips the cap's own four-byte header, so the embedded object begins with its class id, as a
    // nested object does.
    bytes.insert(bytes.end(), capBytes.begin() + 4, capBytes.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes, &failed);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(failed);
    auto& read = dynamic_cast<GPen&>(*back);
    EXPECT_EQ(read.paint(), nullptr);
    EXPECT_EQ(read.width(), 3);
}
} // namespace
