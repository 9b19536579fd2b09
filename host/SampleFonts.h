// The fonts of a sample job, checked before it begins: a user learns what the font catalogue
// and the font folder give, and a job whose text would print without its font is not begun.
// (The driver's own answer to a font that cannot be realised is unchanged; the words are the
// host's.)
#pragma once

#include <string>
#include <vector>

// True when the catalogue file is usable, the font folder gives fonts and every face has a font
// that can be drawn. Prints the fault or the missing face, and one warning for each catalogue
// line that gives no font, to standard error.
bool sampleFontsUsable(const std::vector<std::string>& faces);
