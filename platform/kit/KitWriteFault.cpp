/*
 * Makes chosen file writes or creations fail on demand, with one set of counters for the whole
 * process. The state is built at its first use, from the environment variable, and the arming
 * functions change it afterwards. The armed flag lets writers skip the counting, so it must be
 * true whenever a kind has a failing write set.
 */
#include "platform/kit/KitWriteFault.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The names and arrays below are indexed by the value of KitFileKind, so their count and order
// must follow that enum.
constexpr std::size_t kKinds = 5;
constexpr std::array<std::string_view, kKinds> kKindNames = {"spool", "profile", "registry",
                                                             "record", "delivery"};

struct WriteFaults {
    // Writes counted since arming, and the number of the first that fails (0: none fails).
    std::array<std::size_t, kKinds> counted{};
    std::array<std::size_t, kKinds> failFrom{};
    std::array<bool, kKinds> failNextCreate{};
};

// "kind:k"; anything else arms nothing.
void armFromEnvironment(WriteFaults& faults) {
    const char* value = std::getenv(kFailWritesVariable);
    if (value == nullptr) {
        return;
    }
    const std::string_view text(value);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    char* end = nullptr;
    const unsigned long long k = std::strtoull(value + colon + 1, &end, 10);
    // Takes "spool:3" but not "spool:0", "spool:" or "spool:3x".
    if (k == 0 || end == value + colon + 1 || *end != '\0') {
        return;
    }
    for (std::size_t i = 0; i < kKinds; ++i) {
        if (text.substr(0, colon) == kKindNames[i]) {
            faults.failFrom[i] = static_cast<std::size_t>(k);
        }
    }
}

WriteFaults& faults() {
    static WriteFaults state = [] {
        WriteFaults armed;
        armFromEnvironment(armed);
        return armed;
    }();
    return state;
}

} // namespace

void kitFailWritesFrom(KitFileKind kind, std::size_t k) {
    const auto i = static_cast<std::size_t>(kind);
    // Starts the count afresh, so that k is measured from this call.
    faults().counted[i] = 0;
    faults().failFrom[i] = k;
    kitwritefault::armed = true;
}

void kitFailNextCreate(KitFileKind kind) {
    faults().failNextCreate[static_cast<std::size_t>(kind)] = true;
}

void kitClearWriteFaults() {
    // The call to faults() reads the environment before the state is overwritten, so the variable
    // cannot arm anything later.
    faults() = WriteFaults{};
    kitwritefault::armed = false;
}

bool kitwritefault::armed = true;

bool kitwritefault::countWrite(KitFileKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    WriteFaults& state = faults();
    // Worked out after faults() has read the environment; with nothing armed, this first count
    // turns counting off.
    armed = std::any_of(state.failFrom.begin(), state.failFrom.end(),
                        [](std::size_t k) { return k != 0; });
    if (state.failFrom[i] == 0) {
        return true;
    }
    // With k = 3 the counts 1 and 2 pass, and 3 and above fail.
    if (++state.counted[i] < state.failFrom[i]) {
        return true;
    }
    errno = ENOSPC;
    return false;
}

bool kitCreateAllowed(KitFileKind kind) {
    bool& armed = faults().failNextCreate[static_cast<std::size_t>(kind)];
    if (!armed) {
        return true;
    }
    // Used up by this one creation; the next is allowed.
    armed = false;
    errno = ENOSPC;
    return false;
}
