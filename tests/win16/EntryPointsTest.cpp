/*
 * Drives the exported 16-bit driver functions with raw PDEVICE blocks and checks where each call
 * ends up: at the driver object, in the raster engine or at a default answer. A recording driver
 * notes the operations that reach it, while drawings of the raster engine are read back pixel by
 * pixel from a band or a small bitmap. ENABLE makes the driver and ties it to the block; the job's
 * raster mode and the current band then decide the route of a drawing call. Far references and the
 * recording driver's static answers outlive a test, so the fixture clears or resets them.
 */
#include "platform/win16/gdi/DriverEntryPoints.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "host/CellTextDouble.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/ToolHelp.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "tests/support/HexBytes.h"
#include "tests/win16/DriverServerFixture.h"
#include "win16/DibTransferSeam.h"
#include "win16/DriverModule.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/PDevice.h"
#include "win16/RasterEngineSeam.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <functional>
#include <string>
#include <vector>

namespace {

// A Windows print driver whose entry-point operations record their calls and answer a mark of
// their own (so that a call that reached the driver is told from a default).
class RecordingPrintDriver : public GWin95PrintDriver {
public:
    // The value matches none of the other results expected here, such as 0, 1, -1, 16, 298 or
    // 0x80000000.
    static constexpr std::int16_t kMark = 77;

    explicit RecordingPrintDriver(const GWin16DriverIdentifier& device)
        : GWin95PrintDriver(device.printerName(), device.modelName(), device.portName()) {}

    // The job's decisions: raster mode (document setting 0xFF) and black text (0x249).
    void decide(std::int16_t rasterMode, bool blackText) {
        // startJob() comes last so that it finds the whole settings tree in place. The tests use
        // three raster modes: with 1 drawing goes to the driver, with 2 text and graphics are
        // split between the bands, and with 3 both are drawn into the band.
        auto* root = new GAttributeComposite(0);
        auto* document = new GAttributeComposite(kDocumentSettingsId);
        document->insert(new GValueAttribute(rasterMode, 0xFF));
        document->insert(new GValueAttribute(blackText ? 1 : 0, 0x249));
        root->insert(document);
        setDocumentSettings(root);
        startJob();
    }
    // The application flags of every driver, also when one is reused for another device.
    void refreshAppFlags() override { setAppFlags(flags); }
    // With flag 1, text on a band of a raster job goes to this driver's extTextOut instead of
    // being drawn into the band.
    void setTextHook(std::int16_t flag) { text_.flag = flag; }

    std::int16_t enable(std::uint8_t* buffer, std::uint32_t size, std::int16_t style,
                        const std::uint8_t*, std::uint32_t) override {
        calls.push_back("enable " + std::to_string(style));
        // Marks the block as a real driver would on success. An answer of 0, a buffer shorter than
        // a PDEVICE or a style such as 5 leaves the block untouched, which the test of failed
        // ENABLE calls relies on.
        if (enableAnswer != 0 &&
            (style == gdi::enable::kEnableDevice || style == gdi::enable::kEnableInformation) &&
            size >= pdevice::kSize) {
            kitEncodeU16(buffer, pdevice::kEnabledWord);
        }
        return enableAnswer;
    }
    void disable() override { calls.push_back("disable"); }
    std::int16_t codePageForCharSet(std::uint8_t, const std::string&) override { return 0; }
    std::int16_t bitBlt(std::uint8_t*, std::int16_t, std::int16_t, std::uint8_t* source,
                        std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint32_t,
                        const std::uint8_t*, const std::uint8_t*) override {
        // Shows whether a source arrived: for a source header without bits the entry point passes
        // null.
        calls.push_back(source != nullptr ? "bitBlt source" : "bitBlt");
        return kMark;
    }
    std::uint32_t colorInfo(std::uint8_t*, std::uint32_t, std::uint8_t*) override {
        calls.push_back("colorInfo");
        return kMark;
    }
    std::int16_t escape(std::int16_t number, const GEscapeBuffers& buffers) override {
        // The entry reads number, input size, output size, so a band information escape with 6 and
        // 12 bytes becomes "escape 24 6 12".
        calls.push_back("escape " + std::to_string(number) + " " +
                        std::to_string(buffers.inputSize) + " " +
                        std::to_string(buffers.outputSize));
        return kMark;
    }
    std::int16_t output(std::uint8_t*, std::int16_t, std::int16_t, const GPoint*, std::uint32_t,
                        const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                        const GBox*) override {
        calls.push_back("output");
        return kMark;
    }
    std::uint32_t pixel(std::uint8_t*, std::int16_t, std::int16_t, std::uint32_t,
                        const std::uint8_t*) override {
        calls.push_back("pixel");
        return kMark;
    }
    std::uint32_t realizeObject(std::uint8_t*, std::int16_t, const std::uint8_t*, std::uint8_t*,
                                const std::uint8_t*) override {
        calls.push_back("realizeObject");
        return kMark;
    }
    std::uint32_t realizeBitmapObject(std::uint8_t* device, std::int16_t, const std::uint8_t*,
                                      std::uint8_t*, const std::uint8_t*) override {
        // Comparing the pointer with the driver's own band header tells an object realised for the
        // current band from one realised for an application's memory bitmap.
        calls.push_back(device == bandDevice() ? "realizeBitmapObject band"
                                               : "realizeBitmapObject");
        return kMark;
    }
    std::int16_t scanLR(std::uint8_t*, std::int16_t, std::int16_t, std::uint32_t,
                        std::int16_t) override {
        calls.push_back("scanLR");
        return kMark;
    }
    std::uint32_t extTextOut(std::uint8_t*, std::int16_t, std::int16_t, const GBox*, const char*,
                             std::uint32_t, std::int16_t, const std::uint8_t*, const std::uint8_t*,
                             const std::uint8_t*, const std::int16_t*, std::uint32_t, const GBox*,
                             std::uint16_t) override {
        calls.push_back("extTextOut");
        return kMark;
    }
    std::int16_t getCharWidth(std::uint8_t*, std::int16_t*, std::uint32_t, std::uint16_t,
                              std::uint16_t, const std::uint8_t*, const std::uint8_t*,
                              const std::uint8_t*) override {
        calls.push_back("getCharWidth");
        return kMark;
    }
    std::int16_t fastBorder(const GBox*, std::int16_t, std::int16_t, std::uint32_t, std::uint8_t*,
                            const std::uint8_t*, const std::uint8_t*, const GBox*) override {
        calls.push_back("fastBorder");
        return kMark;
    }
    std::int16_t setAttribute(std::uint8_t*, std::int16_t, std::int16_t, std::int16_t) override {
        calls.push_back("setAttribute");
        return kMark;
    }
    std::uint32_t strBlt(std::uint8_t*, std::int16_t, std::int16_t, const GBox*, const char*,
                         std::uint32_t, std::int16_t, const std::uint8_t*, const std::uint8_t*,
                         const std::uint8_t*) override {
        calls.push_back("strBlt");
        return kMark;
    }
    std::int16_t resetDevice(GWin16PrintDriver& old) override {
        // "other" proves that the entry point found the old driver through the PDEVICE in the
        // input buffer and did not hand over the called driver itself.
        calls.push_back(&old != this ? "resetDevice other" : "resetDevice self");
        return kMark;
    }

