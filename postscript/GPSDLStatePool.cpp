/*
 * Finds a reusable download state by giving the base pool's key search a rule for TrueType
 * entries, and drops the sent encodings when all states are released.
 */
#include "postscript/GPSDLStatePool.h"

namespace {

bool sameRequest(const GFontTransform& entry, const GFontTransform& font) {
    return entry.requestedWeight == font.requestedWeight &&
           entry.requestedItalic == font.requestedItalic;
}

// The stored mode word: 2 needs the same angle and request, 4 the same request.
bool trueTypeMatches(const GFontTransform& entry, const GFontTransform& font) {
    // The entry's mode decides: at 0 degrees, mode 2 refuses a font at 90, while mode 4 takes it
    // if weight and italic agree.
    switch (entry.modeFlags) {
    case 2:
        return entry.escapement.degrees() == font.escapement.degrees() && sameRequest(entry, font);
    case 4:
        return sameRequest(entry, font);
    default:
        return true;
    }
}

} // namespace

GPSDLStatePool::~GPSDLStatePool() {
    sentEncodings_.clear();
}

GDLState* GPSDLStatePool::findState(GFont& font) {
    return findByFontKeys(font, trueTypeMatches);
}

void GPSDLStatePool::releaseAll() {
    GDLStatePool::releaseAll();
    sentEncodings_.clear();
}
