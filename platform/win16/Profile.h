// The system profile (WIN.INI in the Windows directory) and private profile files: sections of
// "key=value" lines. Sections and keys compare ignoring case; other lines are kept as they are.
#pragma once

#include "platform/win16/Win16Types.h"

#include <memory>

namespace platform {

class ProfileFile;

// The entry as a decimal number (0 when it does not start with one, 16-bit wrap); the default
// when the entry is missing.
UINT GetProfileInt(const char* section, const char* key, int defaultValue);
// Copies the entry's text (the default when missing; with a null key, the section's keys, each
// zero-terminated, ending with a second zero) into `buffer`, cut to `size` - 1 characters.
// Answers the number of characters copied, without the final zero.
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                     int size);
// Sets an entry; a null value deletes the entry, a null key deletes the whole section.
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// The same on a private profile file; a name without directory is in the Windows directory.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// A profile file read once, for a caller that reads many entries at one moment: each answer is
// that of GetPrivateProfileInt or GetPrivateProfileString on the file as it was read.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const char* fileName);
    // The system profile, as GetProfileInt and GetProfileString read it.
    static ProfileSnapshot systemProfile();
    ProfileSnapshot(ProfileSnapshot&&) noexcept;
    ~ProfileSnapshot();

    UINT getInt(const char* section, const char* key, int defaultValue) const;
    int getString(const char* section, const char* key, const char* defaultValue, char* buffer,
                  int size) const;

private:
    std::unique_ptr<ProfileFile> file_;
};

} // namespace platform
