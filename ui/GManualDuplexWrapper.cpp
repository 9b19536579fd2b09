/*
 * Ties a check box to the manual duplex setting: the base class gets the value for a ticked box,
 * and isTicked() supplies the state to show.
 */
#include "ui/GManualDuplexWrapper.h"

#include "ui/GManualDuplexFeature.h"

const GWrapper::ControlEntry GManualDuplexWrapper::kControls[] = {{7023, 630}, {0, 0}};

GManualDuplexWrapper::GManualDuplexWrapper(GManualDuplexFeature* feature,
                                           const ControlEntry* controls)
    : GCheckBoxWrapper(feature, controls, kAllowed), feature_(feature) {}

bool GManualDuplexWrapper::isTicked() {
    return feature_->value() != 0;
}
