/*
 * Keeps a run of character codes in one of two arrays, bytes or 16-bit words, and lets the width
 * decide which one is read, saved, measured or compared. Strings are built over a given array, as
 * a private copy of another string, or by converting one into another encoding. The converting
 * constructor picks its case by source encoding, target encoding and width, and fills new arrays
 * through the two helpers below. Restoring and saving share one layout for files and streams.
 */
#include "fonts/GTextString.h"

#include <new>

#include "fonts/GCompactMapper.h"
#include "fonts/GUnicodeMapper.h"
#include "foundation/StoredArray.h"
#include "foundation/StoredValue.h"

namespace {
// A new owned array of count elements, each the conversion of its index; empty when it
// cannot be allocated.
template <class T, class Convert>
TFixedArray<T> convertedArray(std::uint16_t count, Convert convert) {
    TFixedArray<T> out(count);
    T* element = out.writableData();
    for (std::uint16_t i = 0; element != nullptr && i < count; ++i) {
        element[i] = convert(i);
    }
    return out;
}

// Copies element by element into a new array, so the result never views the source's buffer, even
// when the source itself is a view.
template <class T> TFixedArray<T> ownedCopy(const TFixedArray<T>& from) {
    return convertedArray<T>(from.length(), [&from](std::uint16_t i) { return *from.at(i); });
}
} // namespace

GTextString::GTextString(const GByteArray& codes, std::int16_t encoding)
    : bytes_(codes), codeCount_(codes.length()), width_(1), encoding_(encoding) {}

GTextString::GTextString(const GCodeArray& codes, std::int16_t encoding)
    : words_(codes), codeCount_(codes.length()), width_(2), encoding_(encoding) {}

GTextString::GTextString(const GTextString& other)
    : MPersistent(other), bytes_(other.bytes_), words_(other.words_), codeCount_(other.codeCount_),
      width_(other.width_), encoding_(other.encoding_) {
    // Called from a constructor, this runs this class's version even while a derived object is
    // being built.
    makeWritable();
}

GTextString::GTextString(const GTextString& source, ETextEncoding target, GCompactMapper* mapper)
    : codeCount_(source.codeCount_), width_(source.width_), encoding_(target) {
    const std::uint16_t count = codeCount_;
    const std::int16_t from = source.encoding_;
    // The order of the cases matters: this one takes 16-bit codes headed for compact encoding
    // before the plain copy below, which also accepts that target. Without a mapper the codes pass
    // through unchanged, and the width stays 2 as taken from the source.
    if (target == kCompactEncoding && from != target && source.width_ == 2) {
        words_ = convertedArray<std::uint16_t>(count, [&](std::uint16_t i) {
            return mapper != nullptr ? mapper->map(source.codeAt(i)) : source.codeAt(i);
        });
    } else if (target == from || target == kCompactEncoding) {
        // Reached for an unchanged encoding, or for a compact target whose source is not 16-bit.
        // Copying both arrays avoids a choice by width.
        bytes_ = ownedCopy(source.bytes_);
        words_ = ownedCopy(source.words_);
    } else if (from == kGlyphIndexEncoding || from == kCompactEncoding ||
               target == kGlyphIndexEncoding) {
        // The width is set to 1 whatever the source had, to match the byte array made here.
        width_ = 1;
        bytes_ = GByteArray(count);
    } else {
        GUnicodeMapper* unicode = GUnicodeMapper::instance();
        auto convert = [&](std::uint16_t code) -> std::uint16_t {
            // Without the Unicode mapper every code becomes 0, but the count is kept.
            if (unicode == nullptr) {
                return 0;
            }
            return target == kUnicodeEncoding
                       ? unicode->toUnicode(code, static_cast<ETextEncoding>(from))
                       : unicode->fromUnicode(code, target);
        };
        // Only this direction narrows to bytes: a converted value 0x00E9 is stored as 0xE9. The
        // width has to change along with the array, since readers choose by it.
        if (from == kUnicodeEncoding && text_encoding::isSingleByte(target)) {
            width_ = 1;
            bytes_ = convertedArray<std::uint8_t>(count, [&](std::uint16_t i) {
                return static_cast<std::uint8_t>(convert(source.codeAt(i)) & 0xFF);
            });
        } else {
            // One-byte sources widen here: 10 byte codes become 10 words, taking 20 bytes. codeAt
            // hides the source's width from the conversion.
            width_ = 2;
            words_ = convertedArray<std::uint16_t>(
                count, [&](std::uint16_t i) { return convert(source.codeAt(i)); });
        }
    }
}

GTextString* GTextString::newSpecies() const {
    return new (std::nothrow) GTextString;
}

GTextString* GTextString::copy() const {
    return new (std::nothrow) GTextString(*this);
}

std::uint32_t GTextString::binaryStoreSize() const {
    std::uint32_t codes = width_ == 1 ? codeCount_ : width_ == 2 ? 2u * codeCount_ : 0;
    // The 10 is version 4 plus count, width and encoding at 2 each, so three 16-bit codes take 16
    // bytes beyond the root part.
    return MPersistent::binaryStoreSize() + 10 + codes;
}

template <class In> bool GTextString::restorePart(In& in) {
    std::uint16_t count = 0;
    std::int16_t width = 0;
    std::int16_t encoding = 0;
    // The fields go into locals first and reach the members only once the codes are read, so a
    // failed read leaves count, width and encoding as they were.
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in) || !stored::getU16(in, count) ||
        !stored::getI16(in, width) || !stored::getI16(in, encoding)) {
        return false;
    }
    auto getByte = [](In& from, std::uint8_t& code) { return stored::getByte(from, code); };
    auto getWord = [](In& from, std::uint16_t& code) { return stored::getU16(from, code); };
    // A width other than 1 or 2 has no codes stored and still counts as a good read.
    bool read = width == 1   ? restoreArray(in, count, bytes_, getByte)
                : width == 2 ? restoreArray(in, count, words_, getWord)
                             : true;
    if (read) {
        codeCount_ = count;
        width_ = width;
        encoding_ = encoding;
    }
    return read;
}

template <class Out> void GTextString::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, codeCount_);
    stored::putI16(out, width_);
    stored::putI16(out, encoding_);
    for (std::uint16_t i = 0; i < codeCount_ && (width_ == 1 || width_ == 2); ++i) {
        if (width_ == 1) {
            stored::putByte(out, *bytes_.at(i));
        } else {
            stored::putU16(out, *words_.at(i));
        }
    }
}

bool GTextString::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GTextString::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GTextString::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GTextString::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GTextString::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GTextString::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& text = static_cast<const GTextString&>(other);
    // Only the array the width selects is compared. The same codes under another encoding are not
    // equal.
    return codeCount_ == text.codeCount_ && width_ == text.width_ && encoding_ == text.encoding_ &&
           (width_ == 1   ? bytes_ == text.bytes_
            : width_ == 2 ? words_ == text.words_
                          : true);
}

bool GTextString::makeWritable() {
    // The array not in use goes through this as well, so the width need not be looked at.
    return bytes_.makeUnique() && words_.makeUnique();
}

// Callers must check codeWidth() before reading through the pointer, and fetch it again after
// makeWritable, which may move the codes to a new buffer.
const void* GTextString::codes() const {
    return width_ == 1   ? static_cast<const void*>(bytes_.data())
           : width_ == 2 ? static_cast<const void*>(words_.data())
                         : nullptr;
}