    // Entries stand in call order. ENABLE adds one of its own, so tests clear the list before the
    // calls they want to count.
    std::vector<std::string> calls;
    // What enable answers, and the application flags, for every driver.
    static inline std::int16_t enableAnswer = 1;
    // Static, like the answer above, because drivers are made inside ENABLE, where a test has no
    // object to set up beforehand. A change reaches a driver when refreshAppFlags() runs.
    static inline std::uint32_t flags = 0;
};

using Block = std::array<BYTE, pdevice::kBitmapHeaderSize>;
using DrawMode = std::array<BYTE, platform::kDrawModeSize>;

// Holds one device block, one drawing mode and 64 bytes of bitmap memory. Headers name other
// memory by 32-bit far reference, not by pointer, so an area must be added to the global table
// before a header can lead to it.
class EntryPoints : public DriverServerTest {
protected:
    void SetUp() override {
        DriverServerTest::SetUp();
        // ENABLE names the printer; its model's driver key names the data file.
        installDataFile("Test Model", sample::kDataFileName);
        // A second printer on the same model and another port lets a test hold two device contexts
        // with different drivers at once.
        ASSERT_TRUE(platform::installPrinter("Other", "Test Model", "LPT2:"));
        factory->printDriverMaker = [this](const GDriverIdentifier& identifier) -> GPrintDriver* {
            // The reference form of the cast throws std::bad_cast if the identifier is of another
            // kind, so a wrong caller shows up at once instead of passing on a null pointer.
            const auto& device = dynamic_cast<const GWin16DriverIdentifier&>(identifier);
            auto* made = new RecordingPrintDriver(device);
            // Called on the finished object, since a virtual call from a base constructor would
            // not reach this class's override.
            made->refreshAppFlags();
            return made;
        };
        // Both values are static and would carry over from the test before, so each test starts
        // with ENABLE succeeding and no flags.
        RecordingPrintDriver::enableAnswer = 1;
        RecordingPrintDriver::flags = 0;
    }
    void TearDown() override {
        // The table is global. A handle left in it would go on naming blocks and buffers that end
        // with this test.
        for (FARREF reference : references) {
            platform::FarReferenceTable::global().remove(reference);
        }
        // The device contexts enabled here are never disabled.
        driverModule().enabledContextCount = 0;
        DriverServerTest::TearDown();
    }

    // ENABLE of a device context of the printer "Office" into the block: the driver made for it.
    RecordingPrintDriver* enable(Block& block) {
        // Gives null if ENABLE answers anything but 1 or if the block leads to a driver of another
        // class, so callers assert on the result. The pointer is borrowed: once DISABLE has
        // released the device it must not be used again.
        if (ENABLE(block.data(), pdevice::kSize, gdi::enable::kEnableDevice, "Office",
                   "LPT1:", nullptr, 0) != 1) {
            return nullptr;
        }
        return dynamic_cast<RecordingPrintDriver*>(pdevice::printDriverOf(block.data()));
    }
    // A memory bitmap header of the device, with bits unless told otherwise.
    Block bitmapOf(Block& device, bool withBits = true) {
        // Bytes 8 and 9 are the planes and the bits per pixel, so the header is monochrome. Width,
        // height and row size stay 0 until the test fills them in.
        Block header{};
        header[8] = 1;
        header[9] = 1;
        // This reference is the way from the bitmap back to its driver: the lookup goes from the
        // header to the device block and from there to the driver. The device block must therefore
        // live as long as the header is used.
        const FARREF to = platform::FarReferenceTable::global().add(
            device.data(), pdevice::kDeviceBlockKind, device.size());
        references.push_back(to);
        kitEncodeU32(header.data() + pdevice::kDeviceOffset, to);
        if (withBits) {
            // Bitmaps made with bits share the same 64 bytes, so drawing on one changes the
            // others. At 2 bytes per row, 16 x 32 pixels fill them exactly.
            const FARREF bits = platform::FarReferenceTable::global().add(
                bitsMemory.data(), pdevice::kBitmapBitsReferenceKind, bitsMemory.size());
            references.push_back(bits);
            kitEncodeU32(header.data() + pdevice::kBitsOffset, bits);
        }
        // The header may be copied freely, because its references name the device block and the
        // bits, not the header itself.
        return header;
    }
    // A banded 300-dpi letter page at 1 bit per pixel, walked to the given band (1: the
    // full-page band, 2: the first graphics band) with the scales.
    void bandTo(RecordingPrintDriver& driver, int band, GPageScale scales = {}) {
        GWin16BandHandler& handler = driver.bandHandler();
        // Setting up again restarts the walk, so a test can call this helper repeatedly and get a
        // blank band each time. 2550 x 3300 pixels are 8.5 x 11 inches at 300 dpi.
        handler.setup(&driver, 2550, 3300, 1, 1);
        ASSERT_TRUE(handler.banding());
        GBox rectangle;
        for (int i = 0; i < band; ++i) {
            handler.nextBand(rectangle, scales);
        }
        // A failed assertion leaves this helper but not the calling test, which carries on with
        // the failure recorded.
        ASSERT_EQ(handler.currentBand(), band);
        ASSERT_TRUE(handler.hasBandMemory());
    }
    // A black pen realised for the bitmap, and a drawing mode that copies it; text transparent.
    std::vector<BYTE> blackPen(BYTE* bitmap) {
        // Ten zero bytes are a complete logical pen: style solid, width 0, colour black.
        const std::array<BYTE, 10> logical{};
        // The first call has no output buffer and answers the size needed; the second fills a
        // buffer of that size and answers 1.
        std::vector<BYTE> pen(realizeObjectOnBitmap(bitmap, 0, 0, 0, gdi::object::kPen,
                                                    logical.data(), nullptr, nullptr));
        EXPECT_EQ(realizeObjectOnBitmap(bitmap, 0, 0, 0, gdi::object::kPen, logical.data(),
                                        pen.data(), nullptr),
                  1u);
        // Writes to the fixture's shared drawing mode, so this helper must run before the first
        // drawing that depends on it. A test that needs another raster operation uses a drawing
        // mode of its own.
        kitEncodeU16(drawMode.data() + platform::kDrawModeRop2, 13);
        kitEncodeU16(drawMode.data() + platform::kDrawModeBkMode, platform::kBkModeTransparent);
        return pen;
    }
    // The host's text routine: every character an 8 x 16 cell.
    static void installCellText() {
        // Has to run before text is drawn by the raster engine. Text that goes to the recording
        // driver does not need it.
        platform::GraphicsInterface routines;
        routines.dmExtTextOut = celltext::extTextOut;
        routines.dmColorInfo = celltext::colorInfo;
        platform::setGraphicsInterface(routines);
    }
    // The black pixels of the bitmap in [0, width) x [0, height).
    static int blackPixels(BYTE* bitmap, int width, int height) {
        int black = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // With a null drawing mode the call reads the pixel instead of setting it, so
                // counting does not change the bitmap. Black reads as 0 and white as 0xFFFFFF.
                black += pixelOnBitmap(bitmap, INT16(x), INT16(y), 0, nullptr) == 0 ? 1 : 0;
            }
        }
        return black;
    }

    Block device{};
    DrawMode drawMode{};
    std::array<BYTE, 64> bitsMemory{};
    // Handles that TearDown removes. Code that adds to the global table must record the handle
    // here as well.
    std::vector<FARREF> references;
};

