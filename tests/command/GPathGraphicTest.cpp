// Graphic composites, paths and text graphics: what they take in, the path's box, the path as
// one leaf with segments that writers still walk, borrowed points, and stored forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GNullCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GTextGraphic.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
// Builds paths, text graphics and plain graphic composites in memory, then checks their entry
// counts, merged boxes, visits, equality and stored bytes. Most shapes come from polyline(), and
// walk() turns an iterator into a list of member addresses to compare. Members go to insert as raw
// new objects, so a test that must outlive a refusal keeps the object in a counted pointer. Stored
// forms go out through storeAs and come back through restoreAs, which answers null for bytes it
// cannot read.
class GraphicComposites : public CommandTest {};

// The points span x from 0 to 5 and y from -2 to 8, hence the box {0, -2, 5, 8} in the tests
// below. Passing true hands the new array over, so nobody here deletes it. The result is found
// under class id 658.
GPolyLineGraphic* polyline() {
    auto* points = new GPoint[3]{{0, 0}, {5, -2}, {3, 8}};
    return new GPolyLineGraphic(GPointArray(points, 3, true, 0), nullptr, 0);
}

// The iterator starts before the first member, so advance comes before current. The addresses are
// borrowed and hold only while the composite keeps its members.
std::vector<const MPersistent*> walk(MPersistentIterator& iterator) {
    std::vector<const MPersistent*> out;
    while (iterator.advance()) {
        out.push_back(iterator.current());
    }
    return out;
}

TEST_F(GraphicComposites, OnlyDrawableCommandsAreTaken) {
    GGraphicComposite composite;
    auto* line = polyline();
    composite.insert(line);
    composite.insert(value(1, 2));         // deleted at once
    composite.insert(new GNullCommand(0)); // a command, but not drawable
    GCountedSmrtPtr<MPersistent> held(value(3, 4));
    composite.insert(held.get()); // left with its holder
    // The count word is one less than the number of counted holders, so 0 means that held alone
    // still refers to the value and the refusal left no reference behind.
    EXPECT_EQ(held->countWord(), 0);
    EXPECT_EQ(composite.entries(), 1);

    GRectangleGraphic rectangle(GBox{1, 1, 2, 2}, nullptr, 0);
    composite.prepend(&rectangle); // neither taken nor deleted
    EXPECT_EQ(composite.entries(), 1);
    // A stack object with no counted holder stays at -1.
    EXPECT_EQ(rectangle.countWord(), -1);
    EXPECT_EQ(composite.findByClassId(658), line);
    EXPECT_EQ(composite.createIterator()->advance(), true);
}

TEST_F(GraphicComposites, NoCompositeComesToHoldItself) {
    // Counted, because a refused insert deletes an object that nothing else holds.
    GCountedSmrtPtr<GPathGraphic> outer(new GPathGraphic);
    auto* inner = new GPathGraphic;
    outer->insert(inner);
    outer->insert(outer.get());
    // This would close a ring over two levels, on which a recursive walk such as boundingBox would
    // not end.
    inner->insert(outer.get());
    EXPECT_EQ(outer->entries(), 1);
    EXPECT_EQ(inner->entries(), 0);
    EXPECT_EQ(outer->countWord(), 0);

    GPathGraphic holder;
    holder.insert(new GPathGraphic);
    GCountedSmrtPtr<GPathGraphic> wrapper(new GPathGraphic);
    wrapper->insert(polyline());
    // A copy of a path shares its members, so a replacement holding the path is refused.
    auto* loop = new GPathGraphic;
    // Keeps loop alive through the refused replacement and releases it at the end of the test.
    GCountedSmrtPtr<GPathGraphic> loopHeld(loop);
    loop->insert(wrapper.get());
    // The copy of loop would hold wrapper as its member, so storing it inside wrapper would make
    // wrapper contain itself.
    EXPECT_FALSE(wrapper->replaceByClassId(658, loop));
    EXPECT_TRUE(holder.replaceByClassId(603, loop));
    // The box comes from the polyline three levels down: holder, the copy of loop, wrapper,
    // polyline.
    EXPECT_EQ(holder.boundingBox(), (GBox{0, -2, 5, 8}));
    EXPECT_EQ(wrapper->ownData(), 1);
}

