// Drives a PCL 5e writer with a fuzzed sequence of shapes and graphic-state attributes on one
// letter page and reads what it wrote with the strict PCL 5 reader, which must accept it. Each
// step is an opcode byte followed by the 16-bit values it takes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GEllipseGraphic.h"
#include "command/GFillMode.h"
#include "command/GJoint.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GState.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GConfiguration.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/GRGBColor.h"
#include "image/ImageClasses.h"
#include "media/GMedia.h"
#include "media/MediaClasses.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/Pcl5Classes.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/Pcl5Reader.h"

namespace {
// Turns a byte string into a print job and checks that the job can be read back. Input deals out
// bytes, words, points, boxes and floats from the data, and yields zeros once the data has run
// out, so a step cut short still completes. Each step builds a shape or attribute from those
// values and passes it straight to the writer's visit method, so the writer's graphic state
// carries over from step to step. The steps run between a page start and a page end, and the
// collected channel bytes then go to the reader.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // The low byte comes first and is read in a statement of its own, because the operands of |
    // have no fixed order. Bytes 34 12 give 0x1234, and FF FF give -1.
    std::int16_t word() {
        const auto low = byte();
        return static_cast<std::int16_t>(low | (byte() << 8));
    }
    GPoint point() { return {word(), word()}; }
    GBox box() { return {word(), word(), word(), word()}; }
    // Builds the bits low byte first, so 00 00 80 3F gives 0x3F800000, which is 1.0. The cast
    // before the shift keeps a high top byte out of the sign bit of an int. Every bit pattern can
    // come out, NaN and infinities included.
    float real() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
        }
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to 4095 points: enough for long figures without slowing the run down.
    std::vector<GPoint> points() {
        // The cast to unsigned comes before the mask, so word FFFF gives 4095 and word 1000 gives
        // an empty list. The length is fixed before any point is read, so points beyond the end of
        // the data are (0, 0).
        std::vector<GPoint> list(static_cast<std::uint16_t>(word()) & 0x0FFF);
        for (GPoint& p : list) {
            p = point();
        }
        return list;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Passes a pointer into the vector, so each caller keeps the vector in a local declared before the
// shape, which makes it outlive the shape. The count fits 16 bits because no list here exceeds
// 4095 points.
GPointArray arrayOf(std::vector<GPoint>& points) {
    return GPointArray(points.data(), static_cast<std::uint16_t>(points.size()), false, 0);
}

// Takes three bytes for the colour and makes a new paint on each call. Callers give it directly to
// a pen or brush and keep no pointer to it.
GColorPaint* paintOf(Input& in) {
    return new GColorPaint(new GRGBColor(in.byte(), in.byte(), in.byte(), 0));
}

// The remainder maps every byte to an opcode, so no input is refused: 25 runs case 3, and 21 falls
// to the default. Changing the number or order of cases changes what existing inputs mean.
void step(GPcl5e& writer, Input& in) {
    switch (in.byte() % 22) {
    case 0: {
        GRectangleGraphic shape(in.box(), nullptr, 0);
        writer.visitRectangleGraphic(shape);
        break;
    }
    case 1: {
        std::vector<GPoint> points = in.points();
        GPolygonGraphic shape(arrayOf(points), nullptr, 0);
        writer.visitPolygonGraphic(shape);
        break;
    }
    case 2: {
        std::vector<GPoint> points = in.points();
        GPolyLineGraphic shape(arrayOf(points), nullptr, 0);
        writer.visitPolyLineGraphic(shape);
        break;
    }
    case 3: {
        std::vector<GPoint> points = in.points();
        GPolyBezierGraphic shape(arrayOf(points), nullptr, 0);
        writer.visitPolyBezierGraphic(shape);
        break;
    }
    case 4:
    case 5:
    case 6: {
        // Three opcodes share this body and a further byte picks the figure. All values are read
        // before the branch, so the same bytes describe the same box, ends and direction whichever
        // figure is drawn.
        const std::uint8_t kind = in.byte();
        const GBox box = in.box();
        std::vector<GPoint> ends = {in.point(), in.point()};
        const std::int16_t direction = in.word();
        if (kind % 3 == 0) {
            GArcGraphic shape(box, arrayOf(ends), direction, nullptr, 0);
            writer.visitArcGraphic(shape);
        } else if (kind % 3 == 1) {
            GChordGraphic shape(box, arrayOf(ends), direction, nullptr, 0);
            writer.visitChordGraphic(shape);
        } else {
            GPieGraphic shape(box, arrayOf(ends), direction, nullptr, 0);
            writer.visitPieGraphic(shape);
        }
        break;
    }
    case 7: {
        GEllipseGraphic shape(in.box(), 0, nullptr, 0);
        writer.visitEllipseGraphic(shape);
        break;
    }
    case 8: {
        const GBox box = in.box();
        std::vector<GPoint> corner = {in.point()};
        GRoundedRectangleGraphic shape(box, arrayOf(corner), nullptr, 0);
        writer.visitRoundedRectangleGraphic(shape);
        break;
    }
    case 9: {
        GPen pen(in.word(), paintOf(in), 0);
        writer.visitPen(pen);
        break;
    }
    case 10: {
        // Between 0 and 31 dashes, so a dashed pen with an empty pattern occurs as well. Lengths
        // are signed words and may be zero or negative.
        std::vector<std::int16_t> dashes(in.byte() % 32);
        for (std::int16_t& dash : dashes) {
            dash = in.word();
        }
        GDashedPen pen(dashes.data(), static_cast<std::uint16_t>(dashes.size()), in.word(),
                       paintOf(in), 0, 0);
        writer.visitDashedPen(pen);
        break;
    }
    case 11: {
        GNoPen pen;
        writer.visitNoPen(pen);
        break;
    }
    case 12: {
        GBrush brush(paintOf(in), 0);
        writer.visitBrush(brush);
        break;
    }
    case 13: {
        GNoBrush brush;
        writer.visitNoBrush(brush);
        break;
    }
    case 14: {
        GCap cap(in.word(), 0);
        writer.visitCap(cap);
        GJoint joint(in.word(), 0);
        writer.visitJoint(joint);
        break;
    }
    case 15: {
        GMiterJoint joint(in.real(), 0);
        writer.visitMiterJoint(joint);
        break;
    }
    case 16: {
        GFillMode mode(in.word(), 0);
        writer.visitFillMode(mode);
        break;
    }
    case 17: {
        GClipToSingleRectangle clip(in.box(), 0, 0, 0);
        writer.visitClipToSingleRectangle(clip);
        break;
    }
    case 18: {
        // Up to seven boxes; a remainder of 0 asks for a clip to an empty list.
        std::vector<GBox> boxes(in.byte() % 8);
        for (GBox& box : boxes) {
            box = in.box();
        }
        GClipToRectangle clip(boxes, 0, 0, 0);
        writer.visitClipToRectangle(clip);
        break;
    }
    case 19: {
        GClipToPage clip;
        writer.visitClipToPage(clip);
        break;
    }
    case 20: {
        // Angle and origin are read into locals first because constructor arguments in parentheses
        // have no fixed order. The two floats sit in braces, which are evaluated left to right.
        const std::int16_t angle = in.word();
        const GPoint origin = in.point();
        GTransformAttribute transform(angle, origin, {in.real(), in.real()});
        writer.visitTransformAttribute(transform);
        break;
    }
    default:
        writer.setPaletteModeForTest(static_cast<std::int16_t>(in.byte() % 3));
        break;
    }
}
} // namespace

