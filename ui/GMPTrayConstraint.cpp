/*
 * Checks the trays of the page parts against the media type and paper in use after a batch of
 * changes. The steps run in a fixed order and each reads the settings again, so a later step works
 * on what an earlier one wrote or undid. A conflict goes to the user in a box, after which either
 * the batch is reverted through the guardian or the refusing tray is set to the fallback. Whether
 * a tray was picked in the batch decides which of the two applies.
 */
#include "ui/GMPTrayConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"
#include "ui/WorkList.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

// The page parts' trays, in the order the size step sets them to the fallback.
constexpr std::array<std::int32_t, 5> kTrays = {kPaperSourceId, kOtherSourceId, kLastPageSourceId,
                                                kBackCoverSourceId, kFrontCoverSourceId};

// The two setting keys of one page part; the tray number and media name themselves are read
// through them.
struct TrayMedia {
    std::int32_t tray;
    std::int32_t media;
};
// The page parts' tray and media keys, in the order the media step looks for a change.
constexpr std::array<TrayMedia, 5> kParts = {{{kPaperSourceId, kMediaTypeNameId},
                                              {kOtherSourceId, kOtherMediaTypeId},
                                              {kLastPageSourceId, kLastPageMediaTypeId},
                                              {kBackCoverSourceId, kBackCoverMediaTypeId},
                                              {kFrontCoverSourceId, kFrontCoverMediaTypeId}}};

// An empty list of changed keys gives false, so a step guarded by this then runs only when its
// flag is not 0.
bool anyChanged(const std::vector<std::int32_t>& changedKeys,
                std::initializer_list<std::int32_t> keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&changedKeys](std::int32_t key) { return workListHas(changedKeys, key); });
}

} // namespace

// Clears the state keys of the sources, not the sources chosen for the page parts.
void GMPTrayConstraint::reset() {
    for (const std::int32_t key :
         {kFirstPageSourceStateId, kOtherPagesSourceStateId, kBackCoverSourceStateId,
          kLastPageSourceStateId, kFrontCoverSourceStateId}) {
        clearKey(key);
    }
}

// A first-page source that is not installed has to be replaced before its media type and paper are
// tested, and the paper step has to see the trays the media step left. The media step takes no
// flag: without a changed tray or media key it does nothing.
void GMPTrayConstraint::check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) {
    checkInstalledSource(changedKeys, flag);
    checkMediaType(changedKeys);
    checkPaperSize(changedKeys, flag);
}

// Asks the settings for selected keys instead of searching changedKeys. True means that a conflict
// undoes the batch; false means that the tray gives way to the chosen media type or paper.
bool GMPTrayConstraint::trayChangedInBatch() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return std::any_of(kTrays.begin(), kTrays.end(),
                       [&settings](std::int32_t key) { return settings.wasSelected(key); });
}

void GMPTrayConstraint::checkInstalledSource(const std::vector<std::int32_t>& changedKeys,
                                             std::int16_t flag) {
    if (flag == 0 && !anyChanged(changedKeys, {kTrayDeviceNameId, kPaperSourceId, kOtherSourceId,
                                               kEnvelopeFeederId, kFrontCoverSourceId,
                                               kBackCoverSourceId, kLastPageSourceId})) {
        return;
    }
    std::vector<std::int16_t> installed;
    // Without a tray list nothing can be said about the source, so it stays as it is.
    if (!trays_.trayList(installed, nullptr)) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t first = settingValue16(settings, kPaperSourceId);
    // Only the first-page source is compared with the list, although other sources' keys also
    // start this step. With trays 1 and 2 installed and source 3 stored, the source becomes 19.
    if (std::find(installed.begin(), installed.end(), first) == installed.end()) {
        settings.setInt(kPaperSourceId, kAutomaticTray);
    }
}