TEST_F(GraphicComposites, APathBoxMergesItsShapesAndNestedPaths) {
    GPathGraphic path;
    EXPECT_EQ(path.boundingBox(), GBox{});
    path.insert(new GTextGraphic); // skipped
    EXPECT_EQ(path.boundingBox(), GBox{});
    path.insert(polyline());
    path.insert(new GRectangleGraphic(GBox{10, 10, 20, 20}, nullptr, 0));
    // Smallest and largest edges of both shapes: x from min(0, 10) = 0 to max(5, 20) = 20, y from
    // min(-2, 10) = -2 to max(8, 20) = 20.
    EXPECT_EQ(path.boundingBox(), (GBox{0, -2, 20, 20}));

    auto* nested = new GPathGraphic;
    nested->insert(new GRectangleGraphic(GBox{-7, 3, 4, 30}, nullptr, 0));
    path.insert(nested);
    // The nested box moves only the left edge, from 0 to -7, and the lower limit of 20 to 30. An
    // insert made after an earlier call shows in the next one.
    EXPECT_EQ(path.boundingBox(), (GBox{-7, -2, 20, 30}));
}

TEST_F(GraphicComposites, APathIsOneLeafWhoseSegmentsWritersWalk) {
    auto* path = new GPathGraphic(new GGraphicBundle, 0);
    auto* line = polyline();
    auto* rectangle = new GRectangleGraphic(GBox{10, 10, 20, 20}, nullptr, 0);
    path->insert(line);
    path->insert(rectangle);
    GCountedSmrtPtr<GPathGraphic> held(path);
    EXPECT_EQ(path->entries(), 2);
    // A general walk sees a path as having no members, although entries() counts two. Only an
    // iterator built directly on the path reaches them.
    EXPECT_EQ(path->asComposite(), nullptr);
    EXPECT_FALSE(path->isComposite());
    EXPECT_TRUE(walk(*path->createIterator()).empty());
    GGraphicCompositeIterator segments(*path);
    EXPECT_EQ(walk(segments), (std::vector<const MPersistent*>{line, rectangle}));
    EXPECT_EQ(segments.composite(), path);

    RecordingPeripheral peripheral;
    // Visits now answer 3, so a 3 coming back proves a visit and the 0 from the plain composite
    // proves there was none.
    peripheral.answer = 3;
    EXPECT_EQ(path->applyToPeripheral(peripheral), 3);
    GGraphicComposite plain;
    EXPECT_EQ(plain.applyToPeripheral(peripheral), 0);
    GTextGraphic text(new GGraphicBundle, 0);
    EXPECT_EQ(text.applyToPeripheral(peripheral), 3);
    EXPECT_EQ(peripheral.names(),
              (std::vector<std::string>{"visitPathGraphic", "visitTextGraphic"}));
    EXPECT_EQ(peripheral.visits[0].object, path);

    // The graphic composite's own iterator shows the members.
    GGraphicComposite composite;
    composite.insert(held.get());
    EXPECT_EQ(walk(*composite.createIterator()), (std::vector<const MPersistent*>{path}));
}

// Through a peripheral's walk a path is one visited command, while a text graphic is walked
// member by member and not visited itself.
TEST_F(GraphicComposites, ThePeripheralWalkTakesAPathWholeAndATextGraphicApart) {
    auto* path = new GPathGraphic(new GGraphicBundle, 0);
    path->insert(polyline());
    auto* text = new GTextGraphic(new GGraphicBundle, 0);
    auto* rectangle = new GRectangleGraphic(GBox{1, 1, 2, 2}, nullptr, 0);
    text->insert(rectangle);
    text->insert(path);
    RecordingPeripheral peripheral;
    // The result keeps the text graphic and its members alive while the recorded addresses are
    // compared.
    GCommandPtr result = peripheral.processCommand(GCommandPtr(text));
    EXPECT_EQ(result.get(), text);
    EXPECT_EQ(peripheral.names(),
              (std::vector<std::string>{"visitRectangleGraphic", "visitPathGraphic"}));
    EXPECT_EQ(peripheral.visits[0].object, rectangle);
    EXPECT_EQ(peripheral.visits[1].object, path);
}