// Every drawing export with harmless arguments, by name, on the given block.
struct DrawingCall {
    const char* name;
    // Takes the device block and the drawing mode. Results of different widths are widened to 64
    // bits, which keeps a signed -1 apart from an unsigned 0x80000000.
    std::function<std::int64_t(BYTE*, BYTE*)> call;
};

// CONTROL has to stay last, because the vector job test looks at the final recorded call. That
// test also counts the entries, so a new one changes its expected number.
std::vector<DrawingCall> drawingCalls() {
    // Static, so the points outlive this function: the lambdas use them without capturing them and
    // run after it has returned.
    static GPoint points[2] = {{1, 1}, {5, 5}};
    static const GBox box{0, 0, 10, 10};
    return {
        {"BITBLT",
         [](BYTE* d, BYTE* m) {
             return BITBLT(d, 0, 0, nullptr, 0, 0, 4, 4, gdi::rop::kPatternCopy, nullptr, m);
         }},
        {"OUTPUT",
         [](BYTE* d, BYTE* m) {
             return OUTPUT(d, gdi::output::kPolyline, 2, points, sizeof(points), nullptr, nullptr,
                           m, nullptr);
         }},
        {"PIXEL", [](BYTE* d, BYTE* m) { return PIXEL(d, 3, 3, 0, m); }},
        {"SCANLR", [](BYTE* d, BYTE*) { return SCANLR(d, 3, 3, 0, 0); }},
        {"STRBLT",
         [](BYTE* d, BYTE* m) {
             return STRBLT(d, 3, 3, nullptr, "ab", 2, 2, nullptr, m, nullptr);
         }},
        {"EXTTEXTOUT",
         [](BYTE* d, BYTE* m) {
             return EXTTEXTOUT(d, 3, 3, nullptr, "ab", 2, 2, nullptr, m, nullptr, nullptr, 0,
                               nullptr, 0);
         }},
        {"GETCHARWIDTH",
         [](BYTE* d, BYTE* m) {
             // Characters 65 to 66 need two widths, so the buffer passed is 4 bytes long.
             INT16 widths[2] = {};
             return GETCHARWIDTH(d, widths, sizeof widths, 65, 66, nullptr, m, nullptr);
         }},
        {"FASTBORDER",
         [](BYTE* d, BYTE* m) {
             return FASTBORDER(&box, 1, 1, gdi::rop::kPatternCopy, d, nullptr, m, nullptr);
         }},
        {"SETATTRIBUTE", [](BYTE* d, BYTE*) { return SETATTRIBUTE(d, 0, 0, 0); }},
        {"ENUMOBJ", [](BYTE* d, BYTE*) { return ENUMOBJ(d, gdi::object::kPen, nullptr, nullptr); }},
        {"ENUMDFONTS", [](BYTE* d, BYTE*) { return ENUMDFONTS(d, nullptr, nullptr, nullptr); }},
        {"REALIZEOBJECT",
         [](BYTE* d, BYTE*) {
             return REALIZEOBJECT(d, gdi::object::kPen, nullptr, nullptr, nullptr);
         }},
        {"STRETCHDIB",
         [](BYTE* d, BYTE* m) {
             return STRETCHDIB(d, 0, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, 0, nullptr, 0, nullptr,
                               gdi::rop::kSourceCopy, nullptr, m, nullptr);
         }},
        {"SETDIBITSTODEVICE",
         [](BYTE* d, BYTE* m) {
             return SETDIBITSTODEVICE(d, 0, 0, 0, 4, nullptr, m, nullptr, 0, nullptr, 0, nullptr);
         }},
        {"CONTROL",
         [](BYTE* d, BYTE*) { return CONTROL(d, gdi::escape::kNewFrame, nullptr, 0, nullptr, 0); }},
    };
}

// The answers without a driver: 0, -1, 0x80000000 or -1 for CONTROL.
std::int64_t defaultOf(const std::string& name) {
    if (name == "PIXEL" || name == "STRBLT" || name == "EXTTEXTOUT") {
        // The 64-bit constant stays positive, as an unsigned 32-bit result does when it is
        // widened. A plain signed -2147483648 would not compare equal.
        return 0x80000000LL;
    }
    if (name == "SCANLR" || name == "CONTROL") {
        return -1;
    }
    return 0;
}

TEST_F(EntryPoints, WithoutADriverEveryCallAnswersItsDefault) {
    Block unknown{};
    // The block looks enabled but names a driver reference that was not handed out, so the lookup
    // itself has to fail and not just the check of the enabled word.
    kitEncodeU16(unknown.data(), pdevice::kEnabledWord);
    kitEncodeU32(unknown.data() + pdevice::kDriverOffset, 0x7EEE0001);
    Block loopA{};
    Block loopB{};
    // Both references must exist before either header can name the other. Following the device
    // references from A leads to B and back to A, so the lookup must notice the loop or it would
    // never return.
    const FARREF toB = platform::FarReferenceTable::global().add(
        loopB.data(), pdevice::kDeviceBlockKind, loopB.size());
    const FARREF toA = platform::FarReferenceTable::global().add(
        loopA.data(), pdevice::kDeviceBlockKind, loopA.size());
    // Assigning replaces the list, which is still empty at this point, so no earlier handle is
    // lost.
    references = {toA, toB};
    kitEncodeU32(loopA.data() + pdevice::kDeviceOffset, toB);
    kitEncodeU32(loopB.data() + pdevice::kDeviceOffset, toA);
    for (const DrawingCall& entry : drawingCalls()) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.call(unknown.data(), drawMode.data()), defaultOf(entry.name))
            << "a PDEVICE with an unknown driver reference";
        EXPECT_EQ(entry.call(nullptr, drawMode.data()), defaultOf(entry.name)) << "no PDEVICE";
    }
    for (const DrawingCall& entry : drawingCalls()) {
        SCOPED_TRACE(entry.name);
        // The raster engine realises nothing for a header without bits; a transfer without
        // bitmap info has nothing it can read.
        const std::string name = entry.name;
        // The two transfers answer -1 for looping headers, where defaultOf() says 0; the other
        // calls give the same answer as without a driver.
        const bool transfer = name == "STRETCHDIB" || name == "SETDIBITSTODEVICE";
        EXPECT_EQ(entry.call(loopA.data(), drawMode.data()), transfer ? -1 : defaultOf(name))
            << "memory bitmaps leading to each other";
    }
    // The top byte is dropped: 0x01234567 & 0xFFFFFF = 0x234567.
    EXPECT_EQ(COLORINFO(unknown.data(), 0x01234567, nullptr), 0x234567u);
}

