/*
 * Loads the version resource of a module into one byte block and answers queries from it. Loading
 * asks for the size, fetches the bytes, locates the translation pairs, then picks the first pair
 * and the layout; a failure on the way drops the block. A string query builds a path from a pair
 * and a key, lets the version library find the value in the block and decodes it by the layout. A
 * non-empty block is what counts as loaded.
 */
#include "foundation/GFileVersionInfo.h"

#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"

#include <cstdio>
#include <map>

namespace {

constexpr const char* kTranslationPath = "\\VarFileInfo\\Translation";
constexpr std::size_t kBufferSize = 256;

const std::map<std::uint16_t, const char*> kCodePageNames = {
    {0, "7-bit ASCII"},
    {932, "Windows, Japan (Shift - JIS X-0208)"},
    {949, "Windows, Korea (Shift - KSC 5601)"},
    {950, "Windows, Taiwan (GB5)"},
    {1200, "Unicode"},
    {1250, "Windows, Latin-2 (Eastern European)"},
    {1251, "Windows, Cyrillic (Latin-6?)"},
    {1252, "Windows, Multilingual"},
    {1253, "Windows, Greek"},
    {1254, "Windows, Turkish (Latin-5?)"},
    {1255, "Windows, Hebrew"},
    {1256, "Windows, Arabic"},
};

} // namespace

bool GLanguageCodePage::languageName(std::string& name) const {
    char buffer[kBufferSize];
    const UINT length = platform::VerLanguageName(language, buffer, sizeof buffer);
    name = length != 0 ? buffer : "";
    return length != 0 && length < kBufferSize;
}

bool GLanguageCodePage::codePageName(std::string& name) const {
    const auto found = kCodePageNames.find(codePage);
    name = found != kCodePageNames.end() ? found->second : "";
    return found != kCodePageNames.end();
}

GFileVersionInfo::GFileVersionInfo(HANDLE16 instance) {
    setFileName(platform::GetModuleFileName(instance).substr(0, 260));
}

GFileVersionInfo::GFileVersionInfo(const std::string& fileName) {
    setFileName(fileName);
}

GFileVersionInfo& GFileVersionInfo::operator=(const GFileVersionInfo& other) {
    // Without this test a self-assignment would clear the block before copying it.
    if (this == &other) {
        return *this;
    }
    unload();
    fileName_ = other.fileName_;
    translationCount_ = other.translationCount_;
    currentIndex_ = other.currentIndex_;
    current_ = other.current_;
    layout_ = other.layout_;
    block_ = other.block_;
    // An empty source is copied as not loaded. For a held block the query sets the pair offset
    // again, which unload() had reset to 0; layout and selected pair come from the source.
    if (!block_.empty() && !findTranslations()) {
        unload();
    }
    return *this;
}

bool GFileVersionInfo::setFileName(const std::string& fileName) {
    fileName_ = fileName;
    return load();
}

void GFileVersionInfo::unload() {
    block_.clear();
    translations_ = 0;
    layout_ = kNoLayout;
}

bool GFileVersionInfo::load() {
    unload();
    const DWORD size = platform::GetFileVersionInfoSize(fileName_);
    translationCount_ = 0;
    currentIndex_ = 0;
    if (size == 0) {
        return false;
    }
    // From here isLoaded() is true, so the failure paths below must unload again.
    block_.assign(size, 0);
    if (!platform::GetFileVersionInfo(fileName_, size, block_.data())) {
        unload();
        return false;
    }
    if (!findTranslations()) {
        unload();
        return false;
    }
    current_ = pairAt(0);
    // The low byte comes first. A block under 6 bytes has no such word and takes 2, which selects
    // the 16-bit layout.
    const unsigned word = block_.size() >= 6 ? block_[4] | block_[5] << 8 : 2;
    layout_ = word == 0 || word == 1 ? k32BitLayout : k16BitLayout;
    return true;
}