TEST_F(GraphicComposites, OwnDataReachesTheSegmentsOfPathsAtEveryDepth) {
    auto* buffer = new GPoint[3]{{0, 0}, {5, -2}, {3, 8}};
    // Passing false only borrows the buffer, which the test must delete itself.
    auto* line = new GPolyLineGraphic(GPointArray(buffer, 3, false, 0), nullptr, 0);
    auto* path = new GPathGraphic;
    path->insert(line);
    GTextGraphic text;
    text.insert(path);
    text.ownData();
    // Must come after ownData: until then the line reads its points from this buffer.
    delete[] buffer;
    EXPECT_TRUE(line->points()->ownsData());
    // pointAt(1) gives the buffer's third entry, so its index is not the position in the buffer.
    EXPECT_EQ(*line->pointAt(1), (GPoint{3, 8}));
    EXPECT_EQ(path->boundingBox(), (GBox{0, -2, 5, 8}));
}

TEST_F(GraphicComposites, CopiesShareMembersAndClosedTakesPartInEquality) {
    GPathGraphic path(new GGraphicBundle, 0);
    path.insert(polyline());
    path.setClosed();
    std::unique_ptr<GPathGraphic> copy(path.copy());
    EXPECT_EQ(copy->isClosed(), 1);
    EXPECT_EQ(copy->findByClassId(658), path.findByClassId(658));
    EXPECT_TRUE(copy->isEqual(&path));
    GPathGraphic open(new GGraphicBundle, 0);
    open.insert(polyline());
    EXPECT_FALSE(open.isEqual(&path));
    open.setClosed();
    // The two polylines are separate objects, so equality compares members by content and not by
    // address.
    EXPECT_TRUE(open.isEqual(&path));
    GTextGraphic text(new GGraphicBundle, 4);
    text.insert(polyline());
    GGraphicComposite plain(new GGraphicBundle, 4);
    plain.insert(polyline());
    // Id and member agree, so the class alone makes the difference. Both directions are asked
    // because each side runs its own comparison.
    EXPECT_FALSE(text.isEqual(&plain));
    EXPECT_FALSE(plain.isEqual(&text));
}

TEST_F(GraphicComposites, PathStoredFormOnTheBinaryFile) {
    GPathGraphic path;
    path.setClosed();
    // Serial numbers come from a running counter, so both the path's and its member list's are
    // fixed to keep the bytes repeatable.
    path.setSerialNumber(0);
    path.members().setSerialNumber(0);
    const char* golden = "88 88 00 00 | 5B 02 | 01 00 00 00 00 00 00 00 00 00 00 00 |"
                         "01 00 00 00 | FF FF 00 00 | 01 00 00 00 | 01 00 00 00 |"
                         "F0 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 | 00 00 |"
                         "01 00 00 00 | 01 00";
    EXPECT_EQ(hexString(storeOnFile(&path)), hexString(hexBytes(golden)));
    // The computed size must match the bytes really written, which the line above has just
    // compared with the same text.
    EXPECT_EQ(kitRecursiveStoreSize(&path), hexBytes(golden).size());
}

TEST_F(GraphicComposites, StoredPathsKeepClosedAndRefuseOtherMembers) {
    GPathGraphic path(new GGraphicBundle, 0);
    path.insert(polyline());
    path.setClosed();
    for (short kind : {kBinaryFileKind, short(0), short(1), short(2)}) {
        SCOPED_TRACE(kind);
        std::vector<std::uint8_t> bytes = storeAs(kind, &path);
        std::unique_ptr<MPersistent> back = restoreAs(kind, bytes);
        auto* read = dynamic_cast<GPathGraphic*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->isClosed(), 1);
        EXPECT_EQ(read->boundingBox(), (GBox{0, -2, 5, 8}));
        // Tries each proper prefix, from no bytes to one short of the whole. A partly read path
        // must not come back.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << "cut at " << n;
        }
    }

    // Members that are not drawable, put into the list past insert, do not read back.
    for (MPersistent* stranger :
         {static_cast<MPersistent*>(value(1, 2)), static_cast<MPersistent*>(new GNullCommand(0))}) {
        GGraphicComposite composite;
        composite.insert(polyline());
        // Going straight to the member list avoids the check in insert, so storing succeeds and
        // the refusal has to come from reading.
        composite.members().insert(stranger);
        bool failed = false;
        EXPECT_EQ(restoreAs(kBinaryFileKind, storeAs(kBinaryFileKind, &composite), &failed),
                  nullptr);
        // The flag tells a failed read from a plain null result. One bad member loses the whole
        // composite, the valid polyline included.
        EXPECT_TRUE(failed);
    }
}
} // namespace
