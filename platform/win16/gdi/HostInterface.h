// What the library offers the program that plays the graphics interface in its place, beyond
// the printer-driver interface: the far references that the graphics interface keeps in the
// blocks it hands over (a memory bitmap's device and bits), its own routines that the driver
// calls back, the application's device contexts, the resource modules installed with a
// printer, and the script that the driver's dialogs follow in place of a user.
#pragma once

#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/DriverExport.h"

// A reference to a block of `size` bytes of the given kind; 0 for a null block.
PD_EXPORT FARREF GDIFARREFERENCE(void* block, DWORD size, WORD kind);
// Ends the reference; 1 when it was live.
PD_EXPORT BOOL GDIENDFARREFERENCE(FARREF reference);
// The block of a live reference of that kind, with its size in bytes where asked; null for any
// other value. The graphics interface's own routines reach the blocks the driver names so.
PD_EXPORT BYTE* GDIRESOLVEFARREFERENCE(FARREF reference, WORD kind, DWORD* size);
// A global memory block holding a copy of the bytes, as the graphics interface keeps the
// pattern of a pattern brush: its handle, 0 when it cannot be had. Freed with GDIGLOBALFREE
// (0 when freed).
PD_EXPORT HANDLE16 GDIGLOBALBLOCK(const void* bytes, DWORD size);
PD_EXPORT HANDLE16 GDIGLOBALFREE(HANDLE16 block);
// Installs the graphics interface's routines (null members keep the stand-in's) and the system's
// property-sheet modules (the common controls, the tab sheet).
PD_EXPORT void GDIINSTALLROUTINES(const platform::GraphicsInterface* routines);
// A new device context of the application (map mode MM_TEXT, a stock font): its handle.
PD_EXPORT HANDLE16 GDICREATEAPPLICATIONDC();
// The device's size in pixels that GetDeviceCaps answers for the context (HORZRES, VERTRES).
PD_EXPORT void GDISETDEVICESIZE(HANDLE16 dc, INT16 horizontalPixels, INT16 verticalPixels);
// What the graphics interface does for the application's contexts when the driver selects a
// font into one (the logical font's bytes; FALSE refuses it) and draws text with ExtTextOut
// (count bytes of text, count widths or none). Null routines remove them; client is handed to
// each call.
using ContextFontRoutine = BOOL (*)(HANDLE16 dc, HANDLE16 font, const BYTE* logicalFont,
                                    DWORD logicalFontSize, void* client);
using ContextTextRoutine = BOOL (*)(HANDLE16 dc, HANDLE16 font, INT16 x, INT16 y, UINT16 options,
                                    const char* text, UINT16 count, const INT16* widths,
                                    void* client);
PD_EXPORT void GDISETCONTEXTROUTINES(ContextFontRoutine selectFont, ContextTextRoutine textOut,
                                     void* client);
// Makes the driver's resource module loadable in the library under the file name, as one
// installed beside the driver is: the driver's compiled strings, templates and version block,
// with `count` pairs of id and zero-ended text of the host laid over its strings. Its instance
// handle; 0 for a null name or a null table with a count.
PD_EXPORT HANDLE16 GDIREGISTERSTRINGMODULE(const char* fileName, const UINT* ids,
                                           const char* const* texts, WORD count);
// What became of the library's spool job with the handle (1, 2, ... in the order its jobs were
// opened): the job's file (the data file while open, the spooled file once closed) goes
// zero-ended into `file` when its host path fits in `size` bytes, else an empty text. The
// program that plays the spooler takes exactly its own jobs' files so, whatever other programs
// spool into the same folder.
inline constexpr INT16 kSpoolJobUnknown = 0; // no job has the handle; `file` is left alone
inline constexpr INT16 kSpoolJobOpen = 1;
inline constexpr INT16 kSpoolJobSpooled = 2;
inline constexpr INT16 kSpoolJobDeleted = 3; // no file
PD_EXPORT INT16 GDISPOOLJOB(INT16 job, char* file, WORD size);

// The dialogs' script: the configuration calls that follow show their dialogs and property
// sheets to it. One action of the dialog manager's text form, code page 1250 ("set 1021 3",
// "click 1050@4,4", "page Papier", "answer CANCEL"; see platform/win16/DialogScript.h), queued
// after those given before; FALSE, nothing queued, for a line that is no action.
PD_EXPORT BOOL GDISCRIPTACTION(const char* line);
// The folder, which must exist, that pictures of the dialogs go to (null or empty: none are
// taken): each modal dialog as it ends ("dialogT-K.png"), each page of a property sheet, shown
// in turn once the script has run out ("pageN.png").
PD_EXPORT void GDISETPICTUREFOLDER(const char* folder);
// Whether the configuration calls show a property sheet that the script works in.
PD_EXPORT BOOL GDISHOWSPROPERTYSHEET();
// The report of the script's run so far, one line each, code page 1250: each message box
// (message box OWNER "CAPTION" "TEXT" style 0xSTYLE answer N; a quote, backslash or line break
// in a text as \", \\, \n), each script error (script error: WHAT), each picture by its name
// in the folder (picture NAME, or picture not written: NAME). Copied zero-ended into `text` when it
// fits in `size` bytes, else nothing is written; the answer is its length without the zero.
// `problems`, when given, receives the number of script errors and pictures not written.
PD_EXPORT DWORD GDISCRIPTREPORT(char* text, DWORD size, DWORD* problems);
