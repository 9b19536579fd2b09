// A 16-bit value with a text: the value side of the associations of an association list and
// the stored form of choice texts. Copies keep the object id and the serial number.
//
// Stored form after the root part: version 1, the text through the string store, then the
// 16-bit value.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/MPersistent.h"

class GSelectionString : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 1008;
    static constexpr std::uint16_t kKindId = kClassId;

    GSelectionString() = default;
    // A null text gives the empty text.
    GSelectionString(const char* text, std::int16_t value, std::int32_t objectId = 0);
    GSelectionString(const GSelectionString&) = default;
    GSelectionString& operator=(const GSelectionString&) = default;

    GSelectionString* newSpecies() const override;
    GSelectionString* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    const std::string& text() const { return text_; }
    std::int16_t value() const { return value_; }

private:
    template <class Out> void saveFields(Out& out) const;
    template <class In> bool restoreFields(In& in);

    std::int16_t value_ = 0;
    std::string text_;
};
