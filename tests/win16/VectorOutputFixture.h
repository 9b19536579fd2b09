// The Windows print driver of the tests in a job whose chain ends in a writer that records every
// graphic command it receives with the graphic attributes the command carries, and helpers
// that realise pens and brushes and build draw modes as the graphics interface does.
#pragma once

#include "command/GArcGraphic.h"
#include "command/GChordGraphic.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GDownloadFace.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GGraphicBundle.h"
#include "command/GPathGraphic.h"
#include "command/GPeripheralComposite.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyBezierToGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GTextStringGraphic.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/win16/PrintDriverFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vectortest {

// What a writer saw of one graphic command.
struct Seen {
    // Text of the visit method's name; a pre-scaled raster gets a name that matches no method, so
    // tests can tell the two raster cases apart.
    std::string visit;
    // Stays 0, with no vertices and an empty box, when the command is not a GVectorGraphic.
    std::uint16_t points = 0;
    std::vector<GPoint> vertices;
    GBox box{};
    // This and the six attribute pointers below are borrowed from the command's bundle, and all
    // stay null when its state is not a GGraphicBundle.
    const MPersistent* pen = nullptr;
    const MPersistent* brush = nullptr;
    const MPersistent* clip = nullptr;
    const MPersistent* rasterOperation = nullptr;
    const MPersistent* fillMode = nullptr;
    const MPersistent* cap = nullptr;
    const MPersistent* joint = nullptr;
    // Number of entries of a composite command, 0 for any other.
    std::uint16_t members = 0;
    // The command's state set, held so that the attributes above stay valid.
    GCountedPtr state;
};

// Keeps what reaches the end of the chain instead of writing it out. The visit overrides pass most
// commands to see(), which appends a Seen; rasters, text runs and download faces are also kept as
// objects for closer checks.
class ShapeWriter : public RecordingPeripheral {
public:
    // Takes the id 765 that useShapeWriter() removes by, so that a later call finds and replaces
    // this writer too.
    explicit ShapeWriter(std::uint16_t classId) : classId_(classId) { setObjectId(765); }
    // The copy takes the records made so far; what it sees afterwards does not reach the
    // original's lists.
    ShapeWriter* copy() const override { return new ShapeWriter(*this); }
    std::uint16_t isA() const override { return classId_; }
    // A page-language writer of its class.
    bool isKindOf(std::uint16_t kind) const override {
        // Answers yes to 765 whatever class id was given, besides the writer's own class and the
        // base's kinds.
        return kind == classId_ || kind == 765 || RecordingPeripheral::isKindOf(kind);
    }
    // Changes what isA() and isKindOf() answer from now on; the records already made are kept.
    void setClassId(std::uint16_t classId) { classId_ = classId; }

    // In order of arrival. Nothing in this class empties it, so records of an earlier job remain
    // in front of those of a later one.
    std::vector<Seen> seen;

// Defines one recording override. The method name and the recorded text come from the same token,
// so PD_SEE(ArcGraphic, GArcGraphic) defines visitArcGraphic and records "visitArcGraphic".
#define PD_SEE(Name, Class)                                                                        \
    std::uint16_t visit##Name(Class& command) override {                                           \
        see("visit" #Name, command);                                                               \
        return 0;                                                                                  \
    }
    PD_SEE(ArcGraphic, GArcGraphic)
    PD_SEE(ChordGraphic, GChordGraphic)
    PD_SEE(EllipseGraphic, GEllipseGraphic)
    PD_SEE(PieGraphic, GPieGraphic)
    PD_SEE(PolyBezierGraphic, GPolyBezierGraphic)
    PD_SEE(PolyBezierToGraphic, GPolyBezierToGraphic)
    PD_SEE(PolyLineGraphic, GPolyLineGraphic)
    PD_SEE(PolyLineToGraphic, GPolyLineToGraphic)
    PD_SEE(PolygonGraphic, GPolygonGraphic)
    PD_SEE(RectangleGraphic, GRectangleGraphic)
    PD_SEE(RoundedRectangleGraphic, GRoundedRectangleGraphic)
    PD_SEE(ScanLineGraphic, GScanLineGraphic)
    PD_SEE(StartScanLine, GStartScanLine)
    PD_SEE(EndScanLine, GEndScanLine)
    PD_SEE(PathGraphic, GPathGraphic)
#undef PD_SEE
    std::uint16_t visitRasterGraphic(GRasterGraphic& command) override {
        see(command.isPreScaled() ? "visitPreScaledRasterGraphic" : "visitRasterGraphic", command);
        rasters.push_back(command);
        return 0;
    }
    // The raster graphics seen, their bitmaps sharing the senders' bits.
    std::vector<GRasterGraphic> rasters;
    // Copies of the text runs (a text graphic arrives as its members) and download faces.
    std::uint16_t visitTextStringGraphic(GTextStringGraphic& command) override {
        // Recorded twice: the attributes go to seen and a copy of the command to texts, so the
        // text can be checked after the visit is over.
        see("visitTextStringGraphic", command);
        texts.emplace_back(command.copy());
        return 0;
    }
    // Kept in faces only; a download leaves no entry in seen and so does not show up in visits().
    std::uint16_t visitDownloadFace(GDownloadFace& command) override {
        faces.emplace_back(command.copy());
        return 0;
    }
    std::vector<GCommandPtr> texts;
    std::vector<GCommandPtr> faces;

