// The locale record: its defaults, filling from the profile and its stored form.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/GLocaleInfo.h"
#include "foundation/MProfileReader.h"
#include "tests/support/PersistentRoundTrip.h"

namespace {
class GLocaleInfoTest : public FoundationRegistryTest {};

// A profile kept in a map of "section/key" to text; numbers are parsed as decimal and taken
// as unsigned 16-bit values, as the system's profile reader does.
class MapProfile : public MProfileReader {
public:
    std::map<std::string, std::string> entries;

    // The fallback is narrowed just like a stored number. Text that does not start with a number
    // makes std::stoi throw, so entries read this way must be numeric.
    std::uint16_t profileInt(const char* section, const char* key, int fallback) override {
        auto it = entries.find(std::string(section) + "/" + key);
        return static_cast<std::uint16_t>(it == entries.end() ? fallback : std::stoi(it->second));
    }
    // The fallback must not be null, since it is turned into a std::string when the key is absent.
    std::string profileString(const char* section, const char* key, const char* fallback) override {
        auto it = entries.find(std::string(section) + "/" + key);
        return it == entries.end() ? fallback : it->second;
    }
};
} // namespace

TEST_F(GLocaleInfoTest, Defaults) {
    GLocaleInfo locale;
    EXPECT_EQ(locale.countryCode(), 1u);
    EXPECT_EQ(locale.number(GLocaleInfo::CurrencyDigits), 2u);
    EXPECT_EQ(locale.number(GLocaleInfo::Measure), 1u);
    EXPECT_EQ(locale.number(GLocaleInfo::NegativeCurrencyFormat), 1u);
    // This is decimal 409, and the profile text "409" in the next test parses to the same number.
    EXPECT_EQ(locale.number(GLocaleInfo::LocaleId), 409u);
    EXPECT_EQ(locale.text(GLocaleInfo::CountryName), "United States");
    EXPECT_EQ(locale.text(GLocaleInfo::LongDateFormat), "dddd, MMMM dd, yyyy");
    EXPECT_EQ(locale.text(GLocaleInfo::ShortDateFormat), "M/d/yy");
    EXPECT_EQ(locale.text(GLocaleInfo::TimeSeparator), ":");
    EXPECT_EQ(locale.text(GLocaleInfo::PmText), "PM");
}

TEST_F(GLocaleInfoTest, FillingFromTheProfile) {
    MapProfile profile;
    GLocaleInfo fromEmpty;
    // With no entries each lookup returns the fallback it was given, so the record has to end up
    // equal to a fresh one.
    fromEmpty.readProfile(profile);
    EXPECT_TRUE(fromEmpty.isEqualTo(GLocaleInfo())) << "no \"Intl\" section: the defaults";

    // These entries try a plain number, a negative one, a text that is too long and a key in the
    // wrong section. "-1" parses to -1 and becomes 65535 in 16 bits, and the 200 characters are
    // cut to 127.
    profile.entries = {{"Intl/iCountry", "49"},
                       {"Intl/Locale", "409"},
                       {"Intl/iMeasure", "-1"},
                       {"Intl/sCountry", std::string(200, 'x')},
                       {"Other/iDate", "2"}};
    GLocaleInfo locale;
    locale.readProfile(profile);
    EXPECT_EQ(locale.countryCode(), 49u);
    EXPECT_EQ(locale.number(GLocaleInfo::LocaleId), 409u);
    EXPECT_EQ(locale.number(GLocaleInfo::Measure), 65535u) << "16-bit, zero-extended";
    EXPECT_EQ(locale.text(GLocaleInfo::CountryName).size(), 127u);
    EXPECT_EQ(locale.number(GLocaleInfo::DateOrder), 0u) << "another section";
}

TEST_F(GLocaleInfoTest, StoredFormAndAnotherVersion) {
    GLocaleInfo locale(2);
    std::size_t texts = 0;
    for (const char* t : {"AM", "PM", "United States", "$", "/", ".", "ENU", ",",
                          "dddd, MMMM dd, yyyy", "M/d/yy", ",", ":"}) {
        // Each text takes its characters plus two bytes, so "AM" takes 4. The twelve default texts
        // add up to 75, which makes the whole record 12 + 4 + 44 + 75 = 135 bytes.
        texts += std::string(t).size() + 2;
    }
    EXPECT_EQ(locale.binaryStoreSize(), 12 + 4 + 44 + texts);
    std::vector<std::uint8_t> bytes = saveGutsOnFile(locale);
    EXPECT_EQ(bytes.size(), locale.binaryStoreSize());
    EXPECT_EQ(bytes[16], 1) << "the country code follows the version";

    // Twelve bytes come before this version, which itself fills bytes 12 to 15.
    bytes[12] = 2; // the class's own version
    KitBinaryFile file(bytes);
    GLocaleInfo read;
    // The stored country code is 1, the same as the default, so 44 is set first to tell a kept
    // field from an overwritten one.
    read.setCountryCode(44);
    EXPECT_FALSE(read.restoreGuts(file));
    EXPECT_EQ(read.countryCode(), 44u) << "another version keeps the fields";
}
