// A job of the PostScript writer played from a script of bytes, for the ps_writer fuzz target
// and the test that renders its seeds. The first byte chooses the job's settings; each step
// after it is an opcode byte and the little-endian values it takes (past the end every value
// is 0). Steps draw shapes, set graphic-state attributes, draw bitmaps and pattern paints, pass
// application PostScript through or start a new page. The answer is what the channel received.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GDashedPen.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GFillMode.h"
#include "command/GJoint.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/TestBitmaps.h"

namespace ps_script {

// Turns one byte string into one complete print job and returns the bytes its channel collected. A
// single reader supplies everything, so each byte's meaning depends on what was read before it,
// and changing what any step reads shifts the meaning of all later bytes in saved seeds. play()
// opens the document and a page, runs steps against the writer until input or the step limit runs
// out, then closes both. The steps share the reader, the point lists that commands borrow and the
// count of images drawn, so a Player serves one job only.
class Player {
public:
    Player(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    std::string play() {
        // The channel's own operations take the job's bytes.
        ChannelDriverLayer layer;
        // Declared before the writer, so it is destroyed after it. The writer works with this
        // address from the document start onwards.
        MemoryPrintChannel channel;
        channel.open("script");
        auto* configuration = new GConfiguration(kConfigurationId);
        GPostScript writer("PS", nullptr, configuration, kLanguageWriterId, kAddOnSettingId,
                           GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
        // settings() takes the first input byte here, before any step reads, which is what fixes
        // that byte's role.
        auto* start = new GDocumentStart("script", "job", "LPT1:", nullptr, settings(), 0);
        start->setOutputChannel(&channel);
        writer.processCommand(GCommandPtr(start));
        startPage(writer);
        // The end of input is tested only between steps, so a step that runs dry midway still
        // finishes, on zeros. The limit of 256 bounds the job's length however long the input is.
        for (int steps = 0; !in_.done() && steps < 256; ++steps) {
            step(writer);
        }
        // Exactly one page is open here, either the first one or the one opened by the last
        // new-page step, so a single page end balances the job.
        writer.processCommand(GCommandPtr(new GPageEnd()));
        writer.processCommand(GCommandPtr(new GDocumentEnd()));
        return channel.bytes;
    }

private:
    // Bit 0 binary data, bit 1 ASCII85, bit 2 no run-length, bit 3 colour, bits 4 and 5 the
    // resolution, bit 6 enhanced quality, bit 7 no pattern scaling.
    GState* settings() {
        const std::uint8_t flags = in_.byte();
        auto* set = new GState(kDocumentSetId);
        // Takes the value first and the id second. Most options below are added only when their
        // bit is set, so a clear bit leaves the attribute out of the set instead of storing an
        // opposite value.
        const auto add = [set](std::int16_t value, std::int32_t id) {
            set->insert(new GValueAttribute(value, id));
        };
        if (flags & 1) {
            add(0, kAsciiOnlyId);
        }
        // Bit 2 wins over bit 1: flags 2 stores 1, flags 4 or 6 store 0, and with both bits clear
        // the attribute is absent.
        if (flags & 6) {
            add(flags & 4 ? 0 : 1, kAscii85Id);
        }
        if (flags & 8) {
            add(0, kColorSpaceId);
        }
        static constexpr std::int16_t kResolutions[] = {600, 300, 1200, 600};
        // The shift binds tighter than the mask, so flags 0x25 gives 0x25 >> 4 = 2 and picks 1200.
        // Indexes 0 and 3 both give 600, which keeps every two-bit value valid.
        const std::int16_t dpi = kResolutions[flags >> 4 & 3];
        auto* resolution = new GAttributeComposite(kResolutionId);
        resolution->insert(new GValueAttribute(dpi, kXResolutionId));
        resolution->insert(new GValueAttribute(dpi, kYResolutionId));
        set->insert(resolution);
        if (flags & 64) {
            add(2, kBitsPerPixelId);
        }
        if (flags & 128) {
            add(0, kScaledResolutionId);
        }
        return set;
    }

    // Reads no input, so every page of every job starts alike. The numbers belong together: 5100 -
    // 2 x 150 = 4800 and 6600 - 2 x 100 = 6400, and the transform starts at the same 150, 100
    // offset. They stay the same when the settings choose 300 or 1200 dots.
    static void startPage(GPostScript& writer) {
        auto* page = new GState(kPageSetId);
        page->insert(new GMedia("Letter", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
        page->insert(new GTransformAttribute(0, GPoint{150, 100}, GScalePair{1.0f, 1.0f}));
        writer.processCommand(GCommandPtr(new GPageStart(page, 0)));
    }

    std::int16_t word() { return in_.signedWord(); }
    // Braces evaluate their values from left to right, so x is read before y; box() relies on the
    // same rule for its four values.
    GPoint point() { return {word(), word()}; }
    GBox box() { return {word(), word(), word(), word()}; }
    // Reinterprets four input bytes as a float, so 0x3F800000 becomes 1.0, and infinities and NaN
    // can occur too. The memcpy avoids the undefined behaviour of reading an integer through a
    // float pointer.
    float real() {
        const std::uint32_t bits = in_.dword();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to 1023 points, kept alive by the player while the command borrows them.
    GPointArray points() {
        // The mask limits the count, so 0x0405 gives 5 points, and 0 gives an empty list. When the
        // outer vector grows it moves the inner ones, which keep their buffers, so pointers handed
        // out earlier stay valid as long as no inner list is resized.
        std::vector<GPoint>& list = pointLists_.emplace_back(in_.word() & 0x3FF);
        for (GPoint& p : list) {
            p = point();
        }
        return GPointArray(list.data(), static_cast<std::uint16_t>(list.size()), false, 0);
    }
    GColorPaint* colorPaint() {
        return new GColorPaint(new GRGBColor(in_.byte(), in_.byte(), in_.byte(), 0));
    }
    // A bitmap of up to 48 x 48 pixels of depth 1, 4, 8 or 24, with up to 16 palette colours.
    GBitmap bitmap() {
        static constexpr std::uint8_t kDepths[] = {1, 4, 8, 24};
        // The remainder plus one keeps each side from 1 to 48: byte 47 gives 48 and byte 48 gives
        // 1 again. Exhausted input therefore still yields a 1 x 1 bitmap of depth 1 without a
        // palette.
        const auto width = static_cast<std::int16_t>(1 + in_.byte() % 48);
        const auto height = static_cast<std::int16_t>(1 + in_.byte() % 48);
        const std::uint8_t depth = kDepths[in_.byte() % 4];
        // Chosen independently of the depth, so a 24-bit bitmap may carry a palette and an 8-bit
        // one has far fewer colours than its pixels can index. Zero leaves the palette null.
        const std::uint8_t colors = in_.byte() % 17;
        GPaletteTable* palette = nullptr;
        if (colors != 0) {
            std::vector<std::array<std::uint8_t, 3>> list(colors);
            for (auto& c : list) {
                c = in_.bytes<3>();
            }
            palette = paletteOf(list);
        }
        return bitmapOf(in_.bytes(stride(width, depth) * height), width, height, depth, palette);
    }
    // A box of up to 1000 dots a side, also partly off the page.
    GBox destination() {
        const auto coordinate = [this] {
            // Maps a word to -100 to 899, so 1050 becomes 50 - 100 = -50. The four values are
            // drawn independently and nothing sorts them, so reversed and empty boxes occur.
            return static_cast<std::int16_t>(in_.word() % 1000 - 100);
        };
        return {coordinate(), coordinate(), coordinate(), coordinate()};
    }
    // Builds a path of up to three members, each a rectangle, a polyline, a Bezier curve or
    // another path. Recursion ends at depth 8, where the nested kind uses up its byte but inserts
    // nothing. It also ends with the input, since a count read as 0 gives an empty path.
    GPathGraphic* path(int depth) {
        auto* path = new GPathGraphic();
        for (int members = in_.byte() % 4; members > 0; --members) {
            const std::uint8_t kind = in_.byte() % 4;
            if (kind == 0) {
                path->insert(new GRectangleGraphic(box(), nullptr, 0));
            } else if (kind == 1) {
                path->insert(new GPolyLineGraphic(points(), nullptr, 0));
            } else if (kind == 2) {
                path->insert(new GPolyBezierGraphic(points(), nullptr, 0));
            } else if (depth < 8) {
                // The local variable hides the method of the same name, hence the explicit this.
                path->insert(this->path(depth + 1));
            }
        }
        // Read after the members, so the closing flag follows all nested data in the script.
        if (in_.byte() & 1) {
            path->setClosed();
        }
        return path;
    }

    // Harmless application PostScript: pieces of a fixed list.
    void passThrough(GPostScript& writer) {
        // Each piece ends in white space, so any sequence of them still splits into the intended
        // tokens, and gsave comes paired with its grestore. Seven pieces of at most 16 characters
        // make 112 bytes, well within the 16-bit length.
        static constexpr const char* kPieces[] = {
            "gsave grestore ", "newpath ", "0 0 moveto ",
            "1 setlinewidth ", "\r\n",     "[1 2] 0 setdash "};
        std::string text;
        for (int n = in_.byte() % 8; n > 0; --n) {
            text += kPieces[in_.byte() % std::size(kPieces)];
        }
        auto* command = new GPassThroughCommand(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                static_cast<std::uint16_t>(text.size()),
                                                GPostScript::kClassId, 0);
        // The command was built on the buffer of a local string that dies with this method, so
        // this call must come before the command is handed over.
        command->copyData();
        writer.processCommand(GCommandPtr(command));
    }

    void step(GPostScript& writer) {
        // The remainder makes every byte a valid opcode: 30 acts as 0 and 59 as 29, the only value
        // that reaches the default branch. Adding a case means changing the divisor, which remaps
        // the bytes of existing seeds.
        switch (in_.byte() % 30) {
        case 0:
            GRectangleGraphic(box(), nullptr, 0).applyToPeripheral(writer);
            break;
        case 1:
            GPolygonGraphic(points(), nullptr, 0).applyToPeripheral(writer);
            break;
        case 2:
            GPolyLineGraphic(points(), nullptr, 0).applyToPeripheral(writer);
            break;
        case 3:
            GPolyBezierGraphic(points(), nullptr, 0).applyToPeripheral(writer);
            break;
        case 4:
        case 5:
        case 6: {
            const std::uint8_t kind = in_.byte() % 3;
            // Reading into locals fixes the order of the script's bytes, because C++ does not
            // specify the order in which call arguments are evaluated.
            const GBox bounds = box();
            const GPointArray ends = points();
            const std::int16_t direction = word();
            if (kind == 0) {
                GArcGraphic(bounds, ends, direction, nullptr, 0).applyToPeripheral(writer);
            } else if (kind == 1) {
                GChordGraphic(bounds, ends, direction, nullptr, 0).applyToPeripheral(writer);
            } else {
                GPieGraphic(bounds, ends, direction, nullptr, 0).applyToPeripheral(writer);
            }
            break;
        }
        case 7:
            GEllipseGraphic(box(), 0, nullptr, 0).applyToPeripheral(writer);
            break;
        case 8: {
            const GBox bounds = box();
            GRoundedRectangleGraphic(bounds, points(), nullptr, 0).applyToPeripheral(writer);
            break;
        }
        case 9: {
            const std::int16_t width = word();
            GPen(width, colorPaint(), 0).applyToPeripheral(writer);
            break;
        }
        case 10: {
            // Zero to seven dashes, so an empty pattern is possible. The vector outlives the
            // temporary pen that is given its pointer.
            std::vector<std::int16_t> dashes(in_.byte() % 8);
            for (std::int16_t& dash : dashes) {
                dash = word();
            }
            const std::int16_t width = word();
            GDashedPen(dashes.data(), static_cast<std::uint16_t>(dashes.size()), width,
                       colorPaint(), word(), 0)
                .applyToPeripheral(writer);
            break;
        }
        case 11:
            GNoPen().applyToPeripheral(writer);
            break;
        case 12:
            GBrush(colorPaint(), 0).applyToPeripheral(writer);
            break;
        case 13:
            GNoBrush().applyToPeripheral(writer);
            break;
        case 14:
            // Any 16-bit value goes through, not just the defined cap and joint styles.
            GCap(word(), 0).applyToPeripheral(writer);
            GJoint(word(), 0).applyToPeripheral(writer);
            break;
        case 15:
            GMiterJoint(real(), 0).applyToPeripheral(writer);
            break;
        case 16:
            GFillMode(word(), 0).applyToPeripheral(writer);
            break;
        case 17: {
            const GBox clip = box();
            GClipToSingleRectangle(clip, word(), word(), 0).applyToPeripheral(writer);
            break;
        }
        case 18: {
            std::vector<GBox> boxes(in_.byte() % 8);
            for (GBox& b : boxes) {
                b = box();
            }
            GClipToRectangle(boxes, word(), word(), 0).applyToPeripheral(writer);
            break;
        }
        case 19:
            GClipToPage().applyToPeripheral(writer);
            break;
        case 20: {
            const std::int16_t angle = word();
            const GPoint origin = point();
            const float sx = real();
            // The second scale is read last, inside the braces, after the angle, origin and first
            // scale have been taken.
            GTransformAttribute(angle, origin, {sx, real()}).applyToPeripheral(writer);
            break;
        }
        case 21: {
            const GBitmap image = bitmap();
            // A source box of the destination's sizes: a source far larger than the bitmap
            // would be sent whole, its missing rows blank, making jobs of gigabytes.
            const GBox source = in_.byte() & 1 ? destination() : image.bounds();
            GRasterGraphic graphic(image, nullptr, source, destination(), GBitmap());
            // A few images a job keep the job to some megabytes.
            if (images_ < kMaxImages) {
                // The graphic is built before this test, so an image over the limit still consumes
                // its bytes and later steps decode the same way. Only this opcode counts; raster
                // paints for brushes and pens do not.
                ++images_;
                graphic.applyToPeripheral(writer);
            }
            break;
        }
        case 22: {
            // Read before the bitmap. Bits 0 and 1 become the paint's two switches, so 2 gives 0
            // and 1.
            const std::uint8_t flags = in_.byte();
            GBrush(new GRasterPaint(bitmap(), flags & 1, flags >> 1 & 1), 0)
                .applyToPeripheral(writer);
            break;
        }
        case 23: {
            const std::uint8_t flags = in_.byte();
            GPen(1, new GRasterPaint(bitmap(), flags & 1, flags >> 1 & 1), 0)
                .applyToPeripheral(writer);
            break;
        }
        case 24: {
            const auto code = static_cast<std::uint16_t>(word());
            GRasterOperation(code, word(), 0).applyToPeripheral(writer);
            break;
        }
        case 25:
            passThrough(writer);
            break;
        case 26: {
            // Start and end enclose zero to three scan lines within one step, so no other opcode
            // can fall between them.
            GStartScanLine().applyToPeripheral(writer);
            for (int lines = in_.byte() % 4; lines > 0; --lines) {
                GScanLineGraphic(points(), nullptr, 0).applyToPeripheral(writer);
            }
            GEndScanLine().applyToPeripheral(writer);
            break;
        }
        case 27: {
            // Owns the path, nested members included in its use, until the end of this case.
            GCommandPtr held(path(0));
            held->applyToPeripheral(writer);
            break;
        }
        case 28: {
            GPathGraphic* clipPath = path(0);
            GClipToPath(clipPath, word(), word(), 0).applyToPeripheral(writer);
            break;
        }
        default:
            // The old page must end before the next one starts, which keeps the one-open-page rule
            // that play() depends on.
            writer.processCommand(GCommandPtr(new GPageEnd()));
            startPage(writer);
            break;
        }
    }

    static constexpr int kMaxImages = 16;

    fuzz::FuzzInput in_;
    // Grows for the whole job and is freed with the player; clearing it between steps would break
    // any command still borrowing points.
    std::vector<std::vector<GPoint>> pointLists_;
    int images_ = 0;
};

// Uses a new Player for each call, so the point lists and image count start empty every time.
inline std::string play(const std::uint8_t* data, std::size_t size) {
    return Player(data, size).play();
}

} // namespace ps_script
