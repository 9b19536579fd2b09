/*
 * Plays the graphics interface's part towards a printer driver loaded at run time. The constructor
 * binds the driver's exported entry points; installRoutines and useContextsOn then hand routines
 * the other way, for the driver to call back. The realise, bitmap and draw methods call the driver
 * with memory taken from block(), and a figure the driver declines is broken into scan lines. That
 * memory, the far references and the global blocks belong to the host, so pointers returned from
 * here are valid no longer than the host itself.
 */
#include "host/GraphicsInterfaceHost.h"

#include "foundation/GBox.h"
#include "host/CellTextDouble.h"
#include "host/EngineTextDouble.h"
#include "host/SampleModelData.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

// The logical objects the host enumerates: a solid pen (style, width as a point, colour: 10
// bytes) and a solid brush (style, colour, hatch: 8 bytes), each in black and in white.
constexpr std::array<DWORD, 2> kColours = {0x000000, 0xFFFFFF};
constexpr std::size_t kLogPenSize = 10;
// The pen style that draws no outline.
constexpr WORD kNullPenStyle = 5;
// EXTTEXTOUT's failure.
constexpr DWORD kTextRefused = 0x80000000;
// A physical object of the host's own realisation: the logical colour and the style.
constexpr DWORD kDeviceIndependentObjectSize = 8;

INT16 enumObjects(BYTE* /*device*/, INT16 style, platform::EnumObjCallback callback,
                  void* clientData) {
    // Any other style, or a null callback, answers 0 with nothing enumerated.
    if (callback == nullptr || (style != gdi::object::kPen && style != gdi::object::kBrush)) {
        return 0;
    }
    INT16 answer = 0;
    for (DWORD colour : kColours) {
        // The buffer has the size of the pen, the larger object; a brush uses its first 8 bytes
        // and keeps hatch 0.
        std::array<BYTE, kLogPenSize> object{};
        // Style 0 (solid); a pen is 1 unit wide.
        if (style == gdi::object::kPen) {
            // A pen holds its style at 0, its width point at 2 and 4, and its colour at 6. A brush
            // has no width, so its colour follows the style at 2.
            kitEncodeU16(object.data() + 2, 1);
            kitEncodeU32(object.data() + 6, colour);
        } else {
            kitEncodeU32(object.data() + 2, colour);
        }
        // The caller gets the last callback's answer. A 0 for the black object ends the listing
        // before the white one is offered.
        answer = callback(object.data(), clientData);
        if (answer == 0) {
            break;
        }
    }
    return answer;
}

// No scan of the bitmap's bits: no pixel of the colour is found.
INT16 scanBitmap(BYTE*, INT16, INT16, DWORD, INT16) {
    return -1;
}

// The TEXTXFORM of a font realised for bitmaps: the realised cell height, average width,
// weight, italic, underline and strike-out, and the escapement and orientation asked, which
// the text calls in the font turn their runs by.
void fillTextTransform(const BYTE* logical, const BYTE* fontInfo, BYTE* transform) {
    const platform::FontInfo realised(fontInfo, platform::kEngineFontInfoSize);
    std::memset(transform, 0, platform::kTextXformSize);
    kitEncodeU16(transform, realised.pixHeight());
    kitEncodeU16(transform + 2, realised.avgWidth());
    // Bytes 4 to 7 of the LOGFONT are escapement and orientation, two adjacent words, so one copy
    // carries both.
    std::copy_n(logical + 4, 4, transform + platform::kTextXformEscapement);
    kitEncodeU16(transform + 8, realised.weight());
    transform[10] = realised.italic();
    transform[11] = realised.underline();
    transform[12] = realised.strikeOut();
}

