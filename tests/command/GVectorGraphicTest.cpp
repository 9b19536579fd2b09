// The vector shapes: what each constructor keeps, bounding boxes, copies, equality, borrowed
// points, dispatch and stored forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GChordGraphic.h"
#include "command/GEllipseGraphic.h"
#include "command/GNullCommand.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyBezierToGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
using Points = std::vector<GPoint>;

// A view of the points, as the driver core makes one over the caller's buffer.
GPointArray view(Points& points) {
    // The flag false marks the points as borrowed, so the vector has to outlive every shape made
    // over it and must not be resized meanwhile. The parameter is a non-const reference, which
    // keeps a temporary vector from binding. The count is cut to 16 bits, so 65535 points is the
    // most a view can describe.
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}

// Copies out the shape's point list for comparison by value. A start point that the constructor
// took off the front is not in that list: a polyline over {0, 0}, {5, -2}, {3, 8} gives {5, -2},
// {3, 8} here.
Points pointsOf(const GVectorGraphic& shape) {
    Points out;
    for (std::uint16_t i = 0; i < shape.pointCount(); ++i) {
        out.push_back(*shape.pointAt(i));
    }
    return out;
}

class VectorShapes : public CommandTest {};

// Both bases carry a kind id of their own, yet the registry must not know either id, since neither
// is a shape that can be made by itself.
TEST_F(VectorShapes, TheAbstractBasesAreNotRegistered) {
    EXPECT_FALSE(registry.hasId(GGraphicCommand::kKindId));
    EXPECT_FALSE(registry.hasId(GVectorGraphic::kKindId));
}

// The numbers run smallest x, smallest y, largest x, largest y, the same order as the boxes worked
// out from points below.
const GBox kBox{0, 0, 100, 50};