// Points the translations into the block; false when the block has none.
bool GFileVersionInfo::findTranslations() {
    const void* value = nullptr;
    UINT length = 0;
    if (!platform::VerQueryValue(block_.data(), DWORD(block_.size()), kTranslationPath, &value,
                                 &length)) {
        return false;
    }
    translations_ = std::size_t(static_cast<const std::uint8_t*>(value) - block_.data());
    // A pair takes 4 bytes: a length of 10 counts two pairs and ignores the last 2 bytes.
    translationCount_ = std::uint16_t(length / 4);
    return true;
}

GLanguageCodePage GFileVersionInfo::pairAt(std::size_t index) const {
    GLanguageCodePage pair;
    // An index out of range gives the pair 0, 0, which load() selects when the count is 0. The
    // bytes 09 04 E4 04 read as language 0x0409 and code page 1252.
    if (index < translationCount_) {
        const std::uint8_t* at = block_.data() + translations_ + 4 * index;
        pair.language = std::uint16_t(at[0] | at[1] << 8);
        pair.codePage = std::uint16_t(at[2] | at[3] << 8);
    }
    return pair;
}

bool GFileVersionInfo::selectTranslation(int index) {
    if (!isLoaded() || index < 0 || index >= translationCount_) {
        return false;
    }
    currentIndex_ = std::uint16_t(index);
    current_ = pairAt(currentIndex_);
    return true;
}

bool GFileVersionInfo::translationAt(int index, GLanguageCodePage& pair) const {
    if (!isLoaded() || index >= translationCount_) {
        return false;
    }
    pair = index < 0 ? current_ : pairAt(std::size_t(index));
    return true;
}

bool GFileVersionInfo::valueFor(const GLanguageCodePage& pair, const std::string& key,
                                std::string& value) const {
    value.clear();
    if (!isLoaded()) {
        return false;
    }
    char path[kBufferSize];
    // Language 0x0409, code page 1252 and the key FileVersion give
    // \StringFileInfo\040904E4\FileVersion. The buffer leaves room for 230 key characters after
    // the 25 of the prefix.
    std::snprintf(path, sizeof path, "\\StringFileInfo\\%04X%04X\\%s", unsigned(pair.language),
                  unsigned(pair.codePage), key.c_str());
    const void* found = nullptr;
    UINT length = 0;
    if (!platform::VerQueryValue(block_.data(), DWORD(block_.size()), path, &found, &length)) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(found);
    // The text ends at its zero or at the end of the value; the 32-bit form holds 16-bit
    // characters, of which those outside 8 bits become '?'.
    if (isWin32Layout()) {
        // The i + 1 test leaves out an odd last byte instead of reading beyond the value.
        for (UINT i = 0; i + 1 < length; i += 2) {
            const unsigned c = bytes[i] | bytes[i + 1] << 8;
            if (c == 0) {
                break;
            }
            value.push_back(c < 0x100 ? char(c) : '?');
        }
    } else {
        for (UINT i = 0; i < length && bytes[i] != 0; ++i) {
            value.push_back(char(bytes[i]));
        }
    }
    return true;
}

bool GFileVersionInfo::stringValue(const std::string& key, std::string& value) const {
    return valueFor(current_, key, value);
}

bool GFileVersionInfo::allStrings(int index, GVersionStrings& strings) const {
    if (!translationAt(index, strings.translation)) {
        return false;
    }
    for (std::size_t i = 0; i < kStringKeys.size(); ++i) {
        // The result can be ignored: valueFor() clears the string first, so an absent key leaves
        // an empty text.
        valueFor(strings.translation, kStringKeys[i], strings.strings[i]);
    }
    return true;
}

const std::uint8_t* GFileVersionInfo::fixedInfoAddress() const {
    const std::size_t at = layout_ == k16BitLayout ? 20 : 72;
    // The block must hold 72 bytes in the 16-bit form and 124 in the 32-bit form. The pointer
    // leads into the block and is valid only until the next load, unload or assignment.
    return isLoaded() && block_.size() >= at + kFixedInfoSize ? block_.data() + at : nullptr;
}

bool GFileVersionInfo::fixedInfo(FixedInfo& info) const {
    const std::uint8_t* at = fixedInfoAddress();
    if (at == nullptr) {
        return false;
    }
    std::copy(at, at + kFixedInfoSize, info.begin());
    return true;
}