// libFuzzer calls this once before the first input, so the classes are registered once per process
// and not for each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows(),
                 pcl5ClassRows(), mediaClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared before the writer so that it is destroyed after it, since the start command hands
    // the writer a pointer to this channel.
    MemoryPrintChannel channel;
    GPcl5e writer("PCL", nullptr, new GConfiguration(kConfigurationId), kLanguageWriterId,
                  kAddOnSettingId, GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    auto* start =
        new GDocumentStart("fuzz", "job", "LPT1:", nullptr, new GState(kDocumentSetId), 0);
    // The channel must be set before the start command is processed, as that is when the command
    // and its output reach the writer.
    start->setOutputChannel(&channel);
    writer.processCommand(GCommandPtr(start));
    auto* page = new GState(kPageSetId);
    // Letter paper at 600 dots per inch: 8.5 by 11 inches is 5100 by 6600. The printable area of
    // 4800 by 6400 leaves margins of 150 at the sides and 100 at top and bottom, which is the
    // offset given.
    page->insert(new GMedia("paper", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                            kDefaultMediaId, 0, nullptr, nullptr));
    writer.processCommand(GCommandPtr(new GPageStart(page, 0)));
    Input in(data, size);
    // The step limit bounds the run on long inputs. An input with no bytes skips the loop and
    // still has to produce a readable job with an empty page.
    for (int steps = 0; in.more() && steps < 256; ++steps) {
        step(writer, in);
    }
    writer.processCommand(GCommandPtr(new GPageEnd()));
    writer.processCommand(GCommandPtr(new GDocumentEnd()));
    const Pcl5Job job = readPcl5(
        {reinterpret_cast<const std::uint8_t*>(channel.bytes.data()), channel.bytes.size()});
    // Aborting is what makes libFuzzer record the input as a failure; the message gives the
    // reader's error and the offset it reports.
    if (!job.ok()) {
        std::fprintf(stderr, "%s at %zu\n", job.error.c_str(), job.errorOffset);
        std::abort();
    }
    return 0;
}
