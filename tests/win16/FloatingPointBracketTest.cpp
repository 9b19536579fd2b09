// The entry points' floating-point bracket against the full form it stands for: the caller's
// environment saved, pending exceptions cleared on the way in and out, the environment loaded
// again. Each case sets up the caller's state, then does something inside the bracket; the
// words of both units must come out as the plain form leaves them.
#include "win16/FloatingPointBracket.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <xmmintrin.h>

#include <cfenv>
#include <cstdint>

namespace {

struct Words {
    std::uint16_t x87Control;
    std::uint16_t x87Status;
    std::uint32_t sse;
    bool operator==(const Words&) const = default;
};

Words words() {
    Words w{};
    asm volatile("fnstcw %0" : "=m"(w.x87Control));
    asm volatile("fnstsw %0" : "=m"(w.x87Status));
    w.sse = _mm_getcsr();
    return w;
}

void setX87Control(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}
std::uint16_t x87Control() {
    return words().x87Control;
}

// x87 arithmetic (long double) and SSE arithmetic (double) that raise flags in one unit each.
void x87DivideByZero() {
    volatile long double zero = 0;
    volatile long double result = 1.0L / zero;
    (void)result;
}
void sseInexactAndDenormal() {
    volatile double tiny = 1e-310;
    volatile double result = tiny * 0.3;
    (void)result;
}

struct Case {
    const char* name;
    void (*caller)();
    void (*inside)();
};

void nothing() {}

const Case kCases[] = {
    {"nothing changes", nothing, nothing},
    {"rounding changed inside", nothing, [] { std::fesetround(FE_UPWARD); }},
    {"x87 precision changed inside", nothing, [] { setX87Control(x87Control() & ~0x0300); }},
    {"SSE flush-to-zero set inside", nothing, [] { _mm_setcsr(_mm_getcsr() | 0x8040); }},
    {"SSE exception unmasked inside", nothing, [] { _mm_setcsr(_mm_getcsr() & ~0x0800u); }},
    {"x87 flags raised inside", nothing, x87DivideByZero},
    {"SSE flags raised inside", nothing, sseInexactAndDenormal},
    {"caller's flags pending", [] { std::feraiseexcept(FE_INEXACT | FE_OVERFLOW); }, nothing},
    {"caller's x87 flags pending", x87DivideByZero, nothing},
    {"caller's SSE denormal flag", [] { _mm_setcsr(_mm_getcsr() | 0x0002); },
     sseInexactAndDenormal},
    {"caller rounds down, inside up", [] { std::fesetround(FE_DOWNWARD); },
     [] {
         std::fesetround(FE_UPWARD);
         std::feraiseexcept(FE_DIVBYZERO);
     }},
};

template <class Bracket> Words run(const Case& c, Words& entry) {
    std::fesetenv(FE_DFL_ENV);
    c.caller();
    {
        Bracket bracket;
        entry = words();
        c.inside();
    }
    const Words after = words();
    std::fesetenv(FE_DFL_ENV);
    return after;
}

TEST(FloatingPointBracket, LeavesBothUnitsAsTheFullSaveAndRestoreDoes) {
    for (const Case& c : kCases) {
        Words plainEntry{};
        Words entry{};
        const Words plain = run<FullFloatingPointBracket>(c, plainEntry);
        const Words cheap = run<FloatingPointBracket>(c, entry);
        EXPECT_EQ(cheap, plain) << c.name << ": after the call";
        EXPECT_EQ(entry, plainEntry) << c.name << ": on entry";
    }
}

} // namespace
#endif
