// Every concrete class of the command model: registration, kind chain, stored form on every
// stream kind and the byte count it announces.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GChordGraphic.h"
#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GGraphicComposite.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPeripheralComposite.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyBezierToGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GPrinter.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
// One row of the class table. A class may have several rows, usually one filled and one nearly
// empty, so that both shapes of its stored form are tried. The name must be the registered one,
// because the registry is asked for it and failures are labelled with it.
struct ClassCase {
    const char* name;
    std::uint16_t id;
    std::vector<std::uint16_t> kinds;    // isKindOf answers TRUE
    std::vector<std::uint16_t> notKinds; // isKindOf answers FALSE
    // Builds a new object that the caller owns; the tests put it in a unique_ptr. The argument is
    // the driver, which matters only to the document start, whose stored form carries the driver's
    // key.
    std::function<MPersistent*(MJobServices*)> make;
};

// Kinds that a plain command must deny: 753 and 760 from the peripherals' chain, 758 of the state
// sets, and 704 and 708, which the document and page commands answer to. It has to stand above
// kClasses, whose rows copy it during initialisation, since objects in one source file are
// initialised in order.
const std::vector<std::uint16_t> kCommandNot = {753, 760, 758, 704, 708};

// A new set with the given id and a single attribute. Each call allocates afresh, so no two rows
// share a set unless a test passes the same pointer twice on purpose.
GState* setWith(std::int32_t id, std::int16_t v) {
    auto* set = new GState(id);
    set->insert(value(1, v));
    return set;
}

// Points owned by the shape, and a graphic bundle with a pen, for the shape rows.
GPointArray shapePoints() {
    // The count given to GPointArray below must match the four points allocated here. Negative
    // coordinates are included so that a stored form that loses the sign fails the comparison
    // after reading back.
    auto* points = new GPoint[4]{{0, 0}, {5, -2}, {3, 8}, {-1, 6}};
    return GPointArray(points, 4, true, 0);
}
GGraphicBundle* shapeState() {
    auto* bundle = new GGraphicBundle;
    bundle->setPen(value(0, 2));
    return bundle;
}
// A polyline and a rectangle as members.
template <class Composite> Composite* withShapes(Composite* composite) {
    // Both members are given no state of their own. The function returns the pointer it was given,
    // with its concrete type, so a new expression can be wrapped in the call and the result still
    // offers the members of its class, as the closed path below needs.
    composite->insert(new GPolyLineGraphic(shapePoints(), nullptr, 0));
    composite->insert(new GRectangleGraphic({1, 2, 3, 4}, nullptr, 0));
    return composite;
}

