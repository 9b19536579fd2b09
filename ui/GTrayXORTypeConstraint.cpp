#include "ui/GTrayXORTypeConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

#include <array>
#include <string>

namespace {

constexpr std::int16_t kAutomaticTray = 19;

struct Part {
    std::int32_t tray;
    std::int32_t media;
    std::int16_t message; // shown on the part sharing its tray
};
// By code, from 1.
constexpr std::array<Part, 5> kParts = {{{kPaperSourceId, kMediaTypeNameId, 5164},
                                         {kOtherSourceId, kOtherMediaTypeId, 5165},
                                         {kBackCoverSourceId, kBackCoverMediaTypeId, 5166},
                                         {kFrontCoverSourceId, kFrontCoverMediaTypeId, 5161},
                                         {kLastPageSourceId, kLastPageMediaTypeId, 5162}}};

// Per page part from 1 (other pages, back cover, front cover, last page): its own code and the
// codes of the parts its tray is compared with, in order.
struct Comparison {
    std::int16_t own;
    std::array<std::int16_t, 4> others;
};
constexpr std::array<Comparison, 4> kComparisons = {
    {{2, {1, 4, 5, 3}}, {3, {1, 4, 2, 5}}, {4, {1, 2, 5, 3}}, {5, {1, 4, 2, 3}}}};

const Part& partOf(std::int16_t code) {
    return kParts[static_cast<std::size_t>(code - 1)];
}

} // namespace

void GTrayXORTypeConstraint::reset() {
    clearKey(kMediaTypeListStateId);
}

std::int16_t GTrayXORTypeConstraint::sharedTrayCode(std::int16_t pagePart) {
    if (pagePart < 1 || pagePart > 4) {
        return 0;
    }
    const GSettingsAccessor settings = owner().settingsAccessor();
    const Comparison& comparison = kComparisons[static_cast<std::size_t>(pagePart - 1)];
    const std::int16_t own = settingValue16(settings, partOf(comparison.own).tray);
    if (own == kAutomaticTray) {
        return 0;
    }
    for (const std::int16_t code : comparison.others) {
        if (settingValue16(settings, partOf(code).tray) == own) {
            return code;
        }
    }
    return 0;
}

void GTrayXORTypeConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const auto pagePart =
        static_cast<std::int16_t>(owner().uiStateAccessor().getIntOr(kPagePartChoiceId, 0));
    // A cover the user has not chosen to print from its own tray is not looked at.
    if ((pagePart == 2 && settings.getIntOr(kBackCoverChoiceId, 0) != 2) ||
        (pagePart == 3 && settings.getIntOr(kFrontCoverOnId, 0) != 2) || pagePart < 1 ||
        pagePart > 4) {
        return;
    }
    std::int16_t code = sharedTrayCode(pagePart);
    if (code != 0) {
        if (listHasValue(kMediaTypeNameId)) {
            code = 0;
        } else {
            const Part& own = partOf(kComparisons[static_cast<std::size_t>(pagePart - 1)].own);
            settings.setString(own.media, settingText(settings, partOf(code).media));
        }
    }
    raiseTo(kMediaTypeListStateId, code != 0 ? 1 : 0);
    if (code != 0) {
        // Only made present.
        raiseTo(kBackCoverSourceStateId, 0);
        raiseTo(kFrontCoverSourceStateId, 0);
    }
    owner().uiStateAccessor().setInt(kMediaTypeListMessageId, code != 0 ? partOf(code).message : 0);
}
