/*
 * Turns a caller's characters and advances into a text command, then stores, compares, copies and
 * searches it. The constructor first has makeText join double-byte pairs, then fills in missing
 * advances from the font, adds justification, sums the total and builds the escapements from the
 * final advances. The text and the advances must stay the same length, since they are walked by
 * one index. Glyphs are prepared before the command is stored and before ownData makes its arrays
 * writable.
 */
#include "command/GTextStringGraphic.h"

#include <algorithm>
#include <new>

#include "command/GPeripheral.h"
#include "command/RestoredObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// Tells whether b opens a two-byte character. Encodings without a case have no lead bytes. In
// encoding 17 the byte 0x83 is a lead, while 0xB1 falls between the two ranges and stands alone.
bool isLeadByte(std::int16_t encoding, std::uint8_t b) {
    switch (encoding) {
    case 17:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 18:
    case 20:
        return b >= 0xA1 && b <= 0xFE;
    case 19:
    case 21:
    case 23:
        return b >= 0x81 && b <= 0xFE;
    case 22:
        return b >= 0x84 && b <= 0xF9;
    default:
        return false;
    }
}

bool within(std::uint16_t code, std::uint16_t first, std::uint16_t last) {
    return code >= first && code <= last;
}

bool isUserDefined(std::int16_t encoding, std::uint16_t code) {
    std::uint16_t high = code >> 8;
    std::uint16_t low = code & 0xFF;
    switch (encoding) {
    case 16:
        return within(code, 0xE000, 0xEDE7);
    case 17:
        return within(code, 0xF040, 0xF9FC);
    case 18:
        return within(code, 0x9A41, 0xA0FE) || within(code, 0xAA41, 0xAFFE) ||
               within(code, 0xF8A1, 0xFEFE);
    case 19:
        // Here the two bytes are tested separately, because the low byte has a gap: 0xA150
        // matches, 0xA17F does not.
        return (within(high, 0xA1, 0xA7) && (within(low, 0x40, 0x7E) || within(low, 0x80, 0xA0))) ||
               ((within(high, 0xAA, 0xAF) || within(high, 0xF8, 0xFE)) && within(low, 0xA1, 0xFE));
    case 21:
        return within(code, 0xC9A1, 0xC9FE) || within(code, 0xFEA1, 0xFEFE);
    case 23:
        return within(code, 0x8140, 0x8DFE) || within(code, 0x8E40, 0xA0FE) ||
               within(code, 0xC6A1, 0xC8FE) || within(code, 0xFA40, 0xFEFE);
    default:
        return false;
    }
}

// Wraps the buffer without copying it, so the caller's memory must outlive the view or ownData
// must be called first. The const is cast away only to fit the array's constructor.
template <class T> TFixedArray<T> viewOf(const T* buffer, std::uint16_t count) {
    return TFixedArray<T>(const_cast<T*>(buffer), count, false, 0);
}

// The text of the caller's characters, and the advances per character (a view of the given
// ones where no joined character needs a sum).
GTextString* makeText(std::int16_t encoding, const void* characters, const std::int16_t* advances,
                      std::uint16_t count, GShortArray& steps) {
    if (advances != nullptr) {
        steps = viewOf(advances, count);
    }
    if (encoding == kGlyphIndexEncoding || encoding == kUnicodeEncoding) {
        const auto* codes = static_cast<const std::uint16_t*>(characters);
        // One code above 0xFF keeps the whole text 16 bits wide. Otherwise the codes are narrowed
        // to bytes: 0x41, 0x42 becomes a two-byte string. The number of characters is the same
        // either way, so the advances still line up.
        if (std::any_of(codes, codes + count, [](std::uint16_t code) { return code > 0xFF; })) {
            return new (std::nothrow) GTextString(viewOf(codes, count), encoding);
        }
        GByteArray bytes(count);
        for (std::uint16_t i = 0; i < bytes.length(); ++i) {
            bytes.setAt(i, static_cast<std::uint8_t>(codes[i]));
        }
        return new (std::nothrow) GTextString(bytes, encoding);
    }
    const auto* bytes = static_cast<const std::uint8_t*>(characters);
    std::uint16_t joined = 0;
    // Counts the pairs to size the joined array, so it must pair bytes exactly as the loop below
    // does. A lead byte in last place has no partner and stays single. In encoding 17 the bytes 83
    // 41 42 with advances 8, 4, 6 have one pair and become the codes 0x8341, 0x42 with advances
    // 12, 6.
    for (std::uint16_t i = 0; i + 1 < count; ++i) {
        if (text_encoding::isDoubleByte(encoding) && isLeadByte(encoding, bytes[i])) {
            ++joined;
            ++i;
        }
    }
    if (joined == 0) {
        return new (std::nothrow) GTextString(viewOf(bytes, count), encoding);
    }
    GCodeArray codes(static_cast<std::uint16_t>(count - joined));
    GShortArray sums(advances != nullptr ? codes.length() : 0);
    for (std::uint16_t i = 0, c = 0; i < count && c < codes.length(); ++i, ++c) {
        // isDoubleByte needs no second test: joined is above zero only when it held.
        bool lead = i + 1 < count && isLeadByte(encoding, bytes[i]);
        std::uint16_t code =
            lead ? static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]) : bytes[i];
        codes.setAt(c, code);
        if (advances != nullptr) {
            sums.setAt(c, static_cast<std::int16_t>(advances[i] + (lead ? advances[i + 1] : 0)));
        }
        i += lead ? 1 : 0;
    }
    // The view set at the top has one advance per byte, so the sums per character must take its
    // place.
    if (advances != nullptr) {
        steps = sums;
    }
    return new (std::nothrow) GTextString(codes, encoding);
}
} // namespace

