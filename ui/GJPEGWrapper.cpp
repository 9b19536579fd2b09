/*
 * Shows one bit of a shared flags value as a check box and writes the box back into it.
 */
#include "ui/GJPEGWrapper.h"

#include "ui/GJPEGFeature.h"

GJPEGWrapper::GJPEGWrapper(GJPEGFeature* feature, const ControlEntry* controls)
    : GCheckBoxWrapper(feature, controls), feature_(feature) {}

bool GJPEGWrapper::isTicked() {
    return (feature_->value() & GJPEGFeature::kJpegBit) != 0;
}

void GJPEGWrapper::readControls() {
    const std::int16_t flags = feature_->value();
    // With flags 0x0201, clearing the box stores 0x0001.
    feature_->setValue(static_cast<std::int16_t>(boxTicked() ? flags | GJPEGFeature::kJpegBit
                                                             : flags & ~GJPEGFeature::kJpegBit));
}