TEST_F(EntryPoints, WithoutADriverTheRasterEngineRealisesObjectsForMemoryBitmaps) {
    // 16 x 2 pixels at 1 bit per pixel, 2 bytes per row, over bitsMemory; no device.
    Block header{};
    kitEncodeU16(header.data() + pdevice::kWidthOffset, 16);
    kitEncodeU16(header.data() + pdevice::kHeightOffset, 2);
    kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, 2);
    header[pdevice::kPlanesOffset] = 1;
    header[pdevice::kBitsPixelOffset] = 1;
    const FARREF bits = platform::FarReferenceTable::global().add(
        bitsMemory.data(), pdevice::kBitmapBitsReferenceKind, bitsMemory.size());
    references.push_back(bits);
    kitEncodeU32(header.data() + pdevice::kBitsOffset, bits);
    // Eight zero bytes are a complete logical brush: style solid, colour black, no hatch.
    const BYTE black[8] = {};
    // A 16 x 16 pattern at scale 1: rows of 4 words, 16 rows and the header.
    EXPECT_EQ(REALIZEOBJECT(header.data(), gdi::object::kBrush, black, nullptr, nullptr), 298u);
    // The buffer has exactly the size answered above. With it the same call realises the brush and
    // answers 1 instead of a size.
    std::vector<BYTE> physical(298);
    EXPECT_EQ(REALIZEOBJECT(header.data(), gdi::object::kBrush, black, physical.data(), nullptr),
              1u);
    EXPECT_EQ(std::string(physical.begin() + 6, physical.begin() + 10), "HBMB");
    EXPECT_EQ(physical[13], 2) << "solid black";
}

TEST_F(EntryPoints, EveryDrawingCallWearsTheFloatingPointBracket) {
    const auto bracketed = [](const std::function<void()>& call) {
        // The caller's state is made unusual on purpose: rounding downward and one exception flag
        // raised. The call must return with the same rounding mode but with no flag set. The
        // result is read before rounding goes back to nearest, since that reset would hide a lost
        // mode.
        std::fesetround(FE_DOWNWARD);
        std::feraiseexcept(FE_INEXACT);
        call();
        const bool kept = std::fegetround() == FE_DOWNWARD && std::fetestexcept(FE_ALL_EXCEPT) == 0;
        std::fesetround(FE_TONEAREST);
        return kept;
    };
    for (const DrawingCall& entry : drawingCalls()) {
        // Without a device each call takes its shortest way out, so this shows that early returns
        // restore the floating-point state too.
        EXPECT_TRUE(bracketed([&] { entry.call(nullptr, drawMode.data()); })) << entry.name;
    }
    // The exports that are not in the table are called by hand with null or zero arguments.
    EXPECT_TRUE(bracketed([] { COLORINFO(nullptr, 0, nullptr); }));
    EXPECT_TRUE(bracketed(
        [] { DEVICEBITMAPBITS(nullptr, 0, 0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr); }));
    EXPECT_TRUE(bracketed([] { DEVICEBITMAP(nullptr, 0, nullptr, nullptr); }));
}

TEST_F(EntryPoints, ColourOfAMemoryBitmapWithoutDeviceIsTheRasterEnginesColour) {
    Block bitmap{};
    bitmap[8] = 1;
    bitmap[9] = 1;
    std::array<BYTE, 4> physical{};
    // The colour loses its top byte, 0x02345678 becoming 0x345678, and the result is both returned
    // and stored as 4 little-endian bytes.
    EXPECT_EQ(COLORINFO(bitmap.data(), 0x02345678, physical.data()), 0x345678u);
    EXPECT_EQ(kitDecodeU32(physical.data()), 0x345678u);
}

TEST_F(EntryPoints, VectorJobsGoToTheDriverObject) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    // No band is entered here, so in mode 1 the drawing calls go straight to the driver object.
    driver->decide(1, false);
    driver->calls.clear();
    for (const DrawingCall& entry : drawingCalls()) {
        SCOPED_TRACE(entry.name);
        if (std::string(entry.name) == "ENUMOBJ" || std::string(entry.name) == "ENUMDFONTS" ||
            std::string(entry.name) == "STRETCHDIB" ||
            std::string(entry.name) == "SETDIBITSTODEVICE") {
            continue; // their driver operations are the driver's own
        }
        EXPECT_EQ(entry.call(device.data(), drawMode.data()), RecordingPrintDriver::kMark);
    }
    // Of the 15 table entries 4 are skipped, and each of the other 11 must reach the driver
    // exactly once.
    EXPECT_EQ(driver->calls.size(), 11u);
    // Escape 1 is the new-frame call at the end of the table; its null buffers are passed on with
    // size 0.
    EXPECT_EQ(driver->calls.back(), "escape 1 0 0");
}

