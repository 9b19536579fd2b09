#include "pclxl/GXLDLStatePool.h"

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GFont.h"
#include "pclxl/GXLDLState.h"

namespace {

// Height, requested italic and weight, vertical writing, angle in degrees and both scales.
bool sameSize(const GFontSignature& entry, const GFontTransform& entryTransform,
              const GFontSignature& font, const GFontTransform& transform) {
    return entry.height == font.height &&
           entryTransform.requestedItalic == transform.requestedItalic &&
           entryTransform.requestedWeight == transform.requestedWeight &&
           entry.vertical == font.vertical &&
           entryTransform.escapement.degrees() == transform.escapement.degrees() &&
           entry.xScale == font.xScale && entry.yScale == font.yScale;
}

} // namespace

GDLState* GXLDLStatePool::findState(GFont& font) {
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
        } else if (wanted == GDLStateImp::kDownloadedBitmapFont) {
            matches = (fontType & GFont::kBitmapFont) != 0 &&
                      sameSize(entry, node.transform, *signature, *transform);
        } else {
            matches = entry.vertical == signature->vertical;
        }
        if (matches) {
            GDLState* state = node.state->clone().release();
            font.setDownloadState(state);
            return state;
        }
    }
    return nullptr;
}