    // The names alone, in order of arrival, for comparing a whole sequence at once.
    std::vector<std::string> visits() const {
        std::vector<std::string> out;
        for (const Seen& s : seen) {
            out.push_back(s.visit);
        }
        return out;
    }

private:
    // Builds the record from what the command turns out to be at run time. The three tests are
    // independent of one another, and each that fails leaves its fields at their defaults.
    void see(const char* name, GGraphicCommand& command) {
        Seen s;
        s.visit = name;
        if (auto* shape = dynamic_cast<GVectorGraphic*>(&command)) {
            s.points = shape->pointCount();
            for (std::uint16_t i = 0; i < s.points; ++i) {
                s.vertices.push_back(*shape->pointAt(i));
            }
            s.box = shape->boundingBox();
        }
        if (auto* composite = dynamic_cast<GGraphicComposite*>(&command)) {
            s.members = composite->entries();
        }
        // The bundle is put into the counted pointer as well as read, and the copy pushed into
        // seen carries that pointer along with the borrowed ones.
        if (auto* bundle = dynamic_cast<GGraphicBundle*>(command.state())) {
            s.state.reset(bundle);
            s.pen = bundle->pen();
            s.brush = bundle->brush();
            s.clip = bundle->clip();
            s.rasterOperation = bundle->rasterOperation();
            s.fillMode = bundle->fillMode();
            s.cap = bundle->cap();
            s.joint = bundle->joint();
        }
        seen.push_back(s);
    }

    std::uint16_t classId_;
};

using PenBlock = std::array<std::uint8_t, 12>;

// A draw mode: ROP2, background mode, background and text colours.
inline std::array<std::uint8_t, platform::kDrawModeSize>
drawMode(std::uint16_t rop2 = 13, std::uint16_t background = 2,
         std::uint32_t backgroundColour = 0xFFFFFF, std::uint32_t textColour = 0) {
    // Starts from zeros, so the bytes of the block that are not written below are 0.
    std::array<std::uint8_t, platform::kDrawModeSize> mode{};
    kitEncodeU16(mode.data() + platform::kDrawModeRop2, rop2);
    kitEncodeU16(mode.data() + platform::kDrawModeBkMode, background);
    kitEncodeU32(mode.data() + platform::kDrawModeBkColor, backgroundColour);
    kitEncodeU32(mode.data() + platform::kDrawModeTextColor, textColour);
    return mode;
}

inline std::array<std::uint8_t, 10> logicalPen(std::int16_t style, std::int16_t width,
                                               std::uint32_t colour = 0) {
    // Laid out as a packed 16-bit LOGPEN: style at 0, width point at 2 and 4, colour at 6, ten
    // bytes in all.
    std::array<std::uint8_t, 10> pen{};
    // The cast keeps the bit pattern of a negative value: -1 is stored as FF FF.
    kitEncodeU16(pen.data(), static_cast<std::uint16_t>(style));
    kitEncodeU16(pen.data() + 2, static_cast<std::uint16_t>(width));
    // The width is a point in this structure; both halves get the same value.
    kitEncodeU16(pen.data() + 4, static_cast<std::uint16_t>(width));
    kitEncodeU32(pen.data() + 6, colour);
    return pen;
}

inline std::array<std::uint8_t, 12> logicalBrush(std::int16_t style, std::uint32_t colour,
                                                 std::int16_t hatch = 0,
                                                 std::uint32_t background = 0xFFFFFF) {
    // Style at 0, colour at 2, hatch at 6 and background at 8: 2 + 4 + 2 + 4 fills the twelve
    // bytes.
    std::array<std::uint8_t, 12> brush{};
    kitEncodeU16(brush.data(), static_cast<std::uint16_t>(style));
    kitEncodeU32(brush.data() + 2, colour);
    kitEncodeU16(brush.data() + 6, static_cast<std::uint16_t>(hatch));
    kitEncodeU32(brush.data() + 8, background);
    return brush;
}

