/*
 * Reads and changes profile files by loading the whole file into a list of lines, searching or
 * editing that list, and for a write saving all of it again. The free read functions build a
 * snapshot for one call, so each of them reads the file anew; a caller that keeps a
 * ProfileSnapshot reads it once. Writes use the line list directly. The system profile functions
 * are the private ones with a fixed file name.
 */
#include "platform/win16/Profile.h"

#include "platform/kit/KitReplacementFile.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/TextCase.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// A profile file held as its lines while one call (or one snapshot) reads or changes it.
class ProfileFile {
public:
    // A file that cannot be opened leaves the list empty: reads then find nothing and answer their
    // defaults, and a write starts a new file.
    explicit ProfileFile(const char* fileName) {
        std::string name = fileName != nullptr ? fileName : "";
        if (name.find('\\') == std::string::npos && name.find(':') == std::string::npos) {
            name = GetWindowsDirectory() + "\\" + name;
        }
        path_ = hostPath(name);
        // Without a host path the object stays empty and usable() is false, which a writer must
        // check before save().
        if (!path_) {
            return;
        }
        std::ifstream in(*path_, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // Lines are split at the line feed, and a carriage return before it is dropped. Since
            // save() ends each line with both, a file with bare line feeds is converted by its
            // first write.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines_.push_back(line);
        }
    }

    bool usable() const { return path_.has_value(); }

    // The line of the section header, or kNone.
    std::size_t findSection(const char* section) const {
        // Blanks outside and inside the brackets are ignored, so "[ Ports ]" is found as "ports".
        // Of two sections with the same name the first one wins.
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string line = trim(lines_[i]);
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
                equalsIgnoringCase(trim(line.substr(1, line.size() - 2)), section)) {
                return i;
            }
        }
        return kNone;
    }

    // One past the last line of the section that starts at `header`.
    std::size_t sectionEnd(std::size_t header) const {
        // Any line whose first non-blank character is '[' ends the section, even if its closing
        // bracket is missing.
        std::size_t i = header + 1;
        while (i < lines_.size() && trim(lines_[i]).rfind('[', 0) != 0) {
            ++i;
        }
        return i;
    }

    // The key of an entry line, or nothing for another line.
    static std::optional<std::string> keyOf(const std::string& line) {
        // Without an equals sign the substring is the whole line, which the next test then
        // rejects. Lines starting with ';' and lines with nothing before the equals sign are no
        // entries either.
        const std::size_t equals = line.find('=');
        const std::string key = trim(line.substr(0, equals));
        if (equals == std::string::npos || key.empty() || key[0] == ';') {
            return std::nullopt;
        }
        return key;
    }

    // The first of several equal keys wins, for reading, replacing and deleting alike.
    std::size_t findEntry(std::size_t header, const char* key) const {
        for (std::size_t i = header + 1; i < sectionEnd(header); ++i) {
            const auto found = keyOf(lines_[i]);
            if (found && equalsIgnoringCase(*found, key)) {
                return i;
            }
        }
        return kNone;
    }

    std::optional<std::string> value(const char* section, const char* key) const {
        const std::size_t header = findSection(section);
        const std::size_t entry = header == kNone ? kNone : findEntry(header, key);
        if (entry == kNone) {
            return std::nullopt;
        }
        // The text starts after the first equals sign, so "a=b=c" gives "b=c". Blanks are trimmed
        // before one matching pair of quotes is removed, so blanks inside the quotes survive; the
        // length test keeps a lone quote character as it is.
        std::string text = trim(lines_[entry].substr(lines_[entry].find('=') + 1));
        if (text.size() >= 2 && ((text.front() == '"' && text.back() == '"') ||
                                 (text.front() == '\'' && text.back() == '\''))) {
            text = text.substr(1, text.size() - 2);
        }
        return text;
    }

    std::vector<std::string> keys(const char* section) const {
        std::vector<std::string> result;
        const std::size_t header = findSection(section);
        if (header != kNone) {
            for (std::size_t i = header + 1; i < sectionEnd(header); ++i) {
                if (auto key = keyOf(lines_[i])) {
                    result.push_back(*key);
                }
            }
        }
        return result;
    }

    void write(const char* section, const char* key, const char* value) {
        std::size_t header = findSection(section);
        // Deleting a section takes everything up to the next header with it, including comments
        // and blank lines.
        if (key == nullptr) {
            if (header != kNone) {
                lines_.erase(lines_.begin() + static_cast<long>(header),
                             lines_.begin() + static_cast<long>(sectionEnd(header)));
            }
            return;
        }
        if (header == kNone) {
            // Deleting an entry must not create the section it was supposed to be in.
            if (value == nullptr) {
                return;
            }
            lines_.push_back(std::string("[") + section + "]");
            header = lines_.size() - 1;
        }
        const std::size_t entry = findEntry(header, key);
        if (value == nullptr) {
            if (entry != kNone) {
                lines_.erase(lines_.begin() + static_cast<long>(entry));
            }
            return;
        }
        // The whole line is replaced, so the old spelling of the key and the spacing around the
        // equals sign are lost.
        const std::string line = std::string(key) + "=" + value;
        if (entry != kNone) {
            lines_[entry] = line;
            return;
        }
        // Goes back over blank lines at the end of the section, so the new entry follows the last
        // filled line and the gap before the next header stays. With "[a]", "x=1", "", "[b]" the
        // position moves from 3 to 2, directly after "x=1".
        std::size_t at = sectionEnd(header);
        while (at > header + 1 && trim(lines_[at - 1]).empty()) {
            --at;
        }
        lines_.insert(lines_.begin() + static_cast<long>(at), line);
    }

    // Needs usable() to be true, as it dereferences the path. Creating the directories does not
    // throw on failure; the answer depends on writing and committing the replacement file.
    bool save() const {
        std::error_code error;
        std::filesystem::create_directories(path_->parent_path(), error);
        std::string text;
        for (const std::string& line : lines_) {
            text += line;
            text += "\r\n";
        }
        KitReplacementFile out(*path_, KitFileKind::Profile);
        return out.write(text) && out.commit();
    }

