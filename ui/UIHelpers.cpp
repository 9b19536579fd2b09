/*
 * Shared helpers of the driver's user interface: module handles, resource strings, message boxes,
 * the user name and the drawing of bitmaps. The driver and resource instances live in one static
 * state, and strings, bitmaps and the reading direction are taken from the resource module, so
 * that module has to be loaded before they are asked for. The drawing functions fetch a window's
 * context, put the picture together in memory contexts and copy the result over. Small owner
 * classes free the bitmaps, contexts and brushes on every way out.
 */
#include "ui/UIHelpers.h"

#include "foundation/GFileVersionInfo.h"
#include "foundation/SystemString.h"
#include "job/PJLText.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/GenericThunks.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/Profile.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The resource instance belongs to the use count: it is set when the count goes from 0 to 1 and
// freed when it returns to 0. The driver instance is only stored, not counted or freed.
struct ModuleState {
    HANDLE16 driverInstance = 0;
    HANDLE16 resourceInstance = 0;
    std::uint16_t resourceUseCount = 0;
};

// Declared ahead because moduleState registers this function and the function itself calls
// moduleState.
void forgetModules();

// Both statics are set up on the first call, so the reset hook is registered once, however often
// the state is asked for.
ModuleState& moduleState() {
    static ModuleState modules;
    // The platform forgets its modules at a reset; the handles go with them.
    static const bool hooked = (platform::addResetHook(forgetModules), true);
    static_cast<void>(hooked);
    return modules;
}

void forgetModules() {
    // The use count goes back to 0 as well, so the next loadResourceModule really loads again
    // instead of counting up on a dead handle.
    moduleState() = ModuleState{};
}

// The right-to-left code pages: Hebrew and Arabic.
constexpr std::uint16_t kHebrewCodePage = 1255;
constexpr std::uint16_t kArabicCodePage = 1256;
// MB_RIGHT | MB_RTLREADING of the 32-bit box.
constexpr DWORD kRightToLeftBox = 0x180000;
// The second and third arguments (text, caption) are segmented pointers to convert.
constexpr DWORD kTextAndCaptionConverted = 6;
constexpr DWORD kMessageBoxArguments = 4;

// The 32-bit box through the generic thunks; 0 when it cannot be set up or shown.
LONG rightToLeftMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type) {
    const DWORD user32 = platform::LoadLibraryEx32W("USER32", 0, 0);
    if (user32 == 0) {
        return 0;
    }
    LONG answer = 0;
    if (const DWORD messageBoxA = platform::GetProcAddress32W(user32, "MessageBoxA")) {
        // A null text or caption becomes an empty string, since strlen below needs a real one.
        const auto pointer = [](const char* value) { return value != nullptr ? value : ""; };
        // Both references live to the end of this block and so outlast the call that uses their
        // addresses. The length counts the terminator.
        const platform::ScopedFarReference flatText(const_cast<char*>(pointer(text)),
                                                    platform::kSegmentedPointerKind,
                                                    std::strlen(pointer(text)) + 1);
        const platform::ScopedFarReference flatCaption(const_cast<char*>(pointer(caption)),
                                                       platform::kSegmentedPointerKind,
                                                       std::strlen(pointer(caption)) + 1);
        answer = LONG(
            platform::CallProcEx32W(kMessageBoxArguments, kTextAndCaptionConverted, messageBoxA,
                                    {DWORD(owner), DWORD(flatText.lParam()),
                                     DWORD(flatCaption.lParam()), DWORD(type) | kRightToLeftBox}));
    }
    // Reached also when MessageBoxA was not found; the answer is then still 0 and the caller falls
    // back to the 16-bit box.
    platform::FreeLibrary32W(user32);
    return answer;
}

constexpr int kStringBufferSize = 256;
constexpr DWORD kUserNameDefaultSize = 16;
// Only 16 characters are used; a larger value is not a user name.
constexpr DWORD kUserNameLargestSize = 256;
// One character of the buffer is left for the terminator.
constexpr std::size_t kUserNameLength = kUserNameBufferSize - 1;

} // namespace

HANDLE16 driverInstance() {
    return moduleState().driverInstance;
}

void setDriverInstance(HANDLE16 instance) {
    moduleState().driverInstance = instance;
}