// The driver of the tests enabled on a printer whose writer records what it sees, in a job.
class VectorOutputTest : public Win16PrintDriverTest {
protected:
    void SetUp() override {
        Win16PrintDriverTest::SetUp();
        // The recording writer is in place before the driver is made and the job begins, so the
        // job's output ends in it.
        writer = useShapeWriter(printer);
        driver = makeDriver();
        startJob(*driver);
    }
    void TearDown() override {
        // The driver goes first, while what the base fixture set up still exists.
        driver.reset();
        Win16PrintDriverTest::TearDown();
    }

    // Puts a shape writer of the class in place of the printer's writer.
    static ShapeWriter* useShapeWriter(Printer& chosen, std::uint16_t writerClass = 767) {
        // The member taken out is deleted here; deleting null does nothing if there was none.
        delete chosen.printer->removeById(765);
        auto* shapes = new ShapeWriter(writerClass);
        // The printer holds the new writer from here on. The returned pointer is borrowed and
        // dangles once another call replaces the writer.
        chosen.printer->insert(shapes);
        return shapes;
    }
    // Enables the driver and starts a job with its document on it.
    void startJob(Driver& chosen) {
        std::array<std::uint8_t, 10> device{};
        // A failed ASSERT leaves this helper only, not the function that called it; the steps
        // below are then skipped.
        ASSERT_EQ(
            chosen.enable(device.data(), device.size(), gdi::enable::kEnableDevice, nullptr, 0), 1);
        chosen.startJob();
        chosen.setJobState(GPrintDriver::kStarted);
        chosen.setDocumentPending();
        ASSERT_EQ(chosen.beginOutput(), 0);
    }
    // The writer becomes one of the class, and a new job starts.
    void useWriterClass(std::uint16_t writerClass) {
        // The class changes before the job starts, so the new job meets a writer that already
        // answers with it. The driver is not enabled again.
        writer->setClassId(writerClass);
        driver->startJob();
        driver->setJobState(GPrintDriver::kStarted);
        driver->setDocumentPending();
        ASSERT_EQ(driver->beginOutput(), 0);
    }

    // Sends one output call to the fixture's driver and returns its answer. The point count goes
    // as a signed 16-bit number and the size in bytes beside it, so the list may hold at most
    // 32767 points.
    std::int16_t output(std::int16_t style, const std::vector<GPoint>& points,
                        const std::uint8_t* pen = nullptr, const std::uint8_t* brush = nullptr,
                        const std::uint8_t* mode = nullptr, const GBox* clip = nullptr) {
        // Stands in when no mode is given; as a local it lives until the call below has returned.
        const auto standard = drawMode();
        return driver->output(nullptr, style, static_cast<std::int16_t>(points.size()),
                              points.data(),
                              static_cast<std::uint32_t>(points.size() * sizeof(GPoint)), pen,
                              brush, mode != nullptr ? mode : standard.data(), clip);
    }

    PenBlock realizePen(std::int16_t style, std::int16_t width, std::uint32_t colour = 0) {
        return realizePenOn(*driver, style, width, colour);
    }
    // Static and given its driver, so that a test can realise a pen on a driver other than the
    // fixture's.
    static PenBlock realizePenOn(Driver& chosen, std::int16_t style, std::int16_t width,
                                 std::uint32_t colour = 0) {
        const auto logical = logicalPen(style, width, colour);
        PenBlock block{};
        // The driver must answer 12, the size of a PenBlock. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_EQ(
            chosen.realizeObject(nullptr, gdi::object::kPen, logical.data(), block.data(), nullptr),
            12u);
        return block;
    }
    // Does not check the driver's answer itself but hands it out through answer when that is not
    // null. The brush shares the twelve-byte PenBlock type.
    PenBlock realizeBrush(std::int16_t style, std::uint32_t colour, std::int16_t hatch = 0,
                          std::uint32_t background = 0xFFFFFF, std::uint32_t* answer = nullptr) {
        const auto logical = logicalBrush(style, colour, hatch, background);
        PenBlock block{};
        const std::uint32_t realised = driver->realizeObject(nullptr, gdi::object::kBrush,
                                                             logical.data(), block.data(), nullptr);
        if (answer != nullptr) {
            *answer = realised;
        }
        return block;
    }

    std::unique_ptr<Driver> driver;
    // Borrowed: the printer holds the writer, so it must not be deleted through this pointer.
    ShapeWriter* writer = nullptr;
};

} // namespace vectortest
