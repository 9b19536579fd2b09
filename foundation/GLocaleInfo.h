// The user's regional settings as the profile keeps them (section "Intl"): eleven numbers and
// twelve texts. The driver takes the country code from it to choose its default paper.
//
// Stored form after the root part: version 1, the eleven numbers (32 bits each), then the
// twelve texts through the string store, both in the order of the fields below.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/MPersistent.h"
#include "foundation/MProfileReader.h"

class GLocaleInfo : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 3;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::size_t kNumberCount = 11;
    static constexpr std::size_t kTextCount = 12;

    // The numbers, in stored order.
    enum Number : std::size_t {
        CountryCode,
        CurrencyDigits,
        CurrencyFormat,
        DateOrder,
        Digits,
        LeadingZero,
        Measure,
        NegativeCurrencyFormat,
        TimeFormat,
        TimeLeadingZero,
        LocaleId,
    };
    // The texts, in stored order.
    enum Text : std::size_t {
        AmText,
        PmText,
        CountryName,
        CurrencySymbol,
        DateSeparator,
        DecimalSeparator,
        Language,
        ListSeparator,
        LongDateFormat,
        ShortDateFormat,
        ThousandSeparator,
        TimeSeparator,
    };

    // Every field takes its default (country 1, "United States", locale 409 ...).
    GLocaleInfo();
    explicit GLocaleInfo(std::int32_t objectId);

    // Reads every field from the profile section "Intl", with the defaults for missing
    // entries; a text keeps at most 127 characters.
    void readProfile(MProfileReader& profile);

    GLocaleInfo* newSpecies() const override;
    GLocaleInfo* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::uint32_t number(Number field) const { return numbers_[field]; }
    const std::string& text(Text field) const { return texts_[field]; }
    void setNumber(Number field, std::uint32_t value) { numbers_[field] = value; }
    void setText(Text field, std::string value) { texts_[field] = std::move(value); }

    std::uint32_t countryCode() const { return numbers_[CountryCode]; }
    void setCountryCode(std::uint32_t value) { numbers_[CountryCode] = value; }
    void setCurrencyDigits(std::uint32_t value) { numbers_[CurrencyDigits] = value; }
    void setCurrencyFormat(std::uint32_t value) { numbers_[CurrencyFormat] = value; }
    void setDateOrder(std::uint32_t value) { numbers_[DateOrder] = value; }
    void setDigits(std::uint32_t value) { numbers_[Digits] = value; }
    void setLeadingZero(std::uint32_t value) { numbers_[LeadingZero] = value; }
    void setMeasure(std::uint32_t value) { numbers_[Measure] = value; }
    void setNegativeCurrencyFormat(std::uint32_t value) {
        numbers_[NegativeCurrencyFormat] = value;
    }
    void setTimeFormat(std::uint32_t value) { numbers_[TimeFormat] = value; }
    void setTimeLeadingZero(std::uint32_t value) { numbers_[TimeLeadingZero] = value; }
    void setLocaleId(std::uint32_t value) { numbers_[LocaleId] = value; }
    void setAmText(std::string value) { texts_[AmText] = std::move(value); }
    void setPmText(std::string value) { texts_[PmText] = std::move(value); }
    void setCountryName(std::string value) { texts_[CountryName] = std::move(value); }
    void setCurrencySymbol(std::string value) { texts_[CurrencySymbol] = std::move(value); }
    void setDateSeparator(std::string value) { texts_[DateSeparator] = std::move(value); }
    void setDecimalSeparator(std::string value) { texts_[DecimalSeparator] = std::move(value); }
    void setLanguage(std::string value) { texts_[Language] = std::move(value); }
    void setListSeparator(std::string value) { texts_[ListSeparator] = std::move(value); }
    void setLongDateFormat(std::string value) { texts_[LongDateFormat] = std::move(value); }
    void setShortDateFormat(std::string value) { texts_[ShortDateFormat] = std::move(value); }
    void setThousandSeparator(std::string value) { texts_[ThousandSeparator] = std::move(value); }
    void setTimeSeparator(std::string value) { texts_[TimeSeparator] = std::move(value); }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    void setDefaults();

    std::array<std::uint32_t, kNumberCount> numbers_{};
    std::array<std::string, kTextCount> texts_;
};
