// The Type 42 download procedure set.
#pragma once

#include <string_view>

// The PostScript text, CR LF line ends.
std::string_view psType42ProcSet();
