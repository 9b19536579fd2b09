// The driver core's media questions: the media list, paper sizes and their limits,
// resolutions, bins and user forms.
#include "driver/GDriver.h"

#include "job/GCustomMediaSize.h"
#include "job/GMedia.h"

std::int16_t GDriver::applyInstalledOptions(MPersistent*) { return 0; }

bool GDriver::supportsPaperSize(std::int16_t, std::uint16_t, std::uint16_t, bool, std::int16_t) {
    return true;
}

bool GDriver::supportsResolution(std::int16_t) { return false; }

bool GDriver::findResolutionPair(std::int16_t, std::int16_t) { return false; }

std::int16_t GDriver::addUserForm(GCustomMediaSize* form, MPersistent&) {
    delete form;
    return 0;
}

void GDriver::mapUserForms(GResourceMappingList&) {}

bool GDriver::hasUserForm(std::int16_t) { return false; }

MPersistent* GDriver::mediaList() { return mediaPool(); }

std::int16_t GDriver::enumerateMedia(const MediaVisitor&, std::int16_t, std::uint16_t,
                                     std::uint16_t, bool, bool, std::int32_t& count) {
    count = 0;
    return -1;
}

std::int16_t GDriver::enumerateBins(const BinVisitor&, std::int32_t& count) {
    count = 0;
    return -1;
}

bool GDriver::paperSizeLimits(std::int16_t, std::uint16_t, std::uint16_t, GPoint&, GPoint&) {
    return false;
}

bool GDriver::paperSizeWithinLimits(std::int16_t, MPersistent*) { return false; }

bool GDriver::isMediaTypeAllowed(const std::string&) { return true; }

std::int16_t GDriver::restoreSettingsObject(std::uint32_t) { return 0; }

std::int16_t GDriver::restoreNamedSettingsObject(const std::string&) { return 0; }

std::int16_t GDriver::matchesInstalledData(const MPersistent*) { return 1; }

MPersistent* GDriver::refreshAddedFonts() { return nullptr; }

void GDriver::pruneAddedFonts(const MPersistent*) {}
