/*
 * Keeps window timers in a list in order of setting and fires them from a simulated clock.
 * advanceClock repeatedly picks the earliest due timer, moves the clock to it and calls its
 * procedure or sends WM_TIMER. Those handlers may set or kill timers or advance the clock
 * themselves, so the loop looks at the shared state afresh each round.
 */
#include "platform/win16/Timers.h"

#include "platform/win16/WindowFunctions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

struct Timer {
    HWND window;
    UINT id;
    UINT elapse;
    TIMERPROC procedure;
    std::uint64_t due;
};

struct TimerState {
    std::uint64_t now = 0; // milliseconds; GetTickCount answers the low 32 bits
    std::vector<Timer> timers;
};

TimerState& state() {
    static TimerState timers;
    return timers;
}

} // namespace

UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure) {
    if (!IsWindow(window)) {
        return 0;
    }
    KillTimer(window, id);
    TimerState& s = state();
    // An interval of 0 would leave the due time unchanged after firing, and advanceClock would
    // never finish.
    const UINT every = std::max<UINT>(elapse, 1);
    s.timers.push_back(Timer{window, id, every, procedure, s.now + every});
    return id;
}

BOOL KillTimer(HWND window, UINT id) {
    std::vector<Timer>& timers = state().timers;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
        return t.window == window && t.id == id;
    });
    if (found == timers.end()) {
        return FALSE16;
    }
    timers.erase(found);
    return TRUE16;
}

DWORD GetTickCount() {
    return DWORD(state().now);
}

void setTickCount(DWORD time) {
    // Due times of timers already set stay as they are.
    state().now = time;
}

bool advanceClock(DWORD milliseconds, const std::function<bool()>& stop) {
    TimerState& s = state();
    const std::uint64_t target = s.now + milliseconds;
    // A dialog that a timer opens runs the clock on by itself: the clock never goes back, and a
    // timer that fell due meanwhile fires at once.
    for (;;) {
        std::erase_if(s.timers, [](const Timer& t) { return !IsWindow(t.window); });
        // Among equal due times min_element returns the first, which is the timer set earliest.
        const auto next =
            std::min_element(s.timers.begin(), s.timers.end(),
                             [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (next == s.timers.end() || next->due > target) {
            s.now = std::max(s.now, target);
            return false;
        }
        s.now = std::max(s.now, next->due);
        // The handler may change the list and invalidate `next`, so the timer is copied, and its
        // next due time is stored before the call to keep a nested advanceClock from firing it
        // again. The interval counts from the due time: set at 0 with 100, a move of 250 fires at
        // 100 and 200 and leaves 300 due.
        const Timer fired = *next;
        next->due += next->elapse;
        if (fired.procedure != nullptr) {
            fired.procedure(fired.window, WM_TIMER, fired.id, GetTickCount());
        } else {
            SendMessage(fired.window, WM_TIMER, WORD(fired.id), 0);
        }
        if (stop && stop()) {
            return true;
        }
    }
}

void resetTimers() {
    state() = TimerState{};
}

} // namespace platform
