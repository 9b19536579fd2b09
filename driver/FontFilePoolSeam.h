// The TrueType font file pool as the library's start-up, shut-down and driver registry use it:
// made at start-up unless one exists, released at shut-down, and reset (its per-job font file
// registrations dropped) when the last print driver is released. The font subsystem gives the
// pool its body; until then the pool only counts its resets.
#pragma once

// Makes the pool unless one exists; true when one exists afterwards.
bool createFontFilePool();
bool fontFilePoolExists();
void releaseFontFilePool();
void resetFontFilePool();
// Resets since the pool was made (tests).
int fontFilePoolResets();
