#include "host/SampleJob.h"

#include "host/DataDirectory.h"
#include "host/DeviceModeCommand.h"

#include "foundation/GPoint.h"
#include "host/CadDrawing.h"
#include "host/GraphicsInterfaceHost.h"
#include "host/Interruption.h"
#include "host/JobOutput.h"
#include "host/SampleModelData.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DocInfoLayout.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "platform/win16/gdi/RasterOperations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace devmode = gdi::devmode;
namespace escape = gdi::escape;
namespace info = gdi::info;
namespace output = gdi::output;

// What the system passes: a library's instance handle is its data segment; the heap size is the
// one the library asks for; a library gets an empty command line; WEP is told that the library
// is freed (not that the system ends).
constexpr HANDLE16 kLibraryInstance = 0x1E87;
constexpr WORD kLibraryHeapSize = 1024;
constexpr INT16 kWepFreeDll = 0;

constexpr INT16 kResolution = 600;

constexpr DWORD kBandInfoSize = 12;
// A band walk of more bands than this is taken as broken.
constexpr int kMaxBands = 4096;
// The piece of the spool file copied at once to the output file.
constexpr std::size_t kCopyBufferSize = 64 * 1024;

// The small bitmaps of the sample page: 8 x 8 pixels each, drawn 2 units square. Each picture
// is a row of text per row, top row first: '#' black, '.' white.
constexpr INT16 kDibSide = 8;
constexpr DWORD kDibHeaderSize = 40;
constexpr INT16 kMemoryBitmapSide = 64;
using Picture = std::array<const char*, kDibSide>;
// 1 bit: the lower-left triangle; 8 bits: the top and left edges; 24 bits: the bottom and
// right edges; run-length coded 8 bits: bands of two rows.
constexpr Picture kTriangle = {"#.......", "##......", "###.....", "####....",
                               "#####...", "######..", "#######.", "########"};
constexpr Picture kTopLeft = {"########", "########", "##......", "##......",
                              "##......", "##......", "##......", "##......"};
constexpr Picture kBottomRight = {"......##", "......##", "......##", "......##",
                                  "......##", "......##", "########", "########"};
constexpr Picture kBands = {"########", "########", "........", "........",
                            "########", "########", "........", "........"};
// The patterns of the two pattern brushes: a device bitmap's backward diagonal and a
// device-independent bitmap's forward diagonal, one pixel wide.
constexpr Picture kBackwardDiagonal = {"#.......", ".#......", "..#.....", "...#....",
                                       "....#...", ".....#..", "......#.", ".......#"};
constexpr Picture kForwardDiagonal = {".......#", "......#.", ".....#..", "....#...",
                                      "...#....", "..#.....", ".#......", "#......."};
// The "shapes" page's drawing calls: a polyline, a rectangle, an ellipse, a polygon, a text,
// four bitmaps, a rectangle in the memory bitmap and its copy to the page, two rectangles in
// pattern brushes.
constexpr int kShapesPageCalls = 13;
// The drawing calls of a "rectangles" page, its marker aside.
constexpr int kRectanglesPageCalls = 3;
// The lines of a "text" page (their fonts, text and place; the title comes first): a
// Central European line, a bold, an italic and a Times New Roman line, and one rotated by a
// quarter turn. Texts are in the font's code page (1250 for charset 238, else 1252). Places
// are in the sample's units.
struct TextLine {
    const char* face;
    BYTE charSet;
    INT16 weight;
    bool italic;
    INT16 escapement; // tenths of a degree, counterclockwise
    const char* text; // null: the title
    INT16 x;
    INT16 y;
};
constexpr BYTE kCentralEuropeanCharSet = 238;
constexpr TextLine kTextLines[] = {
    {"Arial", kCentralEuropeanCharSet, 400, false, 0, nullptr, 1, 2},
    // "Zażółć gęślą jaźń" in code page 1250.
    {"Arial", kCentralEuropeanCharSet, 400, false, 0,
     "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", 1, 4},
    {"Arial", 0, 700, false, 0, "Bold Arial", 1, 6},
    {"Arial", 0, 400, true, 0, "Italic Arial", 1, 8},
    {"Times New Roman", 0, 400, false, 0, "Times New Roman", 1, 10},
    {"Arial", 0, 400, false, 900, "Rotated a quarter turn", 16, 20},
};
constexpr int kTextPageCalls = static_cast<int>(std::size(kTextLines));
// The shapes' pen width and the brush of their insides.
constexpr INT16 kShapePenWidth = 4;
constexpr DWORD kLightGray = 0xC0C0C0;
// The brush style of a hollow brush.
constexpr WORD kHollowBrush = 1;
// The pen style that draws no outline.
constexpr WORD kNullPenStyle = 5;

// Removes the files of the jobs.
void discardFiles(const std::vector<GraphicsInterfaceHost::SpoolJob>& jobs) {
    for (const GraphicsInterfaceHost::SpoolJob& job : jobs) {
        std::error_code error;
        if (!job.file.empty()) {
            fs::remove(job.file, error);
        }
    }
}

bool fail(const char* what) {
    std::fprintf(stderr, "printhost: %s\n", what);
    return false;
}

// A job escape that did not answer a positive value, with what its answer means.
bool escapeFailed(const char* escape, INT16 answer) {
    static constexpr std::array<const char*, 5> kMeanings = {
        "an error", "the application aborted the job", "the user aborted the job",
        "the spool disk is full", "out of memory"};
    const char* meaning = answer < 0 && answer >= -5
                              ? kMeanings[static_cast<std::size_t>(-answer - 1)]
                              : "nothing done";
    std::fprintf(stderr, "printhost: %s failed (%d: %s)\n", escape, answer, meaning);
    return false;
}

