/*
 * Answers width, underline and strike-out questions by joining the signature's character range and
 * height with a metrics source that may be absent, and fills the gaps with the default character's
 * width. Codes marked from text collect in the used set until cacheMarkedGlyphs passes them to the
 * kind's cacheGlyph. The signature and transform also serve equality and storage, where saveBody,
 * restoreBody and binaryStoreSize have to agree field by field. The physical font goes along with
 * every metrics question, and a restored body has none until setPhysicalFont supplies it.
 */
#include "fonts/GFontImp.h"

#include <algorithm>

#include "fonts/GJobFontStore.h"
#include "fonts/GTextString.h"
#include "fonts/MFontServices.h"
#include "fonts/OwnedReference.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStringStore.h"

namespace {
// Whole degrees, truncated toward zero.
std::int32_t wholeDegrees(GAngle angle) {
    return static_cast<std::int32_t>(angle.degrees());
}

// Leaves angle untouched when the read fails. The remainder keeps the sign of the stored value, so
// 450 gives 90 and -450 gives -90.
template <class In> bool getAngle(In& in, GAngle& angle) {
    std::int32_t degrees = 0;
    if (!stored::getI32(in, degrees)) {
        return false;
    }
    angle = static_cast<float>(degrees % 360);
    return true;
}

// Two absent sources count as equal through the pointer test; one absent source never equals a
// present one.
bool sameMetrics(const GFontMetrics* a, const GFontMetrics* b) {
    return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
}
} // namespace

// Each body built here uses up one serial, while the reference count starts at 0, so whoever keeps
// the body has to take the first count. Without current font services the metrics source stays
// null, and the width and line metrics calls then answer 0, except for an empty text.
GFontImp::GFontImp(const platform::FontInfo* physicalFont, const GFontSignature& signature,
                   const GFontTransform& transform)
    : physicalFont_(physicalFont), serial_(GJobFontStore::nextFontSerial()), signature_(signature),
      transform_(transform) {
    if (MFontServices* services = MFontServices::currentServices()) {
        metrics_.reset(services->createFontMetrics());
    }
}

GFontImp::~GFontImp() = default;

bool GFontImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

