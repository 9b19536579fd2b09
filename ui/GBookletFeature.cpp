/*
 * Maps two stored settings, binding and booklet paper, to one choice number and back through a
 * fixed table in which choice n is entry n - 1. value() searches the table for the stored pair,
 * and setValue() writes the pair of the chosen entry. availableChoices() builds the list to offer
 * from the current paper size, using the device data's own lists where they exist and built-in
 * rules otherwise. Choices on the large papers are held back unless the device has media for both
 * of them.
 */
#include "ui/GBookletFeature.h"

#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GBookletComposite.h"
#include "ui/ChoiceLabels.h"
#include "ui/ChoiceListFill.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

#include <array>

namespace {

struct BookletChoice {
    std::int16_t paper;
    std::int16_t binding;
};

// Choices 1-14; choice 0 is no booklet.
constexpr std::array<BookletChoice, 14> kChoices{{{1, 1},
                                                  {21, 1},
                                                  {23, 1},
                                                  {22, 1},
                                                  {1, 2},
                                                  {21, 2},
                                                  {23, 2},
                                                  {22, 2},
                                                  {6, 1},
                                                  {6, 2},
                                                  {39, 1},
                                                  {39, 2},
                                                  {40, 1},
                                                  {40, 2}}};

// Paper ids as they appear in the paper column of the table above.
constexpr std::int16_t kLetter = 1;
constexpr std::int16_t kLegal = 6;
constexpr std::int16_t kTabloid = 21;
constexpr std::int16_t kA3 = 22;
constexpr std::uint16_t kLargeMediaResolution = 600;

// The 11x17 and A3 choices.
bool isLargeChoice(std::int16_t choice) {
    // These numbers are tied to the table's order: entries 2 and 6 hold paper 21, entries 4 and 8
    // hold paper 22. Reordering the table means changing this test, the built-in lists below and
    // the meaning of the ids in the device data's lists.
    return choice == 2 || choice == 4 || choice == 6 || choice == 8;
}

} // namespace

GBookletFeature::GBookletFeature(GGuardian& owner) : GValueFeature(owner, kBookletId) {}

std::int16_t GBookletFeature::uiState() {
    return settingValue(kBookletStateId);
}

bool GBookletFeature::wasChanged() {
    // A choice covers two settings, so selecting another booklet paper under the same binding
    // counts as a change too.
    return GValueFeature::wasChanged() ||
           owner().settingsAccessor().wasSelected(kBookletPaperSizeId);
}

std::int16_t GBookletFeature::value() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    std::int32_t binding = 0;
    std::int32_t paper = 0;
    settings.getInt(kBookletId, binding);
    settings.getInt(kBookletPaperSizeId, paper);
    // Without a binding the stored paper does not matter. setValue(0) leaves it in place, so it
    // may still name the last booklet's paper.
    if (binding == 0) {
        return 0;
    }
    // Any binding but 2 reads as the left one.
    const std::int16_t side = binding == 2 ? 2 : 1;
    // Paper 23 with side 2 matches index 6 and gives choice 7.
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        if (kChoices[i].paper == paper && kChoices[i].binding == side) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    return 0;
}

bool GBookletFeature::setValue(std::int16_t choice) {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Checked before the table is indexed, because the index is choice - 1 and 0 or a negative
    // number would fall outside it.
    if (choice < 1 || choice > static_cast<std::int16_t>(kChoices.size())) {
        return settings.setInt(kBookletId, 0);
    }
    const BookletChoice& entry = kChoices[static_cast<std::size_t>(choice - 1)];
    // The result returned is that of the binding's write alone; the paper's result is dropped.
    const bool written = settings.setInt(kBookletId, entry.binding);
    settings.setInt(kBookletPaperSizeId, entry.paper);
    return written;
}

bool GBookletFeature::hasLargeMedia() {
    const GSettingsAccessor device = owner().deviceDataAccessor();
    // One of the two sizes is not enough, since a single flag opens the choices for both 11x17 and
    // A3.
    return device.mediaSize(kTabloid, 0, kLargeMediaResolution) != nullptr &&
           device.mediaSize(kA3, 0, kLargeMediaResolution) != nullptr;
}

void GBookletFeature::availableChoices(std::vector<std::int16_t>& choices) {
    std::int32_t paper = 0;
    owner().settingsAccessor().getInt(kPaperSizeId, paper);
    const bool large = hasLargeMedia();
    const bool more = layoutChoiceCount() > 2;
    // Replaces whatever the caller's vector held with the single choice 0, so "no booklet" is
    // offered first for every paper.
    choices.assign(1, 0);

    if (MPersistent* lists = owner().deviceDataAccessor().findComposite(kBookletChoiceListsId);
        lists != nullptr) {
        const GBookletComposite* match = nullptr;
        // The walk goes on while the callback returns true, so it stops at the first list whose
        // key is the current paper. Members of another class are passed over before the cast.
        forEachMemberWhile(lists, [&](MPersistent& member) {
            const auto* list = member.isA() == GBookletComposite::kClassId
                                   ? static_cast<const GBookletComposite*>(&member)
                                   : nullptr;
            if (list != nullptr && list->key() == paper) {
                match = list;
            }
            return match == nullptr;
        });
        if (match != nullptr) {
            for (std::uint32_t i = 0; i < match->count(); ++i) {
                const std::int16_t id = match->element(i);
                // An id of -1 ends the list early, before count() is reached.
                if (id == -1) {
                    break;
                }
                if (!isLargeChoice(id) || large) {
                    choices.push_back(id);
                }
            }
        }
        // Once the device data has choice lists, the built-in rules are not used, even when no
        // list matches the paper; then choice 0 is the only one offered.
        return;
    }

    // Letter with more set but not large gives 0, 1, 5, 9; with both set it gives 0, 1, 5, 9, 10,
    // 2, 6. The list is therefore not in numeric order, and an entry's position must not be taken
    // for its choice number.
    if (paper == kLetter) {
        choices.push_back(1);
        if (more) {
            choices.push_back(5);
            choices.push_back(9);
            if (large) {
                choices.push_back(10);
            }
        }
        if (large) {
            choices.push_back(2);
            choices.push_back(6);
        }
    } else if (paper == kLegal) {
        choices.push_back(9);
        if (large) {
            choices.push_back(10);
        }
    } else {
        // Every paper other than Letter and Legal lands here and is offered the A4 and A3 entries.
        choices.push_back(3);
        if (more) {
            choices.push_back(7);
        }
        if (large) {
            choices.push_back(4);
            choices.push_back(8);
        }
    }
}

std::int32_t GBookletFeature::labelId(std::int16_t choice) const {
    return bookletLabelId(choice);
}
