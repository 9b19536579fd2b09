/*
 * Gives the paper controls typed access to a few settings. Most calls read or write one value
 * through the guardian's settings accessor, while paper limits and paper changes go to a
 * GPaperSizeFeature built for that single call. The class adds no fields of its own, so what it
 * answers follows the settings as they stand.
 */
#include "ui/GFitToLetterFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"

GFitToLetterFeature::GFitToLetterFeature(GGuardian& owner) : GValueFeature(owner, kFitToSizeId) {}

std::int16_t GFitToLetterFeature::uiState() {
    return settingValue(kFitToLetterStateId);
}

// Both papers count because the list shows the document paper while the option is off and the
// target while it is on.
bool GFitToLetterFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return GValueFeature::wasChanged() || settings.wasSelected(kSecondPaperSizeId) ||
           settings.wasSelected(kPaperSizeId);
}

std::int16_t GFitToLetterFeature::targetSize() {
    return settingValue(kSecondPaperSizeId);
}

bool GFitToLetterFeature::setTargetSize(std::int16_t id) {
    return owner().settingsAccessor().setInt(kSecondPaperSizeId, id);
}

void GFitToLetterFeature::resetTargetSize() {
    setTargetSize(owner().defaultPaperSize());
}

bool GFitToLetterFeature::scaleToFit() {
    return settingValue(kFitCompanionId) == 1;
}

// A nonzero flag is stored as 1, the one value scaleToFit takes for on.
void GFitToLetterFeature::setScaleToFit(std::int16_t flag) {
    owner().settingsAccessor().setInt(kFitCompanionId, flag != 0 ? 1 : 0);
}

std::int16_t GFitToLetterFeature::paperSize() {
    return settingValue(kPaperSizeId);
}

std::int16_t GFitToLetterFeature::largePaperScaling() {
    return static_cast<std::int16_t>(
        owner().settingsAccessor().getIntOr(kScaleFromLargePaperId, 0));
}

std::int32_t GFitToLetterFeature::listPaperSizes(GDriver::PaperNameCallback callback,
                                                 void* context) {
    return owner().walkPaperSizes(callback, context, 1);
}

bool GFitToLetterFeature::acceptedByOptionalTrays(std::int16_t id) {
    return paperAcceptedByOptionalTrays(owner(), id);
}

bool GFitToLetterFeature::paperOutsidePrintableRange() {
    GPaperSizeFeature paper(owner());
    return paper.isOutsideLimits(0);
}

void GFitToLetterFeature::setPaperSizeThroughFeature(std::int16_t id) {
    GPaperSizeFeature paper(owner());
    paper.setValue(id);
}
