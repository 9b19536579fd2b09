/*
 * Simulates mutexes shared with other tasks on a single thread. installMutexModule registers the
 * three exports, which read and change one shared state and log their calls. Ids held here and ids
 * held elsewhere are kept apart; Yield counts the latter down until they are free for CreateMutex.
 */
#include "platform/win16/MutexModule.h"

#include "platform/win16/Modules.h"

#include <map>
#include <set>

namespace platform {
namespace {

struct MutexState {
    std::set<DWORD> held;
    std::map<DWORD, int> elsewhere; // id -> Yields until freed, negative: never
    std::vector<std::string> log;
};

MutexState& state() {
    static MutexState mutexes;
    return mutexes;
}

// Arguments are consecutive 32-bit values, and the caller must supply as many as the export reads.
DWORD argument(const void* arguments, int index) {
    return static_cast<const DWORD*>(arguments)[index];
}

DWORD createMutex(const void* arguments) {
    const DWORD id = argument(arguments, 0);
    MutexState& s = state();
    s.log.push_back("CreateMutex " + std::to_string(id) + " " +
                    std::to_string(argument(arguments, 1)));
    // An id held elsewhere fails at once; the time-out is logged but not waited for.
    if (s.elsewhere.count(id) != 0) {
        return 0;
    }
    // The set keeps no count: creating a held id again succeeds, and one DestroyMutex frees it.
    s.held.insert(id);
    return 1;
}

DWORD destroyMutex(const void* arguments) {
    const DWORD id = argument(arguments, 0);
    state().log.push_back("DestroyMutex " + std::to_string(id));
    return state().held.erase(id) != 0 ? 1 : 0;
}

DWORD isMutexInUse(const void* arguments) {
    const DWORD id = argument(arguments, 0);
    MutexState& s = state();
    s.log.push_back("IsMutexInUse " + std::to_string(id));
    return s.held.count(id) != 0 || s.elsewhere.count(id) != 0 ? 1 : 0;
}

} // namespace

// A function left out is not exported, so its lookup gives null. Installing again replaces the
// exports but keeps mutexes and log.
void installMutexModule(bool create, bool destroy, bool inUse) {
    ModuleImage image;
    if (create) {
        image.exports["CreateMutex"].procedure = createMutex;
    }
    if (destroy) {
        image.exports["DestroyMutex"].procedure = destroyMutex;
    }
    if (inUse) {
        image.exports["IsMutexInUse"].procedure = isMutexInUse;
    }
    registerModule(kMutexModuleName, std::move(image));
}

void holdMutexElsewhere(DWORD id, int yieldsUntilFree) {
    state().elsewhere[id] = yieldsUntilFree;
}

std::vector<DWORD> mutexesHeld() {
    return {state().held.begin(), state().held.end()};
}

const std::vector<std::string>& mutexLog() {
    return state().log;
}

void clearMutexLog() {
    state().log.clear();
}

void Yield() {
    MutexState& s = state();
    s.log.push_back("Yield");
    for (auto it = s.elsewhere.begin(); it != s.elsewhere.end();) {
        // With a count of 2 the first Yield leaves 1 and the second erases the entry. A negative
        // count is not touched.
        if (it->second > 0 && --it->second == 0) {
            it = s.elsewhere.erase(it);
        } else {
            ++it;
        }
    }
}

void resetMutexModule() {
    state() = MutexState{};
}

} // namespace platform