// The sample job's calls on the device.
class SampleJobPlayer {
public:
    SampleJobPlayer(GraphicsInterfaceHost& gdi, const SampleJobOptions& options)
        : gdi_(gdi), options_(options) {}

    bool enableDevice() {
        BYTE* gdiInfo = gdi_.block(info::kSize);
        const BYTE* devMode = deviceMode();
        if (devMode == nullptr) {
            return false;
        }
        if (gdi_.enable(gdiInfo, info::kSize, gdi::enable::kInquire, options_.printer.c_str(),
                        options_.port.c_str(), devMode, deviceModeSize_) == 0) {
            return fail("the driver has no GDIINFO for the printer (ENABLE answered 0)");
        }
        gdi_.useDeviceResolution(gdiInfo);
        deviceSize_ = kitDecodeU16(gdiInfo + info::kDpDeviceSize);
        if (deviceSize_ < pdevice::kSize) {
            return fail("the driver asks for a PDEVICE smaller than its layout");
        }
        // The sample page's unit: a twentieth of the page width, a quarter inch when the
        // driver reports no width.
        const auto width = static_cast<INT16>(kitDecodeU16(gdiInfo + info::kDpHorzRes));
        unit_ = static_cast<INT16>(width >= 20 ? width / 20 : kResolution / 4);
        const auto height = static_cast<INT16>(kitDecodeU16(gdiInfo + info::kDpVertRes));
        horizontalPixels_ = width;
        verticalPixels_ = height;
        pageWidth_ = static_cast<INT16>(unit_ * 20);
        pageHeight_ = height >= 20 ? height : static_cast<INT16>(unit_ * 26);
        banding_ = (kitDecodeU16(gdiInfo + info::kDpRaster) & info::kRasterBanding) != 0;
        device_ = gdi_.block(deviceSize_);
        if (gdi_.enable(device_, static_cast<DWORD>(deviceSize_), gdi::enable::kEnableDevice,
                        options_.printer.c_str(), options_.port.c_str(), devMode,
                        deviceModeSize_) == 0) {
            return fail("the driver did not enable the device context (ENABLE answered 0)");
        }
        return true;
    }

    void disable() {
        if (defaultFont_ != nullptr) {
            gdi_.deleteFont(device_, defaultFont_);
        }
        for (BYTE* font : textFonts_) {
            if (font != nullptr) {
                gdi_.deleteFont(device_, font);
            }
        }
        gdi_.disable(device_);
    }

    // The device mode to enable the device with, as an application gets it before it creates
    // its context: the printer's current one, or the file's, with the asked fields changed and
    // merged by the driver. Null when the driver answers none.
    const BYTE* deviceMode() {
        const char* printer = options_.printer.c_str();
        const char* port = options_.port.c_str();
        const INT16 size = gdi_.extDeviceMode(0, kLibraryInstance, nullptr, 0, printer, port,
                                              nullptr, 0, nullptr, 0);
        if (size < static_cast<INT16>(devmode::kPublicSize)) {
            fail("the driver answers no device mode for the printer (EXTDEVICEMODE)");
            return nullptr;
        }
        std::vector<BYTE> given(static_cast<std::size_t>(size));
        if (!options_.deviceModeFile.empty()) {
            if (!readFile(options_.deviceModeFile, given)) {
                fail(("cannot read " + options_.deviceModeFile).c_str());
                return nullptr;
            }
        } else if (gdi_.extDeviceMode(0, kLibraryInstance, given.data(), given.size(), printer,
                                      port, nullptr, 0, nullptr, devmode::kModeCopy) != 1) {
            fail("the driver answers no device mode for the printer (EXTDEVICEMODE)");
            return nullptr;
        }
        change(given, devmode::kDmCopies, devmode::kCopiesField, options_.copies);
        change(given, devmode::kDmPaperSize, devmode::kPaperSizeField, options_.paper);
        change(given, devmode::kDmOrientation, devmode::kOrientationField, options_.orientation);
        BYTE* merged = gdi_.block(static_cast<std::size_t>(size));
        const INT16 answer = gdi_.extDeviceMode(
            0, kLibraryInstance, merged, static_cast<DWORD>(size), printer, port, given.data(),
            static_cast<DWORD>(given.size()), nullptr, devmode::kModeCopy | devmode::kModeModify);
        if (answer != 1) {
            std::fprintf(stderr,
                         "printhost: the driver refused the device mode (EXTDEVICEMODE "
                         "answered %d)\n",
                         answer);
            return nullptr;
        }
        deviceModeSize_ = static_cast<DWORD>(size);
        const auto paper = static_cast<INT16>(kitDecodeU16(merged + devmode::kDmPaperSize));
        if (options_.paper && *options_.paper != paper) {
            // The driver prints on a paper of its own in place of one the printer lacks.
            std::fprintf(stderr, "printhost: the printer has no paper %d; it prints on paper %d\n",
                         *options_.paper, paper);
        }
        return merged;
    }

    // A 16-bit field of the device mode the application asks for, with its dmFields bit; a
    // device mode too short to hold it keeps its bytes.
    template <class Value>
    static void change(std::vector<BYTE>& mode, std::size_t offset, DWORD bit,
                       const std::optional<Value>& value) {
        if (!value || mode.size() < std::max(offset + 2, devmode::kSizeFieldsEnd)) {
            return;
        }
        kitEncodeU16(mode.data() + offset, static_cast<WORD>(*value));
        kitEncodeU32(mode.data() + devmode::kDmFields,
                     kitDecodeU32(mode.data() + devmode::kDmFields) | bit);
    }

