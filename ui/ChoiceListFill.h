// How the layout options fill a drop-down list: the choices in order, each added with its
// label's text and the choice as item data; a choice whose label id is not above 0 or whose
// string has no text is not offered.
#pragma once

#include <cstdint>
#include <vector>

class GDlgItem;

using ChoiceLabelId = std::int32_t (*)(std::int32_t choice);

void fillChoiceList(const GDlgItem& list, const std::vector<std::int16_t>& choices,
                    ChoiceLabelId labelId);

// String 11051 read as a number like atol (0 when it is none): above 2 the layout options
// offer their further choices.
std::int32_t layoutChoiceCount();
