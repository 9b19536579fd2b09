/*
 * Answers the questions of the preview picture from the owner's settings, the device data and four
 * member features. Most answers read their setting at the moment of the call, so a repaint sees
 * current values; only the resolution is kept, and it must be read before paper sizes are looked
 * up. previewChanged tells whether a redraw is needed, and the toggles write a user's click back
 * through the member features.
 */
#include "dialogs/GPreviewFeature.h"

#include "config/DMCAccessoryParts.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>

namespace {

// UI state: 1 while the preview shows its size text.
constexpr std::int16_t kShown = 1;
constexpr std::int16_t kFallbackPaper = 1;
constexpr int kStackerPart = 1;
constexpr int kFirstFoldingPart = 3;
constexpr int kLastFoldingPart = 4;
// Compared with the bin setting only when the accessory is the stacker part.
constexpr std::int16_t kStackerBin = 4;

// The keys whose change the picture shows, besides its member features'.
constexpr std::int32_t kPreviewKeys[] = {kWatermarkNoneId,    kPagesPerSheetId, kPageOrderId,
                                         kColorSpaceId,       kEconomodeId,     kStaplingId,
                                         kBindingId,          kScaleId,         kBookletId,
                                         kBookletPaperSizeId, kDrawBordersId,   kFitToSizeId,
                                         kSecondPaperSizeId,  kResolutionId,    kXResolutionId,
                                         kYResolutionId,      kMirrorImageId,   kBinId,
                                         kNegativeImageId,    kFitCompanionId};

} // namespace

GPreviewFeature::GPreviewFeature(GGuardian& owner)
    : GFeature(owner), duplex_(owner), orientation_(owner), paperSize_(owner), watermark_(owner) {
    watermark_.beginEditing();
    // Paper sizes are looked up at resolution_, which is 0 until this call.
    readResolution();
    owner.uiStateAccessor().addIntIfMissing(kPreviewSizeTextId, kShown);
}

std::int16_t GPreviewFeature::setting(std::int32_t key) {
    // A missing key reads as 0, the same as a stored 0, and the value is cut to 16 bits: 70000
    // would come back as 4464.
    return static_cast<std::int16_t>(owner().settingsAccessor().getIntOr(key, 0));
}

std::int16_t GPreviewFeature::previewChanged() {
    // The member features are asked first, then the plain keys, then the watermark; the first
    // change found ends the search.
    if (orientation_.wasChanged() || duplex_.wasChanged() || paperSize_.wasChanged()) {
        return 1;
    }
    const GSettingsAccessor settings = owner().settingsAccessor();
    if (std::any_of(std::begin(kPreviewKeys), std::end(kPreviewKeys),
                    [&](std::int32_t key) { return settings.wasSelected(key); })) {
        return 1;
    }
    return watermark_.selectionChanged() || watermark_.nameChanged() ||
                   watermark_.anyWatermarkKeyChanged() || watermark_.collectionChanged()
               ? 1
               : 0;
}

int GPreviewFeature::accessoryPart() {
    std::string text;
    owner().settingsAccessor().getString(kBinDeviceNameId, text);
    return dmcAccessoryPart(text);
}

std::int16_t GPreviewFeature::hasOutputAccessory() {
    return accessoryPart() == kStackerPart && setting(kBinId) == kStackerBin ? 1 : 0;
}

std::int16_t GPreviewFeature::hasFoldingAccessory() {
    const int part = accessoryPart();
    // Both conditions are needed: part 3 or 4 with the booklet setting at anything but 1 still
    // gives 0.
    return part >= kFirstFoldingPart && part <= kLastFoldingPart &&
                   isOne(kBookletAtOptionalBinsId) != 0
               ? 1
               : 0;
}

std::int16_t GPreviewFeature::accessoryOption(std::int16_t) {
    return 0;
}

void GPreviewFeature::readResolution() {
    resolution_ = owner().lowestSquareResolution();
}

std::int16_t GPreviewFeature::orientation() {
    return orientation_.value();
}

std::int16_t GPreviewFeature::readKey266() {
    GSettingsAccessor group = owner().settingsAccessor();
    // The value lies inside the pages-per-sheet group, so a plain setting() call would look at the
    // wrong level. A group that cannot be entered gives 0, which the drawing treats as one page.
    return group.enterChild(kNUpId) ? static_cast<std::int16_t>(group.getIntOr(kPagesPerSheetId, 0))
                                    : 0;
}

std::int16_t GPreviewFeature::readKey268() {
    GSettingsAccessor group = owner().settingsAccessor();
    return group.enterChild(kNUpId) ? static_cast<std::int16_t>(group.getIntOr(kPageOrderId, 0))
                                    : 0;
}

