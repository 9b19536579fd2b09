// The property sheet of the common controls ("COMMCTRL.DLL": PropertySheet,
// CreatePropertySheetPage, DestroyPropertySheetPage and the initialisation under ordinal 17) and
// the tab-sheet module ("QXTABS16.DLL": DoTabSheetDlg) over the same sheet.
//
// A sheet is a frame window with OK (1) and Cancel (2) and its pages, modeless dialogs made
// from their templates as children of the frame when first shown. While it is open the script
// acts on its current page (the frame's buttons are found through the page) and its page
// action changes the page: PSN_KILLACTIVE to the page left (a non-zero DWL_MSGRESULT refuses),
// the new page made on its first show (PSPCB_CREATE first; WM_INITDIALOG with its page entry),
// then PSN_SETACTIVE. OK sends PSN_KILLACTIVE to the current page and PSN_APPLY to every page
// made (a non-zero answer keeps the sheet open), Cancel PSN_RESET to every page made; then the
// page windows are destroyed, each page with PSP_USECALLBACK gets PSPCB_RELEASE and the sheet
// answers 1 (OK) or 0 (Cancel), -1 when it cannot be shown. A script that ends with the sheet
// open closes it with OK; when a page refuses that, with Cancel and a script error.
//
// Records are the 16-bit ones, written and read byte by byte; their pointer fields are far
// references of the global table: texts of kMessageTextKind, the procedures through the
// helpers below, a template in memory (PSP_DLGINDIRECT) of kDialogTemplateKind.
#pragma once

#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

inline constexpr const char* kCommonControlsModuleName = "COMMCTRL.DLL";
inline constexpr const char* kTabSheetModuleName = "QXTABS16.DLL";
inline constexpr WORD kCommonControlsInitOrdinal = 17;

// Kinds of far reference: a page entry (or an array of them), a sheet header, an array of page
// handles, a page handle, a tab-sheet descriptor (and its tab array), a template in memory and
// the two kinds of procedure.
inline constexpr std::uint16_t kPropertySheetPageKind = 0x5053;
inline constexpr std::uint16_t kPropertySheetHeaderKind = 0x5348;
inline constexpr std::uint16_t kPageHandleArrayKind = 0x5041;
inline constexpr std::uint16_t kPageHandleKind = 0x5048;
inline constexpr std::uint16_t kTabSheetKind = 0x5453;
inline constexpr std::uint16_t kDialogTemplateKind = 0x4454;
inline constexpr std::uint16_t kDialogProcedureKind = 0x4450;
inline constexpr std::uint16_t kPageCallbackKind = 0x5043;

inline constexpr std::size_t kPropertySheetPageSize = 38;
inline constexpr std::size_t kPropertySheetHeaderSize = 34;
inline constexpr std::size_t kTabSheetDescriptorSize = 76;
inline constexpr std::size_t kTabEntrySize = 32;
inline constexpr std::size_t kTabNameSize = 64;

// The page callback: PSPCB_CREATE (answer 0 to have no page) and PSPCB_RELEASE, with a far
// reference to the page's entry.
using LPFNPSPCALLBACK = UINT (*)(HWND window, UINT message, DWORD page);

// PROPSHEETPAGE: 0 dwSize, 4 dwFlags, 8 hInstance, 10 pszTemplate (an integer id in the low
// word, high word 0; a template reference with PSP_DLGINDIRECT), 14 hIcon, 18 pszTitle (with
// PSP_USETITLE; else the template's caption titles the page), 22 pfnDlgProc, 26 lParam, 30
// pfnCallback (with PSP_USECALLBACK), 34 pcRefParent.
struct PropertySheetPage {
    DWORD size = kPropertySheetPageSize;
    DWORD flags = 0;
    HANDLE16 instance = 0;
    DWORD templateName = 0;
    DWORD icon = 0;
    DWORD title = 0;
    DWORD procedure = 0;
    LONG lParam = 0;
    DWORD callback = 0;
    DWORD refParent = 0;
};

// PROPSHEETHEADER: 0 dwSize, 4 dwFlags, 8 hwndParent, 10 hInstance, 12 hIcon, 16 pszCaption,
// 20 nPages, 22 nStartPage (low word) or pStartPage (a title, with PSH_USEPSTARTPAGE), 26 ppsp
// (page entries, with PSH_PROPSHEETPAGE) or phpage (32-bit page handles), 30 pfnCallback.
struct PropertySheetHeader {
    DWORD size = kPropertySheetHeaderSize;
    DWORD flags = 0;
    HWND parent = 0;
    HANDLE16 instance = 0;
    DWORD icon = 0;
    DWORD caption = 0;
    WORD pageCount = 0;
    DWORD startPage = 0;
    DWORD pages = 0;
    DWORD callback = 0;
};

std::array<BYTE, kPropertySheetPageSize> propertySheetPageBytes(const PropertySheetPage& page);
// Nothing when the block is shorter than the record or than its dwSize, or dwSize is short.
std::optional<PropertySheetPage> propertySheetPageOf(const BYTE* bytes, std::size_t size);
std::array<BYTE, kPropertySheetHeaderSize>
propertySheetHeaderBytes(const PropertySheetHeader& header);
std::optional<PropertySheetHeader> propertySheetHeaderOf(const BYTE* bytes, std::size_t size);

// The far reference standing for a procedure (one per procedure, kept for the run); the
// procedure of a reference, null for 0 or a reference of another kind.
DWORD dialogProcedureReference(DLGPROC procedure);
DLGPROC dialogProcedureOf(DWORD reference);
DWORD pageCallbackReference(LPFNPSPCALLBACK callback);
LPFNPSPCALLBACK pageCallbackOf(DWORD reference);

// The exports. PropertySheet answers 1 (OK), 0 (Cancel) or -1; CreatePropertySheetPage a page
// handle (a far reference of kPageHandleKind; 0 when the entry or its template is not usable),
// which a sheet shown with it owns and destroys (a handle already in an open sheet, or given
// twice, is left out); DestroyPropertySheetPage ends a page that no sheet owns.
INT16 PropertySheet(DWORD header);
DWORD CreatePropertySheetPage(DWORD page);
BOOL DestroyPropertySheetPage(DWORD page);
void InitCommonControls();
// The tab sheet of the descriptor (0: application name, 64 bytes; 64 tab count; 68 tab array;
// 72 tab entry size) over the parent; each tab entry: 8 instance, 10 template, 18 title (a
// text), 22 dialog procedure, 26 the page's WM_INITDIALOG parameter. 1 (OK), 0 (Cancel), -1.
INT16 DoTabSheetDlg(HWND parent, DWORD descriptor);

// Registers the two modules with their exports.
void installPropertySheetModules();
// Calls of the ordinal-17 initialisation since the reset (tests).
int commonControlsInitialisations();

void resetPropertySheets();

} // namespace platform
