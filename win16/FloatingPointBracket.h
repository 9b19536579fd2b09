// Worn by every entry point of the library: the caller's floating-point state is the same after
// the call as before it, and the driver starts and ends each call with no pending exception.
#pragma once

#include <cfenv>

class FloatingPointBracket {
public:
    FloatingPointBracket() {
        std::fegetenv(&caller_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    ~FloatingPointBracket() {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(&caller_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    FloatingPointBracket(const FloatingPointBracket&) = delete;
    FloatingPointBracket& operator=(const FloatingPointBracket&) = delete;

private:
    std::fenv_t caller_;
};