// The table that drives the registration, round-trip and store-size tests. In each row the kinds
// run from the class's own id up to the root 751, and the other list names near relatives that are
// easy to confuse with it, such as 705 against 706. A new concrete class needs a row here to be
// covered by those three tests.
const ClassCase kClasses[] = {
    {"GState",
     758,
     {758, 757, 753, 751},
     {601, 760, 101},
     [](MJobServices*) { return setWith(77, 3); }},
    {"GGraphicBundle",
     101,
     {101, 758, 757, 753, 751},
     {601, 760},
     [](MJobServices*) {
         // A set nested in the bundle beside the pen makes the stored form recurse: the bundle has
         // to write set 300 and read it back as a member.
         auto* bundle = new GGraphicBundle;
         bundle->setPen(value(0, 2));
         bundle->insert(setWith(300, 4));
         return bundle;
     }},
    {"GDocumentStart",
     705,
     {705, 704, 601, 751},
     {753, 760, 708, 706},
     [](MJobServices* driver) {
         // This row passes the driver and the next one a null driver, so the form with a driver
         // key and the form without one both make the round trip.
         return new GDocumentStart("Report", "Job 7", "LPT1:", driver, setWith(246, 5), 11);
     }},
    {"GDocumentStart",
     705,
     {705, 704, 601, 751},
     {753, 760},
     [](MJobServices*) { return new GDocumentStart("Report", "FILE:", nullptr, 0); }},
    {"GDocumentEnd",
     706,
     {706, 704, 601, 751},
     {753, 760, 705, 708},
     [](MJobServices*) { return new GDocumentEnd("Report", "LPT1:", 3); }},
    {"GManualDuplexFirstHalf",
     718,
     {718, 704, 601, 751},
     {753, 760, 706},
     [](MJobServices*) { return new GManualDuplexFirstHalf("Report", "", setWith(1, 1), 0); }},
    {"GPageStart",
     709,
     {709, 708, 601, 751},
     {753, 760, 704, 710},
     [](MJobServices*) { return new GPageStart(setWith(256, 9), 2); }},
    {"GPageEnd",
     710,
     {710, 708, 601, 751},
     {753, 760, 704, 709},
     [](MJobServices*) { return new GPageEnd(0); }},
    {"GNullCommand",
     712,
     {712, 601, 751},
     kCommandNot,
     [](MJobServices*) {
         auto* bundle = new GGraphicBundle;
         bundle->setCap(value(0, 1));
         return new GNullCommand(bundle, 4);
     }},
    {"GNullCommand",
     712,
     {712, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GNullCommand(0); }},
    {"GJobAbort",
     713,
     {713, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GJobAbort(8); }},
    {"GErrorCommand",
     714,
     {714, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GErrorCommand(601, nullptr, 0); }},
    {"GNoCommand",
     715,
     {715, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GNoCommand(0); }},
    {"GCommandComposite",
     605,
     {605, 601, 751},
     {752, 753, 760, 606, 607},
     [](MJobServices*) {
         // Two levels of composite with members of different classes. The inner composite sits
         // between two plain commands, so reading it back must consume exactly its own bytes or
         // the header command after it is misread.
         auto* inner = new GCommandComposite(3);
         inner->insert(new GPageEnd(0));
         auto* page = new GCommandComposite(setWith(1, 2), 7);
         page->insert(new GPageStart(setWith(256, 9), 2));
         page->insert(inner);
         page->insert(new GDownloadHeaderCommand(19, 0));
         return page;
     }},
    {"GCommandComposite",
     605,
     {605, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GCommandComposite(0); }},
    {"GPassThroughCommand",
     608,
     {608, 601, 751},
     kCommandNot,
     [](MJobServices*) {
         // The array is static because the command outlives this lambda and is first built on a
         // pointer to it. The zero in the third place shows that the count of 4 sets the length: a
         // form that stopped at a zero would keep only two bytes.
         static const std::uint8_t bytes[] = {0x1B, 'E', 0, 0xFF};
         auto* command = new GPassThroughCommand(bytes, 4, 767, 6);
         command->copyData();
         return command;
     }},
    {"GPassThroughCommand",
     608,
     {608, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GPassThroughCommand(nullptr, 0, 768, 0); }},
    {"GDownloadHeaderCommand",
     610,
     {610, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GDownloadHeaderCommand(19, 4); }},
    {"GDownloadFace",
     806,
     {806, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GDownloadFace(new RecordingFont(GFont::kTrueTypeFont), 16); }},
    {"GDownloadFace",
     806,
     {806, 601, 751},
     kCommandNot,
     [](MJobServices*) { return new GDownloadFace(nullptr, 1); }},
    {"GArcGraphic",
     652,
     {652, 651, 602, 601, 751},
     {654, 101},
     [](MJobServices*) {
         return new GArcGraphic({0, 0, 9, 9}, shapePoints(), 1, shapeState(), 3);
     }},
    {"GPolyBezierGraphic",
     653,
     {653, 651, 602, 601, 751},
     {662},
     [](MJobServices*) { return new GPolyBezierGraphic(shapePoints(), shapeState(), 0); }},
    {"GChordGraphic",
     654,
     {654, 651, 602, 601, 751},
     {652},
     [](MJobServices*) {
         return new GChordGraphic({0, 0, 9, 9}, shapePoints(), 0, nullptr, 0);
     }},
    {"GEllipseGraphic",
     655,
     {655, 651, 602, 601, 751},
     {659},
     [](MJobServices*) {
         return new GEllipseGraphic({-4, -4, 9, 9}, 1, shapeState(), 0);
     }},
    {"GPieGraphic",
     656,
     {656, 651, 602, 601, 751},
     {652},
     [](MJobServices*) {
         return new GPieGraphic({0, 0, 9, 9}, shapePoints(), 1, nullptr, 2);
     }},
    {"GPolygonGraphic",
     657,
     {657, 651, 602, 601, 751},
     {658},
     [](MJobServices*) { return new GPolygonGraphic(shapePoints(), shapeState(), 0); }},
    {"GPolyLineGraphic",
     658,
     {658, 651, 602, 601, 751},
     {663},
     [](MJobServices*) { return new GPolyLineGraphic(shapePoints(), nullptr, 0); }},
    {"GRectangleGraphic",
     659,
     {659, 651, 602, 601, 751},
     {660},
     [](MJobServices*) {
         return new GRectangleGraphic({1, 2, 3, 4}, shapeState(), 0);
     }},
    {"GRoundedRectangleGraphic",
     660,
     {660, 651, 602, 601, 751},
     {659},
     [](MJobServices*) {
         return new GRoundedRectangleGraphic({1, 2, 30, 40}, shapePoints(), nullptr, 0);
     }},
    {"GScanLineGraphic",
     661,
     {661, 651, 602, 601, 751},
     {702},
     [](MJobServices*) { return new GScanLineGraphic(shapePoints(), nullptr, 0); }},
    {"GPolyBezierToGraphic",
     662,
     {662, 651, 602, 601, 751},
     {653},
     [](MJobServices*) { return new GPolyBezierToGraphic(shapePoints(), shapeState(), 0); }},
    {"GPolyLineToGraphic",
     663,
     {663, 651, 602, 601, 751},
     {658},
     [](MJobServices*) { return new GPolyLineToGraphic(shapePoints(), nullptr, 0); }},
    {"GStartScanLine",
     702,
     {702, 602, 601, 751},
     {651, 703},
     [](MJobServices*) { return new GStartScanLine(shapeState(), 0); }},
    {"GEndScanLine",
     703,
     {703, 602, 601, 751},
     {651, 702},
     [](MJobServices*) { return new GEndScanLine(0); }},
    {"GGraphicComposite",
     607,
     {607, 602, 601, 751},
     {603, 651, 801},
     [](MJobServices*) { return withShapes(new GGraphicComposite(shapeState(), 2)); }},
    {"GPathGraphic",
     603,
     {603, 607, 602, 601, 751},
     {651, 801},
     [](MJobServices*) {
         // A closed path holding two shapes and a further path with two shapes of its own, so the
         // flag and the nesting are both tested. The nested path is left open, which keeps the two
         // flags distinguishable.
         auto* path = withShapes(new GPathGraphic(shapeState(), 0));
         path->setClosed();
         path->insert(withShapes(new GPathGraphic));
         return path;
     }},
    {"GTextGraphic",
     801,
     {801, 607, 602, 601, 751},
     {603, 651},
     [](MJobServices*) { return withShapes(new GTextGraphic(shapeState(), 0)); }},
    {"GTextString",
     802,
     {802, 751},
     {601, 803},
     [](MJobServices*) {
         // 0x8140 needs the full 16 bits, while 0x41 would fit in one byte; a form that narrowed
         // the codes would lose the first. The count of 2 must match the array.
         auto* codes = new std::uint16_t[2]{0x8140, 0x41};
         return new GTextString(GCodeArray(codes, 2, true, 0), 17);
     }},
    {"GTextEscapements",
     803,
     {803, 751},
     {601, 802},
     [](MJobServices*) { return new GTextEscapements(GShortArray(3), GAngle(30.0f)); }},
    {"GTextStringGraphic",
     804,
     {804, 602, 601, 751},
     {651, 607},
     [](MJobServices*) {
         // Static for the same reason as the pass-through bytes above: the graphic is used after
         // the lambda returns. The text is three bytes, 0x81, 0x40 and z, because the hex escape
         // ends at the first character that is not a hex digit; the three advances match that
         // length.
         static const std::int16_t advances[] = {5, 6, 7};
         return new GTextStringGraphic(new RecordingFont, 17, "\x81\x40z", advances, 1, 3,
                                       GPoint{3, -4}, nullptr, shapeState());
     }},
    {"GTextStringGraphic",
     804,
     {804, 602, 601, 751},
     {651, 607},
     [](MJobServices*) { return new GTextStringGraphic; }},
    {"GPeripheralComposite",
     770,
     {770, 760, 753, 751},
     {601, 752, 757, 761},
     [](MJobServices*) {
         // The tree is changed after construction: its own configuration gains an attribute, and a
         // printer with a mode set becomes a member. The round trip therefore starts from a
         // peripheral in use, not merely from what the constructor arguments give.
         auto* tree = new GPeripheralComposite("Tree", setWith(5, 1), nullptr, 0x161, 64, 6, 3);
         tree->ownConfiguration()->insert(value(9, 2));
         auto* printer = new GPrinter("Printer", setWith(243, 4), nullptr, 0x4C);
         printer->setPrinterMode(1);
         tree->insert(printer);
         tree->resetState();
         return tree;
     }},
    {"GPeripheralComposite",
     770,
     {770, 760, 753, 751},
     {601},
     [](MJobServices*) { return new GPeripheralComposite(0); }},
    {"GPrinter",
     761,
     {761, 770, 760, 753, 751},
     {601, 765},
     [](MJobServices*) { return new GPrinter("Printer", setWith(243, 4), nullptr, 0x4C); }},
};

