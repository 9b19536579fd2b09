// What the PCL XL printer has of the page setup: the media source and media type in force,
// the duplex mode in force and the side of the sheet the next page prints on. The writer's
// page start asks it what changed and writes only that; nothing here writes.
//
// The writer (pclxl/GSaltor.h) holds one beside its font and paint state
// (pclxl/GXLFontState.h, pclxl/GXLPaintState.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class GXLPageSetup {
public:
    // A document start: no media source or type in force, the first side of a sheet.
    void startDocument();
    // A state reset: neither the side nor the duplex mode is known.
    void reset();
    // A copy of a writer keeps the other's side and duplex mode; the media stay its own.
    void takeSheetFrom(const GXLPageSetup& other);

    std::int16_t mediaSource() const { return mediaSource_; }
    void setMediaSource(std::int16_t source) { mediaSource_ = source; }
    const std::string& mediaType() const { return mediaType_; }
    void setMediaType(const std::string& type) { mediaType_ = type; }

    std::int16_t side() const { return side_; }
    bool firstSide() const { return side_ == 0; }
    std::int16_t duplex() const { return duplex_; }
    // The document's duplex mode, before its first page.
    void setDuplex(std::int16_t mode) { duplex_ = mode; }
    // In simplex mode every page starts a sheet. Then the mode the page asks for when it
    // changes the one in force, which it becomes; none on a manual-duplex pass, or for a
    // switch to duplex on the back of a sheet, which keeps the mode the printer has.
    std::optional<std::int16_t> duplexChange(std::optional<std::int16_t> requested,
                                             bool manualDuplexPass);
    // The page takes its side.
    void countSide() { ++side_; }
    // In duplex mode a page that ends on a front leaves the back of its sheet to the next.
    void finishDuplexSide();

private:
    std::int16_t mediaSource_ = 0;
    std::string mediaType_;
    std::int16_t side_ = -1;
    std::int16_t duplexAllowed_ = 1;
    std::int16_t duplex_ = -1;
};
