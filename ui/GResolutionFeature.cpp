/*
 * Translates between the resolution values in the settings and a small set of choices. Reading
 * goes from the resolution group through a choice function and is then narrowed to what the
 * printer language allows; writing looks the choice up in one table, fills the group and may
 * adjust the enhancement setting. The constructor fixes the plain or the extended form, and
 * reading follows it. The two write methods do not test the form, so the caller has to pick the
 * matching one.
 */
#include "ui/GResolutionFeature.h"

#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"

#include <array>

namespace {

// Dots per inch across and down, bits per pixel, and the value for kDitherMatrixId, which only the
// extended form writes.
struct Resolution {
    std::int16_t x;
    std::int16_t y;
    std::int16_t bits;
    std::int16_t fourth;
};

// By choice.
constexpr std::array<Resolution, 8> kChoices = {{{600, 600, 2, 0},
                                                 {1200, 1200, 1, 0},
                                                 {600, 600, 1, 0},
                                                 {300, 300, 1, 0},
                                                 {1200, 1200, 1, 141},
                                                 {1200, 1200, 1, 180},
                                                 {1200, 1200, 1, 212},
                                                 {600, 600, 24, 0}}};

// The choice is the table index, so the rows must keep the order of the choice constants. A choice
// of -1 or 8 takes the 600 row.
const Resolution& resolutionOf(std::int16_t choice) {
    return choice >= 0 && choice < static_cast<std::int16_t>(kChoices.size())
               ? kChoices[static_cast<std::size_t>(choice)]
               : kChoices[GResolutionFeature::k600];
}

// The keys in reading order, each into its value; the first missing one reads as 0 and ends
// the reading.
template <std::size_t N>
void readInOrder(const GSettingsAccessor& group, const std::array<std::int32_t, N>& keys,
                 const std::array<std::int32_t*, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        // Values after the missing key keep what the caller put in them: with y missing, y becomes
        // 0 and a preset bits of 1 stays 1.
        if (!group.getInt(keys[i], *values[i])) {
            *values[i] = 0;
            return;
        }
    }
}

// The choice of the first four rules the plain and the extended form share; -1 for none.
std::int16_t commonChoice(std::int32_t x, std::int32_t y, std::int32_t bits) {
    if (x == 300 && y == 300 && bits == 1) {
        return GResolutionFeature::k300;
    }
    if (x == 600 && y == 600) {
        switch (bits) {
        case 1:
            return GResolutionFeature::k600;
        case 2:
            return GResolutionFeature::kZelvane1200;
        case 24:
            return GResolutionFeature::k600Deep;
        default:
            break;
        }
    }
    // Reached by 1200 by 1200 as well as by an unlisted depth such as 600 by 600 at 4 bits; the
    // caller decides what these mean.
    return -1;
}

} // namespace

// The selector is looked up once, so adding it later does not change the form of this object.
GResolutionFeature::GResolutionFeature(GGuardian& owner)
    : GFeature(owner), extended_(owner.settingsAccessor().contains(kDitherSelectorId) ? 1 : 0) {}

void GResolutionFeature::readResolution(std::int32_t& x, std::int32_t& y, std::int32_t& bits) {
    GSettingsAccessor group = owner().settingsAccessor();
    if (!group.enterChild(kResolutionId)) {
        // Only x is set, but 0 matches no rule, so the choice becomes k600 whatever the other
        // values hold.
        x = 0;
        return;
    }
    readInOrder<3>(group, {kXResolutionId, kYResolutionId, kBitsPerPixelId}, {&x, &y, &bits});
}

void GResolutionFeature::readResolutionExtended(std::int32_t& x, std::int32_t& y,
                                                std::int32_t& bits, std::int32_t& fourth) {
    GSettingsAccessor group = owner().settingsAccessor();
    if (!group.enterChild(kResolutionId)) {
        x = 0;
        return;
    }
    // The dither value comes before the bits, so when it is missing the bits are not read and keep
    // the caller's preset.
    readInOrder<4>(group, {kXResolutionId, kYResolutionId, kDitherMatrixId, kBitsPerPixelId},
                   {&x, &y, &fourth, &bits});
}

std::int16_t GResolutionFeature::choiceOf(std::int32_t x, std::int32_t y, std::int32_t bits) {
    if (const std::int16_t common = commonChoice(x, y, bits); common != -1) {
        return common;
    }
    // The depth does not matter at 1200 by 1200; an unknown pair such as 1200 by 600 falls back to
    // k600.
    return x == 1200 && y == 1200 ? kCrispel1200 : k600;
}

