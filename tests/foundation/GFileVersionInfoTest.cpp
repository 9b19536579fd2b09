/*
 * Builds version resources in memory, in a narrow and a wide layout, and checks what
 * GFileVersionInfo reads out of them. A test hands its block to the platform under a module name
 * and then constructs the reader with that name, so registration has to come first. The reader
 * answers from its selected translation or from one asked for by index. Further cases cover
 * language and code page names, modules that do not load, and damaged blocks.
 */
#include "foundation/GFileVersionInfo.h"

#include "platform/win16/Modules.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/VersionBlockImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class FileVersionInfo : public PlatformTest {
protected:
    // The loops below register DRIVER.DRV again on each pass and rely on the newest block being
    // the one the reader finds.
    void withBlock(const Bytes& block, const std::string& name = "DRIVER.DRV") {
        platform::ModuleImage image;
        image.versionBlock = block;
        platform::registerModule(name, image);
    }
    // Each string comes back with its table's key appended in hex, so "Maker" reads as "Maker
    // 041504E2" under the first pair (1250 is 0x04E2). The suffix shows which translation a lookup
    // used.
    Bytes twoPairs(bool wide) {
        return versionBlockImage(wide, {{0x0415, 1250}, {0x0409, 1252}},
                                 {{"CompanyName", "Maker"}, {"FileVersion", "4.2"}});
    }
};

TEST_F(FileVersionInfo, BothLayoutsGiveTranslationsStringsAndTheFixedPart) {
    for (bool wide : {false, true}) {
        withBlock(twoPairs(wide));
        // The module was registered under its bare file name, yet the full path finds it.
        GFileVersionInfo info("C:\\WINDOWS\\SYSTEM\\DRIVER.DRV");
        ASSERT_TRUE(info.isLoaded()) << wide;
        EXPECT_EQ(info.layout(), wide ? 2 : 1);
        EXPECT_EQ(info.isWin32Layout(), wide);
        EXPECT_EQ(info.translationCount(), 2);
        EXPECT_EQ(info.translation(), (GLanguageCodePage{0x0415, 1250}));
        std::string value;
        EXPECT_TRUE(info.companyName(value));
        EXPECT_EQ(value, "Maker 041504E2");
        // A string the block lacks returns false and also empties the caller's text, which still
        // held the company name.
        EXPECT_FALSE(info.comments(value));
        EXPECT_EQ(value, "");

        GVersionStrings other;
        // Reading pair 1 by index must not move the selection, which is checked to be 0
        // afterwards.
        ASSERT_TRUE(info.allStrings(1, other));
        EXPECT_EQ(other.translation, (GLanguageCodePage{0x0409, 1252}));
        EXPECT_EQ(other.strings[3], "4.2 040904E4");
        EXPECT_EQ(other.strings[0], "");
        EXPECT_EQ(info.currentIndex(), 0);

        GFileVersionInfo::FixedInfo fixed{};
        ASSERT_TRUE(info.fixedInfo(fixed));
        // The first and last of 52 bytes are checked, so a wrong start or a short copy of the
        // fixed part shows up.
        EXPECT_EQ(fixed[0], 0);
        EXPECT_EQ(fixed[51], 51);

        GFileVersionInfo copy;
        // Assignment gives the copy a block of its own: selecting and reading work on it, and its
        // fixed part lies at another address.
        copy = info;
        EXPECT_TRUE(copy.selectTranslation(1));
        EXPECT_TRUE(copy.companyName(value));
        EXPECT_EQ(value, "Maker 040904E4");
        EXPECT_NE(copy.fixedInfoAddress(), info.fixedInfoAddress());
    }
}

TEST_F(FileVersionInfo, TranslationSelection) {
    withBlock(twoPairs(false));
    GFileVersionInfo info("DRIVER.DRV");
    // With two pairs only 0 and 1 can be selected; a refused index leaves the current one in
    // place.
    EXPECT_FALSE(info.selectTranslation(2));
    EXPECT_FALSE(info.selectTranslation(-1));
    EXPECT_EQ(info.currentIndex(), 0);
    GLanguageCodePage pair;
    // Here -1 stands for the current selection, although selectTranslation refuses the same value.
    EXPECT_TRUE(info.translationAt(-1, pair));
    EXPECT_EQ(pair.language, 0x0415);
    EXPECT_FALSE(info.translationAt(2, pair));
    EXPECT_TRUE(info.selectTranslation(1));
    EXPECT_EQ(info.translation().codePage, 1252);
}

