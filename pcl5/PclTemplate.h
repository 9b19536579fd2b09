// The PCL 5e command-template engine. Every PCL 5e and GL/2 command is a NUL-terminated text
// whose numeric arguments the caller stores in slots A to H before a run:
//   "#" hex hex      one byte from two hexadecimal nibbles (a non-digit counts as 0)
//   "%%", "%0"       a "%" byte, a zero byte
//   "%f" expr "%" letter digit   a postfix expression over single-precision reals, formatted
//   "%i" expr "%" letter digit   the same, then a conditional "... %e ... %E" on its value
//   "%" operand "%" letter digit a slot letter or a decimal literal, formatted
// Formats: A decimal, F fixed point, G GL/2 encoded number, I big-endian binary, s nothing,
// any other letter little-endian binary.
//
// Any text is safe: a run stops at the text's end, also inside a pair, an operand or a
// conditional, and an operand never closed ends the run; pushes beyond the stack are dropped,
// a missing operand counts as 0, and a division by zero, a non-finite value and a value outside
// 32 bits give 0 before any conversion to an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "language/OutputBuffer.h"

inline constexpr int kPclTemplateSlots = 8;
inline constexpr int kPclTemplateStackSize = 100;

// Output modes of a run.
inline constexpr std::uint16_t kPclTemplateMemoryMode = 0;
inline constexpr std::uint16_t kPclTemplateBufferMode = 1;

struct PclTemplateContext {
    // The template being run; set by the caller before each run and put back to the first
    // character when a run ends.
    const char* templatePosition;
    OutputStreamContext* outputBuffer; // buffer mode; a null buffer drops every byte
    std::uint8_t* destination;         // memory mode
    std::uint16_t capacity;            // memory mode: room at the destination
    bool overflowed;                   // memory mode: a byte found no room
    std::uint16_t byteCount;           // bytes produced by the current run, dropped ones too
    std::uint16_t outputMode;
    std::int32_t slots[kPclTemplateSlots]; // A to H; they keep their values between runs
    float stack[kPclTemplateStackSize];
    std::uint16_t stackDepth;
    std::uint16_t sevenBit; // non-zero: GL/2 numbers in base 32 for a seven-bit channel
};

// The slot of a capital letter A to H.
constexpr int pclSlot(char letter) {
    return letter - 'A';
}

// No template, seven-bit mode off, slots at zero. Given null it allocates the record (free it
// with delete) and answers null when memory runs out.
PclTemplateContext* pclTemplateInit(PclTemplateContext* context);

// Buffer mode: runs the template into the output buffer and answers the run's byte count. A byte
// is dropped while the buffer records an error; otherwise a full buffer is flushed first.
std::uint16_t pclTemplateRun(PclTemplateContext* context);

// Memory mode: runs the template into the destination (at most 65535 bytes of it are used) and
// answers the byte count, or nothing when the output did not fit; then the destination holds
// the bytes that fitted and the context's byte count the size the output needed.
std::optional<std::uint16_t> pclTemplateRender(PclTemplateContext* context,
                                               std::span<std::uint8_t> destination);

void pclTemplateSetSevenBit(PclTemplateContext* context, std::uint16_t flag);
