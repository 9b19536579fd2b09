/*
 * Lets a host work the platform layer through exported functions. Blocks pass as far references
 * filed in one global table or as global memory handles; fonts and text go back to the host
 * through two callbacks, and script lines are parsed and queued as actions. The functions hold no
 * state of their own: they read and change the global tables, hooks and logs of the platform
 * namespace. The report function turns the logs of message boxes, script errors and pictures into
 * text.
 */
#include "platform/win16/gdi/HostInterface.h"

#include "driver/PropertySheetSeam.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/Spooler.h"
#include "resources/ResourceModule.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A text of a message box between quotes, its quotes, backslashes and line breaks escaped.
std::string quoted(const std::string& text) {
    // The backslash is escaped along with the quote; otherwise a backslash followed by the letter
    // n would read the same as an escaped line break. Other control characters, such as a tab,
    // pass through unchanged.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// A null block gets reference 0 and no entry in the table.
PD_EXPORT FARREF GDIFARREFERENCE(void* block, DWORD size, WORD kind) {
    return block != nullptr ? platform::FarReferenceTable::global().add(block, kind, size) : 0;
}

PD_EXPORT BOOL GDIENDFARREFERENCE(FARREF reference) {
    return platform::FarReferenceTable::global().remove(reference) ? TRUE16 : FALSE16;
}

PD_EXPORT BYTE* GDIRESOLVEFARREFERENCE(FARREF reference, WORD kind, DWORD* size) {
    // Starts at zero so that the caller's size has a defined value even when the lookup finds
    // nothing and leaves it alone.
    std::size_t bytes = 0;
    BYTE* block = platform::FarReferenceTable::global().resolveBlock(reference, kind, bytes);
    if (size != nullptr) {
        *size = static_cast<DWORD>(bytes);
    }
    return block;
}

// Copies the bytes into a movable block, which has an address only while it is locked. The caller
// gets the unlocked handle and gives it back through GDIGLOBALFREE. A null source gives 0 before
// anything is allocated.
PD_EXPORT HANDLE16 GDIGLOBALBLOCK(const void* bytes, DWORD size) {
    if (bytes == nullptr) {
        return 0;
    }
    const platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, size);
    if (void* locked = platform::GlobalLock(block)) {
        std::memcpy(locked, bytes, size);
        platform::GlobalUnlock(block);
    }
    return block;
}

PD_EXPORT HANDLE16 GDIGLOBALFREE(HANDLE16 block) {
    return platform::GlobalFree(block);
}

// Null leaves the current routines in place, but the property sheet modules are installed either
// way.
PD_EXPORT void GDIINSTALLROUTINES(const platform::GraphicsInterface* routines) {
    if (routines != nullptr) {
        platform::setGraphicsInterface(*routines);
    }
    platform::installPropertySheetModules();
}

PD_EXPORT HANDLE16 GDICREATEAPPLICATIONDC() {
    return platform::createApplicationDC();
}

PD_EXPORT void GDISETDEVICESIZE(HANDLE16 dc, INT16 horizontalPixels, INT16 verticalPixels) {
    platform::setDeviceCaps(dc, horizontalPixels, verticalPixels);
}

// The two hooks are set independently, and a null routine removes its hook, so each call replaces
// both settings. The client pointer is captured as it is and handed back with each callback, so it
// has to stay valid until the hooks are replaced or removed.
PD_EXPORT void GDISETCONTEXTROUTINES(ContextFontRoutine selectFont, ContextTextRoutine textOut,
                                     void* client) {
    if (selectFont == nullptr) {
        platform::setFontSelectionHook(nullptr);
    } else {
        platform::setFontSelectionHook(
            [selectFont, client](platform::HDC dc, platform::HFONT font) {
                // A font without a stored logical font makes the hook answer false without calling
                // the host, which would otherwise be given a null description.
                const std::vector<BYTE>* logical = platform::fontLogicalFont(font);
                return logical != nullptr &&
                       selectFont(dc, font, logical->data(), static_cast<DWORD>(logical->size()),
                                  client) != 0;
            });
    }
    if (textOut == nullptr) {
        platform::setTextOutHook(nullptr);
    } else {
        platform::setTextOutHook([textOut, client](platform::HDC dc, platform::HFONT font, INT16 x,
                                                   INT16 y, UINT16 options, const char* text,
                                                   UINT16 count, const INT16* widths) {
            return textOut(dc, font, x, y, options, text, count, widths, client) != 0;
        });
    }
}

