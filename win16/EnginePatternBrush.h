// A pattern brush as the raster engine takes it. The graphics interface names a brush's
// pattern by the global handle in lbHatch (a device bitmap's header for BS_PATTERN and
// BS_PATTERN8X8, a packed device-independent bitmap for BS_DIBPATTERN and BS_DIBPATTERN8X8;
// BS_DIBPATTERNPT by its far reference); the engine reads a pattern bitmap's far reference in
// lbColor. The device bitmap is handed over as it is; the top-left 8 x 8 pixels of a
// device-independent one are first drawn into a bitmap of the target's format.
#pragma once

#include <array>
#include <cstdint>

class GWin16PrintDriver;

class EnginePatternBrush {
public:
    EnginePatternBrush(GWin16PrintDriver& driver, const std::uint8_t* target,
                       const std::uint8_t* logicalBrush);
    EnginePatternBrush(const EnginePatternBrush&) = delete;
    EnginePatternBrush& operator=(const EnginePatternBrush&) = delete;
    // Ends the reference, unlocks the handle and deletes the bitmap made.
    ~EnginePatternBrush();

    // The logical brush for the engine: the caller's for other styles, BS_PATTERN over the
    // pattern for pattern brushes, null when the pattern cannot be had.
    const std::uint8_t* logicalBrush() const { return logical_; }

private:
    void useDeviceBitmap(std::uint8_t* header, std::uint32_t size);
    void drawDib(GWin16PrintDriver& driver, const std::uint8_t* target, const std::uint8_t* packed,
                 std::uint32_t size);

    const std::uint8_t* logical_ = nullptr;
    std::array<std::uint8_t, 8> descriptor_{};
    std::uint16_t locked_ = 0;
    std::uint32_t reference_ = 0;
    std::uint8_t* made_ = nullptr;
};