TEST_F(EntryPoints, MemoryBitmapsOfTheDeviceGoToTheRasterEngine) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->calls.clear();
    Block bitmap = bitmapOf(device);
    Block outer{};
    // Makes a chain from outer to bitmap to device. Drawing stays on the header that the call
    // names, yet the driver at the far end is still found, as the REALIZEOBJECT call on outer
    // shows.
    const FARREF toBitmap = platform::FarReferenceTable::global().add(
        bitmap.data(), pdevice::kDeviceBlockKind, bitmap.size());
    references.push_back(toBitmap);
    kitEncodeU32(outer.data() + pdevice::kDeviceOffset, toBitmap);
    // 16 x 32 pixels at 1 bit per pixel over bitsMemory.
    kitEncodeU16(bitmap.data() + pdevice::kWidthOffset, 16);
    kitEncodeU16(bitmap.data() + pdevice::kHeightOffset, 32);
    kitEncodeU16(bitmap.data() + pdevice::kWidthBytesOffset, 2);
    const std::vector<BYTE> pen = blackPen(bitmap.data());
    installCellText();
    const std::array<BYTE, platform::FontInfo::kHeaderSize> font{};
    // For scan lines the first point carries the row in its y, and each further point holds a
    // start and an exclusive end. These two mean row 1, pixels 0 to 15.
    static GPoint points[2] = {{0, 1}, {0, 16}};
    // A header whose device is a memory bitmap is drawn on itself: without bits it has no row.
    EXPECT_EQ(OUTPUT(outer.data(), gdi::output::kScanLines, 2, points, sizeof(points), pen.data(),
                     nullptr, drawMode.data(), nullptr),
              0);
    EXPECT_EQ(PIXEL(outer.data(), 1, 0, 0, nullptr), 1u);
    {
        Block* target = &bitmap;
        // One bits are white, so this gives a blank bitmap.
        bitsMemory.fill(0xFF);
        EXPECT_EQ(OUTPUT(target->data(), gdi::output::kScanLines, 2, points, sizeof(points),
                         pen.data(), nullptr, drawMode.data(), nullptr),
                  1);
        // At 2 bytes per row, bytes 0 and 1 are the untouched row 0, and bytes 2 and 3 are row 1,
        // now black.
        EXPECT_EQ(hexString({bitsMemory.begin(), bitsMemory.begin() + 4}),
                  hexString(hexBytes("FF FF 00 00")));
        EXPECT_EQ(OUTPUT(target->data(), gdi::output::kPolyline, 2, points, sizeof(points),
                         pen.data(), nullptr, drawMode.data(), nullptr),
                  -1)
            << "the graphics interface breaks polylines into scan lines";
        // With a drawing mode the call sets the pixel and answers 1. The leftmost pixel is the top
        // bit, so clearing pixel 1 turns 0xFF into 0xBF.
        EXPECT_EQ(PIXEL(target->data(), 1, 0, 0, drawMode.data()), 1u);
        EXPECT_EQ(bitsMemory[0], 0xBF);
        EXPECT_EQ(PIXEL(target->data(), 1, 0, 0, nullptr), 0u);
        EXPECT_EQ(PIXEL(target->data(), 2, 0, 0, nullptr), 0xFFFFFFu);
        // The cell starts at row 8, so its row 2 is bitmap row 10, at byte 10 * 2 = 20. The value
        // 0x81 leaves just the two outer bits white.
        EXPECT_EQ(EXTTEXTOUT(target->data(), 0, 8, nullptr, "a", 1, 1, font.data(), drawMode.data(),
                             nullptr, nullptr, 0, nullptr, 0),
                  0u);
        // Row 2 of the cell, columns 1 to 6.
        EXPECT_EQ(bitsMemory[20], 0x81);
        // The scan line gives 16 black pixels, the single pixel 1, and the character 12 rows of 6,
        // which makes 89.
        EXPECT_EQ(blackPixels(bitmap.data(), 16, 32), 16 + 1 + 12 * 6);
        static const GBox box{0, 0, 10, 10};
        EXPECT_EQ(FASTBORDER(&box, 1, 1, gdi::rop::kPatternCopy, target->data(), nullptr,
                             drawMode.data(), nullptr),
                  1)
            << "nothing is drawn";
        INT16 widths[2] = {};
        EXPECT_EQ(GETCHARWIDTH(target->data(), widths, sizeof widths, 65, 66, nullptr,
                               drawMode.data(), nullptr),
                  0);
        EXPECT_EQ(SETATTRIBUTE(target->data(), 0, 0, 0), 0);
        // Realising objects is the exception: even for a memory bitmap the call goes to the
        // driver, which answers its mark.
        EXPECT_EQ(REALIZEOBJECT(target->data(), gdi::object::kPen, nullptr, nullptr, nullptr),
                  static_cast<DWORD>(RecordingPrintDriver::kMark));
        // The same count as before shows that the border, width, attribute and realise calls left
        // the bits alone.
        EXPECT_EQ(blackPixels(bitmap.data(), 16, 32), 16 + 1 + 12 * 6);
    }
    EXPECT_EQ(REALIZEOBJECT(outer.data(), gdi::object::kPen, nullptr, nullptr, nullptr),
              static_cast<DWORD>(RecordingPrintDriver::kMark));
    // Two entries, one for the bitmap and one for outer, prove that the drawing calls above never
    // reached the driver.
    EXPECT_EQ(driver->calls,
              (std::vector<std::string>{"realizeBitmapObject", "realizeBitmapObject"}));
}

TEST_F(EntryPoints, ABitBltSourceWithoutBitsHasNoSource) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->decide(1, false);
    driver->calls.clear();
    Block withBits = bitmapOf(device);
    Block withoutBits = bitmapOf(device, false);
    // The drawing goes to the device, so in mode 1 the driver is called both times. The two calls
    // differ only in whether the source header has bits.
    EXPECT_EQ(BITBLT(device.data(), 0, 0, withBits.data(), 0, 0, 4, 4, gdi::rop::kSourceCopy,
                     nullptr, drawMode.data()),
              RecordingPrintDriver::kMark);
    EXPECT_EQ(BITBLT(device.data(), 0, 0, withoutBits.data(), 0, 0, 4, 4, gdi::rop::kSourceCopy,
                     nullptr, drawMode.data()),
              RecordingPrintDriver::kMark);
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"bitBlt source", "bitBlt"}));
    // On a memory bitmap of 16 x 4 the destination then counts as the source: S XOR D clears it.
    kitEncodeU16(withBits.data() + pdevice::kWidthOffset, 16);
    kitEncodeU16(withBits.data() + pdevice::kHeightOffset, 4);
    kitEncodeU16(withBits.data() + pdevice::kWidthBytesOffset, 2);
    // White everywhere, so that the inversion has a visible result: 0xFF XOR 0xFF = 0.
    bitsMemory.fill(0xFF);
    EXPECT_EQ(BITBLT(withBits.data(), 0, 0, withoutBits.data(), 0, 0, 16, 4,
                     gdi::rop::kSourceInvert, nullptr, drawMode.data()),
              1);
    EXPECT_TRUE(
        std::all_of(bitsMemory.begin(), bitsMemory.begin() + 8, [](BYTE b) { return b == 0; }));
    // Four rows of 2 bytes are 8 bytes, so byte 8 is the first one past the bitmap and must keep
    // its value.
    EXPECT_EQ(bitsMemory[8], 0xFF);
}