    // As an application asks before it prints: does the driver do the job escapes?
    bool supportsJobEscapes() {
        for (const INT16 number :
             {escape::kStartDoc, escape::kNewFrame, escape::kNextBand, escape::kEndDoc}) {
            std::array<BYTE, 2> asked{};
            kitEncodeU16(asked.data(), static_cast<WORD>(number));
            if (gdi_.control(device_, escape::kQueryEscSupport, asked.data(), asked.size(), nullptr,
                             0) <= 0) {
                std::fprintf(stderr, "printhost: the driver does not do escape %d yet\n", number);
                return false;
            }
        }
        return true;
    }

    bool beginDocument() {
        // The application's own device context, as SETABORTPROC hands it on.
        std::array<BYTE, 2> dc{};
        const HANDLE16 context = gdi_.createApplicationDC();
        // The printer's context answers the device's size, as GDIINFO gives it.
        gdi_.setDeviceSize(context, horizontalPixels_, verticalPixels_);
        kitEncodeU16(dc.data(), context);
        gdi_.control(device_, escape::kSetAbortProc, dc.data(), dc.size(), nullptr, 0);

        BYTE* name = gdi_.text(options_.title);
        BYTE* docInfo = gdi_.block(docinfo::kSize);
        // No output name: the job goes to the port.
        kitEncodeU16(docInfo, static_cast<WORD>(docinfo::kSize));
        kitEncodeU32(docInfo + docinfo::kDocumentName,
                     gdi_.reference(name, options_.title.size() + 1, docinfo::kStringKind));
        const INT16 started =
            gdi_.control(device_, escape::kStartDoc, name,
                         static_cast<DWORD>(options_.title.size() + 1), docInfo, docinfo::kSize);
        if (started <= 0) {
            return escapeFailed("STARTDOC", started);
        }
        realizeObjects();
        return true;
    }

    void abortDocument() { gdi_.control(device_, escape::kAbortDoc, nullptr, 0, nullptr, 0); }

    bool endDocument() {
        const INT16 ended = gdi_.control(device_, escape::kEndDoc, nullptr, 0, nullptr, 0);
        return ended > 0 || escapeFailed("ENDDOC", ended);
    }

    bool printPage() {
        const bool printed = banding_ ? printBands() : printFrame();
        ++page_;
        return printed;
    }

    const std::vector<cad::Figure>& figures() const { return figures_; }

    int callsPerPage() const {
        const int drawing = options_.sample == "shapes"       ? kShapesPageCalls
                            : options_.sample == "cad"        ? cad::kShapesPerPage
                            : options_.sample == "rectangles" ? kRectanglesPageCalls
                            : options_.sample == "text"       ? kTextPageCalls
                                                              : 0;
        return drawing + 2;
    }

private:
    // A pen and a brush: the size of the physical object first, then the object itself.
    BYTE* realize(INT16 style, const std::vector<BYTE>& logical) {
        return gdi_.realize(device_, style, logical);
    }

    // A solid pen: style 0, width, colour.
    static std::vector<BYTE> logicalPen(INT16 width, DWORD color) {
        std::vector<BYTE> pen(10, 0);
        kitEncodeU16(pen.data() + 2, static_cast<WORD>(width));
        kitEncodeU32(pen.data() + 6, color);
        return pen;
    }
    BYTE* realizePen(INT16 width, DWORD color) {
        return realize(gdi::object::kPen, logicalPen(width, color));
    }
    // A solid brush: style 0, colour.
    static std::vector<BYTE> solidBrush(DWORD color) {
        std::vector<BYTE> brush(12, 0);
        kitEncodeU32(brush.data() + 2, color);
        return brush;
    }

    void realizeObjects() {
        // A black solid pen 4 units wide; a light gray solid brush; a black diagonal-cross
        // hatch on white (style 2, hatch 5).
        pen_ = realizePen(kShapePenWidth, 0);
        brush_ = realize(gdi::object::kBrush, solidBrush(kLightGray));
        std::vector<BYTE> hatch(12, 0);
        kitEncodeU16(hatch.data(), 2);
        kitEncodeU16(hatch.data() + 6, 5);
        kitEncodeU32(hatch.data() + 8, 0xFFFFFF);
        hatch_ = realize(gdi::object::kBrush, hatch);
        std::vector<BYTE> nullPen(10, 0);
        kitEncodeU16(nullPen.data(), kNullPenStyle);
        nullPen_ = realize(gdi::object::kPen, nullPen);
        markerBrush_ = realize(gdi::object::kBrush, std::vector<BYTE>(12, 0));
        whiteBrush_ = realize(gdi::object::kBrush, solidBrush(0xFFFFFF));

        drawMode_ = gdi_.block(platform::kDrawModeSize);
        kitEncodeU16(drawMode_ + platform::kDrawModeRop2, 13);
        kitEncodeU16(drawMode_ + platform::kDrawModeBkMode, platform::kBkModeTransparent);
        kitEncodeU32(drawMode_ + platform::kDrawModeBkColor, 0xFFFFFF);
        kitEncodeU32(drawMode_ + platform::kDrawModeLbkColor, 0xFFFFFF);
        gdi_.useContextsOn(device_, drawMode_);
        if (options_.sample == "shapes") {
            makeBitmaps();
        } else if (options_.sample == "cad") {
            realizeDrawing();
        } else if (options_.sample == "text") {
            realizeTextFonts();
        }
    }

