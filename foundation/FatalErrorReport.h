// The report of an error from which the driver cannot go on. The text is formed for the kind
// and the error id (an unsigned 16-bit number) and handed to the platform's diagnostic sink;
// then, by kind:
//   0 and unknown kinds  return to the caller
//   1                    end the process abnormally
//   2 (critical)         set the driver registry's failure state, then end the process
// Ending the process goes through the platform's end-process hook; when a hook returns (a test,
// a host that ends cleanly), so does the report.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint16_t kFatalReportReturns = 0;
inline constexpr std::uint16_t kFatalReportAborts = 1;
inline constexpr std::uint16_t kFatalReportCritical = 2;

// The text of the report, formed in a 256-byte buffer.
std::string fatalErrorText(std::uint16_t kind, std::uint16_t errorId);

// Source name, line and text travel with the report for diagnosis; they do not shape the text.
void reportFatalError(std::uint16_t kind, std::uint16_t errorId, std::string source,
                      std::uint16_t line, std::string text);