TEST_F(VectorShapes, ConstructorsKeepWhatTheirShapeNeeds) {
    // One constructor call and what the shape must report afterwards. The shapes share the
    // accessors of GVectorGraphic, so a value that a shape does not use is still checked, against
    // its default.
    struct Case {
        const char* name;
        Points input;
        // Returns a new shape that the caller must take over; the loop below puts it in a
        // unique_ptr at once.
        std::function<GVectorGraphic*(const GPointArray&)> make;
        // The list after the constructor has taken off or added points. Arc, chord, pie and
        // rounded rectangle keep it empty, because their input points go into the fields below.
        Points points;
        // Arc, chord and pie take start and end from the first two points and ignore further ones,
        // as the third point of the pie case shows. Polyline and bezier take the first point as
        // start, and the rounded rectangle takes it as corner. Where the input is too short, the
        // field stays {0, 0}.
        GPoint start, end, corner;
        // The value passed in for arc, chord, pie and ellipse; the other shapes take no direction
        // and report 2.
        std::int16_t direction;
        GBox box;
        // The length of the kept list divided by three, rounded down, whatever the shape: 7 kept
        // points give 2, 4 give 1 and 2 give 0.
        std::uint16_t bezierCount;
    };
    // An open polygon is closed by putting its last point in front as well, so {0, 0}, {10, 0},
    // {10, 10} becomes four points starting at {10, 10}; one whose ends already match is left
    // alone. Boxes worked out from points take in the start point too. Shapes that set no start
    // have {0, 0} there, which pulls the origin into the box: the closed polygon from {1, 1} to
    // {10, 1} gets {0, 0, 10, 1}, while the polyline of five starts at {1, 1} and gets {1, 1, 5,
    // 5}.
    const Case cases[] = {
        {"arc",
         {{10, 20}, {30, 40}},
         [](const GPointArray& p) { return new GArcGraphic(kBox, p, 1, nullptr, 0); },
         {},
         {10, 20},
         {30, 40},
         {},
         1,
         kBox,
         0},
        {"arc with one point",
         {{10, 20}},
         [](const GPointArray& p) { return new GArcGraphic(kBox, p, 0, nullptr, 0); },
         {},
         {10, 20},
         {},
         {},
         0,
         kBox,
         0},
        {"arc without points",
         {},
         [](const GPointArray& p) { return new GArcGraphic(kBox, p, 0, nullptr, 0); },
         {},
         {},
         {},
         {},
         0,
         kBox,
         0},
        {"chord",
         {{1, 2}, {3, 4}},
         [](const GPointArray& p) { return new GChordGraphic(kBox, p, 0, nullptr, 0); },
         {},
         {1, 2},
         {3, 4},
         {},
         0,
         kBox,
         0},
        {"pie",
         {{5, 6}, {7, 8}, {9, 9}},
         [](const GPointArray& p) { return new GPieGraphic(kBox, p, 1, nullptr, 0); },
         {},
         {5, 6},
         {7, 8},
         {},
         1,
         kBox,
         0},
        {"ellipse",
         {},
         [](const GPointArray&) { return new GEllipseGraphic(kBox, 0, nullptr, 0); },
         {},
         {},
         {},
         {},
         0,
         kBox,
         0},
        {"polygon to close",
         {{0, 0}, {10, 0}, {10, 10}},
         [](const GPointArray& p) { return new GPolygonGraphic(p, nullptr, 0); },
         {{10, 10}, {0, 0}, {10, 0}, {10, 10}},
         {},
         {},
         {},
         2,
         {0, 0, 10, 10},
         1},
        {"polygon already closed",
         {{1, 1}, {10, 1}, {1, 1}},
         [](const GPointArray& p) { return new GPolygonGraphic(p, nullptr, 0); },
         {{1, 1}, {10, 1}, {1, 1}},
         {},
         {},
         {},
         2,
         {0, 0, 10, 1},
         1},
        {"empty polygon",
         {},
         [](const GPointArray& p) { return new GPolygonGraphic(p, nullptr, 0); },
         {},
         {},
         {},
         {},
         2,
         {},
         0},
        {"polyline of five",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         [](const GPointArray& p) { return new GPolyLineGraphic(p, nullptr, 0); },
         {{2, 2}, {3, 3}, {4, 4}, {5, 5}},
         {1, 1},
         {},
         {},
         2,
         {1, 1, 5, 5},
         1},
        {"polyline box",
         {{0, 0}, {5, -2}, {3, 8}},
         [](const GPointArray& p) { return new GPolyLineGraphic(p, nullptr, 0); },
         {{5, -2}, {3, 8}},
         {0, 0},
         {},
         {},
         2,
         {0, -2, 5, 8},
         0},
        {"polyline without points",
         {},
         [](const GPointArray& p) { return new GPolyLineGraphic(p, nullptr, 0); },
         {},
         {},
         {},
         {},
         2,
         {},
         0},
        {"bezier of seven",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
         [](const GPointArray& p) { return new GPolyBezierGraphic(p, nullptr, 0); },
         {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
         {1, 1},
         {},
         {},
         2,
         {1, 1, 7, 7},
         2},
        {"bezier of eight",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
         [](const GPointArray& p) { return new GPolyBezierGraphic(p, nullptr, 0); },
         {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
         {1, 1},
         {},
         {},
         2,
         {1, 1, 8, 8},
         2},
        {"rectangle",
         {},
         [](const GPointArray&) { return new GRectangleGraphic(kBox, nullptr, 0); },
         {},
         {},
         {},
         {},
         2,
         kBox,
         0},
        {"rounded rectangle",
         {{8, 6}},
         [](const GPointArray& p) { return new GRoundedRectangleGraphic(kBox, p, nullptr, 0); },
         {},
         {},
         {},
         {8, 6},
         2,
         kBox,
         0},
        {"rounded rectangle without points",
         {},
         [](const GPointArray& p) { return new GRoundedRectangleGraphic(kBox, p, nullptr, 0); },
         {},
         {},
         {},
         {},
         2,
         kBox,
         0},
        {"bezier to",
         {{3, 3}, {4, 4}, {5, -5}, {6, 6}, {7, 7}, {8, 8}},
         [](const GPointArray& p) { return new GPolyBezierToGraphic(p, nullptr, 0); },
         {{3, 3}, {4, 4}, {5, -5}, {6, 6}, {7, 7}, {8, 8}},
         {},
         {},
         {},
         2,
         {0, -5, 8, 8},
         2},
        {"polyline to",
         {{5, 5}, {10, -3}},
         [](const GPointArray& p) { return new GPolyLineToGraphic(p, nullptr, 0); },
         {{5, 5}, {10, -3}},
         {},
         {},
         {},
         2,
         {0, -3, 10, 5},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy, because view() needs a mutable vector. It is declared before the shape, so
        // it is destroyed after it and the borrowed points stay valid throughout.
        Points input = c.input;
        std::unique_ptr<GVectorGraphic> shape(c.make(view(input)));
        EXPECT_EQ(pointsOf(*shape), c.points);
        // The three accessors are dereferenced for each shape, so they have to return a valid
        // pointer even where the shape has no use for the value.
        EXPECT_EQ(*shape->startPoint(), c.start);
        EXPECT_EQ(*shape->endPoint(), c.end);
        EXPECT_EQ(*shape->cornerSize(), c.corner);
        EXPECT_EQ(shape->direction(), c.direction);
        EXPECT_EQ(shape->bezierCount(), c.bezierCount);
        EXPECT_EQ(shape->boundingBox(), c.box);
        // Checked after boundingBox(), since asking for the box is what settles it; a fresh copy
        // of a rectangle still answers false.
        EXPECT_TRUE(shape->boxKnown());
    }
}

// A polyline of two points keeps a zero box: only a list of more than one point is scanned.
TEST_F(VectorShapes, AListOfOnePointAfterTheStartLeavesTheBoxZero) {
    // {4, 4} becomes the start and {9, 9} alone stays in the list, so there is no scan and the box
    // is not {4, 4, 9, 9}.
    Points input{{4, 4}, {9, 9}};
    GPolyLineGraphic line(view(input), nullptr, 0);
    EXPECT_EQ(line.boundingBox(), GBox{});
    // The zero box counts as worked out, so a zero box does not by itself mean that the box is
    // still unknown.
    EXPECT_TRUE(line.boxKnown());
}

TEST_F(VectorShapes, APolygonAtTheCountLimitKeepsItsPointsAsGiven) {
    // 65535 is the largest 16-bit count. The two ends differ, so this polygon would normally be
    // closed, but the added point would make 65536, which the count cannot hold.
    Points input(65535, GPoint{1, 1});
    input.back() = {2, 2};
    GPolygonGraphic polygon(view(input), nullptr, 0);
    EXPECT_EQ(polygon.pointCount(), 65535);
    EXPECT_EQ(*polygon.pointAt(0), (GPoint{1, 1}));
    EXPECT_EQ(*polygon.pointAt(65534), (GPoint{2, 2}));
}

TEST_F(VectorShapes, CopiesKeepIdStateAndBoxAndShareThePoints) {
    // There is no delete in this test: the shapes hold the bundle by count, and the rectangle, its
    // copies and the other rectangle below share it.
    auto* bundle = new GGraphicBundle;
    GRectangleGraphic rectangle(GBox{10, 10, 20, 20}, bundle, 7);
    std::unique_ptr<GRectangleGraphic> copy(rectangle.copy());
    EXPECT_EQ(copy->objectId(), 7);
    // The object id is copied but the serial number is not; each object gets its own, and equality
    // must not depend on it.
    EXPECT_NE(copy->serialNumber(), rectangle.serialNumber());
    EXPECT_EQ(copy->state(), bundle);
    // Has to come before the next line, because boundingBox() would mark the box as known.
    EXPECT_FALSE(copy->boxKnown());
    EXPECT_EQ(copy->boundingBox(), (GBox{10, 10, 20, 20}));
    EXPECT_TRUE(copy->isEqual(&rectangle));

    // Boxes count even while one side has not worked its box out.
    std::unique_ptr<GRectangleGraphic> fresh(rectangle.copy());
    // Same class, same id 7 and, after adoptState, the very same bundle, so the box is the one
    // thing left to tell the two apart.
    GRectangleGraphic other(GBox{0, 0, 5, 5}, nullptr, 7);
    other.adoptState(bundle);
    EXPECT_FALSE(fresh->isEqual(&other));

    Points input{{0, 0}, {5, -2}, {3, 8}};
    GPolyBezierGraphic curve(view(input), nullptr, 3);
    curve.setFillAsPolygon(1);
    std::unique_ptr<GPolyBezierGraphic> curveCopy(curve.copy());
    EXPECT_EQ(curveCopy->fillAsPolygon(), 1);
    EXPECT_EQ(curveCopy->pointAt(0), curve.pointAt(0)); // still the caller's buffer
    // The left edge 0 comes from the start point {0, 0}, which is held outside the list. Had the
    // copy lost it and scanned just {5, -2} and {3, 8}, the edge would be 3.
    EXPECT_EQ(curveCopy->boundingBox(), (GBox{0, -2, 5, 8}));
}

TEST_F(VectorShapes, EqualityComparesClassStateAndGeometry) {
    // b differs from a in the last point, which stays in a polyline's list. c differs in the
    // first, which becomes the start, so the two comparisons reach different fields.
    Points a{{0, 0}, {5, -2}, {3, 8}};
    Points b{{0, 0}, {5, -2}, {3, 9}};
    Points c{{1, 0}, {5, -2}, {3, 8}};
    GPolyLineGraphic line(view(a), nullptr, 0);
    GPolyLineGraphic same(view(a), nullptr, 0);
    GPolyLineGraphic otherPoint(view(b), nullptr, 0);
    GPolyLineGraphic otherStart(view(c), nullptr, 0);
    GPolyLineGraphic otherId(view(a), nullptr, 1);
    GPolyLineToGraphic otherClass(view(a), nullptr, 0);
    // The points and id match those of line, so having a state against having none is enough to
    // make them unequal.
    GPolyLineGraphic withState(view(a), new GGraphicBundle, 0);
    EXPECT_TRUE(line.isEqual(&same));
    EXPECT_FALSE(line.isEqual(&otherPoint));
    EXPECT_FALSE(line.isEqual(&otherStart));
    EXPECT_FALSE(line.isEqual(&otherId));
    EXPECT_FALSE(line.isEqual(&otherClass));
    EXPECT_FALSE(line.isEqual(&withState));

    GArcGraphic arc(kBox, view(a), 1, nullptr, 0);
    GArcGraphic otherDirection(kBox, view(a), 0, nullptr, 0);
    // Same box, points and direction as arc, so the class alone makes this pair unequal.
    GChordGraphic chord(kBox, view(a), 1, nullptr, 0);
    EXPECT_FALSE(arc.isEqual(&otherDirection));
    EXPECT_FALSE(arc.isEqual(&chord));

    GPolyBezierGraphic curve(view(a), nullptr, 0);
    GPolyBezierGraphic filled(view(a), nullptr, 0);
    filled.setFillAsPolygon(1);
    // The fill flag takes no part in equality. The read-back test below relies on this: the flag
    // is not stored, yet the restored curve must equal the one it came from.
    EXPECT_TRUE(curve.isEqual(&filled));
}

TEST_F(VectorShapes, OnlyAGraphicBundleBecomesTheState) {
    auto* bundle = new GGraphicBundle;
    // An id that differs from kGraphicSetId, to show that the shape overwrites it when it takes
    // the bundle.
    bundle->setObjectId(5);
    GRectangleGraphic rectangle(kBox, bundle, 0);
    EXPECT_EQ(rectangle.state(), bundle);
    EXPECT_EQ(bundle->objectId(), kGraphicSetId);

    auto* again = new GGraphicBundle;
    again->setObjectId(9);
    // The rectangle lets go of the first bundle here and may have been its last holder, so that
    // pointer is not used again.
    rectangle.adoptState(again);
    EXPECT_EQ(rectangle.state(), again);
    EXPECT_EQ(again->objectId(), kGraphicSetId);

    // A plain state set is refused: deleted when nobody holds it, left to its holders else.
    rectangle.adoptState(new GState(kGraphicSetId));
    // The refused set even had the id kGraphicSetId, so it is the class of the state that decides
    // and not its id.
    EXPECT_EQ(rectangle.state(), again);
    GCountedSmrtPtr<GState> held(new GState(kDocumentSetId));
    rectangle.adoptState(held.get());
    EXPECT_EQ(rectangle.state(), again);
    // With held as the one holder the count word reads 0, so the refusal left no reference behind.
    // The id is untouched as well, unlike that of a bundle that is taken.
    EXPECT_EQ(held->countWord(), 0);
    EXPECT_EQ(held->objectId(), kDocumentSetId);

    // Null does not clear the state; the shape keeps the bundle it has.
    rectangle.adoptState(nullptr);
    EXPECT_EQ(rectangle.state(), again);
}

TEST_F(VectorShapes, OwnedPointsOutliveTheCallersBuffer) {
    auto* buffer = new GPoint[3]{{0, 0}, {5, -2}, {3, 8}};
    GPolyLineGraphic line(GPointArray(buffer, 3, false, 0), nullptr, 0);
    std::unique_ptr<GPolyLineGraphic> copy(line.copy());
    // The first point went into the start, so the list begins at the second element of the same
    // buffer, with nothing copied yet.
    EXPECT_EQ(line.pointAt(0), buffer + 1);
    // ownData() gives the shape its own copy of the points. The line and its copy both borrow from
    // the buffer, so each needs its own call, and both calls must come before delete[].
    EXPECT_EQ(line.ownData(), 1);
    EXPECT_EQ(copy->ownData(), 1);
    delete[] buffer;
    EXPECT_EQ(pointsOf(line), (Points{{5, -2}, {3, 8}}));
    EXPECT_EQ(pointsOf(*copy), (Points{{5, -2}, {3, 8}}));
    EXPECT_EQ(line.boundingBox(), (GBox{0, -2, 5, 8}));
}

TEST_F(VectorShapes, ShapesDispatchToTheirOwnVisit) {
    // Three points are enough for each constructor below. The lambdas capture p by reference and
    // the shapes borrow from it, so it must outlive them all.
    Points p{{1, 1}, {2, 2}, {3, 3}};
    struct Case {
        std::function<GCommand*()> make;
        const char* visit;
    };
    const Case cases[] = {
        {[&] { return new GArcGraphic(kBox, view(p), 0, nullptr, 0); }, "visitArcGraphic"},
        {[&] { return new GPolyBezierGraphic(view(p), nullptr, 0); }, "visitPolyBezierGraphic"},
        {[&] { return new GChordGraphic(kBox, view(p), 0, nullptr, 0); }, "visitChordGraphic"},
        {[&] { return new GEllipseGraphic(kBox, 0, nullptr, 0); }, "visitEllipseGraphic"},
        {[&] { return new GPieGraphic(kBox, view(p), 0, nullptr, 0); }, "visitPieGraphic"},
        {[&] { return new GPolygonGraphic(view(p), nullptr, 0); }, "visitPolygonGraphic"},
        {[&] { return new GPolyLineGraphic(view(p), nullptr, 0); }, "visitPolyLineGraphic"},
        {[&] { return new GRectangleGraphic(kBox, nullptr, 0); }, "visitRectangleGraphic"},
        {[&] { return new GRoundedRectangleGraphic(kBox, view(p), nullptr, 0); },
         "visitRoundedRectangleGraphic"},
        {[&] { return new GPolyBezierToGraphic(view(p), nullptr, 0); }, "visitPolyBezierToGraphic"},
        {[&] { return new GPolyLineToGraphic(view(p), nullptr, 0); }, "visitPolyLineToGraphic"},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that the list of names must hold exactly one visit,
        // the shape's own, with none for a base class.
        RecordingPeripheral peripheral;
        // An arbitrary answer, which shows that applyToPeripheral hands back the result of the
        // visit.
        peripheral.answer = 9;
        std::unique_ptr<GCommand> shape(c.make());
        EXPECT_EQ(shape->applyToPeripheral(peripheral), 9);
        EXPECT_EQ(peripheral.names(), std::vector<std::string>{c.visit});
        EXPECT_EQ(peripheral.visits[0].object, shape.get());
    }
}

const short kStreamKinds[] = {kBinaryFileKind, kKitPortableStream, kKitBinaryStream,
                              kKitEndianTaggedStream};

TEST_F(VectorShapes, ReadBackShapesOwnTheirPointsAndDropFillAsPolygon) {
    // After the start is taken off, three points remain, which make one bezier (3 / 3 = 1).
    Points input{{0, 0}, {5, -2}, {3, 8}, {4, 4}};
    GPolyBezierGraphic curve(view(input), new GGraphicBundle, 3);
    curve.setFillAsPolygon(1);
    for (short kind : kStreamKinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, &curve));
        // The cast gives null both for a failed read and for another class, so the assertion below
        // covers both before the pointer is used.
        auto* read = dynamic_cast<GPolyBezierGraphic*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->fillAsPolygon(), 0);
        // The restored curve has a bundle object of its own, so equality cannot rest on the two
        // states being the same pointer.
        EXPECT_TRUE(read->isEqual(&curve));
        // No caller's buffer stands behind points read from a stream, so the shape has to own
        // them, unlike the curve that was stored.
        EXPECT_TRUE(read->points()->ownsData());
        EXPECT_EQ(pointsOf(*read), pointsOf(curve));
        ASSERT_NE(read->state(), nullptr);
        EXPECT_EQ(read->state()->isA(), GGraphicBundle::kClassId);
    }
}

