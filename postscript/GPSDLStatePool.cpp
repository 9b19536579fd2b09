#include "postscript/GPSDLStatePool.h"

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GFont.h"

namespace {

bool sameRequest(const GFontTransform& entry, const GFontTransform& font) {
    return entry.requestedWeight == font.requestedWeight &&
           entry.requestedItalic == font.requestedItalic;
}

bool sameSize(const GFontSignature& entry, const GFontTransform& entryTransform,
              const GFontSignature& font, const GFontTransform& transform) {
    return entry.height == font.height && sameRequest(entryTransform, transform) &&
           entry.vertical == font.vertical &&
           entryTransform.escapement.degrees() == transform.escapement.degrees() &&
           entry.xScale == font.xScale && entry.yScale == font.yScale;
}

bool trueTypeMatches(const GFontTransform& entry, const GFontTransform& font) {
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
    const GFontSignature* signature = font.description();
    const GFontTransform* transform = font.transformRecord();
    if (signature == nullptr || transform == nullptr) {
        return nullptr;
    }
    const std::uint16_t fontType = font.fontType();
    const std::int16_t wanted = (transform->renderFlags & 2) != 0 ? GDLStateImp::kResidentFont
                                : (fontType & GFont::kTrueTypeFont) != 0
                                    ? GDLStateImp::kDownloadedTrueTypeFont
                                    : GDLStateImp::kDownloadedBitmapFont;
    for (const Node& node : nodes()) {
        const GFontSignature& entry = node.signature;
        if (node.state == nullptr || entry.faceName != signature->faceName ||
            entry.italic != signature->italic || entry.weight != signature->weight ||
            entry.encoding != signature->encoding || node.state->type() != wanted) {
            continue;
        }
        bool matches = false;
        if (wanted == GDLStateImp::kResidentFont) {
            const auto* resident =
                reinterpret_cast<const GDeviceFontDescription*>(node.state->fontReference());
            matches = (resident != nullptr && resident->scalableType() == 1) ||
                      sameSize(entry, node.transform, *signature, *transform);
        } else if (wanted == GDLStateImp::kDownloadedTrueTypeFont) {
            matches = (fontType & GFont::kTrueTypeFont) != 0 &&
                      entry.vertical == signature->vertical &&
                      trueTypeMatches(node.transform, *transform);
        } else {
            matches = (fontType & GFont::kBitmapFont) != 0 &&
                      sameSize(entry, node.transform, *signature, *transform);
        }
        if (matches) {
            GDLState* state = node.state->clone().release();
            font.setDownloadState(state);
            return state;
        }
    }
    return nullptr;
}

void GPSDLStatePool::releaseAll() {
    GDLStatePool::releaseAll();
    sentEncodings_.clear();
}