    // A font of each text line: its height half a unit of characters, escapement and
    // orientation alike.
    void realizeTextFonts() {
        for (const TextLine& line : kTextLines) {
            std::vector<BYTE> logical(platform::kLogFontSize, 0);
            kitEncodeU16(logical.data(), static_cast<WORD>(-(unit_ / 2)));
            kitEncodeU16(logical.data() + 4, static_cast<WORD>(line.escapement));
            kitEncodeU16(logical.data() + 6, static_cast<WORD>(line.escapement));
            kitEncodeU16(logical.data() + 8, static_cast<WORD>(line.weight));
            logical[10] = line.italic ? 1 : 0;
            logical[13] = line.charSet;
            const std::string face = line.face;
            std::copy(face.begin(), face.end(), logical.begin() + 18);
            textFonts_.push_back(gdi_.realizeFont(device_, logical));
        }
    }

    void drawText() {
        for (std::size_t i = 0; i < std::size(kTextLines); ++i) {
            const TextLine& line = kTextLines[i];
            const std::string text = line.text != nullptr ? line.text : options_.title;
            const auto count =
                static_cast<INT16>(std::min<std::size_t>(text.size(), kMaxTextCount));
            gdi_.extTextOut(device_, static_cast<INT16>(unit_ * line.x),
                            static_cast<INT16>(unit_ * line.y), nullptr, text.c_str(),
                            static_cast<DWORD>(text.size()), count, textFonts_[i], drawMode_,
                            gdi_.textTransform(textFonts_[i]), nullptr, 0, nullptr, 0);
        }
    }

    // The drawing's pens and brushes (solid, or hollow) and its figures.
    void realizeDrawing() {
        for (const cad::Pen& pen : cad::pens()) {
            cadPens_.push_back(realizePen(pen.width, pen.color));
        }
        for (const cad::Brush& brush : cad::brushes()) {
            std::vector<BYTE> logical(12, 0);
            kitEncodeU16(logical.data(), brush.hollow ? kHollowBrush : 0);
            kitEncodeU32(logical.data() + 2, brush.color);
            cadBrushes_.push_back(realize(gdi::object::kBrush, logical));
        }
        figures_ = cad::page(pageWidth_, pageHeight_);
    }

    bool printFrame() {
        drawPage();
        const INT16 answer = gdi_.control(device_, escape::kNewFrame, nullptr, 0, nullptr, 0);
        return answer > 0 || escapeFailed("NEWFRAME", answer);
    }

    // The page band by band: NEXTBAND hands out each band's rectangle until an empty one.
    bool printBands() {
        for (int band = 0; band < kMaxBands; ++band) {
            std::array<BYTE, 8> rectangle{};
            const INT16 answer = gdi_.control(device_, escape::kNextBand, nullptr, 0,
                                              rectangle.data(), rectangle.size());
            if (answer <= 0) {
                return escapeFailed("NEXTBAND", answer);
            }
            const auto left = static_cast<INT16>(kitDecodeU16(rectangle.data()));
            const auto top = static_cast<INT16>(kitDecodeU16(rectangle.data() + 2));
            const auto right = static_cast<INT16>(kitDecodeU16(rectangle.data() + 4));
            const auto bottom = static_cast<INT16>(kitDecodeU16(rectangle.data() + 6));
            if (left >= right || top >= bottom) {
                return true;
            }
            std::array<BYTE, kBandInfoSize> info{};
            gdi_.control(device_, escape::kBandInfo, nullptr, 0, info.data(), info.size());
            drawPage();
        }
        return fail("the band walk did not end");
    }

    void drawPage() {
        if (options_.sample == "shapes") {
            drawShapes();
        } else if (options_.sample == "cad") {
            drawFigures();
        } else if (options_.sample == "rectangles") {
            drawRectangles();
        } else if (options_.sample == "text") {
            drawText();
        }
        drawMarker();
    }

    // Solid rectangles without outline, as applications paint forms: a dark one, a white one
    // inside it and a second dark one across the first.
    void drawRectangles() {
        const INT16 unit = unit_;
        const auto at = [unit](int left, int top, int right, int bottom) {
            return std::array<GPoint, 2>{
                GPoint{static_cast<INT16>(unit * left), static_cast<INT16>(unit * top)},
                GPoint{static_cast<INT16>(unit * right), static_cast<INT16>(unit * bottom)}};
        };
        const std::pair<std::array<GPoint, 2>, BYTE*> rectangles[] = {
            {at(2, 3, 12, 10), markerBrush_},
            {at(4, 5, 8, 8), whiteBrush_},
            {at(10, 6, 16, 12), markerBrush_}};
        static_assert(std::size(rectangles) == kRectanglesPageCalls);
        for (auto [box, brush] : rectangles) {
            gdi_.draw(device_, output::kRectangle, box.data(), box.size(), nullPen_, brush,
                      drawMode_, nullptr);
        }
    }

    // The page's marker, which tells the pages apart wherever filters put them: a black
    // rectangle without outline at (100k, 100) to (100k + 50, 150) on page k.
    void drawMarker() {
        const auto left = static_cast<INT16>(100 * page_);
        std::array<GPoint, 2> box = {GPoint{left, 100}, GPoint{static_cast<INT16>(left + 50), 150}};
        gdi_.draw(device_, output::kRectangle, box.data(), box.size(), nullPen_, markerBrush_,
                  drawMode_, nullptr);
    }