// The round-trip and error-command tests run once for each of these kinds. Announced sizes are
// compared only with the binary file form, so a size mistake that concerns another kind does not
// show here.
const short kStreamKinds[] = {kBinaryFileKind, kKitPortableStream, kKitBinaryStream,
                              kKitEndianTaggedStream};

// Adds nothing to CommandTest; it gives these tests a suite name of their own.
class CommandClasses : public CommandTest {};

// Looks each class up by id and by name and expects both to create an object of the same class,
// which catches a row registered under another class's name. The kind chain is then asked of the
// object made by the table, not of the two from the registry.
TEST_F(CommandClasses, RegisteredUnderIdAndNameWithTheirKindChain) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(registry.hasId(c.id));
        std::unique_ptr<KitCollectable> byId(registry.create(c.id));
        std::unique_ptr<KitCollectable> byName(registry.create(c.name));
        ASSERT_NE(byId, nullptr);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byId->isA(), c.id);
        EXPECT_EQ(byName->isA(), c.id);
        std::unique_ptr<MPersistent> object(c.make(driver));
        for (std::uint16_t kind : c.kinds) {
            EXPECT_TRUE(object->isKindOf(kind)) << kind;
        }
        // An isKindOf that answered TRUE to everything would pass the loop above; this one catches
        // it.
        for (std::uint16_t kind : c.notKinds) {
            EXPECT_FALSE(object->isKindOf(kind)) << kind;
        }
    }
}

