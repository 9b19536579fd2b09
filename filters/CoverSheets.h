// What the cover and last-page filters share: whether a job's covers and last page take a
// sheet of their own, the media types printed on one side by nature, whether the duplex unit
// takes a cover's paper size, and the blank pages they add.
#pragma once

#include <cstdint>
#include <string>

class GCommandComposite;
class MJobServices;
class GState;
class MPersistent;

// Paper sizes from here on are the user's custom sizes.
inline constexpr std::int16_t kFirstCustomSize = 0x4000;
// The duplex value of a page printed on both sides of its sheet.
inline constexpr std::int16_t kBothSides = 2;

// 1 when the rule is on (1240 = 1), a sheet holds one page (266 of the N-up group 329 is 1)
// and the job prints on one side (253 is 0 or absent), unless face-up output (1229 non-zero)
// cancels it; else 0. A 329 that is no composite, or values of another class, count as absent.
std::int16_t separateSheetFlag(const MPersistent* jobSettings);

// The media types of a job that the driver must allow (GDriver::isMediaTypeAllowed) for its
// covers, last page and other pages: that of the job's media (259, when it is a GMedia) and the
// texts 1215, 973, 1213 and 262 (each empty when absent).
bool jobMediaTypesAllowed(MJobServices& driver, const GState& job);

// Letterhead and preprinted paper.
bool isPreprintedMediaType(const std::string& mediaType);

// Whether the duplex unit takes the paper size of the settings' media (259): a custom size
// (above 0x3FFF) when it lies within the printer's limits, any other when list 188 of the
// printer configuration names it. False without a driver, a media or the list.
bool duplexUnitTakesSize(MJobServices* driver, GState& settings);

// The settings' media type (259, where they have a media) and tray (258, added when missing)
// become the given ones.
void putPaper(GState& settings, const std::string& mediaType, std::int16_t tray);

// The settings' duplex value (253) becomes the value, added when missing.
void putDuplexValue(GState& settings, std::int16_t value);

// A page without drawing on the settings (adopted), object ids 0.
void addBlankPage(GCommandComposite& into, GState* settings);
