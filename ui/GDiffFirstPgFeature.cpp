/*
 * Stores the option for a different first page and carries its effects over to the other page
 * kinds. setValue reads the document's tray and paper type once and copies them from there. The
 * selected page part is kept in the UI state, apart from the settings.
 */
#include "ui/GDiffFirstPgFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

#include <string>

GDiffFirstPgFeature::GDiffFirstPgFeature(GGuardian& owner)
    : GValueFeature(owner, kDifferentFirstPageId) {}

bool GDiffFirstPgFeature::setValue(std::int16_t value) {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Only this write decides the returned result; the copies below do not affect it.
    const bool written = settings.setInt(kDifferentFirstPageId, value);
    // A document without a tray or paper type of its own gives the other kinds none either:
    // they keep theirs rather than take a tray 0 that names no tray.
    std::int32_t tray = 0;
    const bool hasTray = settings.getInt(kPaperSourceId, tray);
    std::string type;
    const bool hasType = settings.getStringValue(kMediaTypeNameId, type);
    if (value == 0) {
        owner().uiStateAccessor().setInt(kPagePartChoiceId, 0);
        for (const std::int32_t key :
             {kOtherSourceId, kLastPageSourceId, kBackCoverSourceId, kFrontCoverSourceId}) {
            if (hasTray) {
                settings.setInt(key, tray);
            }
        }
        for (const std::int32_t key : {kOtherMediaTypeId, kLastPageMediaTypeId,
                                       kBackCoverMediaTypeId, kFrontCoverMediaTypeId}) {
            if (hasType) {
                settings.setString(key, type);
            }
        }
        // Clears the cover settings after their tray and type have been replaced, so no cover
        // stays switched on.
        for (const std::int32_t key :
             {kBackCoverChoiceId, kFrontCoverOnId, kFrontCoverId, kBackCoverId}) {
            settings.setInt(key, 0);
        }
    }
    // Runs whether the option goes on or off; after switching off it only repeats values already
    // written above.
    if (hasTray) {
        settings.setInt(kOtherSourceId, tray);
    }
    if (hasType) {
        settings.setString(kOtherMediaTypeId, type);
        settings.setString(kLastPageMediaTypeId, type);
    }
    return written;
}

void GDiffFirstPgFeature::clearPageSelectionWhenOff() {
    if (value() == 0) {
        owner().uiStateAccessor().setInt(kPagePartChoiceId, 0);
    }
}