// Null arrays are accepted only with a count of 0, which registers the driver's resources
// unaltered under the given file name.
PD_EXPORT HANDLE16 GDIREGISTERSTRINGMODULE(const char* fileName, const UINT* ids,
                                           const char* const* texts, WORD count) {
    if (fileName == nullptr || (count != 0 && (ids == nullptr || texts == nullptr))) {
        return 0;
    }
    // The host's strings are laid over the driver's own resources.
    platform::ModuleImage image = resources::resourceModuleImage();
    // A null text keeps the driver's own string for that id. When an id occurs twice, the later
    // text wins.
    for (WORD i = 0; i < count; ++i) {
        if (texts[i] != nullptr) {
            image.strings[ids[i]] = texts[i];
        }
    }
    return platform::registerModule(fileName, std::move(image));
}

// Looks a job up by its number, which counts from 1, and writes its file path to the optional
// buffer. The path is empty for a deleted job.
PD_EXPORT INT16 GDISPOOLJOB(INT16 job, char* file, WORD size) {
    const std::vector<platform::SpoolJob>& jobs = platform::spoolJobs();
    // The test against 1 is needed for 0, which the size comparison would let through: the index
    // below would then wrap around to a huge number.
    if (job < 1 || static_cast<std::size_t>(job) > jobs.size()) {
        return kSpoolJobUnknown;
    }
    const platform::SpoolJob& found = jobs[static_cast<std::size_t>(job) - 1];
    const std::string path = found.deleted ? std::string() : found.file.string();
    if (file != nullptr && size > 0) {
        // A path that does not fit together with its terminator is given as an empty text, not cut
        // short. With 12 characters, a size of 13 copies them all and a size of 12 copies none.
        const std::size_t length = path.size() < size ? path.size() : 0;
        std::memcpy(file, path.c_str(), length);
        file[length] = '\0';
    }
    // Deleted is tested first, so a job that is both closed and deleted counts as deleted.
    return found.deleted ? kSpoolJobDeleted : found.closed ? kSpoolJobSpooled : kSpoolJobOpen;
}

// Queues one action per call. A null line never reaches the parser and fails like an unreadable
// one; the parser's error text is dropped, so the host learns only that the line was refused.
PD_EXPORT BOOL GDISCRIPTACTION(const char* line) {
    std::string error;
    const std::optional<platform::ScriptAction> action =
        line != nullptr ? platform::parseScriptAction(line, error) : std::nullopt;
    if (!action) {
        return FALSE16;
    }
    platform::addScriptActions({*action});
    return TRUE16;
}

PD_EXPORT void GDISETPICTUREFOLDER(const char* folder) {
    platform::setPictureFolder(folder != nullptr ? folder : "");
}

PD_EXPORT BOOL GDISHOWSPROPERTYSHEET() {
    return PropertySheetSeam::installed().showsSheet() ? TRUE16 : FALSE16;
}

// Builds the whole report anew on each call, so a host can first call with a null text to learn
// the length, then again with a buffer of at least one byte more. The problem count covers script
// errors and failed pictures, not message boxes.
PD_EXPORT DWORD GDISCRIPTREPORT(char* text, DWORD size, DWORD* problems) {
    std::string report;
    for (const platform::MessageBoxRecord& box : platform::messageBoxes()) {
        // The longest result is 36 characters and a terminator: 9 up to the 0x, 8 hex digits, 8
        // for the answer's label and 11 for the number. Short styles are filled to four digits, so
        // 0x30 prints as 0x0030.
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, " style 0x%04X answer %d", box.style, box.answer);
        report += "message box " + std::to_string(box.owner) + " " + quoted(box.caption) + " " +
                  quoted(box.text) + numbers + "\n";
    }
    for (const std::string& error : platform::scriptErrors()) {
        report += "script error: " + error + "\n";
    }
    // The pictures by their names in the folder: the folder's path is the host's, in its own
    // encoding, not text of the code page.
    for (const std::string& path : platform::picturesTaken()) {
        report += "picture " + std::filesystem::path(path).filename().string() + "\n";
    }
    for (const std::string& path : platform::picturesFailed()) {
        report += "picture not written: " + std::filesystem::path(path).filename().string() + "\n";
    }
    if (problems != nullptr) {
        *problems =
            static_cast<DWORD>(platform::scriptErrors().size() + platform::picturesFailed().size());
    }
    // The strict comparison leaves room for the terminator: 100 characters need a size of 101. A
    // smaller buffer is left untouched, and the returned length, which excludes the terminator,
    // tells the host what is needed.
    if (text != nullptr && report.size() < size) {
        std::memcpy(text, report.c_str(), report.size() + 1);
    }
    return static_cast<DWORD>(report.size());
}