TEST_F(VectorShapes, PolyLineStoredFormOnTheBinaryFile) {
    Points input{{0, 0}, {5, -2}, {3, 8}};
    GPolyLineGraphic line(view(input), nullptr, 0);
    // The box is part of the record, so it is worked out before storing for the expected bytes to
    // contain it.
    line.boundingBox();
    // Serial numbers differ from object to object and would change the bytes from run to run.
    line.clearSerialNumbers();
    const char* golden = "88 88 00 00 | 92 02 | 01 00 00 00 00 00 00 00 00 00 00 00 |"
                         "01 00 00 00 | FF FF 00 00 | 01 00 00 00 | 01 00 00 00 | 02 00 |"
                         "02 00 | 05 00 FE FF 03 00 08 00 | 01 00 | 00 00 FE FF 05 00 08 00 |"
                         "00 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00";
    EXPECT_EQ(hexString(storeOnFile(&line)), hexString(hexBytes(golden)));
    // The last term is the point list: four bytes for each of the two points left after the start
    // is taken off.
    EXPECT_EQ(line.binaryStoreSize(), GNullCommand(0).binaryStoreSize() - 4 + 38 + 4 * 2);
}

// Pieces of hand-made records on the binary file: a rectangle 659 (id 5, serial 0) with no
// state, then its graphic command version.
const std::string kHead = "88 88 00 00 93 02 01 00 00 00 05 00 00 00 00 00 00 00 "
                          "01 00 00 00 FF FF 00 00 01 00 00 00 ";
