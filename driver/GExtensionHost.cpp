#include "driver/GExtensionHost.h"

GExtensionHost::GExtensionHost(GDriver&) {}

GExtensionHost::~GExtensionHost() = default;