    void drawShapes() {
        const INT16 unit = unit_;
        std::array<GPoint, 3> line = {
            GPoint{unit, unit}, GPoint{static_cast<INT16>(unit * 10), unit},
            GPoint{static_cast<INT16>(unit * 10), static_cast<INT16>(unit * 4)}};
        gdi_.draw(device_, output::kPolyline, line.data(), line.size(), pen_, brush_, drawMode_,
                  nullptr);
        std::array<GPoint, 2> box = {
            GPoint{unit, static_cast<INT16>(unit * 5)},
            GPoint{static_cast<INT16>(unit * 8), static_cast<INT16>(unit * 9)}};
        gdi_.draw(device_, output::kRectangle, box.data(), box.size(), pen_, brush_, drawMode_,
                  nullptr);
        std::array<GPoint, 2> ellipse = {
            GPoint{static_cast<INT16>(unit * 10), static_cast<INT16>(unit * 5)},
            GPoint{static_cast<INT16>(unit * 18), static_cast<INT16>(unit * 9)}};
        gdi_.draw(device_, output::kEllipse, ellipse.data(), ellipse.size(), pen_, brush_,
                  drawMode_, nullptr);
        std::array<GPoint, 4> hatched = {
            GPoint{static_cast<INT16>(unit * 12), unit},
            GPoint{static_cast<INT16>(unit * 18), unit},
            GPoint{static_cast<INT16>(unit * 18), static_cast<INT16>(unit * 4)},
            GPoint{static_cast<INT16>(unit * 14), static_cast<INT16>(unit * 4)}};
        gdi_.draw(device_, output::kAlternatePolygon, hatched.data(), hatched.size(), pen_, hatch_,
                  drawMode_, nullptr);
        // The title in the context's default font, as no font was selected: height 0, weight
        // 400, no face, realised before the first text. The count is 16 bits.
        if (!defaultFontRealised_) {
            std::vector<BYTE> logical(platform::kLogFontSize, 0);
            kitEncodeU16(logical.data() + 8, 400);
            defaultFont_ = gdi_.realizeFont(device_, logical);
            defaultFontRealised_ = true;
        }
        const std::string& text = options_.title;
        const auto count = static_cast<INT16>(std::min<std::size_t>(text.size(), kMaxTextCount));
        gdi_.extTextOut(device_, unit, static_cast<INT16>(unit * 11), nullptr, text.c_str(),
                        static_cast<DWORD>(text.size()), count, defaultFont_, drawMode_,
                        gdi_.textTransform(defaultFont_), nullptr, 0, nullptr, 0);
        drawBitmaps(unit);
    }

    void drawFigures() {
        for (cad::Figure& figure : figures_) {
            const INT16 style = figure.shape == cad::Shape::Polyline    ? output::kPolyline
                                : figure.shape == cad::Shape::Rectangle ? output::kRectangle
                                : figure.shape == cad::Shape::Ellipse   ? output::kEllipse
                                                                        : output::kAlternatePolygon;
            gdi_.draw(device_, style, figure.points.data(),
                      static_cast<INT16>(figure.points.size()), cadPens_[figure.pen],
                      cadBrushes_[figure.brush], drawMode_, nullptr);
        }
    }