std::int16_t GPreviewFeature::pageBorder() {
    GSettingsAccessor group = owner().settingsAccessor();
    // Any stored value but 1 counts as no border, as does a group that cannot be entered.
    return group.enterChild(kNUpId) && group.getIntOr(kDrawBordersId, 0) == 1 ? 1 : 0;
}

std::int16_t GPreviewFeature::scalePercent() {
    return setting(kScaleId);
}

std::int16_t GPreviewFeature::fitToPaper() {
    return isOne(kFitToSizeId);
}

std::int16_t GPreviewFeature::scaleToFit() {
    return isOne(kFitCompanionId);
}

std::int16_t GPreviewFeature::bookletBinding() {
    return setting(kBookletId);
}

std::int16_t GPreviewFeature::bookletPaper() {
    // The drawing takes 0 as "no booklet", so a paper left over in the settings must not show
    // through when the booklet is off.
    return setting(kBookletId) == 0 ? 0 : setting(kBookletPaperSizeId);
}

std::int16_t GPreviewFeature::watermarkFirstPageOnly() {
    return isOne(kWatermarkNoneId);
}

std::int16_t GPreviewFeature::econoMode() {
    return isOne(kEconomodeId);
}

std::int16_t GPreviewFeature::negativeImage() {
    return isOne(kNegativeImageId);
}

std::int16_t GPreviewFeature::mirrorImage() {
    return isOne(kMirrorImageId);
}

std::int16_t GPreviewFeature::cornerMarkA() {
    return isOne(kStaplingId);
}

std::int16_t GPreviewFeature::cornerMarkB() {
    return isOne(kBindingId);
}

std::int16_t GPreviewFeature::grayscaleSamples() {
    const std::int16_t mode = setting(kColorSpaceId);
    // The samples turn grey for modes 1 and 3; mode 0, which a missing key also gives, keeps them
    // coloured.
    return mode == 1 || mode == 3 ? 1 : 0;
}

std::int16_t GPreviewFeature::isEnvelope() {
    return isEnvelopePaper(static_cast<std::uint16_t>(setting(kPaperSizeId)));
}

std::int16_t GPreviewFeature::duplexBinding() {
    // Either the installed unit or manual duplex is enough for the option to count; without both,
    // a stored duplex choice is hidden from the picture.
    return setting(kDuplexUnitInstalledId) == 0 && setting(kManualDuplexEnabledId) == 0
               ? 0
               : duplex_.value();
}

std::int16_t GPreviewFeature::stapleOption() {
    return setting(kStaplingChoiceId);
}

std::int16_t GPreviewFeature::punchOption() {
    return setting(kPunchId);
}

std::int16_t GPreviewFeature::foldOption() {
    return setting(kFoldChoiceId);
}

const GMedia* GPreviewFeature::mediaOf(std::int16_t paperId) {
    // The lookup depends on the paper, the orientation setting and resolution_ together, so the
    // same paper can give other dots after one of them changes.
    return owner().deviceDataAccessor().mediaSize(paperId, setting(kOrientationId),
                                                  static_cast<std::uint16_t>(resolution_));
}

GPreviewFeature::PaperSize GPreviewFeature::sizeOf(const GMedia* media) {
    // A paper without media becomes 0 by 0, which the caller has to test before dividing by it.
    return media != nullptr ? PaperSize{media->paperSize().x, media->paperSize().y} : PaperSize{};
}

GPreviewFeature::PaperSize GPreviewFeature::paperSizeOf(std::int16_t paperId) {
    return sizeOf(mediaOf(paperId));
}

GPreviewFeature::PaperSize GPreviewFeature::paperSize() {
    const GMedia* media = mediaOf(setting(kPaperSizeId));
    // Only the current paper falls back to paper 1; targetPaperSize and largestCustomSize give
    // zeros for a paper without media.
    return sizeOf(media != nullptr ? media : mediaOf(kFallbackPaper));
}

GPreviewFeature::PaperSize GPreviewFeature::targetPaperSize() {
    return paperSizeOf(setting(kSecondPaperSizeId));
}

GPreviewFeature::PaperSize GPreviewFeature::largestCustomSize() {
    return paperSizeOf(kLargestMediaSize);
}

std::string GPreviewFeature::sizeText() {
    return paperSize_.sizeText(true);
}

void GPreviewFeature::toggleOrientation() {
    const std::int16_t degrees = orientation_.value();
    // 180 becomes 90 and 270 becomes 0, so two clicks starting from 180 end at 0, not at 180.
    orientation_.setValue(degrees == 0 || degrees == 180 ? 90 : 0);
    // Called after setValue, so that the binding is swapped for the orientation just set.
    orientation_.swapDuplexBinding();
}

void GPreviewFeature::toggleSizeUnits() {
    paperSize_.toggleUnits();
}

void GPreviewFeature::setSizeTextShown(std::int16_t flag) {
    owner().uiStateAccessor().setInt(kPreviewSizeTextId, flag != 0 ? 1 : 0);
}
