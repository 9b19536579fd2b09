/*
 * Gives fonts their PostScript states: a text run's download gets a name starting with a number,
 * and a font the device already holds gets a resident state. Run numbers come from one counter
 * that passes over the numbers held by download faces. When a face takes a number later, pooled
 * runs already using it are renamed. Both kinds of state are attached to the font, while the pool
 * receives a clone, so later changes to one object do not reach the other.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GFont.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/GPostScript.h"

namespace {

std::string faceOf(const GFont& font) {
    const std::string* face = font.faceName();
    return face != nullptr ? *face : std::string();
}

} // namespace

std::int16_t GPostScript::deleteFont(const std::string&) {
    return 0;
}

// Reads the digits that open a name, within its first 31 characters: "12TTFace" gives 12, and a
// name with no leading digit gives 0.
std::int32_t GPostScript::fontNumber(const std::string& downloadName) {
    std::int32_t number = 0;
    const std::size_t end = std::min<std::size_t>(downloadName.size(), 31);
    // Held below a billion, so that it stays within 32 bits.
    constexpr std::int32_t kLargest = 999999999;
    for (std::size_t i = 0; i < end; ++i) {
        // isdigit is undefined for negative values, which a plain char above 127 can be.
        const unsigned char c = static_cast<unsigned char>(downloadName[i]);
        if (std::isdigit(c) == 0) {
            break;
        }
        // Once past 99999999 another digit could exceed the limit, so the number sticks at
        // 999999999: "1234567890" reads as that.
        number = number > kLargest / 10 ? kLargest : number * 10 + (c - '0');
    }
    return number;
}

// The counter always ends one past the answer, so skipped numbers are not tried again: at 5, with
// faces holding 5 and 6, this answers 7 and leaves 8.
std::int32_t GPostScript::nextTextRunNumber() {
    std::int32_t number = downloadNameCounter_++;
    while (fontDefinitions_.holdsDownloadFaceNumber(number)) {
        number = downloadNameCounter_++;
    }
    return number;
}

void GPostScript::holdDownloadFaceNumber(std::int32_t number) {
    if (!fontDefinitions_.holdDownloadFaceNumber(number)) {
        return;
    }
    GDLStatePool* pool = downloadStatePool();
    if (pool == nullptr) {
        return;
    }
    // Download-face states are not pooled: every pooled download is a text run's.
    for (const GDLStatePool::Node& node : pool->nodes()) {
        auto* state = dynamic_cast<GPSDLState*>(node.state.get());
        if (state == nullptr || state->type() == GDLStateImp::kResidentFont ||
            fontNumber(state->name()) != number) {
            continue;
        }
        const std::string& name = state->name();
        const std::size_t suffix = name.find_first_not_of("0123456789");
        // Only the number changes: "12TTFace" becomes "15TTFace" when 15 is next. The face's
        // number is registered before this loop, so that the search for a new one can pass over
        // it.
        state->setName(std::to_string(nextTextRunNumber()) +
                       (suffix == std::string::npos ? std::string() : name.substr(suffix)));
        // What was recorded as downloaded belongs to the old name, and must not count for the new
        // one.
        state->psBody().forgetDownloads();
        fontDefinitions_.clearFontDefinitions(number);
    }
}

GPSDLState* GPostScript::createDownloadState(GFont& font, std::int16_t downloadEncoding,
                                             std::int16_t) {
    const std::uint16_t kinds = forceBitmapFonts_ != 0 ? GFont::kBitmapFont : font.fontType();
    // TrueType wins when a font offers both kinds. A font with neither returns before a run number
    // is used up.
    const bool trueType = (kinds & GFont::kTrueTypeFont) != 0;
    if (!trueType && (kinds & GFont::kBitmapFont) == 0) {
        return nullptr;
    }
    auto* state = new GPSDLState(this);
    state->setName(std::to_string(nextTextRunNumber()) + (trueType ? "TT" : "BM") + faceOf(font));
    if (trueType && trueTypeDownloadMode_ == 1) {
        trueTypeDownloadMode_ = 2;
    }
    if (fontDefinitions_.firstDownloadDue()) {
        state->resetFontSerials();
        fontDefinitions_.markFirstDownload();
    }
    state->setType(!trueType                    ? GDLStateImp::kDownloadedBitmapFont
                   : trueTypeDownloadMode_ == 8 ? kType42Font
                                                : GDLStateImp::kDownloadedTrueTypeFont);
    state->setEncoding(static_cast<ETextEncoding>(downloadEncoding));
    font.setDownloadState(state);
    if (!fontDefinitions_.hasSubfontTable()) {
        fontDefinitions_.createSubfontTable();
    }
    GDLStatePool* pool = downloadStatePool();
    // The clone is taken last, so that it carries the name, type and encoding set above.
    if (pool != nullptr && font.description() != nullptr && font.transformRecord() != nullptr) {
        pool->addState(*font.description(), *font.transformRecord(), state->clone());
    }
    return state;
}

bool GPostScript::residentFontMatches(const GDeviceFontDescription& device,
                                      const GFontSignature& description) {
    if (device.weight() != description.weight ||
        device.italic() != static_cast<std::uint16_t>(description.italic) ||
        !device.encodings().contains(static_cast<ETextEncoding>(description.encoding))) {
        return false;
    }
    // A font that does not scale fits only at its own height and with both scales at 1.
    if (device.scalableType() == 0 &&
        (device.height() != static_cast<std::uint16_t>(description.height) ||
         description.xScale != 1.0f || description.yScale != 1.0f)) {
        return false;
    }
    // The device lists its faces with a comma after each. "Sans," is accepted in "Serif,Sans," at
    // 6, behind a comma, but not inside "DemiSans,".
    const std::string face = description.faceName + ",";
    const std::size_t at = device.faceName().find(face);
    return at != std::string::npos && (at == 0 || device.faceName()[at - 1] == ',');
}

GPSDLState* GPostScript::matchResidentFont(GFont& font) {
    const GFontSignature* signature = font.description();
    const GFontTransform* transform = font.transformRecord();
    if (signature == nullptr || transform == nullptr || (transform->renderFlags & 1) != 0) {
        return nullptr;
    }
    const GDeviceFontDescription* found = findResidentDescription(*signature, nullptr);
    if (found == nullptr) {
        return nullptr;
    }
    auto* state = new GPSDLState(this);
    state->setType(GDLStateImp::kResidentFont);
    state->psBody().setResidentDescription(*found);
    const std::uint16_t count =
        static_cast<std::uint16_t>(signature->lastChar - signature->firstChar + 1);
    const std::uint32_t flag = static_cast<std::uint16_t>(memoryBudget().flag());
    // Below 256 characters no pages are counted; 300 characters make 2, so 3072 bytes are charged,
    // plus 1024 times the flag.
    const std::uint32_t pages = count < 256 ? 0 : (std::uint32_t(count) + 255) / 256;
    state->addDownloadedBytes((pages + 1 + flag) * 1024);
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->addState(*signature, *transform, state->clone());
    }
    font.setDownloadState(state);
    return state;
}
