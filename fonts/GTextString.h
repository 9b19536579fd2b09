// A run of character codes with the encoding that says what they mean: 1-byte or 16-bit codes
// (the width), read by the width, never by the encoding. The codes may view a buffer that
// belongs to the caller until makeWritable copies them. A string of width 1 or 2 holds an
// array of that kind (possibly empty); any other width holds none.
//
// Stored form: the root part, version 1, the 16-bit count, width and encoding, then the codes
// (count bytes for width 1, count 16-bit values for width 2, nothing for any other width).
#pragma once

#include <cstdint>

#include "fonts/TextEncoding.h"
#include "foundation/MPersistent.h"
#include "foundation/TFixedArray.h"

class GCompactMapper;

using GByteArray = TFixedArray<std::uint8_t>;
using GCodeArray = TFixedArray<std::uint16_t>;

class GTextString : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 802;

    GTextString() = default;
    // Take the array (a view or an owner) as the codes: width 1 or 2, count its length.
    GTextString(const GByteArray& codes, std::int16_t encoding);
    GTextString(const GCodeArray& codes, std::int16_t encoding);
    // A private copy of the codes.
    GTextString(const GTextString& other);
    // The source's codes in the target encoding, always in an array of the new string's own:
    // the same encoding copies; compact codes (2) go through the mapper (16-bit codes only);
    // glyph indices and compact codes have no meaning to convert and give count zero bytes, as
    // does every conversion to glyph indices; the rest goes through the library's Unicode
    // mapper, to bytes for Unicode to a single-byte encoding, else to 16-bit codes. A code
    // without equivalent becomes 0.
    GTextString(const GTextString& source, ETextEncoding target, GCompactMapper* mapper);
    GTextString& operator=(const GTextString&) = delete;

    GTextString* newSpecies() const override;
    GTextString* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Count, width, encoding and the codes.
    bool isEqualTo(const MPersistent& other) const override;

    // Copies viewed codes into a buffer of its own; false when that cannot be allocated.
    virtual bool makeWritable();

    std::uint16_t length() const { return codeCount_; }
    std::int16_t codeWidth() const { return width_; }
    std::int16_t encoding() const { return encoding_; }
    // The first code (a byte or a 16-bit code by the width), null when there are none.
    const void* codes() const;
    // The codes of a one-byte text when all length() of them are held; null otherwise.
    const std::uint8_t* byteCodes() const {
        return width_ == 1 && bytes_.length() >= codeCount_ ? bytes_.data() : nullptr;
    }
    // The code zero-extended; 0 at or past the end and for a width other than 1 or 2.
    std::uint16_t codeAt(std::uint16_t index) const {
        return width_ == 1   ? (index < bytes_.length() ? *bytes_.at(index) : 0)
               : width_ == 2 ? (index < words_.length() ? *words_.at(index) : 0)
                             : 0;
    }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    GByteArray bytes_; // width 1
    GCodeArray words_; // width 2
    std::uint16_t codeCount_ = 0;
    std::int16_t width_ = 0;
    std::int16_t encoding_ = 0;
};
