// The document structure a PostScript job follows: header and structuring comments, prolog with
// the optional error handler and the procedure sets, document setup with the recorded device
// requests, page headers and trailers, job trailer. The recording operations store requests
// in the context; the next setpagedevice block sends them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "postscript/PSLibContext.h"

// The driver's %%Copyright (two) and %%Creator lines, CR LF each.
inline constexpr std::string_view kPSLibCreatorLines =
    "%%Copyright: (c) 2026 the driver's authors\r\n"
    "%%Copyright: All rights reserved\r\n"
    "%%Creator: Monochrome laser printer driver\r\n";

// Document pieces; each returns 0 or the first write failure.
std::uint16_t psLibWriteJobHeader(PSLibContext* context, bool leadingCtrlD);
// Index 0 or 1 once per job; 2 sends entry 0 again. Other indexes write nothing.
std::uint16_t psLibDownloadProcSet(PSLibContext* context, std::uint16_t index);
// The name of entry 0 or 1; kPSLibBadProcSet and an empty name for any other index.
std::uint16_t psLibProcSetName(PSLibContext* context, std::uint16_t index, std::string& name);
std::uint16_t psLibBeginProcSet(PSLibContext* context, std::uint16_t index);
std::uint16_t psLibEndProcSet(PSLibContext* context, std::uint16_t index);
std::uint16_t psLibWritePageHeader(PSLibContext* context);
std::uint16_t psLibWritePageTrailer(PSLibContext* context);
std::uint16_t psLibWriteJobTrailer(PSLibContext* context, bool trailingCtrlD);
std::uint16_t psLibWriteSetPageDevice(PSLibContext* context, std::uint16_t unused = 0);
std::uint16_t psLibWriteHalftoneInstall(PSLibContext* context);
std::uint16_t psLibWriteProcessColorModel(PSLibContext* context);
std::uint16_t psLibWritePageSnippets(PSLibContext* context);
std::uint16_t psLibWriteJobSetupString1(PSLibContext* context);
std::uint16_t psLibWriteJobSetupString2(PSLibContext* context);
// The page's coordinate transform: one unit a device dot, origin top left, y downwards.
std::uint16_t psLibSetPageTransform(PSLibContext* context);

// Recording operations: no output.
void psLibSetTitle(PSLibContext* context, std::string title);
void psLibSetDeferredMediaSelection(PSLibContext* context, std::uint16_t value);
void psLibSetResolution(PSLibContext* context, std::uint16_t x, std::uint16_t y);
void psLibSetPreRenderingEnhance(PSLibContext* context, std::uint16_t value);
// A new code marks PageSize for sending (the sides may swap).
void psLibSetOrientation(PSLibContext* context, std::uint8_t orientation);
// Short side first, long side first for a landscape code unless portraitPageSize; recorded
// only when the pair changes.
void psLibSetPageSize(PSLibContext* context, std::uint16_t a, std::uint16_t b);
void psLibSetPortraitPageSize(PSLibContext* context, bool flag);
void psLibSetMediaType(PSLibContext* context, std::string name);
void psLibSetManualFeed(PSLibContext* context, std::uint16_t value);
// 254 and 255 (no particular position) are stored without a request.
void psLibSetMediaPosition(PSLibContext* context, std::uint16_t value);
void psLibSetOutputBin(PSLibContext* context, std::uint16_t first, std::uint16_t second);
// Only a count above 0 is a request.
void psLibSetNumCopies(PSLibContext* context, std::uint16_t count);
void psLibSetCollate(PSLibContext* context, std::uint16_t value);
void psLibSetDuplex(PSLibContext* context, std::uint16_t value);
void psLibSetTumbleInverted(PSLibContext* context);
void psLibSetPostRenderingEnhance(PSLibContext* context, std::uint16_t value);
void psLibSetEconoMode(PSLibContext* context, std::uint16_t value);
void psLibSetExtendedPrintArea(PSLibContext* context, std::uint16_t value);
void psLibSetErrorHandler(PSLibContext* context, bool flag);
void psLibSetJobTimeout(PSLibContext* context, std::uint16_t seconds);
void psLibSetWaitTimeout(PSLibContext* context, std::uint16_t seconds);
void psLibSetHalftoneInstall(PSLibContext* context, std::uint16_t value);
void psLibSetScreenFrequency(PSLibContext* context, std::uint16_t tenths);
void psLibSetScreenAngle(PSLibContext* context, std::uint16_t tenths);
void psLibSetMirror(PSLibContext* context, bool flag);
void psLibSetNegative(PSLibContext* context, bool flag);
void psLibSetBinaryMode(PSLibContext* context, bool flag);
void psLibSetAscii85(PSLibContext* context, bool flag);
void psLibSetCmykModel(PSLibContext* context, bool flag);
void psLibSetJobSetupString1(PSLibContext* context, std::string text);
void psLibSetJobSetupString2(PSLibContext* context, std::string text);
void psLibSetPageSnippets(PSLibContext* context, std::array<std::string, 6> snippets);