// Works in two steps: with a null physicalObject it answers the size to allocate, and with a block
// of that size it fills the block. Fonts go to the font engine. Any other object becomes an 8-byte
// record with the colour in bytes 0 to 3, the style in bytes 4 and 5, and zeros in the last two.
DWORD realizeDeviceIndependent(BYTE* /*device*/, INT16 style, const void* logicalObject,
                               void* physicalObject, const void* textTransform) {
    // Fonts for memory bitmaps are the font engine's, of the engine's size, with the italic
    // it simulates (drawn slanted) where the file is upright.
    if (style == gdi::object::kFont) {
        if (physicalObject == nullptr) {
            return platform::engineRealizeFont(logicalObject, textTransform, nullptr);
        }
        const DWORD flags =
            platform::engineRealizeFontEx(0, logicalObject, textTransform, physicalObject, 0);
        // Only failure is passed on from the engine's flags. On success the caller gets the block
        // size, the same kind of answer as for pens and brushes.
        if (flags == 0) {
            return 0;
        }
        // The transform is the graphics interface's own block, which its realisation fills.
        if (textTransform != nullptr) {
            fillTextTransform(static_cast<const BYTE*>(logicalObject),
                              static_cast<const BYTE*>(physicalObject),
                              static_cast<BYTE*>(const_cast<void*>(textTransform)));
        }
        return platform::kEngineFontInfoSize;
    }
    if (physicalObject == nullptr) {
        return kDeviceIndependentObjectSize;
    }
    auto* out = static_cast<BYTE*>(physicalObject);
    std::memset(out, 0, kDeviceIndependentObjectSize);
    // Other styles, and a null logical object, keep colour 0 from the memset and record just the
    // style.
    if (logicalObject != nullptr && (style == gdi::object::kPen || style == gdi::object::kBrush)) {
        const auto* in = static_cast<const BYTE*>(logicalObject);
        kitEncodeU32(out, kitDecodeU32(in + (style == gdi::object::kPen ? 6 : 2)));
    }
    kitEncodeU16(out + 4, static_cast<WORD>(style));
    return kDeviceIndependentObjectSize;
}

// The driver library's resolution of its far references (the last host's): the bits of the
// bitmaps it hands the host's routines are named by the driver's references, which the host's
// own table does not know.
decltype(&GDIRESOLVEFARREFERENCE) driverReference = nullptr;

// DMEXTTEXTOUT on a bitmap of the driver (its glyph bitmap): the text is drawn through a copy
// of the header that names the same bits by a reference of the host's own table, as the
// graphics interface writes through the far pointer itself.
DWORD textOnDriverBitmap(BYTE* device, INT16 x, INT16 y, const void* clip, const char* string,
                         INT16 count, const BYTE* font, const BYTE* drawMode,
                         const BYTE* textTransform, const INT16* widths, const void* opaque,
                         UINT16 options) {
    const auto draw = [&](BYTE* target) {
        return enginetext::extTextOut(target, x, y, clip, string, count, font, drawMode,
                                      textTransform, widths, opaque, options);
    };
    DWORD size = 0;
    // The type word is tested first, so the bits field is read only from a block marked as a
    // memory bitmap. If the reference does not resolve, the text is drawn on the device as it was
    // given.
    BYTE* bits = device != nullptr && driverReference != nullptr &&
                         kitDecodeU16(device + pdevice::kWordOffset) == pdevice::kMemoryBitmapType
                     ? driverReference(kitDecodeU32(device + pdevice::kBitsOffset),
                                       pdevice::kBitmapBitsReferenceKind, &size)
                     : nullptr;
    if (bits == nullptr) {
        return draw(device);
    }
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    std::array<BYTE, pdevice::kBitmapHeaderSize> header{};
    std::copy_n(device, header.size(), header.begin());
    // The reference is needed only while draw runs. Removing it afterwards keeps the table from
    // gaining an entry with each text call, and the driver's own header is never altered.
    const FARREF own = table.add(bits, pdevice::kBitmapBitsReferenceKind, size);
    kitEncodeU32(header.data() + pdevice::kBitsOffset, own);
    const DWORD answer = draw(header.data());
    table.remove(own);
    return answer;
}

} // namespace

// A name that is not found leaves the pointer null and is noted in missing_, without stopping the
// constructor. Check missing() before using the host: methods such as installRoutines and
// spoolJobsFrom call their pointers without a test.
template <class F> void GraphicsInterfaceHost::find(F& entry, const char* name) {
    entry = reinterpret_cast<F>(library_.entry(name));
    if (entry == nullptr) {
        missing_.emplace_back(name);
    }
}

