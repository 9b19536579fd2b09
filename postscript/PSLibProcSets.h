// The procedure sets a PostScript job downloads in its prolog and the optional error handler:
// PostScript texts of our own, with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One procset resource: "%%BeginResource: procset " name version revision, then "/" name " "
// and the body, which defines the set's dictionary under its name.
struct ProcSetEntry {
    std::string_view name;
    std::string_view version;
    std::string_view revision;
    std::string_view body;
};

inline constexpr std::uint16_t kPSLibStandardProcSet = 0; // QX_Standard_Proc
inline constexpr std::uint16_t kPSLibWin35ProcSet = 1;    // MS_Win35_Proc
inline constexpr std::uint16_t kPSLibResendStandardProcSet = 2;
inline constexpr std::uint16_t kPSLibProcSetCount = 2;

// Entry 0 or 1 of the procset table; index must be below kPSLibProcSetCount.
const ProcSetEntry& psLibProcSetEntry(std::uint16_t index);

// The file resource "QX_PS_ErrorHandler 1.0 0": prints an error page for every error but a
// timeout.
inline constexpr std::string_view kPSLibErrorHandlerResource = "file QX_PS_ErrorHandler 1.0 0";
std::string_view psLibErrorHandlerBody();

// The text with CR LF for each LF, as jobs carry their lines.
std::string psLibWithCrLf(std::string_view text);
