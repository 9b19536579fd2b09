// The watermark collection of the settings as the watermark features and other option models
// read it: the collection (378), the watermark group of the job (379, with the print mode 382,
// the selected name 383 and its factory kind 1112), the entries by name, and the factory kind
// of a name. Members that are no composite, or have no string name, are never found.
#pragma once

#include "ui/GSettingsAccessor.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GGuardian;
class MPersistent;

namespace watermarks {

// Factory kinds (1112).
inline constexpr std::int16_t kNoneKind = 0;
inline constexpr std::int16_t kConfidentialKind = 1;
inline constexpr std::int16_t kDraftKind = 2;
inline constexpr std::int16_t kSampleKind = 3;
inline constexpr std::int16_t kOtherKind = 999;
// Print modes (382).
inline constexpr std::int16_t kEveryPage = 0;
inline constexpr std::int16_t kFirstPageOnly = 1;
inline constexpr std::int16_t kNoWatermark = 2;
// 1125 on an entry made or retyped while the host option 8 holds.
inline constexpr std::int16_t kMarked = 2;

// The collection (a composite or choice list), or null.
MPersistent* collection(GGuardian& owner);
// The watermark group: the entries hold a 1112 too, so the selection's keys are read and written
// in their group only; over nothing when the settings hold none.
GSettingsAccessor selection(GGuardian& owner);
// The entry's name when it is a listed entry, else null.
const std::string* entryName(const MPersistent& member);
// The first listed entry of exactly the name, or null.
MPersistent* findByName(GGuardian& owner, const std::string& name);
// The first listed entry at or after the position, which moves past it; null at the end.
const MPersistent* nextEntry(GGuardian& owner, std::size_t& position);
// 0 for an entry whose 1125 is 2, else 1.
std::int16_t isUnmarked(const MPersistent& entry);
// The none entry's name (empty) or text " (brak)".
bool isNoneName(const std::string& name);
// By exact bytes: the none names 0, "Poufne" 1, "Szkic" 2, "PRÓBKA" 3, any other 999.
std::int16_t factoryKind(const std::string& name);

} // namespace watermarks
