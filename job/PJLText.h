// Texts of the PJL job header.
#pragma once

#include <string>
#include <string_view>

// A text from the user, the application, the system or the settings made fit for a PJL value:
// every control byte except TAB, and every double quote, becomes "~".
std::string sanitizedPJLText(std::string_view text);

// Appends the line "@PJL SET " + text + CR LF to the header text.
void appendPJLSetLine(std::string& header, std::string_view text);