GTextStringGraphic::GTextStringGraphic(GFont* font, std::int16_t encoding, const void* characters,
                                       const std::int16_t* advances, std::int16_t flags,
                                       std::uint16_t count, const GPoint& position,
                                       GTextJustification* justification, GGraphicBundle* state)
    : GGraphicCommand(state, 0), font_(font), textFlags_(flags), position_(position) {
    // With no characters nothing may be read, whatever count the caller gave.
    if (characters == nullptr) {
        count = 0;
    }
    GShortArray steps;
    textString_.reset(makeText(encoding, characters, advances, count, steps));
    std::uint16_t length = textString_.isNull() ? 0 : textString_->length();
    if (advances == nullptr) {
        steps = GShortArray(length);
        if (font_ && textString_) {
            font_->textWidths(*textString_, steps);
        }
    }
    // Bounds both loops below by the shorter array. A text that could not be allocated has length
    // 0, so textString_ is not dereferenced there when null.
    length = std::min(length, steps.length());
    if (justification != nullptr && justification->isActive()) {
        for (std::uint16_t i = 0; i < length; ++i) {
            // Without a font there is no break character, and each position gets the character
            // extra. With advances 5, 3, 5, a break in the middle, a break extra of 2 and a
            // character extra of 1, the result is 6, 5, 6 and the total 17.
            bool isBreak = font_ && textString_->codeAt(i) == font_->breakChar();
            std::int16_t extra =
                isBreak ? justification->breakExtra() : justification->characterExtra();
            steps.setAt(i, static_cast<std::int16_t>(*steps.at(i) + extra));
        }
    }
    for (std::uint16_t i = 0; i < length; ++i) {
        // Summed after justification, in 16 bits: the total wraps at 65536, and a negative advance
        // lowers it, so 10 and -3 give 7.
        totalAdvance_ = static_cast<std::uint16_t>(totalAdvance_ + *steps.at(i));
    }
    escapements_.reset(new (std::nothrow)
                           GTextEscapements(steps, font_ ? font_->escapement() : GAngle()));
}

GTextStringGraphic::GTextStringGraphic(const GTextStringGraphic& other)
    : GGraphicCommand(other), totalAdvance_(other.totalAdvance_), textFlags_(other.textFlags_),
      position_(other.position_) {
    if (other.font_) {
        font_.reset(static_cast<GFont*>(other.font_->copy()));
    }
    if (other.textString_) {
        textString_.reset(other.textString_->copy());
    }
    if (other.escapements_) {
        escapements_.reset(other.escapements_->copy());
    }
}

GTextStringGraphic* GTextStringGraphic::newSpecies() const {
    return new (std::nothrow) GTextStringGraphic;
}

GTextStringGraphic* GTextStringGraphic::copy() const {
    return new (std::nothrow) GTextStringGraphic(*this);
}

std::uint32_t GTextStringGraphic::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Must match savePart: 4 bytes for the version, and 8 for the total, the flags, x and y at 2
    // bytes each.
    return GGraphicCommand::binaryStoreSize() + 4 + query.member(font_.get()) +
           query.member(textString_.get()) + query.member(escapements_.get()) + 8;
}