// These ids appear in the kind chains of the concrete classes, so isKindOf knows them, but the
// registry must not be able to create them.
TEST_F(CommandClasses, AbstractBasesAreNotRegistered) {
    for (std::uint16_t id : {601, 704, 708, 760}) {
        EXPECT_FALSE(registry.hasId(id)) << id;
    }
}

// Stores, restores and compares every row on every stream kind. The object is built anew for each
// kind, so nothing that storing leaves behind in it can affect the next one.
TEST_F(CommandClasses, RoundTripOnEveryStreamKindGivesAnEqualObject) {
    for (const ClassCase& c : kClasses) {
        for (short kind : kStreamKinds) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            std::unique_ptr<MPersistent> object(c.make(driver));
            std::vector<std::uint8_t> bytes = storeAs(kind, object.get());
            ASSERT_FALSE(bytes.empty());
            // Starts as true so that a restore that never reports its outcome counts as failed.
            bool failed = true;
            std::unique_ptr<MPersistent> back = restoreAs(kind, bytes, &failed);
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(failed);
            EXPECT_EQ(back->isA(), c.id);
            EXPECT_TRUE(back->isEqual(object.get()));
            // The serial number is checked separately, so the test does not depend on whether
            // isEqual takes it into account.
            EXPECT_EQ(back->serialNumber(), object->serialNumber());
        }
    }
}

