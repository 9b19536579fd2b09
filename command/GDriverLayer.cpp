#include "command/GDriverLayer.h"

namespace {
GDriverLayer* installedLayer = nullptr;
} // namespace

GDriverLayer::~GDriverLayer() = default;

GDriverLayer* GDriverLayer::installed() { return installedLayer; }

void GDriverLayer::install(GDriverLayer* layer) { installedLayer = layer; }
