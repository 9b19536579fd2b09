/*
 * Ties each print option to its stored setting and, for compression, to a pair of radio buttons. A
 * feature hands its setting id to GValueFeature, which holds the value; those with a state of
 * their own answer uiState from a second setting. GCompressionWrapper moves the value between its
 * feature and the dialog and takes the control ids from the table it was given.
 */
#include "ui/PrintQualityOptions.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

using namespace platform;

namespace {

constexpr std::uint16_t kXlTemplate = 13000;
constexpr std::uint16_t kOtherTemplate = 9000;

} // namespace

const GWrapper::ControlEntry GTxtBlackWrapper::kControls[] = {
    {9026, 346}, {9003, -1}, {998, 1300}, {0, 0}};
const GWrapper::ControlEntry GTrueTypeWrapper::kControls[] = {{3021, 313}, {0, 0}};
const GWrapper::ControlEntry GPatternWrapper::kControls[] = {{9015, 331}, {9007, -1}, {0, 0}};
const GWrapper::ControlEntry GEconoModeWrapper::kControls[] = {{3035, 314}, {0, 0}};
const GWrapper::ControlEntry GCompressionWrapper::kControls[] = {{10021, -1}, {10022, -1}, {0, 0}};

std::uint16_t printQualityDialogTemplate(GGuardian& guardian) {
    return guardian.isPclXl() != 0 ? kXlTemplate : kOtherTemplate;
}

GTxtBlackFeature::GTxtBlackFeature(GGuardian& owner) : GValueFeature(owner, kTextAsBlackId) {}

std::int16_t GTxtBlackFeature::uiState() {
    return settingValue(kTextAsBlackStateId);
}

GTrueTypeFeature::GTrueTypeFeature(GGuardian& owner) : GValueFeature(owner, kTrueTypeAsBitmapId) {}

std::int16_t GTrueTypeFeature::uiState() {
    return settingValue(kTrueTypeAsBitmapStateId);
}

GPatternFeature::GPatternFeature(GGuardian& owner) : GValueFeature(owner, kScaledResolutionId) {}

GEconoModeFeature::GEconoModeFeature(GGuardian& owner) : GValueFeature(owner, kEconomodeId) {}

std::int16_t GEconoModeFeature::uiState() {
    return settingValue(kEconomodeStateId);
}

GCompressionFeature::GCompressionFeature(GGuardian& owner) : GValueFeature(owner, kCompressionId) {}

// The same pointer goes to the base and to feature_, which deletes it. Members go before the base,
// so the GWrapper destructor must not use the feature.
GCompressionWrapper::GCompressionWrapper(GCompressionFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCompressionWrapper::~GCompressionWrapper() = default;

std::int16_t GCompressionWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const auto none = static_cast<INT16>(controlId(0));
    const auto runLength = static_cast<INT16>(controlId(1));
    // CheckRadioButton clears the whole id range before it sets one button, so the two ids must
    // stay neighbours, as 10021 and 10022 are.
    CheckRadioButton(dialogWindow(), none, runLength, feature_->value() == 0 ? none : runLength);
    return 1;
}

void GCompressionWrapper::readControls() {
    // Only the first button is asked: with neither checked, the value becomes 1.
    feature_->setValue(
        IsDlgButtonChecked(dialogWindow(), static_cast<INT16>(controlId(0))) != 0 ? 0 : 1);
}

void GCompressionWrapper::updateState() {
    applyState(feature_->uiState());
}