std::int16_t GResolutionFeature::choiceOfExtended(std::int32_t x, std::int32_t y, std::int32_t bits,
                                                  std::int32_t fourth) {
    if (const std::int16_t common = commonChoice(x, y, bits); common != -1) {
        return common;
    }
    if (x != 1200 || y != 1200) {
        return k600;
    }
    // At 1200 by 1200 the dither value alone tells the variants apart; an unlisted one such as 100
    // gives k600.
    switch (fourth) {
    case 0:
        return kCrispel1200;
    case 141:
        return kCrispel1200At132;
    case 180:
        return kCrispel1200At180;
    case 212:
        return kCrispel1200At212;
    default:
        return k600;
    }
}

std::int16_t GResolutionFeature::currentChoice() {
    // These presets matter when reading stops early, since the values not reached are used as they
    // stand.
    std::int32_t x = 600;
    std::int32_t y = 600;
    std::int32_t bits = 1;
    std::int32_t fourth = 0;
    std::int16_t choice = 0;
    if (isExtended()) {
        readResolutionExtended(x, y, bits, fourth);
        choice = choiceOfExtended(x, y, bits, fourth);
    } else {
        readResolution(x, y, bits);
        choice = choiceOf(x, y, bits);
    }
    // Without PCL XL only 600 and 300 remain, so a stored 1200 is reported as k600; with PCL XL it
    // is 300 that becomes k600. The settings themselves are not changed.
    if (owner().isPclXl() == 0) {
        return choice == k600 || choice == k300 ? choice : k600;
    }
    return choice == k300 ? k600 : choice;
}

void GResolutionFeature::writeGroup(std::int16_t choice, bool withFourth) {
    const Resolution& resolution = resolutionOf(choice);
    GSettingsAccessor group = owner().settingsAccessor();
    // A missing group is not created, and the caller is not told that nothing was written.
    if (!group.enterChild(kResolutionId)) {
        return;
    }
    group.setInt(kXResolutionId, resolution.x);
    group.setInt(kYResolutionId, resolution.y);
    group.setInt(kBitsPerPixelId, resolution.bits);
    if (withFourth) {
        group.setInt(kDitherMatrixId, resolution.fourth);
    }
}

void GResolutionFeature::writeChoice(std::int16_t choice) {
    // The plain form knows only these; the 1200 dpi variants of the extended form are 600.
    const bool known =
        choice == kZelvane1200 || choice == kCrispel1200 || choice == k300 || choice == k600Deep;
    writeGroup(known ? choice : k600, false);
    // Enhancement goes to 0 even if the group was missing; for other choices it keeps its value,
    // unlike in the extended form.
    if (choice == kCrispel1200) {
        owner().settingsAccessor().setInt(kEnhancementId, 0);
    }
}

void GResolutionFeature::writeChoiceExtended(std::int16_t choice) {
    writeGroup(choice, true);
    // Choices not named below, 300 and 600 among them, set 4, so picking one turns enhancement on
    // again even if it was off.
    std::int32_t enhancement = 4;
    if (choice == kCrispel1200 || choice == kCrispel1200At212) {
        enhancement = 0;
    } else if (choice == kCrispel1200At132 || choice == kCrispel1200At180) {
        // The REt buttons show on only for 4, so -1 shows as off there.
        enhancement = -1;
    }
    owner().settingsAccessor().setInt(kEnhancementId, enhancement);
}

void GResolutionFeature::availableChoices(std::vector<std::int16_t>& choices) {
    choices.clear();
    const MPersistent* list = owner().deviceDataAccessor().findComposite(kResolutionListId);
    // Each composite member adds one choice in list order. Duplicates are kept, and members that
    // match no rule come out as k600, so k600 can appear more than once.
    forEachMember(list, [&](const MPersistent& member) {
        if (!member.isComposite()) {
            return;
        }
        // The accessor takes a non-const pointer; it is built read-only and used only for reading,
        // so the device data stay unchanged.
        const GSettingsAccessor entry =
            GSettingsAccessor::constructReadOnly(const_cast<MPersistent*>(&member), &owner());
        const std::int32_t x = entry.getIntOr(kXResolutionId, 0);
        const std::int32_t y = entry.getIntOr(kYResolutionId, 0);
        const std::int32_t bits = entry.getIntOr(kBitsPerPixelId, 0);
        choices.push_back(isExtended()
                              ? choiceOfExtended(x, y, bits, entry.getIntOr(kDitherMatrixId, 0))
                              : choiceOf(x, y, bits));
    });
}

std::int32_t GResolutionFeature::labelId(std::int16_t choice) {
    return resolutionLabelId(choice);
}