// The size is worked out by a separate pass over the object, apart from the writing itself. A
// class that gains a stored field must therefore change both, or its row fails here. Nested
// members and state sets count too, since the sum covers the whole object.
TEST_F(CommandClasses, StoreSizeIsTheBytesWritten) {
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MPersistent> object(c.make(driver));
        EXPECT_EQ(kitRecursiveStoreSize(object.get()), storeOnFile(object.get()).size());
    }
}

// An error command whose refused command shares the error command's state set: the set goes
// out once and is referred back to, and both read back sharing one set.
TEST_F(CommandClasses, ErrorCommandKeepsItsRefusedCommandAndSharedSets) {
    // One pointer goes to both commands: the refused command takes it when built and the error
    // command adopts it afterwards. Two equal but separate sets would not exercise the reference
    // back.
    auto* set = setWith(244, 6);
    auto* refused = new GNullCommand(set, 5);
    GErrorCommand error(2, refused, 0);
    error.adoptState(set);
    for (short kind : kStreamKinds) {
        SCOPED_TRACE(kind);
        std::vector<std::uint8_t> bytes = storeAs(kind, &error);
        // If the size pass counted the shared set twice, the announced size would exceed the bytes
        // written, as the set's contents go out once.
        if (kind == kBinaryFileKind) {
            EXPECT_EQ(kitRecursiveStoreSize(&error), bytes.size());
        }
        std::unique_ptr<MPersistent> back = restoreAs(kind, bytes);
        auto* read = dynamic_cast<GErrorCommand*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->errorCode(), 2);
        ASSERT_NE(read->failedCommand(), nullptr);
        EXPECT_TRUE(read->failedCommand()->isEqual(refused));
        // Compares addresses, not contents: a reader that rebuilt the set twice would still give
        // equal commands and pass the check above.
        EXPECT_EQ(read->failedCommand()->state(), read->state());
        // Two commands hold the set, yet the expected count is 1, one less than the number of
        // holders. A second copy, or a holder the reader forgot to count, would change it.
        EXPECT_EQ(read->state()->countWord(), 1);
    }
}

// Fixes the exact bytes, which a round trip cannot do: a change made alike in writer and reader
// would pass there but leave older stored data unreadable. Serial numbers are cleared on the
// command and on its state set, since each writes its own and they would differ from run to run.
TEST_F(CommandClasses, PageEndStoredFormOnTheBinaryFile) {
    GPageEnd end(0);
    end.clearSerialNumbers();
    end.state()->clearSerialNumbers();
    // Numbers are stored low byte first: C6 02 is 0x02C6, class 710, and F6 02 is 758, the state
    // set within it. The set's id, 00 01 00 00, is 256. The bars only group the bytes for reading.
    const char* golden =
        "88 88 00 00 | C6 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 |"
        "F6 02 | 01 00 00 00 00 01 00 00 00 00 00 00 | 01 00 00 00 01 00 | 01 00 00 00 00 00 |"
        "01 00 00 00 | 01 00 00 00 | 01 00 00 00";
    EXPECT_EQ(hexString(storeOnFile(&end)), hexString(hexBytes(golden)));
    // The 4 bytes before the first bar, 2 for the class id and 54 for the command with its set
    // make the 60 bytes above.
    EXPECT_EQ(kitRecursiveStoreSize(&end), 4 + 2 + 54u);
}

// The same layout as for the page end, here with class 705 (C1 02) and set 246 (F6 00 00 00). Each
// string is a 16-bit length and its characters, so 01 00 41 is the one-letter A. The driver key
// comes last: 78 56 34 12 is 0x12345678.
TEST_F(CommandClasses, DocumentStartStoredFormCarriesTheDriverKey) {
    GDocumentStart start("A", "B", driver, 0);
    start.clearSerialNumbers();
    start.state()->clearSerialNumbers();
    const char* golden =
        "88 88 00 00 | C1 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 |"
        "F6 02 | 01 00 00 00 F6 00 00 00 00 00 00 00 | 01 00 00 00 01 00 | 01 00 00 00 00 00 |"
        "01 00 00 00 | 01 00 00 00 | 01 00 41 | 01 00 42 | 01 00 00 00 | 01 00 | 78 56 34 12";
    EXPECT_EQ(hexString(storeOnFile(&start)), hexString(hexBytes(golden)));
    GDocumentStart none("A", "B", nullptr, 0);
    EXPECT_EQ(kitRecursiveStoreSize(&start), 4 + 2 + 66u);
    // Four bytes fewer than with a driver, 62 against 66 after the first six: a null driver leaves
    // out the key itself.
    EXPECT_EQ(kitRecursiveStoreSize(&none), 4 + 2 + 62u);
}

