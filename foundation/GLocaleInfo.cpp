/*
 * Keeps the regional settings in two arrays, numbers and texts, whose positions are shared by the
 * key tables, the field enums and the stored form. Construction fills them from the table
 * defaults, and readProfile() replaces them with what the profile answers. Saving and restoring go
 * through one template pair, so files and streams carry the same sequence. Moving a table row
 * therefore changes both the meaning of a field and the stored form.
 */
#include "foundation/GLocaleInfo.h"

#include <new>

#include "foundation/StoredValue.h"

namespace {
constexpr const char* kSection = "Intl";
// The longest text a profile read keeps (its buffer holds 128 bytes with the terminator).
constexpr std::size_t kMaxProfileText = 127;

// A profile key with the number used when the entry is missing; the 16-bit default widens to the
// 32-bit field.
struct NumberEntry {
    const char* key;
    std::uint16_t fallback;
};
struct TextEntry {
    const char* key;
    const char* fallback;
};

// Profile keys and defaults, in stored order. "Locale" is a decimal number.
constexpr NumberEntry kNumbers[GLocaleInfo::kNumberCount] = {
    {"iCountry", 1}, {"iCurrDigits", 2}, {"iCurrency", 0}, {"iDate", 0},
    {"iDigits", 2},  {"iLZero", 1},      {"iMeasure", 1},  {"iNegCurr", 1},
    {"iTime", 0},    {"iTLZero", 0},     {"Locale", 409},
};
constexpr TextEntry kTexts[GLocaleInfo::kTextCount] = {
    {"s1159", "AM"},          {"s2359", "PM"},    {"sCountry", "United States"},
    {"sCurrency", "$"},       {"sDate", "/"},     {"sDecimal", "."},
    {"sLanguage", "ENU"},     {"sList", ","},     {"sLongDate", "dddd, MMMM dd, yyyy"},
    {"sShortDate", "M/d/yy"}, {"sThousand", ","}, {"sTime", ":"},
};
} // namespace

GLocaleInfo::GLocaleInfo() {
    setDefaults();
}

GLocaleInfo::GLocaleInfo(std::int32_t objectId) : MPersistent(objectId) {
    setDefaults();
}

void GLocaleInfo::setDefaults() {
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        numbers_[i] = kNumbers[i].fallback;
    }
    for (std::size_t i = 0; i < kTextCount; ++i) {
        texts_[i] = kTexts[i].fallback;
    }
}

// Overwrites all fields, including those set before: a missing entry brings back its default, not
// the earlier value.
void GLocaleInfo::readProfile(MProfileReader& profile) {
    for (std::size_t i = 0; i < kNumberCount; ++i) {
        numbers_[i] = profile.profileInt(kSection, kNumbers[i].key, kNumbers[i].fallback);
    }
    for (std::size_t i = 0; i < kTextCount; ++i) {
        std::string value = profile.profileString(kSection, kTexts[i].key, kTexts[i].fallback);
        if (value.size() > kMaxProfileText) {
            value.resize(kMaxProfileText);
        }
        texts_[i] = std::move(value);
    }
}

GLocaleInfo* GLocaleInfo::newSpecies() const {
    // Gives null when the memory for the object cannot be had, so the caller must test the result.
    return new (std::nothrow) GLocaleInfo;
}

GLocaleInfo* GLocaleInfo::copy() const {
    return new (std::nothrow) GLocaleInfo(*this);
}

std::uint32_t GLocaleInfo::binaryStoreSize() const {
    // The fixed part is the version word and eleven numbers, 4 + 44 = 48 bytes after the root
    // part. The size has to follow saveFields() exactly.
    std::uint32_t size = MPersistent::binaryStoreSize() + 4 + 4 * kNumberCount;
    for (const std::string& text : texts_) {
        size += kitStringStoreSize(text);
    }
    return size;
}

// The fields change only when all of them could be read.
template <class In> bool GLocaleInfo::restoreFields(In& in) {
    // Values are collected here first, so input that ends at the fifth text, for example, leaves
    // the object with its old numbers and texts.
    std::array<std::uint32_t, kNumberCount> numbers;
    std::array<std::string, kTextCount> texts;
    if (!restoreVersion(in)) {
        return false;
    }
    for (std::uint32_t& number : numbers) {
        if (!stored::getU32(in, number)) {
            return false;
        }
    }
    for (std::string& text : texts) {
        if (!stored::getString(in, text)) {
            return false;
        }
    }
    numbers_ = numbers;
    texts_ = std::move(texts);
    return true;
}

// Writes in the order in which restoreFields() reads: version, numbers, texts. There are no counts
// or keys in between, so position alone identifies a field.
template <class Out> void GLocaleInfo::saveFields(Out& out) const {
    stored::putU32(out, version());
    for (std::uint32_t number : numbers_) {
        stored::putU32(out, number);
    }
    for (const std::string& text : texts_) {
        stored::putString(out, text);
    }
}

bool GLocaleInfo::restoreGuts(KitBinaryFile& file) {
    // The root part comes first in the data; if it fails, the fields are not read and keep their
    // values.
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GLocaleInfo::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GLocaleInfo::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GLocaleInfo::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GLocaleInfo::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GLocaleInfo::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Equal class ids are what makes the cast below valid, so this test must stay ahead of it.
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& locale = static_cast<const GLocaleInfo&>(other);
    return numbers_ == locale.numbers_ && texts_ == locale.texts_;
}