// The library must outlive the host: its destructor unloads the code these pointers lead to, and
// the host's own destructor still calls some of them.
GraphicsInterfaceHost::GraphicsInterfaceHost(const DriverLibrary& library) : library_(library) {
    find(libMain, "LIBMAIN");
    find(wep, "WEP");
    find(enable, "ENABLE");
    find(disable, "DISABLE");
    find(extDeviceMode, "EXTDEVICEMODE");
    find(escape, "CONTROL");
    find(realizeObject, "REALIZEOBJECT");
    find(output, "OUTPUT");
    find(extTextOut, "EXTTEXTOUT");
    find(bitBlt, "BITBLT");
    find(stretchDIB, "STRETCHDIB");
    find(createApplicationDC, "GDICREATEAPPLICATIONDC");
    find(setDeviceSize, "GDISETDEVICESIZE");
    find(farReference_, "GDIFARREFERENCE");
    find(endFarReference_, "GDIENDFARREFERENCE");
    // This one is bound to a file-level variable, because textOnDriverBitmap is a plain function
    // with no host to ask. Constructing another host rebinds it for all of them.
    find(driverReference, "GDIRESOLVEFARREFERENCE");
    find(installRoutines_, "GDIINSTALLROUTINES");
    find(registerStringModule_, "GDIREGISTERSTRINGMODULE");
    find(setContextRoutines_, "GDISETCONTEXTROUTINES");
    find(globalBlock_, "GDIGLOBALBLOCK");
    find(globalFree_, "GDIGLOBALFREE");
    find(spoolJob_, "GDISPOOLJOB");
}

// The context routines go first, since they were registered with this host as their client. Engine
// fonts are deleted and references ended while the bytes they name still exist; blocks_ is
// destroyed only after this body.
GraphicsInterfaceHost::~GraphicsInterfaceHost() {
    if (contextDevice_ != nullptr && setContextRoutines_ != nullptr) {
        setContextRoutines_(nullptr, nullptr, nullptr);
    }
    for (const auto& [font, made] : fonts_) {
        platform::engineDeleteFont(const_cast<BYTE*>(font));
    }
    if (endFarReference_ != nullptr) {
        for (FARREF reference : references_) {
            endFarReference_(reference);
        }
    }
    if (globalFree_ != nullptr) {
        for (HANDLE16 block : globalBlocks_) {
            globalFree_(block);
        }
    }
}

std::vector<std::string> GraphicsInterfaceHost::missing() const {
    return missing_;
}

platform::GraphicsInterface GraphicsInterfaceHost::routines() const {
    // The font engine is the stand-in of the host's own platform, so that its text routine
    // knows the fonts the engine realised.
    platform::GraphicsInterface routines = platform::graphicsInterface();
    // Only these five entries are replaced; the others stay as the platform supplies them.
    routines.dmEnumObj = enumObjects;
    routines.dmScanLR = scanBitmap;
    routines.dmRealizeObject = realizeDeviceIndependent;
    routines.dmExtTextOut = textOnDriverBitmap;
    routines.dmColorInfo = celltext::colorInfo;
    return routines;
}

void GraphicsInterfaceHost::installRoutines() const {
    const platform::GraphicsInterface installed = routines();
    installRoutines_(&installed);
}

std::vector<GraphicsInterfaceHost::SpoolJob>
GraphicsInterfaceHost::spoolJobsFrom(INT16 first) const {
    std::vector<SpoolJob> jobs;
    std::vector<char> file(PATH_MAX);
    // Handles are tried one after another, so the first unknown one ends the list even if later
    // handles exist. With jobs 3 and 4 known and first at 3, handle 5 stops the loop. A first of 0
    // or less gives an empty list.
    for (INT16 handle = first; handle > 0; ++handle) {
        const INT16 state = spoolJob_(handle, file.data(), static_cast<WORD>(file.size()));
        if (state == kSpoolJobUnknown) {
            break;
        }
        jobs.push_back({state, file.data()});
    }
    return jobs;
}

void GraphicsInterfaceHost::installResourceModule() const {
    std::vector<UINT> ids;
    std::vector<const char*> texts;
    // The two arrays run in parallel: the text at an index belongs to the id at the same index,
    // and a single count covers both.
    for (const sample::ResourceString& string : sample::kResourceStrings) {
        ids.push_back(string.id);
        texts.push_back(string.text);
    }
    registerStringModule_(sample::kConfigurationString, ids.data(), texts.data(),
                          static_cast<WORD>(ids.size()));
}

void GraphicsInterfaceHost::useDeviceResolution(const BYTE* gdiInfo) const {
    platform::setEngineResolution(kitDecodeU16(gdiInfo + gdi::info::kDpLogPixelsX),
                                  kitDecodeU16(gdiInfo + gdi::info::kDpLogPixelsY));
}

