// The font the PCL XL writer last selected on the printer, and the update that brings the
// printer to a text run's selection with as few operators as possible. This is what the
// output already has, not a graphics state of the command model: a page start and the
// document's end clear it, so that the next run selects everything again.
//
// The writer (pclxl/GSaltor.h) holds one and fills a GXLFontSelection for every run; the
// operators it writes are in pclxl/XLOperators.h.
#pragma once

#include <cstdint>
#include <string>

struct OutputStreamContext;

// A font selection: the font (name, size, symbol set) and its character attributes.
struct GXLFontSelection {
    std::string name;
    float charSize = 0;
    std::int16_t symbolSet = 0;
    float boldValue = 0;
    float shearX = 0;
    float shearY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float angle = 0;
    std::uint8_t subMode = 0;
    std::uint8_t writingMode = 0;
};

class GXLFontState {
public:
    const GXLFontSelection& current() const { return current_; }
    // The record against the selection in force, in this order: bold value; shear, scale and
    // angle (all three when any changed); sub-mode; writing mode; name, size and symbol set
    // (SetFont, by the printer's selection text filled in for yResolution when the name holds
    // an escape).
    void update(OutputStreamContext* stream, const GXLFontSelection& record,
                std::uint16_t yResolution);
    void clear() { current_ = GXLFontSelection(); }
    // A font removed from the printer is no longer the one in force.
    void forgetFont(const std::string& downloadName);

    // The printer's selection text with "#HEIGHT" (the size in points, to a quarter point),
    // "#PITCH" and "#WIDTH" (12000 over it, in whole units) filled in for a size in dots.
    static std::string fillSelection(const std::string& selection, float size,
                                     std::uint16_t yResolution);

private:
    GXLFontSelection current_;
};