// Handles one page part per call: the first in kParts with a changed tray or media key. The
// conflict is tested twice, once to ask the user and once on the values that stand afterwards.
void GMPTrayConstraint::checkMediaType(const std::vector<std::int32_t>& changedKeys) {
    const auto part = std::find_if(kParts.begin(), kParts.end(), [&](const TrayMedia& p) {
        return workListHas(changedKeys, p.tray) || workListHas(changedKeys, p.media);
    });
    if (part == kParts.end()) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    std::int16_t tray = settingValue16(settings, part->tray);
    std::string media = settingText(settings, part->media);
    bool cancelled = false;
    // The fallback tray is exempt, since replacing it by itself would solve nothing and the
    // question would come back.
    if (tray != kFallbackTray && !trayTakesMedia(tray, media)) {
        if (!trayChangedInBatch()) {
            // The user chose the media type: the tray gives way unless he cancels.
            if (conflictBox(*this, kMediaFallbackMessage, true) == platform::IDCANCEL) {
                // The old values are back after this, so the flag keeps the last test from
                // replacing the restored tray.
                owner().revertChanges();
                cancelled = true;
            }
        } else {
            // The box offers no choice here: its answer is ignored and the whole batch is undone,
            // not just the tray.
            conflictBox(*this, kMediaRefusedMessage, false);
            owner().revertChanges();
        }
    }
    // The keys may have been put back: read them again, each from the first changed source.
    for (const std::int32_t key : {kPaperSourceId, kOtherSourceId, kBackCoverSourceId,
                                   kLastPageSourceId, kFrontCoverSourceId}) {
        if (workListHas(changedKeys, key)) {
            tray = settingValue16(settings, key);
            break;
        }
    }
    const auto changed = [&changedKeys](std::int32_t key) { return workListHas(changedKeys, key); };
    if (changed(kPaperSourceId) && changed(kMediaTypeNameId)) {
        media = settingText(settings, kMediaTypeNameId);
    } else if (changed(kOtherSourceId) || changed(kOtherMediaTypeId)) {
        media = settingText(settings, kOtherMediaTypeId);
    } else if (changed(kLastPageSourceId) || changed(kLastPageMediaTypeId)) {
        media = settingText(settings, kLastPageMediaTypeId);
    } else if (changed(kBackCoverSourceId) || changed(kBackCoverMediaTypeId)) {
        media = settingText(settings, kBackCoverMediaTypeId);
    } else if (changed(kFrontCoverSourceId) || changed(kFrontCoverMediaTypeId)) {
        media = settingText(settings, kFrontCoverMediaTypeId);
    }
    // If the user chose a media type that tray 3 refuses and did not cancel, the pair still
    // conflicts here and the tray becomes 6. After a refused tray was undone, a restored pair that
    // fits leaves the settings alone.
    if (!trayTakesMedia(tray, media) && !cancelled) {
        settings.setInt(part->tray, kFallbackTray);
    }
}

// Reports a conflict at most once for all parts together, then corrects the trays one by one.
void GMPTrayConstraint::checkPaperSize(const std::vector<std::int32_t>& changedKeys,
                                       std::int16_t flag) {
    if (flag == 0 && !anyChanged(changedKeys, {kPaperSizeId, kPaperSourceId, kOtherSourceId,
                                               kLastPageSourceId, kFitToSizeId, kBackCoverSourceId,
                                               kFrontCoverSourceId, kSecondPaperSizeId})) {
        return;
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    // With fit-to-size on, the second paper size is the one the trays must take. This is a
    // function because the size is read again after a possible revert.
    const auto size = [&settings] {
        return settingValue16(settings, settings.getIntOr(kFitToSizeId, 0) != 0 ? kSecondPaperSizeId
                                                                                : kPaperSizeId);
    };
    // A tray key the settings do not hold is not looked at: it cannot be set to the fallback,
    // so its conflict would be reported again at every pass.
    const auto refuses = [&settings](std::int32_t key, std::int16_t s) {
        std::int32_t tray = 0;
        return settings.getInt(key, tray) && !trayTakesSize(static_cast<std::int16_t>(tray), s);
    };
    const std::int16_t s = size();
    // The other parts' trays count towards the reported conflict only while a different first page
    // is chosen.
    const bool otherParts = settings.getIntOr(kDifferentFirstPageId, 0) != 0;
    // kTrays begins with the first-page source, tested on its own, so the search of the other
    // parts starts one entry later.
    const bool conflict =
        refuses(kPaperSourceId, s) ||
        (otherParts && std::any_of(kTrays.begin() + 1, kTrays.end(),
                                   [&](std::int32_t key) { return refuses(key, s); }));
    if (conflict) {
        if (trayChangedInBatch()) {
            conflictBox(*this, kSizeRefusedMessage, false);
            // Undoing comes before the loop below, which then judges the restored trays against
            // the restored size.
            owner().revertChanges();
        } else if (conflictBox(*this, kSizeFallbackMessage, true) == platform::IDCANCEL) {
            owner().revertChanges();
        }
    }
    // Whatever the different-first-page choice, every part's tray that cannot take the paper.
    const std::int16_t revised = size();
    // Runs without a reported conflict too. If the user accepts the fallback, this is where
    // refusing trays become 6.
    for (const std::int32_t key : kTrays) {
        if (refuses(key, revised)) {
            settings.setInt(key, kFallbackTray);
        }
    }
}