    // A device-independent bitmap of the picture: its info block (header, then the colour
    // table of `colours` entries, blue first) and its bits, rows bottom-up. Pixels are the
    // index of black or white; 24-bit pixels the colours themselves.
    struct Dib {
        const BYTE* info = nullptr;
        DWORD infoSize = 0;
        const BYTE* bits = nullptr;
        DWORD bitsSize = 0;
    };
    static std::vector<BYTE> dibInfo(WORD bitCount, DWORD compression, DWORD black, DWORD white) {
        const DWORD colours = bitCount <= 8 ? 2 : 0;
        std::vector<BYTE> info(kDibHeaderSize + 4 * colours, 0);
        kitEncodeU32(info.data(), kDibHeaderSize);
        kitEncodeU32(info.data() + 4, kDibSide);
        kitEncodeU32(info.data() + 8, kDibSide);
        kitEncodeU16(info.data() + 12, 1);
        kitEncodeU16(info.data() + 14, bitCount);
        kitEncodeU32(info.data() + 16, compression);
        kitEncodeU32(info.data() + 32, colours);
        if (colours != 0) {
            kitEncodeU32(info.data() + kDibHeaderSize + 4 * black, 0x000000);
            kitEncodeU32(info.data() + kDibHeaderSize + 4 * white, 0xFFFFFF);
        }
        return info;
    }
    static std::vector<BYTE> dibRows(const Picture& picture, WORD bitCount, DWORD black,
                                     DWORD white) {
        const std::size_t rowBytes = (bitCount * kDibSide + 31) / 32 * 4;
        std::vector<BYTE> bits(rowBytes * kDibSide, 0);
        for (INT16 y = 0; y < kDibSide; ++y) {
            BYTE* row = bits.data() + rowBytes * (kDibSide - 1 - y);
            for (INT16 x = 0; x < kDibSide; ++x) {
                const bool ink = picture[y][x] == '#';
                if (bitCount == 24) {
                    std::fill_n(row + 3 * x, 3, ink ? 0x00 : 0xFF);
                } else if (bitCount == 8) {
                    row[x] = static_cast<BYTE>(ink ? black : white);
                } else if ((ink ? black : white) != 0) {
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
        }
        return bits;
    }
    // Run-length coded 8-bit rows: a run per row of one colour, then the end of the line.
    static std::vector<BYTE> rle8Rows(const Picture& picture, DWORD black, DWORD white) {
        std::vector<BYTE> bits;
        for (INT16 y = kDibSide - 1; y >= 0; --y) {
            bits.insert(bits.end(),
                        {static_cast<BYTE>(kDibSide),
                         static_cast<BYTE>(picture[y][0] == '#' ? black : white), 0, 0});
        }
        bits.insert(bits.end(), {0, 1});
        return bits;
    }
    Dib dib(const std::vector<BYTE>& info, const std::vector<BYTE>& bits) {
        return {gdi_.block(info), static_cast<DWORD>(info.size()), gdi_.block(bits),
                static_cast<DWORD>(bits.size())};
    }
    // A 1-bit memory bitmap of the picture (its bit 0 is black): its 32-byte header.
    std::vector<BYTE> deviceBitmap(const Picture& picture) {
        constexpr WORD kWidthBytes = 2;
        std::vector<BYTE> rows(kWidthBytes * kDibSide, 0);
        for (INT16 y = 0; y < kDibSide; ++y) {
            for (INT16 x = 0; x < kDibSide; ++x) {
                if (picture[y][x] != '#') {
                    rows[kWidthBytes * y + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
        }
        BYTE* bits = gdi_.block(rows);
        std::vector<BYTE> header(pdevice::kBitmapHeaderSize, 0);
        kitEncodeU16(header.data() + pdevice::kWidthOffset, kDibSide);
        kitEncodeU16(header.data() + pdevice::kHeightOffset, kDibSide);
        kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, kWidthBytes);
        header[pdevice::kPlanesOffset] = 1;
        header[pdevice::kBitsPixelOffset] = 1;
        kitEncodeU32(header.data() + pdevice::kBitsOffset,
                     gdi_.reference(bits, rows.size(), pdevice::kBitmapBitsReferenceKind));
        kitEncodeU32(header.data() + pdevice::kPlaneBytesOffset, static_cast<DWORD>(rows.size()));
        return header;
    }
    // A pattern brush whose lbHatch is the global block of the pattern.
    BYTE* realizePatternBrush(WORD style, const std::vector<BYTE>& pattern) {
        std::vector<BYTE> brush(12, 0);
        kitEncodeU16(brush.data(), style);
        kitEncodeU16(brush.data() + 6, gdi_.globalBlock(pattern));
        return realize(gdi::object::kBrush, brush);
    }

    // The blocks of the page's bitmaps and patterns, made once for the job so that pages
    // allocate nothing.
    void makeBitmaps() {
        dibs_ = {dib(dibInfo(1, 0, 0, 1), dibRows(kTriangle, 1, 0, 1)),
                 dib(dibInfo(8, 0, 1, 0), dibRows(kTopLeft, 8, 1, 0)),
                 dib(dibInfo(24, 0, 0, 0), dibRows(kBottomRight, 24, 0, 0)),
                 dib(dibInfo(8, 1, 0, 1), rle8Rows(kBands, 0, 1))};
        memoryBitmap_ =
            gdi_.memoryBitmap(device_, deviceSize_, kMemoryBitmapSide, kMemoryBitmapSide);
        // The memory bitmap's own pen and brush, as its context realises the page's for it.
        bitmapPen_ = gdi_.realize(memoryBitmap_, gdi::object::kPen, logicalPen(kShapePenWidth, 0));
        bitmapBrush_ = gdi_.realize(memoryBitmap_, gdi::object::kBrush, solidBrush(kLightGray));
        devicePattern_ =
            realizePatternBrush(platform::kBrushPattern, deviceBitmap(kBackwardDiagonal));
        std::vector<BYTE> packed = dibInfo(1, 0, 0, 1);
        const std::vector<BYTE> rows = dibRows(kForwardDiagonal, 1, 0, 1);
        packed.insert(packed.end(), rows.begin(), rows.end());
        dibPattern_ = realizePatternBrush(platform::kBrushDibPattern, packed);
    }

    void drawBitmaps(INT16 unit) {
        // The four bitmaps side by side, 2 units square, 1 unit apart, from (1, 13) units on.
        for (std::size_t i = 0; i < dibs_.size(); ++i) {
            const Dib& image = dibs_[i];
            gdi_.stretchDIB(device_, 0, static_cast<INT16>(unit * (1 + 3 * i)),
                            static_cast<INT16>(unit * 13), static_cast<INT16>(unit * 2),
                            static_cast<INT16>(unit * 2), 0, 0, kDibSide, kDibSide, image.bits,
                            image.bitsSize, image.info, image.infoSize, nullptr,
                            gdi::rop::kSourceCopy, nullptr, drawMode_, nullptr);
        }

        // A memory bitmap of the device: a rectangle drawn into it, then copied to the page.
        std::array<GPoint, 2> box = {GPoint{8, 8}, GPoint{56, 56}};
        gdi_.draw(memoryBitmap_, output::kRectangle, box.data(), box.size(), bitmapPen_,
                  bitmapBrush_, drawMode_, nullptr);
        gdi_.bitBlt(device_, static_cast<INT16>(unit * 13), static_cast<INT16>(unit * 13),
                    memoryBitmap_, 0, 0, kMemoryBitmapSide, kMemoryBitmapSide,
                    gdi::rop::kSourceCopy, nullptr, drawMode_);

        // Rectangles without outline in the two pattern brushes.
        for (const auto& [left, pattern] : {std::pair{1, devicePattern_}, {6, dibPattern_}}) {
            std::array<GPoint, 2> area = {
                GPoint{static_cast<INT16>(unit * left), static_cast<INT16>(unit * 16)},
                GPoint{static_cast<INT16>(unit * (left + 4)), static_cast<INT16>(unit * 19)}};
            gdi_.draw(device_, output::kRectangle, area.data(), area.size(), nullPen_, pattern,
                      drawMode_, nullptr);
        }
    }

    GraphicsInterfaceHost& gdi_;
    const SampleJobOptions& options_;
    BYTE* device_ = nullptr;
    std::size_t deviceSize_ = 0;
    DWORD deviceModeSize_ = 0;
    INT16 unit_ = 1;
    INT16 horizontalPixels_ = 0;
    INT16 verticalPixels_ = 0;
    INT16 pageWidth_ = 0;
    INT16 pageHeight_ = 0;
    bool banding_ = false;
    BYTE* pen_ = nullptr;
    BYTE* brush_ = nullptr;
    BYTE* hatch_ = nullptr;
    BYTE* nullPen_ = nullptr;
    BYTE* markerBrush_ = nullptr;
    BYTE* whiteBrush_ = nullptr;
    int page_ = 1;
    BYTE* drawMode_ = nullptr;
    BYTE* defaultFont_ = nullptr;
    bool defaultFontRealised_ = false;
    std::vector<BYTE*> textFonts_;
    std::vector<Dib> dibs_;
    BYTE* memoryBitmap_ = nullptr;
    BYTE* bitmapPen_ = nullptr;
    BYTE* bitmapBrush_ = nullptr;
    BYTE* devicePattern_ = nullptr;
    BYTE* dibPattern_ = nullptr;
    std::vector<BYTE*> cadPens_;
    std::vector<BYTE*> cadBrushes_;
    std::vector<cad::Figure> figures_;
};

// Copies the spool file to the output; false with the reason on the error stream.
bool copyToOutput(const fs::path& spooled, const std::string& name) {
    std::FILE* in = std::fopen(spooled.c_str(), "rb");
    if (in == nullptr) {
        return fail("the job's spool file cannot be read");
    }
    JobOutput out(name);
    std::vector<char> buffer(kCopyBufferSize);
    bool copied = out.isOpen();
    while (copied) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        copied = got == 0 || out.write(buffer.data(), got);
        if (got < buffer.size()) {
            copied = copied && std::ferror(in) == 0;
            break;
        }
    }
    std::fclose(in);
    if (copied && out.commit()) {
        return true;
    }
    // A straight-through place has been given what was written before the failure.
    std::fprintf(stderr, "printhost: %s cannot be written (%s)%s\n", name.c_str(),
                 out.problem().empty() ? "the spool file cannot be read" : out.problem().c_str(),
                 out.replaces() || !out.isOpen() ? "; it was left as it was" : "");
    return false;
}

// Hands the one spool file that the run's jobs left to the output; the spool folder keeps no
// file of them either way, and no other program's.
bool deliverSpoolFile(const std::vector<GraphicsInterfaceHost::SpoolJob>& jobs,
                      const std::string& output) {
    std::vector<GraphicsInterfaceHost::SpoolJob> made;
    for (const GraphicsInterfaceHost::SpoolJob& job : jobs) {
        if (job.state != kSpoolJobDeleted) {
            made.push_back(job);
        }
    }
    bool delivered = false;
    if (made.size() != 1) {
        fail(made.empty() ? "the job left no spool file" : "the job left several spool files");
    } else if (made.front().state != kSpoolJobSpooled) {
        fail("the job left an unfinished spool file");
    } else {
        delivered = copyToOutput(made.front().file, output);
    }
    discardFiles(made);
    return delivered;
}

bool writePostScript(const SampleJobOptions& options, const std::vector<cad::Figure>& figures) {
    JobOutput out(options.postScriptFile);
    const std::string text = cad::postScript(figures, options.pages, kResolution);
    return (out.write(text.data(), text.size()) && out.commit()) ||
           fail("the PostScript file cannot be written");
}

} // namespace

int titleCodePage(const std::string& sample) {
    return sample == "text" ? 1250 : 1252;
}

namespace {

// The text in another encoding, without transliteration: nothing when a character does not
// convert. At most `growth` bytes come of each byte of the text.
std::optional<std::string> convertText(const std::string& text, const std::string& from,
                                       const std::string& to, std::size_t growth) {
    const iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(text.size() * growth, '\0');
    std::string in = text;
    char* source = in.data();
    std::size_t sourceLeft = in.size();
    char* target = out.data();
    std::size_t targetLeft = out.size();
    const bool converted = iconv(converter, &source, &sourceLeft, &target, &targetLeft) !=
                           static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted) {
        return std::nullopt;
    }
    out.resize(out.size() - targetLeft);
    return out;
}

} // namespace

std::optional<std::string> inCodePage(const std::string& utf8, int codePage) {
    // A single-byte code page never needs more bytes than UTF-8 does.
    return convertText(utf8, "UTF-8", "CP" + std::to_string(codePage), 1);
}

std::optional<std::string> fromCodePage(const std::string& text, int codePage) {
    // A character of a single-byte code page takes at most three bytes of UTF-8.
    return convertText(text, "CP" + std::to_string(codePage), "UTF-8", 3);
}

std::vector<std::string> sampleFaces(const std::string& sample) {
    std::vector<std::string> faces;
    if (sample == "shapes") {
        faces.emplace_back(platform::kDefaultFontFace);
    } else if (sample == "text") {
        for (const TextLine& line : kTextLines) {
            if (std::find(faces.begin(), faces.end(), line.face) == faces.end()) {
                faces.emplace_back(line.face);
            }
        }
    }
    return faces;
}

bool isSampleName(const std::string& name) {
    return name == "shapes" || name == "cad" || name == "rectangles" || name == "text" ||
           name == "blank";
}

class SampleJob::Run {
public:
    Run(const DriverLibrary& driver, const SampleJobOptions& given)
        : options(withPrinter(given)), gdi(driver), player(gdi, options) {}

