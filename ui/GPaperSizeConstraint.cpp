/*
 * Replaces a paper size the host does not offer and posts a message while a document is fitted to
 * a different size. check reads its four settings once and takes one of three branches on them;
 * isAccepted searches the host's paper walk.
 */
#include "ui/GPaperSizeConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

#include <string>

namespace {

struct SizeSearch {
    std::int16_t id;
    bool found;
};

// Stops the walk at the first match.
std::int16_t matchSize(std::uint32_t, std::int16_t paperId, const std::string&, void* data) {
    auto* search = static_cast<SizeSearch*>(data);
    // Overwritten for each size, which is sound because the walk ends on a match; if no size is
    // handed out, the initial false remains.
    search->found = paperId == search->id;
    return search->found ? 0 : 1;
}

} // namespace

void GPaperSizeConstraint::reset() {
    resetRestriction(*this, kPaperSizeStateId, kPaperSizeMessageId);
}

bool GPaperSizeConstraint::isAccepted(std::int16_t id) {
    SizeSearch search{id, false};
    owner().walkPaperSizes(&matchSize, &search, 1);
    return search.found;
}

void GPaperSizeConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const std::int16_t fit = settingValue16(settings, kFitToSizeId);
    const std::int16_t large = settingValue16(settings, kScaleFromLargePaperId);
    const std::int16_t paper = settingValue16(settings, kPaperSizeId);
    const std::int16_t fittedTo = settingValue16(settings, kSecondPaperSizeId);
    // Without fitting, an unaccepted paper gives way to the second size, and fitting is left as it
    // is.
    if (fit != 1) {
        if (!isAccepted(paper)) {
            settings.setInt(kPaperSizeId, fittedTo);
        }
    } else if (large == 0 && !isAccepted(paper)) {
        settings.setInt(kPaperSizeId, owner().defaultPaperSize());
        settings.setInt(kFitToSizeId, 0);
    } else if (fittedTo != paper) {
        postRestriction(*this, kPaperSizeStateId, kPaperSizeMessageId, kFittedMessage);
    }
}
