/*
 * Adds nothing to the check box wrapper beyond fixing its feature type.
 */
#include "ui/GEnvFeederWrapper.h"

#include "ui/GEnvFeederFeature.h"

GEnvFeederWrapper::GEnvFeederWrapper(GEnvFeederFeature* feature, const ControlEntry* controls)
    : GCheckBoxWrapper(feature, controls) {}