    // Ends what is begun, the document aborted.
    void end() {
        if (printing) {
            player.abortDocument();
            printing = false;
        }
        if (enabled) {
            player.disable();
            enabled = false;
        }
        if (started) {
            gdi.wep(kWepFreeDll);
            started = false;
        }
    }

    // A job that failed is not printed: its spool file goes, the output file is not made.
    SampleJobResult failed(SampleJobResult result) {
        end();
        if (firstJob > 0) {
            discardFiles(gdi.spoolJobsFrom(firstJob));
        }
        if (result == kSampleFailed) {
            std::fprintf(stderr, "printhost: the job %s; %s was not written\n",
                         interruptingSignal() != 0 ? "was interrupted" : "failed",
                         options.outputFile.c_str());
        }
        return result;
    }

    // The options, the printer named after the language when none is given.
    static SampleJobOptions withPrinter(SampleJobOptions options) {
        if (options.printer.empty()) {
            options.printer = sample::sampleModel(options.language).printerName;
        }
        return options;
    }

    const SampleJobOptions options;
    GraphicsInterfaceHost gdi;
    SampleJobPlayer player;
    std::optional<DataDirectory> data;
    // The handle of the run's first spool job: the library's jobs before it are earlier runs'.
    INT16 firstJob = 0;
    bool started = false;
    bool enabled = false;
    bool printing = false;
};

SampleJob::SampleJob(const DriverLibrary& driver, const SampleJobOptions& options)
    : run_(std::make_unique<Run>(driver, options)) {}

SampleJob::~SampleJob() {
    run_->end();
}

SampleJobResult SampleJob::begin() {
    Run& run = *run_;
    const std::vector<std::string> absent = run.gdi.missing();
    if (!absent.empty()) {
        std::fprintf(stderr,
                     "printhost: the driver library does not export these entry points yet:");
        for (const std::string& name : absent) {
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr,
                     "\nprinthost: the sample job cannot be printed yet; %s was not written\n",
                     run.options.outputFile.c_str());
        return kSampleNotAvailable;
    }
    if (run.data.emplace(run.options.state).path().empty()) {
        fail(run.data->problem().c_str());
        return kSampleFailed;
    }
    if (!sample::hasSampleWriter(run.options.language)) {
        std::fprintf(stderr, "printhost: the %s writer is not built yet; %s was not written\n",
                     sample::sampleModel(run.options.language).option,
                     run.options.outputFile.c_str());
        return kSampleNotAvailable;
    }
    if (!sample::installSamplePrinter(run.options.printer.c_str(), run.options.port.c_str(),
                                      run.options.language, run.options.settings,
                                      run.options.colourMode, run.options.leftOutFilters)) {
        fail(
            ("cannot install the sample printer in the data directory " + run.data->path().string())
                .c_str());
        return kSampleFailed;
    }
    run.firstJob = static_cast<INT16>(run.gdi.spoolJobsFrom(1).size() + 1);
    run.gdi.installRoutines();
    run.gdi.installResourceModule();
    if (run.gdi.libMain(kLibraryInstance, kLibraryInstance, kLibraryHeapSize, "") == 0) {
        fail("the driver library failed to start (LIBMAIN answered 0)");
        return kSampleFailed;
    }
    run.started = true;
    if (!run.player.enableDevice()) {
        return run.failed(kSampleFailed);
    }
    run.enabled = true;
    if (!run.player.supportsJobEscapes()) {
        return run.failed(kSampleNotAvailable);
    }
    if (!run.player.beginDocument()) {
        return run.failed(kSampleFailed);
    }
    run.printing = true;
    if (!run.options.postScriptFile.empty() &&
        !writePostScript(run.options, run.player.figures())) {
        return run.failed(kSampleFailed);
    }
    return kSamplePrinted;
}

bool SampleJob::printPage() {
    Run& run = *run_;
    if (!run.printing) {
        return false;
    }
    if (interruptingSignal() != 0 || !run.player.printPage()) {
        run.failed(kSampleFailed);
        return false;
    }
    return true;
}

SampleJobResult SampleJob::finish() {
    Run& run = *run_;
    if (!run.printing || interruptingSignal() != 0) {
        return run.failed(kSampleFailed);
    }
    run.printing = false;
    if (!run.player.endDocument()) {
        return run.failed(kSampleFailed);
    }
    run.end();
    if (run.options.outputFile.empty()) {
        return kSamplePrinted;
    }
    return deliverSpoolFile(run.gdi.spoolJobsFrom(run.firstJob), run.options.outputFile)
               ? kSamplePrinted
               : kSampleFailed;
}

int SampleJob::callsPerPage() const {
    return run_->player.callsPerPage();
}

SampleJobResult printSampleJob(const DriverLibrary& driver, const SampleJobOptions& options) {
    SampleJob job(driver, options);
    const SampleJobResult begun = job.begin();
    if (begun != kSamplePrinted) {
        return begun;
    }
    for (int page = 0; page < options.pages; ++page) {
        if (!job.printPage()) {
            return kSampleFailed;
        }
    }
    return job.finish();
}
