/*
 * Checks how the country settings in the Intl profile section reach the locale object, the Thai
 * locale test and a driver's default paper size. The first two tests write profile strings and
 * then ask the factory or a driver, so the order of writes and queries is part of each check. The
 * last test destroys the services factory before it makes a driver.
 */
#include "ServicesFactoryFixture.h"

#include "foundation/GLocaleInfo.h"
#include "platform/win16/Profile.h"

#include <memory>

namespace {

TEST_F(ServicesFactoryTest, LocaleComesFromTheIntlSection) {
    std::unique_ptr<GLocaleInfo> defaults(factory->localeInfo());
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(defaults->isEqualTo(GLocaleInfo())) << "no profile: the defaults";

    platform::WriteProfileString("Intl", "iCountry", "66");
    platform::WriteProfileString("Intl", "sCountry", "Thailand");
    std::unique_ptr<GLocaleInfo> locale(factory->localeInfo());
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(locale->countryCode(), 66u);
    EXPECT_EQ(locale->text(GLocaleInfo::CountryName), "Thailand");
    EXPECT_TRUE(factory->isThaiLocale());
    // No new locale object is fetched here, so the Thai answer must follow the profile at the
    // moment of the call.
    platform::WriteProfileString("Intl", "iCountry", "44");
    EXPECT_FALSE(factory->isThaiLocale());
}

TEST_F(ServicesFactoryTest, DefaultPaperSizeFollowsTheCountry) {
    struct Case {
        const char* country;
        std::int16_t paper;
    };
    // The values probe the edges of the ranges: 50, 59, 500 and 599 give 1, while their neighbours
    // 49, 60, 499 and 600 give 23.
    for (const Case& c :
         {Case{"0", 1}, Case{"1", 1}, Case{"2", 1}, Case{"50", 1}, Case{"55", 1}, Case{"59", 1},
          Case{"500", 1}, Case{"599", 1}, Case{"3", 23}, Case{"44", 23}, Case{"49", 23},
          Case{"60", 23}, Case{"499", 23}, Case{"600", 23}}) {
        platform::WriteProfileString("Intl", "iCountry", c.country);
        // A driver keeps its first answer, as the end of this test shows, so each country needs a
        // driver that has not been asked yet.
        TestDriver fresh;
        EXPECT_EQ(fresh.defaultPaperSize(), c.paper) << c.country;
    }
    // A null key removes the whole section, as in the Windows call of that name.
    platform::WriteProfileString("Intl", nullptr, nullptr);
    EXPECT_EQ(driver.defaultPaperSize(), 1) << "default country 1";
    platform::WriteProfileString("Intl", "iCountry", "44");
    EXPECT_EQ(driver.defaultPaperSize(), 1) << "computed once and kept";
}

TEST(DriverWithoutFactoryTest, DefaultPaperSizeWithoutRegionalSettingsIsLetter) {
    servicesFactoryHolderDestroy();
    TestDriver driver;
    EXPECT_EQ(driver.defaultPaperSize(), 1);
}

} // namespace
