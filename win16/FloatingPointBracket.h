// Worn by every entry point of the library: the caller's floating-point state is the same after
// the call as before it, and the driver starts and ends each call with no pending exception.
//
// On x86-64 the bracket reads the x87 control and status words and the SSE control and status
// register, which is cheap, and writes back only what differs; saving and loading the whole
// environment around every call would cost more than many of the calls. Elsewhere it is the full
// form.
#pragma once

#include <cfenv>
#include <cstdint>

// The whole environment saved on the way in and loaded again on the way out.
class FullFloatingPointBracket {
public:
    FullFloatingPointBracket() {
        std::fegetenv(&caller_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~FullFloatingPointBracket() {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(&caller_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    FullFloatingPointBracket(const FullFloatingPointBracket&) = delete;
    FullFloatingPointBracket& operator=(const FullFloatingPointBracket&) = delete;

private:
    std::fenv_t caller_;
};

#if defined(__x86_64__)
#include <xmmintrin.h>

class FloatingPointBracket {
public:
    FloatingPointBracket()
        : x87Control_(x87ControlWord()), x87Status_(x87StatusWord()), sse_(_mm_getcsr()) {
        if ((x87Status_ & kExceptions) != 0) {
            std::feclearexcept(FE_ALL_EXCEPT);
        } else if ((sse_ & kExceptions) != 0) {
            _mm_setcsr(sse_ & ~kExceptions);
        }
    }
    ~FloatingPointBracket() {
        // The caller's words without its pending exceptions (the denormal flag is not one).
        const auto status = static_cast<std::uint16_t>(x87Status_ & ~kExceptions);
        if (x87StatusWord() != status) {
            restoreX87Words(status);
        } else if (x87ControlWord() != x87Control_) {
            setX87ControlWord(x87Control_);
        }
        const std::uint32_t sse = sse_ & ~kExceptions;
        if (_mm_getcsr() != sse) {
            _mm_setcsr(sse);
        }
    }
    FloatingPointBracket(const FloatingPointBracket&) = delete;
    FloatingPointBracket& operator=(const FloatingPointBracket&) = delete;

private:
    // The exception flags that FE_ALL_EXCEPT names, in both units: invalid, division by zero,
    // overflow, underflow, inexact.
    static constexpr std::uint16_t kExceptions = FE_ALL_EXCEPT;

    static std::uint16_t x87ControlWord() {
        std::uint16_t word;
        asm volatile("fnstcw %0" : "=m"(word));
        return word;
    }
    static void setX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
    static std::uint16_t x87StatusWord() {
        std::uint16_t word;
        asm volatile("fnstsw %0" : "=m"(word));
        return word;
    }
    // The caller's control word and the status word loaded with the rest of the x87
    // environment as it is now (its 28-byte form: control, status, tags, pointers, one 32-bit
    // slot each).
    void restoreX87Words(std::uint16_t status) const {
        std::uint32_t environment[7];
        asm volatile("fnstenv %0" : "=m"(environment));
        environment[0] = (environment[0] & 0xFFFF0000u) | x87Control_;
        environment[1] = (environment[1] & 0xFFFF0000u) | status;
        asm volatile("fldenv %0" : : "m"(environment));
    }

    std::uint16_t x87Control_;
    std::uint16_t x87Status_;
    std::uint32_t sse_;
};

#else

using FloatingPointBracket = FullFloatingPointBracket;

#endif
