/*
 * Classifies the running Windows system by its reported version, the NT flag and, for older
 * versions, signs of Workgroups networking. The resulting type code is then reduced to a coarser
 * platform class by a separate lookup that queries nothing.
 */
#include "foundation/OSVersion.h"

#include "platform/win16/FileSystem.h"
#include "platform/win16/SystemInfo.h"

namespace {

constexpr std::uint32_t kWorkgroupsProductVersion = 0x0003000B; // 3.11
constexpr std::uint16_t kWorkgroupsCaps = 0x8004;               // bits 15 and 2

bool workgroupsFound() {
    // An answer here is final: if either bit is missing the result is false, and the file test
    // below is not tried.
    if (const auto caps = platform::WNetGetCaps(2)) {
        return (*caps & kWorkgroupsCaps) == kWorkgroupsCaps;
    }
    platform::OFSTRUCT info;
    return platform::userProductVersion() == kWorkgroupsProductVersion &&
           platform::OpenFile(platform::GetWindowsDirectory() + "\\IFSHLP.SYS", info,
                              platform::OF_EXIST) != platform::HFILE_ERROR;
}

} // namespace

int identifyOperatingSystem(OSVersion& record) {
    const std::uint32_t version = platform::GetVersion();
    const std::uint32_t windowsMajor = version & 0xFF;
    const std::uint32_t windowsMinor = (version >> 8) & 0xFF;
    record.windowsVersion = windowsMajor << 16 | windowsMinor;
    // GetVersion keeps the DOS major in the top byte, unlike the Windows half: 0x07165F03 gives
    // DOS 0x00070016 and Windows 0x0003005F (3.95).
    record.dosVersion = ((version >> 24) & 0xFF) << 16 | ((version >> 16) & 0xFF);
    // Tested first, since NT can report a 3.x version to 16-bit programs.
    if ((platform::GetWinFlags() & platform::WF_WINNT) != 0) {
        record.type = OSVersion::kWindowsNT;
    } else if (windowsMajor >= 4 || (windowsMajor == 3 && windowsMinor > 94)) {
        record.type = OSVersion::kWindows95;
    } else {
        record.type = workgroupsFound() ? OSVersion::kWorkgroups311 : OSVersion::kWindows3;
    }
    return 1;
}

// Of these codes, identifyOperatingSystem stores only 2, 3, 5 and 9; an unfilled record (type 0)
// gives 0.
int osPlatformClass(const OSVersion& record) {
    switch (record.type) {
    case 1:
        return 1;
    case 2:
    case 3:
    case 4:
        return 2;
    case 5:
        return 3;
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
        return 4;
    case 12:
        return 6;
    default:
        return 0;
    }
}
