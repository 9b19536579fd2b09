#include "command/GDriverLayer.h"

namespace {
GDriverLayer* installedLayer = nullptr;
} // namespace

GDriverLayer::~GDriverLayer() = default;

GPrintChannel* GDriverLayer::createOutputChannel(GPrintDriver*, const std::string&) const {
    return nullptr;
}

std::uint16_t GDriverLayer::openChannel(GPrintChannel&, const std::string&) const { return 1; }

std::uint16_t GDriverLayer::pageBreak(GPrintChannel&) const { return 1; }

std::uint16_t GDriverLayer::closeChannel(GPrintChannel&) const { return 1; }

std::uint16_t GDriverLayer::abortChannel(GPrintChannel&) const { return 1; }

bool GDriverLayer::isUsable(const GPrintChannel&) const { return false; }

void GDriverLayer::loadJobFontFile(GPrintDriver&, const std::string&) const {}

GDriverLayer* GDriverLayer::installed() { return installedLayer; }

void GDriverLayer::install(GDriverLayer* layer) { installedLayer = layer; }