TEST_F(EntryPoints, InMixedModeTheFullPageBandTakesTextAndTheGraphicsBandsGraphics) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->decide(2, false);
    // Row 1, pixels 1 to 4.
    static GPoint points[2] = {{1, 1}, {1, 5}};
    // Realised anew for each band, because a pen belongs to the bitmap it was made for. The
    // graphics lambda captures by reference and so uses the current one.
    std::vector<BYTE> pen;
    const auto text = [&] {
        return EXTTEXTOUT(device.data(), 3, 3, nullptr, "ab", 2, 2, nullptr, drawMode.data(),
                          nullptr, nullptr, 0, nullptr, 0);
    };
    const auto graphics = [&] {
        return OUTPUT(device.data(), gdi::output::kScanLines, 2, points, sizeof(points), pen.data(),
                      nullptr, drawMode.data(), nullptr);
    };

    bandTo(*driver, 1);
    pen = blackPen(driver->bandDevice());
    driver->calls.clear();
    EXPECT_EQ(text(), static_cast<DWORD>(RecordingPrintDriver::kMark));
    // A dropped call still answers 1, so the caller takes it as done and does not try to draw the
    // figure another way.
    EXPECT_EQ(graphics(), 1) << "dropped";
    EXPECT_EQ(driver->calls, std::vector<std::string>{"extTextOut"});
    EXPECT_EQ(blackPixels(driver->bandDevice(), 8, 2), 0);

    bandTo(*driver, 2);
    pen = blackPen(driver->bandDevice());
    // Cleared again, so that the empty list below speaks for the graphics band alone.
    driver->calls.clear();
    EXPECT_EQ(text(), 1u) << "dropped";
    EXPECT_EQ(graphics(), 1);
    EXPECT_TRUE(driver->calls.empty());
    // The scan line from 1 to 5, end exclusive, leaves 4 black pixels, all of them from graphics()
    // since the text was dropped.
    EXPECT_EQ(blackPixels(driver->bandDevice(), 8, 2), 4);
}

TEST_F(EntryPoints, BandsOfARasterJob) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->decide(3, false);
    bandTo(*driver, 2); // rows 0 to 1007
    driver->calls.clear();

    // This band begins at page row 0, so unscaled page coordinates can be used unchanged when the
    // band bitmap is read below.
    BYTE* band = driver->bandDevice();
    const std::vector<BYTE> pen = blackPen(band);
    const auto scanLine = [&](GPoint* points, INT16 count, DWORD size) {
        return OUTPUT(device.data(), gdi::output::kScanLines, count, points, size, pen.data(),
                      nullptr, drawMode.data(), nullptr);
    };
    // Row 1200 lies past the band's last row, 1007, so nothing may be drawn although the answer is
    // 1.
    static GPoint crossing[2] = {{10, 1200}, {10, 20}};
    EXPECT_EQ(scanLine(crossing, 2, sizeof(crossing)), 1);
    EXPECT_EQ(blackPixels(band, 32, 1), 0) << "the first point lies below the band";
    static GPoint inside[2] = {{10, 100}, {10, 20}};
    // The size covers two points. A count of 3 would read past them and -1 is no count at all;
    // both are answered with 1 and ignored.
    for (const INT16 count : {INT16{3}, INT16{-1}}) {
        EXPECT_EQ(scanLine(inside, count, sizeof(inside)), 1);
    }
    EXPECT_EQ(pixelOnBitmap(band, 10, 100, 0, nullptr), 0xFFFFFFu)
        << "counts beyond the points draw nothing";
    // The same points with the right count do draw: row 100 from pixel 10 up to but not including
    // 20, which the four reads below check on both sides of each end.
    EXPECT_EQ(scanLine(inside, 2, sizeof(inside)), 1);
    EXPECT_EQ(inside[0].y, 100) << "the caller's point is given back";
    EXPECT_EQ(pixelOnBitmap(band, 9, 100, 0, nullptr), 0xFFFFFFu);
    EXPECT_EQ(pixelOnBitmap(band, 10, 100, 0, nullptr), 0u);
    EXPECT_EQ(pixelOnBitmap(band, 19, 100, 0, nullptr), 0u);
    EXPECT_EQ(pixelOnBitmap(band, 20, 100, 0, nullptr), 0xFFFFFFu);

    // Other figures go back to the graphics interface, which breaks them into scan lines,
    // also when they start below the band that they cross.
    static GPoint figure[4] = {{10, 1200}, {40, 20}, {60, 1300}, {10, 1200}};
    // Answering 1 here would lose the part of the figure inside the band, since its first point,
    // in row 1200, lies outside.
    for (const INT16 style : {gdi::output::kRectangle, gdi::output::kEllipse,
                              gdi::output::kPolyline, gdi::output::kAlternatePolygon}) {
        EXPECT_EQ(OUTPUT(device.data(), style, 4, figure, sizeof(figure), pen.data(), nullptr,
                         drawMode.data(), nullptr),
                  -1)
            << style;
    }

    static const GBox box{0, 0, 10, 10};
    EXPECT_EQ(FASTBORDER(&box, 1, 1, gdi::rop::kPatternCopy, device.data(), nullptr,
                         drawMode.data(), nullptr),
              1);
    INT16 widths[2] = {};
    EXPECT_EQ(GETCHARWIDTH(device.data(), widths, sizeof widths, 65, 66, nullptr, drawMode.data(),
                           nullptr),
              0);
    EXPECT_EQ(SETATTRIBUTE(device.data(), 0, 0, 0), 0);
    // Row 2000 is outside the band, so the call is answered as done without touching the bitmap.
    EXPECT_EQ(PIXEL(device.data(), 5, 2000, 0, drawMode.data()), 1u) << "below the band";
    EXPECT_EQ(PIXEL(device.data(), 5, 200, 0, drawMode.data()), 1u);
    EXPECT_EQ(PIXEL(device.data(), 5, 200, 0, nullptr), 0u) << "drawn, and read back";
    // No pixel can be searched in a row outside the band, so the answer is -1.
    EXPECT_EQ(SCANLR(device.data(), 5, 2000, 0, 0), -1);
    EXPECT_EQ(REALIZEOBJECT(device.data(), gdi::object::kBrush, nullptr, nullptr, nullptr),
              static_cast<DWORD>(RecordingPrintDriver::kMark));
    // Of all the calls since the list was cleared, REALIZEOBJECT alone reached the driver. It was
    // given the band's bitmap in place of the device block that the caller passed.
    EXPECT_EQ(driver->calls, std::vector<std::string>{"realizeBitmapObject band"});

    installCellText();
    const std::array<BYTE, platform::FontInfo::kHeaderSize> font{};
    // The cell starts at (40, 300), so its row 2, column 1 lies at (41, 302), while column 0 of
    // that row stays white.
    EXPECT_EQ(EXTTEXTOUT(device.data(), 40, 300, nullptr, "ab", 2, 2, font.data(), drawMode.data(),
                         nullptr, nullptr, 0, nullptr, 0),
              0u);
    EXPECT_EQ(pixelOnBitmap(band, 41, 302, 0, nullptr), 0u) << "row 2, column 1 of the cell";
    EXPECT_EQ(pixelOnBitmap(band, 40, 302, 0, nullptr), 0xFFFFFFu);
}

