// The sixteen two-operand raster operations of the drawing mode (1 black ... 16 white) over
// the pattern or pen P and the destination D; any other value leaves D.
#pragma once

#include <cstdint>

namespace rasterengine {

// The number less one is the operation's truth table, with the result for P and D in bit P * 2 +
// D. For 7, 6 is binary 0110: set where P and D differ, hence the exclusive or. Being a template
// argument, the number costs no test at run time.
template <std::uint16_t Rop2, class T> constexpr T rop2Of(T p, T d) {
    if constexpr (Rop2 == 1) {
        return T{0};
    } else if constexpr (Rop2 == 2) {
        // The complement of a narrow T is computed as int, so the cast cuts it back: for a byte
        // 0x0F, ~ gives 0xFFFFFFF0 and the cast 0xF0.
        return static_cast<T>(~(p | d));
    } else if constexpr (Rop2 == 3) {
        return static_cast<T>(~p & d);
    } else if constexpr (Rop2 == 4) {
        return static_cast<T>(~p);
    } else if constexpr (Rop2 == 5) {
        return static_cast<T>(p & ~d);
    } else if constexpr (Rop2 == 6) {
        return static_cast<T>(~d);
    } else if constexpr (Rop2 == 7) {
        return static_cast<T>(p ^ d);
    } else if constexpr (Rop2 == 8) {
        return static_cast<T>(~(p & d));
    } else if constexpr (Rop2 == 9) {
        return static_cast<T>(p & d);
    } else if constexpr (Rop2 == 10) {
        return static_cast<T>(~(p ^ d));
    } else if constexpr (Rop2 == 12) {
        return static_cast<T>(~p | d);
    } else if constexpr (Rop2 == 13) {
        return p;
    } else if constexpr (Rop2 == 14) {
        return static_cast<T>(p | ~d);
    } else if constexpr (Rop2 == 15) {
        return static_cast<T>(p | d);
    } else if constexpr (Rop2 == 16) {
        return static_cast<T>(~T{0});
    } else {
        // Operation 11 arrives here too: 10 is binary 1010, which is D itself.
        return d;
    }
}

// The operation chosen at run time, for single values.
template <class T> constexpr T applyRop2(std::uint16_t rop2, T p, T d) {
    // Each case turns the run-time number into the constant that rop2Of needs, so the choice is
    // made anew on every call. P and D must deduce to one type unless the caller names T.
    switch (rop2) {
    case 1:
        return rop2Of<1>(p, d);
    case 2:
        return rop2Of<2>(p, d);
    case 3:
        return rop2Of<3>(p, d);
    case 4:
        return rop2Of<4>(p, d);
    case 5:
        return rop2Of<5>(p, d);
    case 6:
        return rop2Of<6>(p, d);
    case 7:
        return rop2Of<7>(p, d);
    case 8:
        return rop2Of<8>(p, d);
    case 9:
        return rop2Of<9>(p, d);
    case 10:
        return rop2Of<10>(p, d);
    case 12:
        return rop2Of<12>(p, d);
    case 13:
        return rop2Of<13>(p, d);
    case 14:
        return rop2Of<14>(p, d);
    case 15:
        return rop2Of<15>(p, d);
    case 16:
        return rop2Of<16>(p, d);
    // Covers 11 as well as numbers outside 1 to 16, in step with the last branch of rop2Of.
    default:
        return d;
    }
}

} // namespace rasterengine
