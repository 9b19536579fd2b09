#include "command/GDriverLayer.h"

namespace {
GDriverLayer* installedLayer = nullptr;
} // namespace

GDriverLayer::~GDriverLayer() = default;

void GDriverLayer::loadJobFontFile(GPrintDriver&, const std::string&) const {}

GDriverLayer* GDriverLayer::installed() { return installedLayer; }

void GDriverLayer::install(GDriverLayer* layer) { installedLayer = layer; }
