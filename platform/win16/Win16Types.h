// Integer and handle types of the 16-bit Windows interfaces, at their original widths.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using INT16 = std::int16_t;
using UINT16 = std::uint16_t;
// 16-bit Windows: int, unsigned int and BOOL are 16 bits wide.
using BOOL = std::int16_t;
using UINT = std::uint16_t;
// A 16-bit handle (instance, module, global memory, device context ...).
using HANDLE16 = std::uint16_t;
// A "far pointer" kept in a byte layout: a 32-bit reference that the platform layer resolves.
using FARREF = std::uint32_t;

constexpr BOOL TRUE16 = 1;
constexpr BOOL FALSE16 = 0;
