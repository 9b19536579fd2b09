/*
 * Builds header text: one helper masks bytes in a copy of equal length, the other appends its text
 * unmasked, so masking has to come first.
 */
#include "job/PJLText.h"

std::string sanitizedPJLText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F || c == '"') {
            c = '~';
        }
    }
    return out;
}

void appendPJLSetLine(std::string& header, std::string_view text) {
    header.append("@PJL SET ").append(text).append("\r\n");
}
