// The property-sheet launcher's callbacks and helpers (the launcher's operations are those of
// GExtensionUIManager, defined with the dialogs): the page callback of the common controls, the
// host's page-message callback that the guardian calls, and the caption of a dialog template.
//
// The launcher's records, each a block of far references of the global table:
// tab-sheet descriptor (76): 0 application name (64, zero-padded)  64 tab count (16)  66 zero (16)
//                            68 tab array  72 tab entry size = 32
// tab entry (32): 0 zero  4 zero  8 instance (16)  10 template  14 zero  18 title (64-byte text)
//                 22 dialog procedure  26 page entry  30 value 2 (16)
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>

// The string ids of the notice that a sheet is open, and of the sheet caption's addition.
inline constexpr UINT kSheetOpenCaptionString = 11909;
inline constexpr UINT kSheetOpenTextString = 11912;
inline constexpr UINT kSheetCaptionString = 13620;
// The template the tab-sheet path opens (and ends at once) before the tab sheet, when the
// driver module holds it.
inline constexpr UINT kTabSheetPrologueTemplate = 101;

// PSPCB_CREATE marks the page record created (1); PSPCB_RELEASE writes a settings tree that a
// module put in the host block back to the request, marks the record released and calls the
// request's release callback, once per sheet (0). A page whose record is gone: 0.
UINT uiPageCallback(HANDLE16 window, UINT message, DWORD pageEntry);
// PSN_APPLY marks the request applied; PSN_KILLACTIVE keeps the page's title as the sheet's start
// page; WM_INITDIALOG extends the sheet caption (once per launcher) and files the page window in
// its record. 0.
INT16 uiHostPageCallback(WORD window, WORD message, WORD wParam, DWORD lParam, FARREF host);
// The caption of the module's dialog template (RT_DIALOG) into `buffer`: at most `length` bytes
// copied, the rest zero, the last byte 0. Empty for a template that is missing, cut short or
// has no terminator within its bytes.
void dialogTemplateCaption(HANDLE16 instance, DWORD templateName, char* buffer, std::size_t length);

// The process-wide flags: a sheet is open; the sheet caption was extended.
bool propertySheetOpenInProcess();
bool sheetCaptionExtended();
// UI host blocks the launcher holds now (tests).
std::size_t liveHostBlocks();
