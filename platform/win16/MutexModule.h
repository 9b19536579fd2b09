// The maker's mutex module "qxbfxmma.dll" as an in-process module: named, system-wide mutexes
// identified by 32-bit ids, with CreateMutex (id, time-out), DestroyMutex (id) and
// IsMutexInUse (id). Each export takes a pointer to its 32-bit arguments and answers a 16-bit
// value in the low word.
//
// There is one task here; tests mark ids as held by "another task" and script when that task
// frees them. Yield runs the script, so code that waits for a mutex in a Yield loop can be
// tested on one thread.
#pragma once

#include "platform/win16/Win16Types.h"

#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kMutexModuleName = "qxbfxmma.dll";

// Registers the module with the functions asked for.
void installMutexModule(bool createMutex = true, bool destroyMutex = true,
                        bool isMutexInUse = true);
// Another task holds the id; it frees it after that many Yield calls (a negative number:
// never).
void holdMutexElsewhere(DWORD id, int yieldsUntilFree = -1);
// Ids this task holds.
std::vector<DWORD> mutexesHeld();
// The calls made since the reset: "CreateMutex 100 60000", "IsMutexInUse 101",
// "DestroyMutex 100", "Yield".
const std::vector<std::string>& mutexLog();
void clearMutexLog();

// Gives the other tasks their turn.
void Yield();

// Forgets every mutex, script and call.
void resetMutexModule();

} // namespace platform