HANDLE16 resourceInstance() {
    return moduleState().resourceInstance;
}

std::uint16_t loadResourceModule(const std::string& moduleName) {
    ModuleState& modules = moduleState();
    // At 65535 another use would wrap the count to 0 while the module is still held, so it is
    // refused.
    if (modules.resourceUseCount == std::numeric_limits<std::uint16_t>::max()) {
        return 0;
    }
    // While a module is held the name is not looked at: a call with another name only adds a use
    // of the module already loaded.
    if (modules.resourceUseCount > 0) {
        ++modules.resourceUseCount;
        return 1;
    }
    const HANDLE16 instance = platform::LoadLibrary(moduleName);
    if (instance < platform::HINSTANCE_ERROR) {
        return 0;
    }
    modules.resourceInstance = instance;
    modules.resourceUseCount = 1;
    return 1;
}

void freeResourceModule() {
    ModuleState& modules = moduleState();
    if (modules.resourceUseCount == 0) {
        return;
    }
    // Each successful load needs its own free: after two loads the first free leaves the module in
    // place and the second releases it.
    if (--modules.resourceUseCount == 0 && modules.resourceInstance != 0) {
        platform::FreeLibrary(modules.resourceInstance);
        modules.resourceInstance = 0;
    }
}

bool resourceModuleReadsRightToLeft() {
    // Code page 0 stands for no module or no version information and so reads left to right.
    std::uint16_t codePage = 0;
    if (resourceInstance() != 0) {
        const GFileVersionInfo version(resourceInstance());
        codePage = version.isLoaded() ? version.translation().codePage : 0;
    }
    return codePage == kHebrewCodePage || codePage == kArabicCodePage;
}

std::int16_t uiMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type) {
    if (resourceModuleReadsRightToLeft()) {
        // An answer of 0 means that the 32-bit box was not shown, so the plain box below still
        // puts the question to the user.
        if (const LONG answer = rightToLeftMessageBox(owner, text, caption, type)) {
            return std::int16_t(answer);
        }
    }
    return platform::MessageBox(owner, text, caption, type);
}

std::int16_t loadResourceString(UINT id, std::string& text) {
    std::array<char, kStringBufferSize> buffer{};
    // At most 255 characters arrive, as the buffer also holds the terminator.
    const int length =
        platform::LoadString(resourceInstance(), id, buffer.data(), kStringBufferSize);
    // The text is replaced in every case, so a string that cannot be loaded leaves it empty rather
    // than with its old contents. The returned length is the platform's own answer.
    text.assign(buffer.data(), std::size_t(std::max(length, 0)));
    return std::int16_t(length);
}

std::string resourceString(UINT id) {
    std::string text;
    loadResourceString(id, text);
    return text;
}

// Reads the control's text and writes only on a difference, which spares an unchanged control the
// repaint and an edit control its change notice. A null text counts as empty.
void setDlgItemTextIfChanged(platform::HWND dialog, INT16 controlId, const char* text) {
    const platform::HWND control = platform::GetDlgItem(dialog, controlId);
    const INT16 length = std::max<INT16>(platform::GetWindowTextLength(control), 0);
    // One more than the length, for the terminator that GetWindowText writes.
    std::vector<char> current(std::size_t(length) + 1, '\0');
    const INT16 read = platform::GetWindowText(control, current.data(), INT16(length + 1));
    const std::string_view wanted = text != nullptr ? text : "";
    if (std::string_view(current.data(), std::size_t(std::max<INT16>(read, 0))) != wanted) {
        platform::SetWindowText(control, wanted.data());
    }
}

char decimalSeparator() {
    char decimal[8] = {};
    platform::GetProfileString("intl", "sDecimal", ".", decimal, sizeof decimal);
    // The default "." covers a missing entry only; an entry that is present but empty gives an
    // empty string and needs this second fallback. Of a longer separator just the first character
    // counts.
    return decimal[0] != '\0' ? decimal[0] : '.';
}

std::int16_t isEnvelopePaper(std::uint16_t paperSizeId) {
    // The ids are not one range: 50 and 52 answer 1, while 51 between them answers 0.
    switch (paperSizeId) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 50:
    case 52:
    case 59:
    case 60:
    case 73:
        return 1;
    default:
        return 0;
    }
}