TEST_F(FileVersionInfo, NamesOfLanguagesAndCodePages) {
    std::string name;
    EXPECT_TRUE((GLanguageCodePage{0x0415, 1250}).languageName(name));
    EXPECT_EQ(name, "Polish");
    EXPECT_TRUE((GLanguageCodePage{0x0415, 1250}).codePageName(name));
    EXPECT_EQ(name, "Windows, Latin-2 (Eastern European)");
    EXPECT_TRUE((GLanguageCodePage{0, 1251}).codePageName(name));
    EXPECT_EQ(name, "Windows, Cyrillic (Latin-6?)");
    EXPECT_TRUE((GLanguageCodePage{0, 0}).codePageName(name));
    EXPECT_EQ(name, "7-bit ASCII");
    EXPECT_FALSE((GLanguageCodePage{0, 437}).codePageName(name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE((GLanguageCodePage{0x7777, 0}).languageName(name));
    EXPECT_EQ(name, "");
    // A name of 300 characters is cut to 255 and reported as false, so a false result can still
    // leave text behind. Exactly 255 characters fit and give true.
    platform::setLanguageName(0x7777, std::string(300, 'x'));
    EXPECT_FALSE((GLanguageCodePage{0x7777, 0}).languageName(name));
    EXPECT_EQ(name, std::string(255, 'x'));
    platform::setLanguageName(0x7777, std::string(255, 'y'));
    EXPECT_TRUE((GLanguageCodePage{0x7777, 0}).languageName(name));
}

TEST_F(FileVersionInfo, MissingResourceOrTranslationsIsNotLoaded) {
    GFileVersionInfo none("NOSUCH.DLL");
    EXPECT_FALSE(none.isLoaded());
    EXPECT_EQ(none.translationCount(), 0);
    // Starts non-empty so that the check proves the failed lookup cleared it.
    std::string value = "x";
    EXPECT_FALSE(none.companyName(value));
    EXPECT_EQ(value, "");
    GFileVersionInfo::FixedInfo fixed{};
    EXPECT_FALSE(none.fixedInfo(fixed));
    EXPECT_EQ(none.fixedInfoAddress(), nullptr);

    // A fixed part and a StringFileInfo node are present but no translation list, and that alone
    // keeps the block from loading; the layout then stays 0.
    VersionNodeImage root{
        "VS_VERSION_INFO", Bytes(52, 1), false, {{"StringFileInfo", {}, false, {}}}};
    withBlock(versionNodeBytes(root, false), "NOTRANS.DLL");
    GFileVersionInfo noTranslations("NOTRANS.DLL");
    EXPECT_FALSE(noTranslations.isLoaded());
    EXPECT_EQ(noTranslations.layout(), 0);
}

// A block from outside: every cut and every changed length word either loads or not, and
// never reads outside the block (checked under the address sanitizer).
TEST_F(FileVersionInfo, DamagedBlocksAreReadWithinTheirBounds) {
    for (bool wide : {false, true}) {
        const Bytes good = twoPairs(wide);
        // The first cut is 0, so an empty block is tried too. The results are ignored because
        // either outcome is allowed.
        for (size_t cut = 0; cut < good.size(); cut += 3) {
            withBlock(Bytes(good.begin(), good.begin() + cut));
            GVersionStrings strings;
            GFileVersionInfo info("DRIVER.DRV");
            info.allStrings(-1, strings);
            info.allStrings(1, strings);
        }
        for (size_t at = 0; at + 1 < good.size(); at += 2) {
            // The two bytes at each even offset become the word 0, 1 or 0xFFFF, which makes a
            // length far too small or far too large wherever that word is one.
            for (uint8_t bad : {uint8_t(0), uint8_t(1), uint8_t(0xFF)}) {
                Bytes damaged = good;
                damaged[at] = bad;
                damaged[at + 1] = bad == 0xFF ? 0xFF : 0;
                withBlock(damaged);
                GVersionStrings strings;
                GFileVersionInfo info("DRIVER.DRV");
                info.allStrings(-1, strings);
                info.allStrings(1, strings);
            }
        }
    }
    // A translation value whose length is no multiple of 4 counts whole pairs only.
    VersionNodeImage odd{
        "VS_VERSION_INFO",
        {},
        false,
        {{"VarFileInfo", {}, false, {{"Translation", {0x15, 0x04, 0xE2, 0x04, 9, 9}, false, {}}}}}};
    withBlock(versionNodeBytes(odd, false), "ODD.DLL");
    GFileVersionInfo info("ODD.DLL");
    ASSERT_TRUE(info.isLoaded());
    // Six bytes hold one pair, 0x0415 with 0x04E2, and the two trailing bytes are dropped. The
    // block also loads without a fixed part or strings.
    EXPECT_EQ(info.translationCount(), 1);
}

} // namespace