// The part of the vector record that follows the points. A test puts its own count and points
// between kHead and this.
const std::string kTail = "00 00 01 00 01 00 02 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 01 00 00 00";

TEST_F(VectorShapes, MalformedRecordsAreReadSafely) {
    bool failed = false;
    // Another version of the vector part keeps the defaults of that part.
    std::unique_ptr<MPersistent> object =
        restoreAs(kBinaryFileKind, hexBytes(kHead + "02 00 00 00 01 00 00 00"), &failed);
    auto* rectangle = dynamic_cast<GRectangleGraphic*>(object.get());
    ASSERT_NE(rectangle, nullptr);
    // The id comes from the command part, which is read before the vector part, so it survives
    // while direction and point count stay at their defaults of 2 and 0.
    EXPECT_EQ(rectangle->objectId(), 5);
    EXPECT_EQ(rectangle->direction(), 2);
    EXPECT_EQ(rectangle->pointCount(), 0);

    // A whole record with one point reads; a count beyond the data reads back as null.
    object = restoreAs(kBinaryFileKind,
                       hexBytes(kHead + "01 00 00 00 01 00 01 00 07 00 08 00 " + kTail), &failed);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(*static_cast<GVectorGraphic*>(object.get())->pointAt(0), (GPoint{7, 8}));
    object = restoreAs(kBinaryFileKind,
                       hexBytes(kHead + "01 00 00 00 01 00 FF FF 07 00 08 00 " + kTail), &failed);
    // The count claims 65535 points, or 262140 bytes, where one point and the tail follow. The
    // whole object is given up rather than returned with part of its points.
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(failed);

    // A state that is not a graphic bundle is dropped.
    GPolyLineGraphic line(GPointArray(), nullptr, 0);
    // The command is there to hold a plain state set, as a shape would refuse one. The set has the
    // id kGraphicSetId, so again its class is the reason for dropping it.
    GNullCommand carrier(new GState(kGraphicSetId), 0);
    std::vector<std::uint8_t> bytes = storeOnFile(&line);
    std::vector<std::uint8_t> state = storeOnFile(carrier.state());
    // Put the stored state set (without its magic) in place of the nil reference.
    std::size_t at = 4 + 2 + 12 + 4;
    // The offset comes to 22. The four bytes of the nil reference go first, so that the state
    // lands exactly in their place and the rest of the record just moves along behind it.
    bytes.erase(bytes.begin() + at, bytes.begin() + at + 4);
    bytes.insert(bytes.begin() + at, state.begin() + 4, state.end());
    object = restoreAs(kBinaryFileKind, bytes, &failed);
    ASSERT_NE(object, nullptr);
    // failed was still true from the load before, so this also shows that restoreAs resets it on
    // success.
    EXPECT_FALSE(failed);
    EXPECT_EQ(static_cast<GCommand*>(object.get())->state(), nullptr);

    // Every cut of a shape's record reads back as null.
    Points input{{0, 0}, {5, -2}, {3, 8}};
    // The pie carries a bundle, so some of the cuts below fall inside the stored state and not
    // just in the shape's own fields.
    GPieGraphic pie(kBox, view(input), 1, new GGraphicBundle, 0);
    for (short kind : kStreamKinds) {
        std::vector<std::uint8_t> whole = storeAs(kind, &pie);
        // Runs from an empty record to one that lacks just its last byte; the full length is left
        // out because it would read back as a pie.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + n);
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " cut at " << n;
        }
    }
}
} // namespace
