#include "ui/UIHelpers.h"

#include "foundation/GFileVersionInfo.h"
#include "foundation/SystemString.h"
#include "job/PJLText.h"
#include "platform/win16/GenericThunks.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct ModuleState {
    HANDLE16 driverInstance = 0;
    HANDLE16 resourceInstance = 0;
    std::uint16_t resourceUseCount = 0;
};

void forgetModules();

ModuleState& moduleState() {
    static ModuleState modules;
    // The platform forgets its modules at a reset; the handles go with them.
    static const bool hooked = (platform::addResetHook(forgetModules), true);
    static_cast<void>(hooked);
    return modules;
}

void forgetModules() {
    moduleState() = ModuleState{};
}

// The right-to-left code pages: Hebrew and Arabic.
constexpr std::uint16_t kHebrewCodePage = 1255;
constexpr std::uint16_t kArabicCodePage = 1256;
// MB_RIGHT | MB_RTLREADING of the 32-bit box.
constexpr DWORD kRightToLeftBox = 0x180000;
// The second and third arguments (text, caption) are segmented pointers to convert.
constexpr DWORD kTextAndCaptionConverted = 6;
constexpr DWORD kMessageBoxArguments = 4;

// The 32-bit box through the generic thunks; 0 when it cannot be set up or shown.
LONG rightToLeftMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type) {
    const DWORD user32 = platform::LoadLibraryEx32W("USER32", 0, 0);
    if (user32 == 0) {
        return 0;
    }
    LONG answer = 0;
    if (const DWORD messageBoxA = platform::GetProcAddress32W(user32, "MessageBoxA")) {
        const auto pointer = [](const char* value) { return value != nullptr ? value : ""; };
        const platform::ScopedFarReference flatText(const_cast<char*>(pointer(text)),
                                                    platform::kSegmentedPointerKind,
                                                    std::strlen(pointer(text)) + 1);
        const platform::ScopedFarReference flatCaption(const_cast<char*>(pointer(caption)),
                                                       platform::kSegmentedPointerKind,
                                                       std::strlen(pointer(caption)) + 1);
        answer = LONG(
            platform::CallProcEx32W(kMessageBoxArguments, kTextAndCaptionConverted, messageBoxA,
                                    {DWORD(owner), DWORD(flatText.lParam()),
                                     DWORD(flatCaption.lParam()), DWORD(type) | kRightToLeftBox}));
    }
    platform::FreeLibrary32W(user32);
    return answer;
}

constexpr int kStringBufferSize = 256;
constexpr DWORD kUserNameDefaultSize = 16;
// Only 16 characters are used; a larger value is not a user name.
constexpr DWORD kUserNameLargestSize = 256;
constexpr std::size_t kUserNameLength = kUserNameBufferSize - 1;

} // namespace

HANDLE16 driverInstance() {
    return moduleState().driverInstance;
}

void setDriverInstance(HANDLE16 instance) {
    moduleState().driverInstance = instance;
}

HANDLE16 resourceInstance() {
    return moduleState().resourceInstance;
}

std::uint16_t loadResourceModule(const std::string& moduleName) {
    ModuleState& modules = moduleState();
    if (modules.resourceUseCount == std::numeric_limits<std::uint16_t>::max()) {
        return 0;
    }
    if (modules.resourceUseCount > 0) {
        ++modules.resourceUseCount;
        return 1;
    }
    const HANDLE16 instance = platform::LoadLibrary(moduleName);
    if (instance < platform::HINSTANCE_ERROR) {
        return 0;
    }
    modules.resourceInstance = instance;
    modules.resourceUseCount = 1;
    return 1;
}

void freeResourceModule() {
    ModuleState& modules = moduleState();
    if (modules.resourceUseCount == 0) {
        return;
    }
    if (--modules.resourceUseCount == 0 && modules.resourceInstance != 0) {
        platform::FreeLibrary(modules.resourceInstance);
        modules.resourceInstance = 0;
    }
}

std::int16_t uiMessageBox(platform::HWND owner, const char* text, const char* caption, UINT type) {
    std::uint16_t codePage = 0;
    if (resourceInstance() != 0) {
        const GFileVersionInfo version(resourceInstance());
        codePage = version.isLoaded() ? version.translation().codePage : 0;
    }
    if (codePage == kHebrewCodePage || codePage == kArabicCodePage) {
        if (const LONG answer = rightToLeftMessageBox(owner, text, caption, type)) {
            return std::int16_t(answer);
        }
    }
    return platform::MessageBox(owner, text, caption, type);
}

std::int16_t loadResourceString(UINT id, std::string& text) {
    std::array<char, kStringBufferSize> buffer{};
    const int length =
        platform::LoadString(resourceInstance(), id, buffer.data(), kStringBufferSize);
    text.assign(buffer.data(), std::size_t(std::max(length, 0)));
    return std::int16_t(length);
}

void setDlgItemTextIfChanged(platform::HWND dialog, INT16 controlId, const char* text) {
    const platform::HWND control = platform::GetDlgItem(dialog, controlId);
    const INT16 length = std::max<INT16>(platform::GetWindowTextLength(control), 0);
    std::vector<char> current(std::size_t(length) + 1, '\0');
    const INT16 read = platform::GetWindowText(control, current.data(), INT16(length + 1));
    const std::string_view wanted = text != nullptr ? text : "";
    if (std::string_view(current.data(), std::size_t(std::max<INT16>(read, 0))) != wanted) {
        platform::SetWindowText(control, wanted.data());
    }
}

std::int16_t isEnvelopePaper(std::uint16_t paperSizeId) {
    switch (paperSizeId) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 50:
    case 52:
    case 59:
    case 60:
    case 73:
        return 1;
    default:
        return 0;
    }
}

void currentUserName(char (&buffer)[kUserNameBufferSize]) {
    platform::HKEY key = 0;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control",
                             &key) == platform::ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = 0;
        const LONG asked = platform::RegQueryValueEx(key, "Current User", &type, nullptr, &size);
        if (size == 0) {
            size = kUserNameDefaultSize;
        }
        if (asked == platform::ERROR_SUCCESS && type == platform::REG_SZ &&
            size <= kUserNameLargestSize) {
            std::vector<char> value(size, '\0');
            if (platform::RegQueryValueEx(key, "Current User", &type,
                                          reinterpret_cast<BYTE*>(value.data()),
                                          &size) == platform::ERROR_SUCCESS &&
                type == platform::REG_SZ) {
                const std::size_t length = ::strnlen(value.data(), value.size());
                std::copy_n(value.data(), std::min(length, kUserNameLength), buffer);
            }
        }
        platform::RegCloseKey(key);
    }
    std::string text;
    fromSystemString(std::string(buffer, ::strnlen(buffer, kUserNameLength)), text);
    std::string fit;
    toSystemString(sanitizedPJLText(text), fit);
    std::copy_n(fit.data(), std::min(fit.size(), kUserNameLength), buffer);
}

void uiEmptyHook(const void*, const void*) {}

std::int16_t uiAlwaysTrue(GGuardian&) {
    return 1;
}
