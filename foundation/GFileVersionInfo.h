// The version resource of a module file: its language and code-page pairs, the standard version
// strings of each pair and the fixed version block. The block is read through the platform's
// version library and comes from outside: every query checks its lengths.
//
// Layout: the 16-bit word at offset 4 of the block decides. 0 or 1 is the 32-bit form (that word
// is a node type); anything else the 16-bit form (the word already holds key characters). The
// fixed version block starts at offset 20 in the 16-bit form and at 72 in the 32-bit form.
#pragma once

#include "platform/win16/Win16Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GLanguageCodePage {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;

    // The system's name of the language; false, and the name cut to 255 characters, when it is
    // longer; false and empty when there is none.
    bool languageName(std::string& name) const;
    // The name of the code page from the table of known ones; false and empty for another.
    bool codePageName(std::string& name) const;
    bool operator==(const GLanguageCodePage&) const = default;
};

struct GVersionStrings {
    GLanguageCodePage translation;
    std::array<std::string, 12> strings; // in the order of GFileVersionInfo::kStringKeys
};

class GFileVersionInfo {
public:
    static constexpr std::array<const char*, 12> kStringKeys = {
        "Comments",     "CompanyName",    "FileDescription", "FileVersion",
        "InternalName", "LegalCopyright", "LegalTrademarks", "OriginalFilename",
        "PrivateBuild", "ProductName",    "ProductVersion",  "SpecialBuild"};
    static constexpr std::size_t kFixedInfoSize = 52;
    static constexpr std::uint16_t kNoLayout = 0;
    static constexpr std::uint16_t k16BitLayout = 1;
    static constexpr std::uint16_t k32BitLayout = 2;
    using FixedInfo = std::array<std::uint8_t, kFixedInfoSize>;

    GFileVersionInfo() = default;
    // The file of the module instance, then load.
    explicit GFileVersionInfo(HANDLE16 instance);
    explicit GFileVersionInfo(const std::string& fileName);
    GFileVersionInfo(const GFileVersionInfo& other) { *this = other; }
    // Copies everything and queries the copied block again for its translations.
    GFileVersionInfo& operator=(const GFileVersionInfo& other);

    // Replaces the file name and loads; whether a block is held.
    bool setFileName(const std::string& fileName);
    const std::string& fileName() const { return fileName_; }
    std::uint16_t translationCount() const { return translationCount_; }
    std::uint16_t currentIndex() const { return currentIndex_; }
    const GLanguageCodePage& translation() const { return current_; }
    bool isLoaded() const { return !block_.empty(); }
    std::uint16_t layout() const { return layout_; }
    bool isWin32Layout() const { return layout_ == k32BitLayout; }

    bool selectTranslation(int index);
    // A negative index means the current translation.
    bool translationAt(int index, GLanguageCodePage& pair) const;
    // The value of a string key for the current translation; false and empty when absent.
    bool stringValue(const std::string& key, std::string& value) const;
    bool comments(std::string& value) const { return stringValue(kStringKeys[0], value); }
    bool companyName(std::string& value) const { return stringValue(kStringKeys[1], value); }
    bool fileDescription(std::string& value) const { return stringValue(kStringKeys[2], value); }
    bool fileVersion(std::string& value) const { return stringValue(kStringKeys[3], value); }
    bool internalName(std::string& value) const { return stringValue(kStringKeys[4], value); }
    bool legalCopyright(std::string& value) const { return stringValue(kStringKeys[5], value); }
    bool legalTrademarks(std::string& value) const { return stringValue(kStringKeys[6], value); }
    bool originalFilename(std::string& value) const { return stringValue(kStringKeys[7], value); }
    bool privateBuild(std::string& value) const { return stringValue(kStringKeys[8], value); }
    bool productName(std::string& value) const { return stringValue(kStringKeys[9], value); }
    bool productVersion(std::string& value) const { return stringValue(kStringKeys[10], value); }
    bool specialBuild(std::string& value) const { return stringValue(kStringKeys[11], value); }
    // The pair and the twelve strings of a translation (negative: the current one); the
    // current translation does not change.
    bool allStrings(int index, GVersionStrings& strings) const;
    // The fixed version block; false when nothing is loaded or the block is too short to hold
    // it.
    bool fixedInfo(FixedInfo& info) const;
    const std::uint8_t* fixedInfoAddress() const;

    void unload();

private:
    bool load();
    bool findTranslations();
    GLanguageCodePage pairAt(std::size_t index) const;
    bool valueFor(const GLanguageCodePage& pair, const std::string& key, std::string& value) const;

    std::vector<std::uint8_t> block_;
    std::size_t translations_ = 0; // offset of the pairs inside the block
    std::string fileName_;
    std::uint16_t translationCount_ = 0;
    std::uint16_t currentIndex_ = 0;
    GLanguageCodePage current_;
    std::uint16_t layout_ = kNoLayout;
};