private:
    std::optional<std::filesystem::path> path_;
    std::vector<std::string> lines_;
};

namespace {

constexpr const char* kSystemProfile = "WIN.INI";

// One place is kept for the zero: a size of 5 takes at most 4 characters, and a size of 1 gives an
// empty string and the answer 0.
int copyOut(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// Stops at the first character that is no digit: "12abc" gives 12, "abc" gives 0. The 16-bit
// result wraps, so "65537" gives 1 and "-5" gives 65531.
UINT parseNumber(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        ++i;
    }
    UINT value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = static_cast<UINT>(value * 10 + (text[i] - '0'));
    }
    return negative ? static_cast<UINT>(-value) : value;
}

} // namespace

ProfileSnapshot::ProfileSnapshot(const char* fileName)
    : file_(std::make_unique<ProfileFile>(fileName)) {}

ProfileSnapshot ProfileSnapshot::systemProfile() {
    return ProfileSnapshot(kSystemProfile);
}

// Defined here and not in the header, because the owned ProfileFile is only declared there. A
// snapshot that was moved from holds no file and must not be read.
ProfileSnapshot::ProfileSnapshot(ProfileSnapshot&&) noexcept = default;
ProfileSnapshot::~ProfileSnapshot() = default;

UINT ProfileSnapshot::getInt(const char* section, const char* key, int defaultValue) const {
    if (section == nullptr || key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    const auto text = file_->value(section, key);
    // The default is for a missing entry only; an entry with empty text counts as 0.
    return text ? parseNumber(*text) : static_cast<UINT>(defaultValue);
}

int ProfileSnapshot::getString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, int size) const {
    if (section != nullptr && key == nullptr) {
        // The keys, each with its zero, then a final zero: cut so the list stays terminated.
        if (buffer == nullptr || size < 2) {
            return copyOut("", buffer, size);
        }
        int used = 0;
        for (const std::string& name : file_->keys(section)) {
            // Each name needs its own zero and room for the final one. With size 8, "ab" and "cde"
            // both fit (3 + 3 + 2 = 8) and 7 is answered; with size 7 only "ab" is listed and 3 is
            // answered.
            if (used + static_cast<int>(name.size()) + 2 > size) {
                break;
            }
            std::memcpy(buffer + used, name.c_str(), name.size() + 1);
            used += static_cast<int>(name.size()) + 1;
        }
        buffer[used] = '\0';
        return used;
    }
    std::optional<std::string> text;
    // A null section is never looked up and gets the default text.
    if (section != nullptr) {
        text = file_->value(section, key);
    }
    return copyOut(text ? *text : (defaultValue != nullptr ? defaultValue : ""), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    // Tested here as well, so that the file is not read for nothing.
    if (section == nullptr || key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    return ProfileSnapshot(fileName).getInt(section, key, defaultValue);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName) {
    return ProfileSnapshot(fileName).getString(section, key, defaultValue, buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    ProfileFile file(fileName);
    if (section == nullptr || !file.usable()) {
        return FALSE16;
    }
    file.write(section, key, value);
    // Deleting an entry or section that does not exist still saves the file and counts as success.
    return file.save() ? TRUE16 : FALSE16;
}

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, kSystemProfile);
}

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, kSystemProfile);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, kSystemProfile);
}

} // namespace platform