// Asks the driver for the size, then has it fill a block of that size. The same logical font and
// transform blocks serve both calls. Returns null when either call answers 0; otherwise the font
// stays valid until deleteFont or the end of the host.
BYTE* GraphicsInterfaceHost::realizeFont(BYTE* device, const std::vector<BYTE>& logicalFont) {
    // The driver reads a whole LOGFONT.
    BYTE* logical = block(std::max(logicalFont.size(), platform::kLogFontSize));
    std::copy(logicalFont.begin(), logicalFont.end(), logical);
    BYTE* transform = block(platform::kTextXformSize);
    const DWORD size = realizeObject(device, gdi::object::kFont, logical, nullptr, transform);
    if (size == 0) {
        return nullptr;
    }
    BYTE* font = block(size);
    // The far reference is made before the driver fills the font, so a failed second call has to
    // give back both the reference and the bytes, which releaseFont does.
    const FARREF made = reference(font, size, platform::FontInfo::kReferenceKind);
    if (realizeObject(device, gdi::object::kFont, logical, font, transform) == 0) {
        releaseFont(font, made);
        return nullptr;
    }
    fonts_.emplace(font, made);
    textTransforms_[font] = transform;
    return font;
}

// A pointer that is not in fonts_, such as one already deleted, is ignored.
void GraphicsInterfaceHost::deleteFont(BYTE* device, BYTE* font) {
    auto found = fonts_.find(font);
    if (found == fonts_.end()) {
        return;
    }
    // The negative style asks the driver to delete the object. It must come before releaseFont, as
    // the driver is handed the font's bytes.
    realizeObject(device, -gdi::object::kFont, font, nullptr, nullptr);
    releaseFont(font, found->second);
    // The entry has to go with the bytes: a later block may get the same address, and emplace in
    // realizeFont would then keep the old reference.
    fonts_.erase(found);
    textTransforms_.erase(font);
}

// Both pointers are kept, not copied, so the device and the drawing mode must stay valid as long
// as the driver may select fonts or write text through contexts. The host passes itself as client,
// which is how the static routines find it again.
void GraphicsInterfaceHost::useContextsOn(BYTE* device, BYTE* drawMode) {
    contextDevice_ = device;
    contextDrawMode_ = drawMode;
    if (setContextRoutines_ != nullptr) {
        setContextRoutines_(selectContextFont, contextTextOut, this);
    }
}

// Realises the font on the context device and files it under the driver's font handle, where
// contextTextOut looks it up. Selecting the same handle again replaces the entry. The context
// handle is not used, so contexts share one device and one set of fonts.
BOOL GraphicsInterfaceHost::selectContextFont(HANDLE16, HANDLE16 font, const BYTE* logicalFont,
                                              DWORD logicalFontSize, void* client) {
    auto& host = *static_cast<GraphicsInterfaceHost*>(client);
    BYTE* physical = host.realizeFont(
        host.contextDevice_, std::vector<BYTE>(logicalFont, logicalFont + logicalFontSize));
    if (physical == nullptr) {
        return FALSE16;
    }
    host.contextFonts_[font] = physical;
    return TRUE16;
}

// Text in a font handle that was not selected successfully before is refused with FALSE16.
BOOL GraphicsInterfaceHost::contextTextOut(HANDLE16, HANDLE16 font, INT16 x, INT16 y,
                                           UINT16 options, const char* text, UINT16 count,
                                           const INT16* widths, void* client) {
    auto& host = *static_cast<GraphicsInterfaceHost*>(client);
    const auto found = host.contextFonts_.find(font);
    if (found == host.contextFonts_.end()) {
        return FALSE16;
    }
    // The size of the widths is given in bytes: 3 characters with widths make 6, and without
    // widths it is 0. Only the refusal value counts as failure, so an extent of 0 is still a
    // success.
    const DWORD answer =
        host.extTextOut(host.contextDevice_, x, y, nullptr, text, count, static_cast<INT16>(count),
                        found->second, host.contextDrawMode_, host.textTransform(found->second),
                        widths, widths != nullptr ? count * sizeof(INT16) : 0, nullptr, options);
    return answer != kTextRefused ? TRUE16 : FALSE16;
}

FARREF GraphicsInterfaceHost::fontReference(const BYTE* font) const {
    auto found = fonts_.find(font);
    return found != fonts_.end() ? found->second : 0;
}

const BYTE* GraphicsInterfaceHost::textTransform(const BYTE* font) const {
    auto found = textTransforms_.find(font);
    return found != textTransforms_.end() ? found->second : nullptr;
}

