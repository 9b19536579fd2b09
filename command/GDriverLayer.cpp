/*
 * Keeps the one installed driver layer and supplies base answers for the channel and driver calls.
 * These ignore their arguments and do no work, returning null, false, 0 or 1. Other code reaches
 * the layer through installed(), which gives null until install() has been called, so callers have
 * to test the result.
 */
#include "command/GDriverLayer.h"

namespace {
GDriverLayer* installedLayer = nullptr;
} // namespace

GDriverLayer::~GDriverLayer() = default;

GPrintChannel* GDriverLayer::createOutputChannel(MJobServices*, const std::string&) const {
    return nullptr;
}

std::uint16_t GDriverLayer::openChannel(GPrintChannel&, const std::string&) const {
    return 1;
}

std::uint16_t GDriverLayer::pageBreak(GPrintChannel&) const {
    return 1;
}

std::uint16_t GDriverLayer::closeChannel(GPrintChannel&) const {
    return 1;
}

std::uint16_t GDriverLayer::abortChannel(GPrintChannel&) const {
    return 1;
}

bool GDriverLayer::isUsable(const GPrintChannel&) const {
    return false;
}

std::uint16_t GDriverLayer::rawWrite(GPrintChannel&, const std::uint8_t*, std::uint16_t) const {
    return 1;
}

std::uint16_t GDriverLayer::startPage(GPrintChannel&) const {
    return 1;
}

std::uint16_t GDriverLayer::endPage(GPrintChannel&) const {
    return 1;
}

std::uint32_t GDriverLayer::bytesWritten(const GPrintChannel&) const {
    return 0;
}

GDriver* GDriverLayer::driverCore(MJobServices*) const {
    return nullptr;
}

std::uint16_t GDriverLayer::systemCodePage(MJobServices*) const {
    return 0;
}

void GDriverLayer::loadJobFontFile(MJobServices&, const std::string&) const {}

GDriverLayer* GDriverLayer::installed() {
    return installedLayer;
}

void GDriverLayer::install(GDriverLayer* layer) {
    // The layer is neither copied nor owned: the one replaced is not deleted, and the new one must
    // outlive its use here. Installing null leaves no layer.
    installedLayer = layer;
}