// The kind is checked before any field is read. Serial, version, glyphRotation and renderFlags
// take no part, so bodies that differ only in these compare equal.
bool GFontImp::isEqualTo(const MPersistent& other) const {
    const GFontImp* body = kindCast<GFontImp>(&other);
    if (body == nullptr || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const GFontSignature& a = signature_;
    const GFontSignature& b = body->signature_;
    const GFontTransform& s = transform_;
    const GFontTransform& t = body->transform_;
    return a.vertRes == b.vertRes && a.horzRes == b.horzRes && a.ascent == b.ascent &&
           a.internalLeading == b.internalLeading && a.externalLeading == b.externalLeading &&
           a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut &&
           a.weight == b.weight && a.encoding == b.encoding && a.xScale == b.xScale &&
           a.yScale == b.yScale && a.height == b.height && a.fixedPitch == b.fixedPitch &&
           a.family == b.family && a.avgWidth == b.avgWidth && a.maxWidth == b.maxWidth &&
           a.firstChar == b.firstChar && a.lastChar == b.lastChar &&
           a.defaultChar == b.defaultChar && a.breakChar == b.breakChar &&
           a.faceName == b.faceName && a.vertical == b.vertical && a.designUnits == b.designUnits &&
           s.escapement.degrees() == t.escapement.degrees() &&
           s.orientation.degrees() == t.orientation.degrees() &&
           s.requestedWeight == t.requestedWeight && s.requestedItalic == t.requestedItalic &&
           s.requestedUnderline == t.requestedUnderline &&
           s.requestedStrikeOut == t.requestedStrikeOut && s.modeFlags == t.modeFlags &&
           s.requestEncoding == t.requestEncoding &&
           sameMetrics(metrics_.get(), body->metrics_.get());
}

void GFontImp::markDirty(std::uint32_t) {
    saveFlag_ = 1;
}

void GFontImp::takeOver(GFontImp&) {}

void GFontImp::bumpVersion() {
    // Stopping at the top keeps the number from wrapping to 0, the version of a newly built body.
    if (version_ != 0xFFFFFFFFu) {
        ++version_;
    }
}

bool GFontImp::defaultWidth(bool& known, std::int16_t& width) {
    // Only a success is remembered; after a failure the next call asks the source again. A true
    // answer also proves that metrics_ is not null, which charWidths relies on.
    if (!known) {
        known = metrics_ != nullptr &&
                metrics_->charWidth(physicalFont_, signature_.defaultChar, width) != 0;
    }
    return known;
}

std::int16_t GFontImp::charWidths(std::uint16_t first, std::uint16_t last, GShortArray& widths) {
    // The count is worked out in 32 bits because 0 to 0xFFFF needs 65536 entries, which a 16-bit
    // count would turn into 0.
    if (first > last || widths.length() < std::uint32_t{last} - first + 1) {
        return 0;
    }
    std::int16_t* entries = widths.writableData();
    if (entries == nullptr) {
        return 0;
    }
    const std::uint16_t low = signature_.firstChar;
    const std::uint16_t high = signature_.lastChar;
    bool known = false;
    std::int16_t fallback = 0;
    // Codes outside the font's own range take the default width. With a font of 32 to 255 and a
    // request for 30 to 34, entries 0 and 1 are filled here and entries 2 to 4 are left for the
    // source.
    if (first < low || last > high) {
        if (!defaultWidth(known, fallback)) {
            return 0;
        }
        // The 32-bit counter lets the loop end when last is 0xFFFF; a 16-bit one would wrap to 0
        // and run on.
        for (std::uint32_t code = first; code <= last; ++code) {
            if (code < low || code > high) {
                entries[code - first] = fallback;
            }
        }
    }
    // A request wholly outside the range is complete by now. Going on would cross the bounds
    // below: 10 to 20 against 32 to 255 gives lo 32 and hi 20.
    if (last < low || first > high) {
        return 1;
    }
    const std::uint16_t lo = std::max(first, low);
    const std::uint16_t hi = std::min(last, high);
    // One question for the whole overlap is tried first, written at the offset of lo within the
    // caller's array. If it fails, the codes are asked one by one below.
    if (metrics_ != nullptr &&
        metrics_->charWidths(physicalFont_, lo, hi, entries + (lo - first)) != 0) {
        return 1;
    }
    // The default width is needed before the loop, even if every code then answers. This test also
    // stops a body without a metrics source before metrics_ is used.
    if (!defaultWidth(known, fallback)) {
        return 0;
    }
    for (std::uint32_t code = lo; code <= hi; ++code) {
        std::int16_t width = 0;
        const bool answered =
            metrics_->charWidth(physicalFont_, static_cast<std::uint16_t>(code), width) != 0;
        entries[code - first] = answered ? width : fallback;
    }
    return 1;
}

std::int16_t GFontImp::textWidths(const GTextString& text, GShortArray& widths) {
    const std::uint16_t count = text.length();
    // An empty text succeeds before the array is looked at, so even an empty array will do.
    if (count == 0) {
        return 1;
    }
    std::int16_t* entries = widths.length() >= count ? widths.writableData() : nullptr;
    if (entries == nullptr) {
        return 0;
    }
    bool known = false;
    std::int16_t fallback = 0;
    // The source fills runs of codes; each code it cannot answer takes the default width.
    for (std::uint16_t i = 0; i < count; ++i) {
        if (metrics_ != nullptr) {
            // The source returns the index of the first code it could not answer; that entry takes
            // the default width and the loop resumes after it. For five codes with the third
            // unanswered, i becomes 2, entry 2 is filled, and the next call starts at 3. The
            // maximum keeps i from moving backwards.
            i = std::max(i, metrics_->textWidths(physicalFont_, text, i, entries));
            if (i >= count) {
                break;
            }
        }
        if (!defaultWidth(known, fallback)) {
            return 0;
        }
        entries[i] = fallback;
    }
    return 1;
}

std::int16_t GFontImp::underlineMetrics(std::int16_t& position, std::int16_t& thickness) {
    // The source expects the full cell height, so internal leading is added: height 40 with
    // leading 8 asks for 48. Without a source, position and thickness stay as the caller left
    // them.
    const auto cell = static_cast<std::int16_t>(signature_.height + signature_.internalLeading);
    return metrics_ != nullptr
               ? metrics_->underlineMetrics(physicalFont_, cell, position, thickness)
               : 0;
}

std::int16_t GFontImp::strikeoutMetrics(std::int16_t& position, std::int16_t& thickness) {
    const auto cell = static_cast<std::int16_t>(signature_.height + signature_.internalLeading);
    return metrics_ != nullptr
               ? metrics_->strikeoutMetrics(physicalFont_, cell, position, thickness)
               : 0;
}

std::uint16_t GFontImp::markChars(const GTextString& text) {
    const std::uint16_t count = text.length();
    for (std::uint16_t i = 0; i < count; ++i) {
        usedChars_.set(text.codeAt(i));
    }
    // This is the text's length, repeats included: three codes of which two are the same give 3.
    return count;
}

std::int16_t GFontImp::cacheMarkedGlyphs() {
    // The callback captures nothing, so the body travels as the integer argument and is cast back
    // inside. Every code is cached under the signature's encoding.
    const std::int16_t last = usedChars_.forEach(
        [](std::uint32_t code, std::uintptr_t self) {
            auto* body = reinterpret_cast<GFontImp*>(self);
            return body->cacheGlyph(static_cast<std::uint16_t>(code), body->signature_.encoding);
        },
        reinterpret_cast<std::uintptr_t>(this));
    return last != 0 ? isReady() : 0;
}

// Has to match what saveBody writes; a field added there must be counted here too. The fixed
// fields come to 92 bytes, beside the root part, the face and the metrics source.
std::uint32_t GFontImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Version, 21 16-bit fields, two floats, the face, the transform (3 angles, 4 + 1 words,
    // 2 longs), the metrics source, serial and version.
    return MPersistent::binaryStoreSize() + 4 + 21 * 2 + 8 +
           kitStringStoreSize(signature_.faceName) + 12 + 10 + 8 + query.member(metrics_.get()) + 8;
}

template <class Out> void GFontImp::saveBody(Out& out) const {
    MPersistent::saveGuts(out);
    // The version of the stored layout, not the body's own version_, which is written last.
    stored::putU32(out, version());
    const GFontSignature& s = signature_;
    for (std::int16_t value : {s.vertRes, s.horzRes, s.ascent, s.internalLeading, s.externalLeading,
                               s.italic, s.underline, s.strikeOut}) {
        stored::putI16(out, value);
    }
    stored::putU16(out, s.weight);
    stored::putI16(out, s.encoding);
    stored::putFloat(out, s.xScale);
    stored::putFloat(out, s.yScale);
    for (std::int16_t value : {s.height, s.fixedPitch, s.family, s.avgWidth, s.maxWidth}) {
        stored::putI16(out, value);
    }
    for (std::uint16_t value : {s.firstChar, s.lastChar, s.defaultChar, s.breakChar}) {
        stored::putU16(out, value);
    }
    stored::putString(out, s.faceName);
    stored::putI16(out, s.vertical);
    stored::putI16(out, s.designUnits);
    const GFontTransform& t = transform_;
    // Fractions of a degree are lost here: 22.5 is stored as 22, so a body read back may not equal
    // the one saved.
    stored::putI32(out, wholeDegrees(t.escapement));
    stored::putI32(out, wholeDegrees(t.orientation));
    stored::putU16(out, t.requestedWeight);
    stored::putI16(out, t.requestedItalic);
    stored::putI16(out, t.requestedUnderline);
    stored::putI16(out, t.requestedStrikeOut);
    stored::putU32(out, t.renderFlags);
    stored::putI32(out, wholeDegrees(t.glyphRotation));
    stored::putI16(out, t.requestEncoding);
    stored::putU32(out, t.modeFlags);
    kitStore(out, metrics_.get());
    stored::putU32(out, serial_);
    stored::putU32(out, version_);
}

template <class In> bool GFontImp::restoreBody(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    GFontSignature s;
    GFontTransform t;
    const auto i16 = [&in](std::int16_t& value) { return stored::getI16(in, value); };
    const auto u16 = [&in](std::uint16_t& value) { return stored::getU16(in, value); };
    // The reads run left to right in the order saveBody writes, and the first failure ends the
    // chain. Reading into locals leaves the old signature and transform whole if a field is
    // missing.
    const bool read =
        i16(s.vertRes) && i16(s.horzRes) && i16(s.ascent) && i16(s.internalLeading) &&
        i16(s.externalLeading) && i16(s.italic) && i16(s.underline) && i16(s.strikeOut) &&
        u16(s.weight) && i16(s.encoding) && stored::getFloat(in, s.xScale) &&
        stored::getFloat(in, s.yScale) && i16(s.height) && i16(s.fixedPitch) && i16(s.family) &&
        i16(s.avgWidth) && i16(s.maxWidth) && u16(s.firstChar) && u16(s.lastChar) &&
        u16(s.defaultChar) && u16(s.breakChar) && stored::getString(in, s.faceName) &&
        i16(s.vertical) && i16(s.designUnits) && getAngle(in, t.escapement) &&
        getAngle(in, t.orientation) && u16(t.requestedWeight) && i16(t.requestedItalic) &&
        i16(t.requestedUnderline) && i16(t.requestedStrikeOut) &&
        stored::getU32(in, t.renderFlags) && getAngle(in, t.glyphRotation) &&
        i16(t.requestEncoding) && stored::getU32(in, t.modeFlags);
    if (!read) {
        return false;
    }
    signature_ = std::move(s);
    transform_ = t;
    // A pointer to a realised font means nothing after a restore, so any earlier one is dropped.
    physicalFont_ = nullptr;
    // A failure from here on returns false with the new signature and transform already in place.
    return restoreOwnedReference(in, metrics_) && stored::getU32(in, serial_) &&
           stored::getU32(in, version_);
}

bool GFontImp::restoreGuts(KitBinaryFile& file) {
    return restoreBody(file);
}

bool GFontImp::restoreGuts(KitVIStream& stream) {
    return restoreBody(stream);
}

// File and stream share one template, so both forms keep the same field order.
void GFontImp::saveGuts(KitBinaryFile& file) const {
    saveBody(file);
}

void GFontImp::saveGuts(KitVOStream& stream) const {
    saveBody(stream);
}