// Gives up a font's engine entry, its far reference and its bytes, in that order, so that neither
// of the first two is left naming freed memory. The maps are left to the caller: deleteFont erases
// its entries, and realizeFont has not yet added them when it fails.
void GraphicsInterfaceHost::releaseFont(BYTE* block, FARREF made) {
    // No font of the engine outlives its bytes, whatever the driver did.
    platform::engineDeleteFont(block);
    endFarReference_(made);
    // Taken off the list so that the destructor does not end the same reference twice.
    references_.erase(std::remove(references_.begin(), references_.end(), made), references_.end());
    for (std::vector<BYTE>& bytes : blocks_) {
        if (bytes.data() == block) {
            // Swapping with an empty vector frees the storage at once, which clear() would not do.
            // The empty slot stays in blocks_, so the other blocks are not disturbed.
            std::vector<BYTE>().swap(bytes);
            break;
        }
    }
}

// Returns zeroed memory that the host owns. The pointer leads to the inner vector's own storage,
// which stays in place when blocks_ grows, so earlier pointers remain good. At least 1 byte is
// allocated, so a size of 0 still gives a distinct, non-null address.
BYTE* GraphicsInterfaceHost::block(std::size_t size) {
    return blocks_.emplace_back(std::max<std::size_t>(size, 1), 0).data();
}

BYTE* GraphicsInterfaceHost::block(const std::vector<BYTE>& bytes) {
    BYTE* out = block(bytes.size());
    std::copy(bytes.begin(), bytes.end(), out);
    return out;
}

BYTE* GraphicsInterfaceHost::text(const std::string& text) {
    // The extra byte takes in the terminating null: "LPT1:" becomes a block of 6 bytes.
    return block(std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1));
}

FARREF GraphicsInterfaceHost::reference(BYTE* block, std::size_t size, WORD kind) {
    const FARREF made = farReference_(block, static_cast<DWORD>(size), kind);
    // A 0 means no reference was made. It is returned to the caller but not listed, so the
    // destructor ends only real ones.
    if (made != 0) {
        references_.push_back(made);
    }
    return made;
}

