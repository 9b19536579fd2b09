// Global memory blocks: allocated by handle, locked to reach their bytes. Blocks may be far
// larger than 64 KB ("huge").
#pragma once

#include "platform/win16/Win16Types.h"

namespace platform {

using HGLOBAL = HANDLE16;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;

// Largest block handed out; a larger request fails like an exhausted heap.
inline constexpr DWORD kMaxGlobalBlock = 0x10000000u;

// A new block (zeroed with GMEM_ZEROINIT); 0 when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// The block's bytes (and one more lock), or null for an unknown handle.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked after this unlock.
BOOL GlobalUnlock(HGLOBAL block);
// 0 when freed; the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
// The handle of the block whose bytes start at `bytes`, or 0.
HGLOBAL GlobalHandle(const void* bytes);
DWORD GlobalSize(HGLOBAL block);

} // namespace platform
