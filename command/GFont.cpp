/*
 * Answers the font kind test: id 851 matches, otherwise the persistent base decides.
 */
#include "command/GFont.h"

bool GFont::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}