// Reads in the order savePart writes. A failure stops at once and leaves the fields read so far
// changed.
template <class In> bool GTextStringGraphic::restorePart(In& in) {
    if (!GGraphicCommand::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    auto field = [&in](auto& held) {
        using Held = std::remove_reference_t<decltype(*held)>;
        bool created = false;
        MPersistent* object = restorePersistent(in, &created);
        if (in.failed()) {
            return false;
        }
        // An object of another kind casts to null, which empties the field without failing the
        // restore.
        offerRestored(in, object, created,
                      [&held](MPersistent* read) { held.reset(dynamic_cast<Held*>(read)); });
        return true;
    };
    if (!field(font_) || !field(textString_) || !field(escapements_) ||
        !stored::getU16(in, totalAdvance_) || !stored::getI16(in, textFlags_) ||
        !stored::getI16(in, position_.x) || !stored::getI16(in, position_.y)) {
        return false;
    }
    // Writers step through the advances by the text's length.
    if (textString_ && escapements_ && escapements_->count() != textString_->length()) {
        // Only the advances are dropped; the restore still succeeds and the stored total stays.
        escapements_.reset();
    }
    return true;
}

template <class Out> void GTextStringGraphic::savePart(Out& out) const {
    GGraphicCommand::saveGuts(out);
    stored::putU32(out, version());
    // Has to come before the font is written, so that the font is stored after it has seen the
    // text.
    prepareGlyphs();
    kitStore(out, font_.get());
    kitStore(out, textString_.get());
    kitStore(out, escapements_.get());
    stored::putU16(out, totalAdvance_);
    stored::putI16(out, textFlags_);
    stored::putI16(out, position_.x);
    stored::putI16(out, position_.y);
}

bool GTextStringGraphic::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GTextStringGraphic::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GTextStringGraphic::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GTextStringGraphic::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GTextStringGraphic::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicCommand::isKindOf(kindId);
}

namespace {
// Two nulls or one shared object count as equal without a deeper comparison; a single null does
// not.
template <class T> bool sameOrEqual(const T* mine, const T* theirs) {
    return mine == theirs || (mine != nullptr && theirs != nullptr && mine->isEqualTo(*theirs));
}
} // namespace

bool GTextStringGraphic::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class id must match before the static_cast below is valid.
    if (other.isA() != isA() || !GCommand::isEqualTo(other)) {
        return false;
    }
    const auto& text = static_cast<const GTextStringGraphic&>(other);
    return totalAdvance_ == text.totalAdvance_ && position_ == text.position_ &&
           sameOrEqual(font_.get(), text.font_.get()) &&
           sameOrEqual(textString_.get(), text.textString_.get()) &&
           sameOrEqual(escapements_.get(), text.escapements_.get());
}

void GTextStringGraphic::prepareGlyphs() const {
    if (font_ && textString_) {
        // Any font type other than bitmap takes the TrueType preparation.
        font_->prepareTextGlyphs(*textString_, font_->fontType() == GFont::kBitmapFont
                                                   ? GFont::kPrepareBitmap
                                                   : GFont::kPrepareTrueType);
    }
}

std::int16_t GTextStringGraphic::ownData() {
    prepareGlyphs();
    // An absent part counts as owned. If the text cannot be made writable, the escapements are not
    // tried and the result is 0.
    bool owned = (!textString_ || textString_->makeWritable()) &&
                 (!escapements_ || escapements_->makeWritable());
    return owned ? 1 : 0;
}

std::uint16_t GTextStringGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitTextStringGraphic(*this);
}

bool GTextStringGraphic::containsUserDefinedCharacters() const {
    // Text that makeText narrowed to bytes ends here, which loses nothing: the user-defined ranges
    // all lie above 0xFF.
    if (!textString_ || textString_->codeWidth() != 2) {
        return false;
    }
    for (std::uint16_t i = 0; i < textString_->length(); ++i) {
        if (isUserDefined(textString_->encoding(), textString_->codeAt(i))) {
            return true;
        }
    }
    return false;
}

bool GTextStringGraphic::containsAnyCode(const std::uint16_t* list) const {
    if (list == nullptr || !textString_) {
        return false;
    }
    std::uint16_t entries = list[0];
    for (std::uint16_t i = 0; i < textString_->length(); ++i) {
        std::uint16_t code = textString_->codeAt(i);
        // The ascending order lets the search stop at the first entry above the code. With the
        // list 2, 0x20, 0x41 the code 0x30 passes 0x20 and stops at 0x41. In an unsorted list a
        // match behind a larger entry would be missed.
        for (std::uint16_t j = 1; j <= entries && list[j] <= code; ++j) {
            if (list[j] == code) {
                return true;
            }
        }
    }
    return false;
}
