/*
 * Describes at most one running application through a fixed task handle and a fixed module handle.
 * A caller gets the task from GetCurrentTask, passes it to TaskFindHandle for the module handle,
 * and passes that to ModuleFindHandle for the program path. All three depend on the stored
 * application and fail without one.
 */
#include "platform/win16/ToolHelp.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Handles of the one application task and its module.
constexpr HANDLE16 kTask = 0x1F27;
constexpr HANDLE16 kModule = 0x1E9F;

struct Application {
    std::string moduleName;
    std::string exePath;
};

std::optional<Application>& application() {
    static std::optional<Application> running;
    return running;
}

void copyCut(char* target, std::size_t capacity, const std::string& text) {
    // One byte is kept for the terminating zero, so capacity must be at least 1. With 9 bytes, a
    // 12-character name is cut to 8.
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

HANDLE16 GetCurrentTask() {
    return application() ? kTask : 0;
}

BOOL TaskFindHandle(TASKENTRY* entry, HANDLE16 task) {
    // A refused call leaves the entry untouched.
    if (entry == nullptr || entry->dwSize != sizeof(TASKENTRY) || !application() || task != kTask) {
        return FALSE16;
    }
    entry->hTask = kTask;
    entry->hModule = kModule;
    copyCut(entry->szModule, sizeof entry->szModule, application()->moduleName);
    return TRUE16;
}

BOOL ModuleFindHandle(MODULEENTRY* entry, HANDLE16 module) {
    if (entry == nullptr || entry->dwSize != sizeof(MODULEENTRY) || !application() ||
        module != kModule) {
        return FALSE16;
    }
    entry->hModule = kModule;
    copyCut(entry->szModule, sizeof entry->szModule, application()->moduleName);
    copyCut(entry->szExePath, sizeof entry->szExePath, application()->exePath);
    return TRUE16;
}

void setCurrentApplication(const std::string& moduleName, const std::string& exePath) {
    // The handles stay the same when the application is replaced, so a handle obtained earlier
    // then describes the new one.
    application() = Application{moduleName, exePath};
}

void resetToolHelp() {
    application().reset();
}

} // namespace platform