// The buffer is input as well as output: when the registry gives no usable name, what the caller
// put there is cleaned and kept. The copies write no terminator, so the buffer has to come in
// filled with zeros.
void currentUserName(char (&buffer)[kUserNameBufferSize]) {
    platform::HKEY key = 0;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control",
                             &key) == platform::ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = 0;
        // The first query passes no data buffer and only learns the type and size; the second one
        // fetches the value.
        const LONG asked = platform::RegQueryValueEx(key, "Current User", &type, nullptr, &size);
        // A size of 0 would give an empty vector, so room for 16 bytes is offered instead.
        if (size == 0) {
            size = kUserNameDefaultSize;
        }
        if (asked == platform::ERROR_SUCCESS && type == platform::REG_SZ &&
            size <= kUserNameLargestSize) {
            std::vector<char> value(size, '\0');
            if (platform::RegQueryValueEx(key, "Current User", &type,
                                          reinterpret_cast<BYTE*>(value.data()),
                                          &size) == platform::ERROR_SUCCESS &&
                type == platform::REG_SZ) {
                // The search is bounded by the vector, because a registry string may be stored
                // without its terminator.
                const std::size_t length = ::strnlen(value.data(), value.size());
                std::copy_n(value.data(), std::min(length, kUserNameLength), buffer);
            }
        }
        platform::RegCloseKey(key);
    }
    std::string text;
    // The name goes from the system's encoding into the program's text for sanitizedPJLText and
    // then back, so the length limit is applied to the converted form.
    fromSystemString(std::string(buffer, ::strnlen(buffer, kUserNameLength)), text);
    std::string fit;
    toSystemString(sanitizedPJLText(text), fit);
    std::copy_n(fit.data(), std::min(fit.size(), kUserNameLength), buffer);
}