TEST_F(EntryPoints, TextInBandsIsForcedBlackExceptWhite) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->decide(3, true);
    bandTo(*driver, 2);
    BYTE* band = driver->bandDevice();
    const std::vector<BYTE> pen = blackPen(band);
    installCellText();
    const std::array<BYTE, platform::FontInfo::kHeaderSize> font{};
    // One colour that must turn black, white with and without a value in the top byte, and black
    // itself.
    for (const DWORD colour : {0x00FF0000u, 0x01FFFFFFu, 0x00FFFFFFu, 0x00000000u}) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        // The graphics interface gives the colour both as physical and as logical colour.
        kitEncodeU32(drawMode.data() + platform::kDrawModeTextColor, colour);
        kitEncodeU32(drawMode.data() + platform::kDrawModeLTextColor, colour & 0xFFFFFF);
        // The band's corner white again: scan lines of ROP2 16.
        std::array<BYTE, platform::kDrawModeSize> whiteMode{};
        // Raster operation 16 writes white whatever the pen, so the black pen can be used for
        // clearing. It sits in a separate drawing mode to keep the text colours under test out of
        // it.
        kitEncodeU16(whiteMode.data() + platform::kDrawModeRop2, 16);
        // Two 8 x 16 cells placed at (3, 3) end before column 19 and row 19, so clearing 32 x 32
        // pixels removes all text of the round before.
        for (INT16 y = 0; y < 32; ++y) {
            static GPoint row[2];
            row[0] = {0, y};
            row[1] = {0, 32};
            OUTPUT(device.data(), gdi::output::kScanLines, 2, row, sizeof(row), pen.data(), nullptr,
                   whiteMode.data(), nullptr);
        }
        kitEncodeU16(drawMode.data() + platform::kDrawModeRop2, 13);
        EXTTEXTOUT(device.data(), 3, 3, nullptr, "ab", 2, 2, font.data(), drawMode.data(), nullptr,
                   nullptr, 0, nullptr, 0);
        // The top byte does not count, so 0x01FFFFFF is white as well. White text on the white
        // corner leaves no black pixel; otherwise two characters give 2 * 12 * 6 = 144.
        const bool white = (colour & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(blackPixels(band, 32, 32), white ? 0 : 2 * 12 * 6);
        // Forcing black must not leak to the caller: both colour fields have to read as they did
        // before the call.
        EXPECT_EQ(kitDecodeU32(drawMode.data() + platform::kDrawModeTextColor), colour)
            << "restored";
        EXPECT_EQ(kitDecodeU32(drawMode.data() + platform::kDrawModeLTextColor), colour & 0xFFFFFF);
    }
    // Set last, because from here on text no longer goes into the band.
    driver->setTextHook(1);
    EXPECT_EQ(EXTTEXTOUT(device.data(), 3, 3, nullptr, "ab", 2, 2, nullptr, drawMode.data(),
                         nullptr, nullptr, 0, nullptr, 0),
              static_cast<DWORD>(RecordingPrintDriver::kMark))
        << "the text hook sends text to the driver";
}

TEST_F(EntryPoints, StretchAndSetBitsOnAScaledBandAreScaledOnce) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    driver->decide(3, false);
    bandTo(*driver, 2, GPageScale{2.0f, 2.0f});
    // 8 x 8 black pixels at one bit per pixel: rows of 4 bytes, palette black then white.
    std::array<BYTE, 48> info{};
    // A 40-byte header with width 8, height 8, one plane and one bit per pixel, then two 4-byte
    // colours. The first, at 40, stays 0 for black and the second, at 44, is white, so 48 bytes in
    // all.
    kitEncodeU32(info.data(), 40);
    kitEncodeU32(info.data() + 4, 8);
    kitEncodeU32(info.data() + 8, 8);
    kitEncodeU16(info.data() + 12, 1);
    kitEncodeU16(info.data() + 14, 1);
    kitEncodeU32(info.data() + 44, 0xFFFFFF);
    // Eight rows padded to 4 bytes each. Zero bits pick the first colour, black.
    std::array<BYTE, 32> bits{};
    BYTE* band = driver->bandDevice();
    const auto blackOfBlock = [&] { return blackPixels(band, 40, 40); };

    // At scale 2 the block at (10, 10) of 8 x 8 becomes 16 x 16 at (20, 20), and the answer is the
    // 16 rows drawn. Scaled twice it would start at 40 and leave the counted 40 x 40 corner empty.
    EXPECT_EQ(SETDIBITSTODEVICE(device.data(), 10, 10, 0, 8, nullptr, drawMode.data(), bits.data(),
                                bits.size(), info.data(), info.size(), nullptr),
              16);
    EXPECT_EQ(blackOfBlock(), 16 * 16);
    EXPECT_EQ(pixelOnBitmap(band, 20, 20, 0, nullptr), 0u);
    EXPECT_NE(pixelOnBitmap(band, 19, 20, 0, nullptr), 0u);
    // Pixels 20 to 35 are black, so 19 and 36 are the first white ones on either side.
    EXPECT_NE(pixelOnBitmap(band, 36, 36, 0, nullptr), 0u);

    // A fresh walk gives a blank band; otherwise the block from the call before would satisfy the
    // count.
    bandTo(*driver, 2, GPageScale{2.0f, 2.0f});
    EXPECT_EQ(STRETCHDIB(device.data(), 0, 10, 10, 8, 8, 0, 0, 8, 8, bits.data(), bits.size(),
                         info.data(), info.size(), nullptr, gdi::rop::kSourceCopy, nullptr,
                         drawMode.data(), nullptr),
              16)
        << "the flag is clear again: scaled once more";
    EXPECT_EQ(blackOfBlock(), 16 * 16);

    // Scans 4 to 7 alone: the bits hold those four, laid at their rows.
    bandTo(*driver, 2, GPageScale{2.0f, 2.0f});
    // Four scans of 4 bytes are 16 bytes. They start at row 10 + 4 = 14, scaled to 28, and fill 8
    // rows, so row 27 stays white.
    EXPECT_EQ(SETDIBITSTODEVICE(device.data(), 10, 10, 4, 4, nullptr, drawMode.data(), bits.data(),
                                16, info.data(), info.size(), nullptr),
              8);
    EXPECT_EQ(blackOfBlock(), 16 * 8);
    EXPECT_EQ(pixelOnBitmap(band, 20, 28, 0, nullptr), 0u);
    EXPECT_NE(pixelOnBitmap(band, 20, 27, 0, nullptr), 0u);

    // A memory bitmap copied onto the scaled band: read back through a bits transfer, in the
    // draw mode's text colour (0 bits) and background colour (1 bits), then stretched. Its left
    // 8 x 4 pixels are black.
    bandTo(*driver, 2, GPageScale{2.0f, 2.0f});
    // The text colour is still 0 from the fixture, so 0 bits come out black and 1 bits white.
    kitEncodeU32(drawMode.data() + platform::kDrawModeLbkColor, 0xFFFFFF);
    Block source = bitmapOf(device);
    kitEncodeU16(source.data() + pdevice::kWidthOffset, 16);
    kitEncodeU16(source.data() + pdevice::kHeightOffset, 4);
    kitEncodeU16(source.data() + pdevice::kWidthBytesOffset, 2);
    bitsMemory.fill(0xFF);
    for (int row = 0; row < 4; ++row) {
        // With 2 bytes per row, the even byte holds the left 8 pixels of its row.
        bitsMemory[2 * row] = 0x00;
    }
    // The 16 x 4 bitmap becomes 32 x 8 at (20, 20). Its black left half covers columns 20 to 35,
    // 16 * 8 pixels, and white begins at 36. Unlike the transfers, this call answers 1 and not a
    // number of rows.
    EXPECT_EQ(BITBLT(device.data(), 10, 10, source.data(), 0, 0, 16, 4, gdi::rop::kSourceCopy,
                     nullptr, drawMode.data()),
              1);
    EXPECT_EQ(blackOfBlock(), 16 * 8);
    EXPECT_EQ(pixelOnBitmap(band, 20, 20, 0, nullptr), 0u);
    EXPECT_NE(pixelOnBitmap(band, 36, 20, 0, nullptr), 0u);
}

