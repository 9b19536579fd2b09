/*
 * Holds the font download states of a job, finds one that a font can reuse and picks the one to
 * release next. Entries are only appended while the pool lives. Evicting or releasing empties a
 * state but keeps its key, so findByFontKeys can still match it, and the matched state may then
 * hold no bytes and no codes.
 */
#include "fonts/GDLStatePool.h"

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GFont.h"

#include <utility>

GDLStatePool::~GDLStatePool() {
    for (Node& node : nodes_) {
        // Marked stale before the pool's handle goes, because a font's clone may keep the body
        // alive and must not reach the owner through it.
        node.state->clearInUse();
        node.state.reset();
    }
}

std::uint32_t GDLStatePool::totalDownloadedBytes() const {
    std::uint32_t total = 0;
    for (const Node& node : nodes_) {
        total += node.state->downloadedBytes();
    }
    return total;
}

void GDLStatePool::addState(const GFontSignature& signature, const GFontTransform& transform,
                            std::unique_ptr<GDLState> state) {
    if (state == nullptr) {
        return;
    }
    nodes_.push_back(Node{std::move(state), signature, transform});
}

std::uint32_t GDLStatePool::evictOne() {
    GDLState* choice = nullptr;
    std::uint32_t best = 0xFFFFFFFFu;
    for (const Node& node : nodes_) {
        GDLState& state = *node.state;
        const std::int16_t type = state.type();
        // The strict comparison keeps the earliest entry among equal uses: downloaded fonts last
        // used at 7, 3 and 3 give the second one. States without bytes are passed over, so
        // repeated calls move on to the next font and end with 0.
        if ((type == GDLStateImp::kDownloadedBitmapFont ||
             type == GDLStateImp::kDownloadedTrueTypeFont) &&
            state.downloadedBytes() > 0 && state.lastUse() < best) {
            choice = &state;
            best = state.lastUse();
        }
    }
    if (choice == nullptr) {
        return 0;
    }
    // Read before the release, which sets the count to zero.
    const std::uint32_t bytes = choice->downloadedBytes();
    choice->release();
    return bytes;
}

void GDLStatePool::releaseAll() {
    for (const Node& node : nodes_) {
        node.state->release();
    }
}

namespace {

// Height, requested italic and weight, vertical writing, angle in degrees and both scales.
bool sameSize(const GFontSignature& entry, const GFontTransform& entryTransform,
              const GFontSignature& font, const GFontTransform& transform) {
    // Every comparison is exact, with no tolerance for angle or scales.
    return entry.height == font.height &&
           entryTransform.requestedItalic == transform.requestedItalic &&
           entryTransform.requestedWeight == transform.requestedWeight &&
           entry.vertical == font.vertical &&
           entryTransform.escapement.degrees() == transform.escapement.degrees() &&
           entry.xScale == font.xScale && entry.yScale == font.yScale;
}

} // namespace

GDLState* GDLStatePool::findByFontKeys(GFont& font, TrueTypeRule trueTypeRule) {
    const GFontSignature* signature = font.description();
    const GFontTransform* transform = font.transformRecord();
    if (signature == nullptr || transform == nullptr) {
        return nullptr;
    }
    const std::uint16_t fontType = font.fontType();
    // The resident flag is tested first and outranks the font type: a TrueType font with render
    // flag 2 set looks only for a resident state.
    const std::int16_t wanted = (transform->renderFlags & 2) != 0 ? GDLStateImp::kResidentFont
                                : (fontType & GFont::kTrueTypeFont) != 0
                                    ? GDLStateImp::kDownloadedTrueTypeFont
                                    : GDLStateImp::kDownloadedBitmapFont;
    for (const Node& node : nodes_) {
        const GFontSignature& entry = node.signature;
        if (node.state == nullptr || entry.faceName != signature->faceName ||
            entry.italic != signature->italic || entry.weight != signature->weight ||
            entry.encoding != signature->encoding || node.state->type() != wanted) {
            continue;
        }
        bool matches = false;
        if (wanted == GDLStateImp::kResidentFont) {
            // The reference is a description's address only for resident states, so this cast must
            // stay behind the type test.
            const auto* resident =
                reinterpret_cast<const GDeviceFontDescription*>(node.state->fontReference());
            matches = (resident != nullptr && resident->scalableType() == 1) ||
                      sameSize(entry, node.transform, *signature, *transform);
        } else if (wanted == GDLStateImp::kDownloadedBitmapFont) {
            matches = (fontType & GFont::kBitmapFont) != 0 &&
                      sameSize(entry, node.transform, *signature, *transform);
        } else {
            matches = entry.vertical == signature->vertical &&
                      (trueTypeRule == nullptr || trueTypeRule(node.transform, *transform));
        }
        if (matches) {
            // The clone is a second handle on the same body, so the pool's and the font's handles
            // may go in either order. This release is the unique_ptr's, which only gives up the
            // pointer; GDLState's own release would free the font's printer memory.
            GDLState* state = node.state->clone().release();
            font.setDownloadState(state);
            return state;
        }
    }
    return nullptr;
}
