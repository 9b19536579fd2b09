// What the paper, tray and layout rules of the sheet share: which trays take which papers and
// media, which papers and media two-sided printing takes, the TrueType-bitmaps block, the
// conflict box and the writing of a UI-state pair.
#pragma once

#include "platform/win16/WindowValues.h"

#include <cstdint>
#include <string>

class GConstraint;
class GGuardian;
class GSettingsAccessor;

// A 16-bit setting read as a signed number; absent (or of another kind) reads 0.
std::int16_t settingValue16(const GSettingsAccessor& settings, std::int32_t key);
// The stored text; absent reads empty.
std::string settingText(const GSettingsAccessor& settings, std::int32_t key);

// Trays 6, 18 and 19 take every size; 1 and 3 a few fixed sizes; any other tray none.
bool trayTakesSize(std::int16_t tray, std::int16_t size);
// Trays 1 and 3 refuse five media types (whole names, exactly); the others take every one.
bool trayTakesMedia(std::int16_t tray, const std::string& media);

// Some sizes are never printed on both sides; the automatic list allows only four.
bool paperCanBeDuplexed(std::int16_t size, bool automaticList);
// By hand (245 on) all but three media types; by the duplex unit (308 on) all but five;
// without either, every one.
bool mediaCanBeDuplexed(const GSettingsAccessor& settings, const std::string& media);

// Bit 0 of the printer's paper-change capability set; false without the set or host.
bool hasTrueTypeBitmapCapability(const GGuardian& guardian);
// TrueType fonts go as bitmaps (293 on) on a printer without the capability.
bool trueTypeBitmapsBlock(GGuardian& guardian);

// The conflict box over the batch window: the message, the "Niezgodne opcje " caption and the
// information icon, with OK and Cancel or OK alone; the button chosen.
std::int16_t conflictBox(const GConstraint& constraint, UINT message, bool withCancel);

// The pair's reset: 0 posted on the message key, the state key cleared.
void resetRestriction(GConstraint& constraint, std::int32_t stateKey, std::int32_t messageKey);
// The state key raised to 1 and the message posted on the message key.
void postRestriction(GConstraint& constraint, std::int32_t stateKey, std::int32_t messageKey,
                     std::int16_t message);
