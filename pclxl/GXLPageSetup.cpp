// The page setup the PCL XL writer keeps of the printer.
#include "pclxl/GXLPageSetup.h"

// The duplex mode is left as it was.
void GXLPageSetup::startDocument() {
    mediaSource_ = -1;
    mediaType_.clear();
    side_ = 0;
}

void GXLPageSetup::reset() {
    side_ = -1;
    duplex_ = -1;
}

void GXLPageSetup::takeSheetFrom(const GXLPageSetup& other) {
    side_ = other.side_;
    duplex_ = other.duplex_;
}

std::optional<std::int16_t> GXLPageSetup::duplexChange(std::optional<std::int16_t> requested,
                                                       bool manualDuplexPass) {
    // Even sides are fronts and odd ones backs, so a simplex count of 1 moves on to 2.
    if (duplex_ == 0 && side_ % 2 != 0) {
        ++side_;
    }
    // An unknown side of -1 counts as a back, since -1 % 2 is -1: switching to duplex is refused
    // there, switching to simplex is not.
    if (duplexAllowed_ != 1 || manualDuplexPass || !requested || *requested == duplex_ ||
        (*requested != 0 && side_ % 2 != 0)) {
        return std::nullopt;
    }
    duplex_ = *requested;
    return requested;
}

void GXLPageSetup::finishDuplexSide() {
    if (duplex_ != 0 && side_ % 2 == 0) {
        ++side_;
    }
}