namespace {

using platform::HBITMAP;
using platform::HDC;

// The colour that marks the transparent part of a picture without a mask of its own.
constexpr platform::COLORREF kTransparentColor = platform::RGB(128, 128, 0);

// A memory context compatible with a context, holding a bitmap (taken over: deleted with it).
class MemoryBitmap {
public:
    // The bitmap is owned from here on even if the context could not be made, and the destructor
    // then still deletes it. Callers check ready() before they draw.
    MemoryBitmap(HDC compatible, HBITMAP bitmap)
        : dc_(platform::CreateCompatibleDC(compatible)), bitmap_(bitmap) {
        if (dc_ != 0 && bitmap_ != 0) {
            previous_ = platform::SelectObject(dc_, bitmap_);
        }
    }
    // A copy would delete the same context and bitmap a second time.
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;
    // The order matters: GDI does not delete a bitmap that is selected into a context, so the
    // former one is selected back and the context deleted before the bitmap goes.
    ~MemoryBitmap() {
        if (dc_ != 0) {
            if (previous_ != 0) {
                platform::SelectObject(dc_, previous_);
            }
            platform::DeleteDC(dc_);
        }
        if (bitmap_ != 0) {
            platform::DeleteObject(bitmap_);
        }
    }
    bool ready() const { return dc_ != 0 && bitmap_ != 0; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // The bitmap's size in pixels; 0, 0 without one.
    platform::POINT size() const {
        platform::BITMAP info;
        if (bitmap_ == 0 || platform::GetObject(bitmap_, platform::kBitmapRecordSize, &info) == 0) {
            return {};
        }
        return {info.bmWidth, info.bmHeight};
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    // Stays 0 when nothing was selected, which tells the destructor that there is nothing to put
    // back.
    platform::HGDIOBJ previous_ = 0;
};

// Each call loads a new bitmap object that the caller has to delete, mostly by handing it to a
// MemoryBitmap.
HBITMAP loadResourceBitmap(UINT id) {
    return platform::LoadBitmap(resourceInstance(), id);
}

// A solid brush, deleted with it.
class SolidBrush {
public:
    explicit SolidBrush(platform::COLORREF color) : brush_(platform::CreateSolidBrush(color)) {}
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    ~SolidBrush() {
        if (brush_ != 0) {
            platform::DeleteObject(brush_);
        }
    }
    platform::HBRUSH brush() const { return brush_; }

private:
    platform::HBRUSH brush_;
};

// Fills, in the context, the region of the colour that the point has and that is connected to
// it, with the brush.
void floodFillFrom(HDC dc, platform::POINT point, platform::HBRUSH brush) {
    const platform::HGDIOBJ previous = platform::SelectObject(dc, brush);
    // The colour to replace is read from the starting pixel itself. The fill stops at any other
    // colour, so patches of the same colour enclosed by the picture keep it.
    platform::ExtFloodFill(dc, point.x, point.y, platform::GetPixel(dc, point.x, point.y),
                           platform::FLOODFILLSURFACE);
    // The old brush goes back because the callers delete theirs soon after, and a selected brush
    // cannot be deleted.
    platform::SelectObject(dc, previous);
}

// The mask of a picture without one, into the monochrome bitmap of `mask`: a copy of the
// image gets the transparent colour on the region connected to its corner; that colour as the
// copy's background turns into white, every other colour into black. False when the copy
// cannot be made.
bool maskFromImage(HDC dc, const MemoryBitmap& image, const MemoryBitmap& mask,
                   platform::POINT size) {
    // The fill works on a copy, since drawMaskedBitmap still needs the image's own pixels.
    const MemoryBitmap copy(dc, platform::CreateCompatibleBitmap(dc, size.x, size.y));
    const SolidBrush transparent(kTransparentColor);
    if (!copy.ready() || transparent.brush() == 0) {
        return false;
    }
    platform::BitBlt(copy.dc(), 0, 0, size.x, size.y, image.dc(), 0, 0, platform::SRCCOPY);
    floodFillFrom(copy.dc(), {0, 0}, transparent.brush());
    // Must come before the copy into the mask: the conversion to monochrome compares every pixel
    // with the source context's background colour. A pixel that had this very colour in the image
    // turns white too, even away from the corner region.
    platform::SetBkColor(copy.dc(), kTransparentColor);
    platform::BitBlt(mask.dc(), 0, 0, size.x, size.y, copy.dc(), 0, 0, platform::SRCCOPY);
    return true;
}

} // namespace

// The image inverted over an off-screen copy of the place, the mask's black cleared, the image
// inverted back, so that the place shows where the mask is white.
std::int16_t drawMaskedBitmap(HDC dc, INT16 x, INT16 y, UINT bitmapId, UINT maskId) {
    const MemoryBitmap image(dc, loadResourceBitmap(bitmapId));
    const platform::POINT size = image.size();
    // Without a mask id an empty bitmap of one plane and one bit per pixel is made, which
    // maskFromImage fills below.
    const MemoryBitmap mask(dc, maskId != 0
                                    ? loadResourceBitmap(maskId)
                                    : platform::CreateBitmap(size.x, size.y, 1, 1, nullptr));
    const MemoryBitmap offScreen(dc, platform::CreateCompatibleBitmap(dc, size.x, size.y));
    // The mask is made last, when all three bitmaps are known to be there.
    if (!image.ready() || !mask.ready() || !offScreen.ready() ||
        (maskId == 0 && !maskFromImage(dc, image, mask, size))) {
        return 0;
    }
    const HDC work = offScreen.dc();
    platform::BitBlt(work, 0, 0, size.x, size.y, dc, x, y, platform::SRCCOPY);
    // Traced for one byte, with place C0 and image 0F: the first inversion gives CF. Where the
    // mask is white, CF stays and the second inversion gives C0, the place. Where it is black, the
    // byte becomes 00 and then 0F, the image.
    platform::BitBlt(work, 0, 0, size.x, size.y, image.dc(), 0, 0, platform::SRCINVERT);
    // The monochrome mask is expanded with the text and background colours of the target context.
    // The work context is new and has the defaults, black and white, which this step relies on.
    platform::BitBlt(work, 0, 0, size.x, size.y, mask.dc(), 0, 0, platform::SRCAND);
    platform::BitBlt(work, 0, 0, size.x, size.y, image.dc(), 0, 0, platform::SRCINVERT);
    // The steps before ran off screen, so the window gets just the finished picture and does not
    // flicker.
    platform::BitBlt(dc, x, y, size.x, size.y, work, 0, 0, platform::SRCCOPY);
    return 1;
}

void fillRegionFrom(HDC dc, platform::POINT point, platform::COLORREF color) {
    const SolidBrush brush(color);
    if (brush.brush() != 0) {
        floodFillFrom(dc, point, brush.brush());
    }
}

namespace {

// The size and the point (0, 0) of a picture in the logical units of the contexts.
struct LogicalPlacement {
    platform::POINT size;
    platform::POINT origin;
};

// The size is converted by the target context and the origin by the picture's, so the picture's
// context must already have the target's mapping mode. In MM_TEXT with default origins nothing
// changes: 32 by 32 stays 32 by 32 at 0, 0.
LogicalPlacement logicalPlacement(HDC dc, const MemoryBitmap& image) {
    LogicalPlacement placement{image.size(), {0, 0}};
    platform::DPtoLP(dc, &placement.size, 1);
    platform::DPtoLP(image.dc(), &placement.origin, 1);
    return placement;
}

// Builds the whole client area off screen: the button face, then the picture whose background, the
// region connected to its origin, has been filled with the same colour.
std::int16_t buttonFaceCopy(platform::HWND window, HDC dc, INT16 x, INT16 y, UINT bitmapId) {
    const MemoryBitmap image(dc, loadResourceBitmap(bitmapId));
    platform::SetMapMode(image.dc(), platform::GetMapMode(dc));
    platform::RECT client;
    platform::GetClientRect(window, &client);
    const MemoryBitmap offScreen(dc,
                                 platform::CreateCompatibleBitmap(dc, client.right, client.bottom));
    platform::SetMapMode(offScreen.dc(), platform::GetMapMode(dc));
    const LogicalPlacement placement = logicalPlacement(dc, image);
    const SolidBrush face(platform::GetSysColor(platform::COLOR_BTNFACE));
    if (!image.ready() || !offScreen.ready() || face.brush() == 0) {
        return 0;
    }
    platform::FillRect(offScreen.dc(), &client, face.brush());
    floodFillFrom(image.dc(), placement.origin, face.brush());
    platform::BitBlt(offScreen.dc(), x, y, placement.size.x, placement.size.y, image.dc(),
                     placement.origin.x, placement.origin.y, platform::SRCCOPY);
    // Covers the full client area, not just the picture, so whatever else was drawn in the window
    // is replaced by the button face.
    platform::BitBlt(dc, 0, 0, client.right, client.bottom, offScreen.dc(), 0, 0,
                     platform::SRCCOPY);
    return 1;
}

} // namespace

void bitmapResourceSize(UINT bitmapId, platform::RECT& rectangle) {
    const HBITMAP bitmap = loadResourceBitmap(bitmapId);
    platform::BITMAP info;
    // Cleared first, so a bitmap that cannot be loaded gives an empty rectangle.
    rectangle = {};
    if (bitmap != 0 && platform::GetObject(bitmap, platform::kBitmapRecordSize, &info) != 0) {
        rectangle = {0, 0, info.bmWidth, info.bmHeight};
    }
    if (bitmap != 0) {
        platform::DeleteObject(bitmap);
    }
}

// Alignment 0 centres both ways, 1 only vertically and 2 only horizontally; any other value puts
// the picture at the top left. The mask id matters in mode 2 alone.
std::int16_t paintBitmapInWindow(platform::HWND window, UINT bitmapId, UINT maskId,
                                 std::int16_t alignment, std::int16_t mode) {
    platform::RECT client;
    platform::GetClientRect(window, &client);
    platform::RECT bitmap;
    bitmapResourceSize(bitmapId, bitmap);
    // Signed 16-bit halves, toward zero: a picture one pixel larger than the window stays at 0.
    const auto half = [](int room, int picture) { return INT16(INT16(room - picture) / 2); };
    // A client width of 100 and a picture of 32 give x = 34. A picture 3 pixels too wide gives -3
    // / 2 = -1 and so begins just outside the window.
    const INT16 x =
        alignment == 0 || alignment == 2 ? half(client.right - client.left, bitmap.right) : 0;
    const INT16 y =
        alignment == 0 || alignment == 1 ? half(client.bottom - client.top, bitmap.bottom) : 0;
    switch (mode) {
    case 1:
        return drawBitmapOnButtonFace(window, x, y, bitmapId);
    case 2:
        return drawTransparentBitmap(window, x, y, bitmapId, maskId);
    default:
        return drawBitmap(window, x, y, bitmapId);
    }
}

std::int16_t drawBitmap(platform::HWND window, INT16 x, INT16 y, UINT bitmapId) {
    const HDC dc = platform::GetDC(window);
    if (dc == 0) {
        return 0;
    }
    {
        // The inner block ends the memory context and its bitmap before the window's context is
        // released.
        const MemoryBitmap image(dc, loadResourceBitmap(bitmapId));
        if (image.ready()) {
            platform::SetMapMode(image.dc(), platform::GetMapMode(dc));
            const LogicalPlacement placement = logicalPlacement(dc, image);
            platform::BitBlt(dc, x, y, placement.size.x, placement.size.y, image.dc(),
                             placement.origin.x, placement.origin.y, platform::SRCCOPY);
        }
    }
    // The answer is that of ReleaseDC and does not tell whether the picture was drawn.
    return platform::ReleaseDC(window, dc);
}

std::int16_t drawTransparentBitmap(platform::HWND window, INT16 x, INT16 y, UINT bitmapId,
                                   UINT maskId) {
    const HDC dc = platform::GetDC(window);
    if (dc == 0) {
        return 0;
    }
    const std::int16_t drawn = drawMaskedBitmap(dc, x, y, bitmapId, maskId);
    platform::ReleaseDC(window, dc);
    return drawn;
}

// Both double words carry two values: x and the bitmap id in the low halves, y and the mask id in
// the high ones. A position of 0x0014000A means x = 10, y = 20. A high half of 0 in ids has the
// mask made from the image.
std::int16_t drawTransparentBitmapOnDC(HDC dc, DWORD position, DWORD ids) {
    const INT16 saved = platform::SaveDC(dc);
    const platform::HWND window = platform::WindowFromDC(dc);
    if (const HDC own = platform::GetDC(window)) {
        // The given context takes over the mapping of the window's own one, so the position means
        // the same in both. The mode is set before the extents because they take effect only in
        // the isotropic and anisotropic modes.
        platform::SetMapMode(dc, platform::GetMapMode(own));
        const DWORD viewport = platform::GetViewportExt(own);
        const DWORD extent = platform::GetWindowExt(own);
        platform::SetViewportExt(dc, INT16(viewport & 0xFFFF), INT16(viewport >> 16));
        platform::SetWindowExt(dc, INT16(extent & 0xFFFF), INT16(extent >> 16));
        platform::ReleaseDC(window, own);
    }
    const std::int16_t drawn = drawMaskedBitmap(dc, INT16(position & 0xFFFF), INT16(position >> 16),
                                                UINT(ids & 0xFFFF), UINT(ids >> 16));
    // SaveDC answers 0 on failure, and then there is no saved state to return to.
    if (saved != 0) {
        platform::RestoreDC(dc, saved);
    }
    return drawn;
}

std::int16_t drawBitmapOnButtonFace(platform::HWND window, INT16 x, INT16 y, UINT bitmapId) {
    const HDC dc = platform::GetDC(window);
    if (dc == 0) {
        return 0;
    }
    const std::int16_t drawn = buttonFaceCopy(window, dc, x, y, bitmapId);
    platform::ReleaseDC(window, dc);
    return drawn;
}

// Takes the rectangle in device units and hands it back in logical ones, as FillRect expects them.
// The caller's rectangle is changed even when no brush could be made, so passing it in again would
// convert it twice.
void fillButtonFace(HDC dc, platform::RECT& rectangle) {
    platform::POINT corners[2] = {{rectangle.left, rectangle.top},
                                  {rectangle.right, rectangle.bottom}};
    platform::DPtoLP(dc, corners, 2);
    rectangle = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const SolidBrush face(platform::GetSysColor(platform::COLOR_BTNFACE));
    if (face.brush() != 0) {
        platform::FillRect(dc, &rectangle, face.brush());
    }
}

// Neither pointer is used, so null will do for both.
void uiEmptyHook(const void*, const void*) {}

// Answers 1 without looking at the guardian, for places that need a condition of this shape.
std::int16_t uiAlwaysTrue(GGuardian&) {
    return 1;
}
