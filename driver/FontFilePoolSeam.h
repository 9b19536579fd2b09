// The TrueType font file pool as the library's start-up, shut-down and driver registry use it:
// made at start-up unless one exists, destroyed at shut-down, and reset (its open fonts and
// per-job registrations dropped) when the last print driver is released.
#pragma once

// Makes the pool unless one exists; true when one exists afterwards.
bool createFontFilePool();
bool fontFilePoolExists();
void releaseFontFilePool();
void resetFontFilePool();