// Applies each command to a recording peripheral and expects at most one visit, with the visit's
// answer passed back as the status. The answer 42 tells a status handed through from the 0 that a
// command without a visit returns.
TEST_F(CommandClasses, CommandsDispatchToTheirOwnVisit) {
    struct DispatchCase {
        std::function<GCommand*()> make;
        std::vector<std::string> visits;
    };
    const DispatchCase cases[] = {
        {[] { return new GDocumentStart(0); }, {"visitDocumentStart"}},
        {[] { return new GDocumentEnd(0); }, {"visitDocumentEnd"}},
        {[] { return new GManualDuplexFirstHalf(0); }, {"visitManualDuplexFirstHalf"}},
        {[] { return new GPageStart(0); }, {"visitPageStart"}},
        {[] { return new GPageEnd(0); }, {"visitPageEnd"}},
        {[] { return new GJobAbort(0); }, {"visitJobAbort"}},
        {[] { return new GErrorCommand(0); }, {"visitErrorCommand"}},
        {[] { return new GNullCommand(0); }, {}},
        {[] { return new GNoCommand(0); }, {}},
        {[] { return new GPassThroughCommand(0); }, {"visitPassThroughCommand"}},
        {[] { return new GDownloadHeaderCommand(19, 0); }, {"visitDownloadHeaderCommand"}},
        {[] { return new GDownloadFace(nullptr, 0); }, {"visitDownloadFace"}},
        {[] {
             // The composite is given a member on purpose: the empty visit list then shows that
             // applying a composite does not pass on to its members. An empty composite would
             // prove nothing.
             auto* composite = new GCommandComposite(0);
             composite->insert(new GPageEnd(0));
             return composite;
         },
         {}},
    };
    for (const DispatchCase& c : cases) {
        // A new peripheral for each case, so visits recorded for an earlier command cannot be
        // mistaken for this one's.
        RecordingPeripheral peripheral;
        peripheral.answer = 42;
        std::unique_ptr<GCommand> command(c.make());
        std::uint16_t status = command->applyToPeripheral(peripheral);
        EXPECT_EQ(peripheral.names(), c.visits);
        EXPECT_EQ(status, c.visits.empty() ? 0 : 42);
        if (!c.visits.empty()) {
            // The visit must receive the very command that was applied, not a copy of it.
            EXPECT_EQ(peripheral.visits[0].object, command.get());
        }
    }
}
// Of two attributes in the set only the one still marked as changed may reach the peripheral. Its
// answer, 5, becomes the status, and afterwards the set no longer reports a change.
TEST_F(CommandClasses, StateSetsHandTheirChangedAttributesToThePeripheral) {
    GState set(kGraphicSetId);
    auto* changed = value(1, 3);
    auto* unchanged = value(2, 4);
    set.insert(changed);
    set.insert(unchanged);
    // Cleared after the insertion, so that inserting cannot affect the flag the test relies on.
    // The other attribute is left as it was created, which is expected to count as changed.
    unchanged->setChangedFlag(0);
    RecordingPeripheral peripheral;
    peripheral.answer = 5;
    EXPECT_EQ(set.applyToPeripheral(peripheral), 5);
    // Stops the test on a mismatch, because the next line reads the first visit and needs it to
    // exist.
    ASSERT_EQ(peripheral.names(), std::vector<std::string>{"visitValueAttribute"});
    EXPECT_EQ(peripheral.visits[0].object, changed);
    EXPECT_EQ(set.changedFlag(), 0);
}
} // namespace
