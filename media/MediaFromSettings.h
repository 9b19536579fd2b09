// The medium of a user-defined paper size: the sheet from the custom size at a resolution and
// orientation, the imageable area from the printer's unprintable margins. The margins come
// from the configuration's margin pool (959, entry 0, the orientation's group, micrometres),
// or, when it has none, from the four margin settings of group 331 (332 to 335: left, top,
// right, bottom in ten-thousandths of an inch), used only when all four are present. Without
// either the margins are 0. For 90 and 270 degrees the sheet is exchanged, the margins not.
#pragma once

#include <cstdint>
#include <memory>

class GCustomMediaSize;
class GMedia;
class MPersistent;

// A new medium with attribute id 190, or null when no memory can be had. A null configuration
// gives zero margins. Sizes in dots above 32767 are clamped to 32767.
std::unique_ptr<GMedia> makeMedia(const GCustomMediaSize& size, const MPersistent* configuration,
                                  std::uint16_t xResolution, std::uint16_t yResolution,
                                  std::int16_t orientation);
// The resolutions from 323 and 324 inside group 249 (600 when absent) and the orientation from
// 265 (0 when absent) of the settings.
std::unique_ptr<GMedia> makeMediaFromSettings(const GCustomMediaSize& size,
                                              const MPersistent* settings,
                                              const MPersistent* configuration);
std::unique_ptr<GMedia> makeMediaForResolution(const GCustomMediaSize& size,
                                               const MPersistent* settings,
                                               const MPersistent* configuration,
                                               std::uint16_t xResolution,
                                               std::uint16_t yResolution);