TEST_F(EntryPoints, EnableFilesOnlyAnEnabledDeviceContext) {
    std::array<BYTE, 110> info{};
    EXPECT_EQ(ENABLE(info.data(), info.size(), gdi::enable::kInquire, "", "LPT1:", nullptr, 0), 1)
        << "an empty device type";
    // The sum adds 1 if a driver is cached, so 0 means that none is filed and none is kept aside.
    EXPECT_EQ(server->printDriverCount() + (server->cachedPrintDriver() != nullptr), 0u);

    EXPECT_EQ(
        ENABLE(info.data(), info.size(), gdi::enable::kInquire, "Office", "LPT1:", nullptr, 0), 1);
    EXPECT_EQ(server->printDriverCount(), 0u) << "an inquiry releases its driver";
    EXPECT_EQ(driverModule().enabledContextCount, 0u);

    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(server->printDriverCount(), 1u);
    EXPECT_EQ(driverModule().enabledContextCount, 1u);
    // The server files the driver under a key taken from the block, which is how a later call with
    // the same block finds it.
    EXPECT_EQ(server->findPrintDriver(pdevice::key(device.data())), driver);

    // Two ways to file nothing: with style 0 the driver itself refuses, and with style 5 it
    // answers 1 but no device context comes of it.
    for (const INT16 style : {INT16{0}, INT16{5}}) {
        SCOPED_TRACE(style);
        RecordingPrintDriver::enableAnswer = style == 0 ? 0 : 1;
        Block failed{};
        EXPECT_EQ(ENABLE(failed.data(), pdevice::kSize, style, "Other", "LPT2:", nullptr, 0),
                  RecordingPrintDriver::enableAnswer);
        // The block started as zeros, so any enabled word or driver reference left behind would
        // show here.
        EXPECT_EQ(failed, Block{}) << "the block is left as it was";
        EXPECT_EQ(server->printDriverCount(), 1u) << "nothing more is filed";
        EXPECT_EQ(driverModule().enabledContextCount, 1u);
    }
}

TEST_F(EntryPoints, DisableReleasesAndNotifiesOutsideTheMessageServer) {
    // Must be set before ENABLE, because the maker copies the flags into the driver while that
    // call runs.
    RecordingPrintDriver::flags = 0x40;
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    platform::setCurrentApplication("MsgSrv32", "C:\\WINDOWS\\SYSTEM\\MSGSRV32.EXE");
    DISABLE(device.data());
    EXPECT_EQ(server->printDriverCount(), 0u);
    EXPECT_EQ(driverModule().enabledContextCount, 0u);
    // Checked before the second half of the test, which is expected to put entries into this same
    // log.
    EXPECT_TRUE(platform::windowLog().empty()) << "the message server's context";

    // The block was released above, so it is enabled again and the driver pointer is taken afresh.
    driver = enable(device);
    ASSERT_NE(driver, nullptr);
    platform::setCurrentApplication("WRITE", "C:\\WINDOWS\\WRITE.EXE");
    DISABLE(device.data());
    EXPECT_EQ(server->printDriverCount(), 0u);
    EXPECT_FALSE(platform::windowLog().empty()) << "the companion program is told";

    // A second DISABLE of the same block finds no driver and must not lower the count below 0.
    DISABLE(device.data());
    EXPECT_EQ(driverModule().enabledContextCount, 0u) << "a released device has no driver";
}

TEST_F(EntryPoints, ControlHandsTheEscapeOnWithItsBufferSizes) {
    RecordingPrintDriver* driver = enable(device);
    ASSERT_NE(driver, nullptr);
    Block second{};
    RecordingPrintDriver* other = nullptr;
    // Enabled on the other printer, so that the second block leads to a driver different from the
    // first.
    ASSERT_EQ(ENABLE(second.data(), pdevice::kSize, gdi::enable::kEnableDevice, "Other",
                     "LPT2:", nullptr, 0),
              1);
    other = dynamic_cast<RecordingPrintDriver*>(pdevice::printDriverOf(second.data()));
    ASSERT_NE(other, nullptr);
    driver->calls.clear();

    std::array<BYTE, 6> input{};
    std::array<BYTE, 12> output{};
    EXPECT_EQ(CONTROL(device.data(), gdi::escape::kBandInfo, input.data(), 6, output.data(), 12),
              RecordingPrintDriver::kMark);
    // Sizes given with null buffers are not believed: the driver is told 0 and 0 instead of 6 and
    // 12.
    EXPECT_EQ(CONTROL(device.data(), gdi::escape::kBandInfo, nullptr, 6, nullptr, 12),
              RecordingPrintDriver::kMark);
    // For a device reset the input buffer is the PDEVICE of the old device. Its driver is looked
    // up and passed on, so the call arrives as resetDevice and not as an escape.
    EXPECT_EQ(CONTROL(device.data(), gdi::escape::kResetDevice, second.data(), pdevice::kSize,
                      nullptr, 0),
              RecordingPrintDriver::kMark);
    // One byte less than a PDEVICE is already refused, before anything is read from the block as a
    // device.
    EXPECT_EQ(CONTROL(device.data(), gdi::escape::kResetDevice, second.data(), pdevice::kSize - 1,
                      nullptr, 0),
              -1)
        << "too short for a PDEVICE";
    EXPECT_EQ(
        CONTROL(device.data(), gdi::escape::kResetDevice, input.data(), input.size(), nullptr, 0),
        -1);
    EXPECT_EQ(CONTROL(device.data(), gdi::escape::kResetDevice, nullptr, 0, nullptr, 0), -1);
    // Three entries for six calls: the three resets answered with -1 never reached the driver.
    EXPECT_EQ(driver->calls,
              (std::vector<std::string>{"escape 24 6 12", "escape 24 0 0", "resetDevice other"}));
}

} // namespace