HANDLE16 GraphicsInterfaceHost::globalBlock(const std::vector<BYTE>& bytes) {
    const HANDLE16 made = globalBlock_(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (made != 0) {
        globalBlocks_.push_back(made);
    }
    return made;
}

// Builds a one-plane, one-bit bitmap header whose bits and device fields are far references made
// by the driver's own entry point, so that the driver can resolve them. Header and bits stay
// allocated until the host is destroyed.
BYTE* GraphicsInterfaceHost::memoryBitmap(BYTE* device, std::size_t deviceSize, INT16 width,
                                          INT16 height) {
    // Rows are padded to whole 16-bit words: a width of 16 takes 2 bytes and a width of 17 takes
    // 4.
    const auto widthBytes = static_cast<WORD>((width + 15) / 16 * 2);
    const std::size_t bitsSize = static_cast<std::size_t>(widthBytes) * static_cast<WORD>(height);
    BYTE* bits = block(bitsSize);
    // Every bit starts set, which is white in a monochrome bitmap, so drawing begins on a blank
    // page.
    std::memset(bits, 0xFF, bitsSize);
    BYTE* header = block(pdevice::kBitmapHeaderSize);
    kitEncodeU16(header + pdevice::kWordOffset, pdevice::kMemoryBitmapType);
    kitEncodeU16(header + pdevice::kWidthOffset, static_cast<WORD>(width));
    kitEncodeU16(header + pdevice::kHeightOffset, static_cast<WORD>(height));
    kitEncodeU16(header + pdevice::kWidthBytesOffset, widthBytes);
    header[pdevice::kPlanesOffset] = 1;
    header[pdevice::kBitsPixelOffset] = 1;
    kitEncodeU32(header + pdevice::kBitsOffset,
                 reference(bits, bitsSize, pdevice::kBitmapBitsReferenceKind));
    kitEncodeU32(header + pdevice::kPlaneBytesOffset, static_cast<DWORD>(bitsSize));
    kitEncodeU32(header + pdevice::kDeviceOffset,
                 reference(device, deviceSize, pdevice::kDeviceBlockKind));
    return header;
}

// The two-step realisation for objects without a text transform, such as pens and brushes; fonts
// go through realizeFont. Null means the driver answered 0 to the size request or to the filling
// call.
BYTE* GraphicsInterfaceHost::realize(BYTE* device, INT16 style, const std::vector<BYTE>& logical) {
    const BYTE* object = block(logical);
    const DWORD size = realizeObject(device, style, object, nullptr, nullptr);
    if (size == 0) {
        return nullptr;
    }
    BYTE* physical = block(size);
    if (realizeObject(device, style, object, physical, nullptr) == 0) {
        return nullptr;
    }
    // The logical bytes are kept because draw() needs the pen's style and width, which it cannot
    // read from the driver's physical form.
    logicalObjects_[physical] = logical;
    return physical;
}

// Offers the whole figure to the driver first. An answer of -1 makes the host break it into scan
// lines, interior before outline so that the border lies on top, and the result is then 1 whatever
// the single scan line calls answered.
INT16 GraphicsInterfaceHost::draw(BYTE* device, INT16 style, GPoint* points, INT16 count,
                                  const BYTE* pen, const BYTE* brush, const BYTE* drawMode,
                                  const GBox* clip) {
    const DWORD pointsSize = static_cast<DWORD>(std::max<INT16>(count, 0) * sizeof(GPoint));
    const INT16 answer =
        output(device, style, count, points, pointsSize, pen, brush, drawMode, clip);
    // A refused scan line call is returned as it is, since the fallback itself consists of scan
    // lines. With no points there is no shape to break down.
    if (answer != -1 || style == gdi::output::kScanLines || count < 1) {
        return answer;
    }
    const auto figurePoints = static_cast<std::size_t>(count);
    if (brush != nullptr) {
        drawScanLines(device, ShapeScanLines::interior(style, points, figurePoints), pen, brush,
                      drawMode, clip);
    }
    const auto logicalPen = logicalObjects_.find(pen);
    // Style and width are the first two words of the logical pen, hence the test for 4 bytes. A
    // pen that realize() did not make has no entry here and is drawn as a visible pen of width 1.
    const bool nullPen = logicalPen != logicalObjects_.end() && logicalPen->second.size() >= 4 &&
                         kitDecodeU16(logicalPen->second.data()) == kNullPenStyle;
    if (pen != nullptr && !nullPen) {
        const int width = logicalPen != logicalObjects_.end() && logicalPen->second.size() >= 4
                              ? static_cast<INT16>(kitDecodeU16(logicalPen->second.data() + 2))
                              : 1;
        // The null brush marks these rows as the outline, where the interior pass hands over the
        // brush.
        drawScanLines(device, ShapeScanLines::outline(style, points, figurePoints, width), pen,
                      nullptr, drawMode, clip);
    }
    return 1;
}

// Sends the rows between a begin and an end call, each with the same pen, brush, mode and clip. A
// shape without rows sends nothing at all.
void GraphicsInterfaceHost::drawScanLines(BYTE* device, const ShapeScanLines& lines,
                                          const BYTE* pen, const BYTE* brush, const BYTE* drawMode,
                                          const GBox* clip) {
    if (lines.rows().empty()) {
        return;
    }
    output(device, gdi::output::kBeginScanLines, 0, nullptr, 0, pen, brush, drawMode, clip);
    std::vector<GPoint> row;
    for (const auto& [y, runs] : lines.rows()) {
        // The bottom edge is exclusive: with top 5 and bottom 8, rows 5, 6 and 7 are sent. Runs
        // are not cut at the left and right here; the clip box goes to the driver with each call.
        if (clip != nullptr && (y < clip->top || y >= clip->bottom)) {
            continue;
        }
        // The row, then one point per run: its left end as x, its right end as y.
        row.assign(1, GPoint{static_cast<INT16>(runs.size()), static_cast<INT16>(y)});
        // For row 7 with runs 10 to 20 and 30 to 35, the points become (2, 7), (10, 20), (30, 35),
        // and the count passed is 3.
        for (const auto& [left, right] : runs) {
            row.push_back(GPoint{static_cast<INT16>(left), static_cast<INT16>(right)});
        }
        output(device, gdi::output::kScanLines, static_cast<INT16>(row.size()), row.data(),
               static_cast<DWORD>(row.size() * sizeof(GPoint)), pen, brush, drawMode, clip);
    }
    output(device, gdi::output::kEndScanLines, 0, nullptr, 0, pen, brush, drawMode, clip);
}

INT16 GraphicsInterfaceHost::control(BYTE* device, INT16 number, const BYTE* input, DWORD inputSize,
                                     BYTE* output, DWORD outputSize) const {
    // A null buffer is passed with size 0 whatever size the caller gave, so the driver is never
    // told of bytes that are not there.
    return escape(device, number, input, input != nullptr ? inputSize : 0, output,
                  output != nullptr ? outputSize : 0);
}
