/*
 * Changes the paper size together with the settings that depend on it, and words sizes for
 * display. setValue measures the new and the current paper against the largest and smallest media:
 * a paper outside them is fitted to another size, after a question if other options must be given
 * up, and the earlier fit and target wait in savedFit_ and savedTarget_ for the way back. The
 * limit test and the size text look media up by paper, orientation and the lower resolution. The
 * tray check at the end reads the device data alone.
 */
#include "ui/GPaperSizeFeature.h"

#include "foundation/GCapabilities.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GOptMediaComposite.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowValues.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT kLargePaperQuestion = 11014;
constexpr UINT kLargePaperCaption = 11909;
constexpr UINT kMillimetresText = 11021;
constexpr UINT kInchesText = 11022;
constexpr UINT kSizeSeparatorText = 11023;
constexpr std::int16_t kInches = 1;
constexpr std::int16_t kMillimetres = 2;

// The dimension as the size text writes it: inches with at most two decimals and no trailing
// zeros, millimetres rounded half up on the first decimal; "." separates the fraction.
std::string formatDimension(double inches, std::int16_t unit) {
    char buffer[64];
    if (unit == kInches) {
        std::snprintf(buffer, sizeof buffer, "%1.2lf", inches);
        std::string text(buffer);
        // "8.50" becomes "8.5". The point stops the loop, so "10.00" is cut to "10." and then to
        // "10", never to "1".
        while (text.size() > 1 && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        return text;
    }
    const double millimetres = inches * 25.4;
    // Papers are far below the range of an int: the clamp only keeps a broken medium harmless.
    const double bounded = std::clamp(millimetres, -1.0e8, 1.0e8);
    // Both casts cut toward zero, and the first decimal then decides: 215.9 gives 216, 279.4 gives
    // 279. Later decimals have no influence, so 279.49 gives 279 too.
    const int whole = static_cast<int>(bounded);
    const int tenths = static_cast<int>(bounded * 10.0);
    std::snprintf(buffer, sizeof buffer, "%d", tenths % 10 >= 5 ? whole + 1 : whole);
    return buffer;
}

// The number with the system's decimal separator in place of ".".
std::string withDecimalSeparator(const std::string& number, char separator) {
    std::string text = number;
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        text[point] = separator;
    }
    return text;
}

} // namespace

bool systemUsesInches() {
    // The setting comes from the [intl] section of the Windows profile, where 1 means inches; a
    // missing entry reads as 0 and so as metric.
    return platform::GetProfileInt("intl", "iMeasure", 0) == 1;
}

GPaperSizeFeature::GPaperSizeFeature(GGuardian& owner) : GValueFeature(owner, kPaperSizeId) {}

std::int16_t GPaperSizeFeature::uiState() {
    // A nonzero page-part choice yields state 1, whatever its value.
    return owner().uiStateAccessor().getIntOr(kPagePartChoiceId, 0) != 0 ? 1 : 0;
}

bool GPaperSizeFeature::wasChanged() {
    // Orientation and unit are included because the size text depends on them as well as on the
    // paper.
    const GSettingsAccessor settings = owner().settingsAccessor();
    return settings.wasSelected(kPaperSizeId) || settings.wasSelected(kOrientationId) ||
           settings.wasSelected(kSizeUnitId) || settings.wasSelected(kDifferentFirstPageId);
}

// Picks the size that a paper outside the limits is fitted to: a few ids have a fixed partner, for
// example 44 goes to 43, and the rest take the given default.
std::int16_t GPaperSizeFeature::targetPaperFor(std::int16_t id, std::int16_t defaultPaper) {
    switch (id) {
    case 21:
    case 62:
        return 1;
    case 22:
    case 39:
    case 65:
    case 66:
        return 23;
    case 31:
        return 21;
    case 44:
        return 43;
    case 64:
        return 22;
    default:
        return defaultPaper;
    }
}

bool GPaperSizeFeature::setValue(std::int16_t id) {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Id 0 is a request, not a paper: the document takes the size it was fitted to as its own
    // paper, and the remembered fit setting is put back. This path leaves before the limit tests
    // and the booklet reset.
    if (id == 0) {
        savedTarget_ = static_cast<std::int16_t>(settings.getIntOr(kSecondPaperSizeId, 0));
        settings.setInt(kFitToSizeId, savedFit_);
        return GValueFeature::setValue(savedTarget_);
    }
    const std::int16_t current = value();
    // Choosing the paper already set writes nothing, so booklet printing also survives it.
    if (id == current) {
        return true;
    }
    const bool outside = isOutsideLimits(id);
    // 0 means that no target is remembered yet; the first paper within the limits fills the gap.
    if (savedTarget_ == 0 && !outside) {
        savedTarget_ = id;
    }
    // Has to be asked before the new id is written, since 0 makes the test look at the paper
    // stored now.
    const bool currentOutside = isOutsideLimits(0);
    if (outside) {
        // The fallbacks of 1 page, 100 percent and 0 make an absent setting count as switched off,
        // so it neither raises the question nor gets written.
        const bool pagesOff = settings.getIntOr(kPagesPerSheetId, 1) != 1;
        const bool scaleOff = settings.getIntOr(kScaleId, 100) != 100;
        const bool bookletOn = settings.getIntOr(kBookletId, 0) != 0;
        // The TrueType option may stay where the printer keeps it across a paper change; a
        // printer without the capability set does not.
        const GDriver* host = owner().hostInterface();
        const GCapabilities* keeps =
            host != nullptr ? host->printerCapabilities(kPaperChangeCapabilitiesId) : nullptr;
        const bool trueTypeOn = settings.getIntOr(kTrueTypeAsBitmapId, 0) != 0 &&
                                (keeps == nullptr || !keeps->isSet(0));
        // Remembered just on the way out of the limits. Going from one outside paper to another,
        // the settings already hold the fit of 1 and the target written below, and saving them
        // would lose the user's earlier values.
        if (!currentOutside) {
            savedTarget_ = static_cast<std::int16_t>(settings.getIntOr(kSecondPaperSizeId, 0));
            savedFit_ = static_cast<std::int16_t>(settings.getIntOr(kFitToSizeId, 0));
        }
        // The user is asked once for all conflicting options together, and not at all if there are
        // none.
        if (pagesOff || scaleOff || trueTypeOn || bookletOn) {
            const std::string text = resourceString(kLargePaperQuestion);
            const std::string caption = resourceString(kLargePaperCaption);
            if (uiMessageBox(owner().batchWindow(), text.c_str(), caption.c_str(),
                             platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) !=
                platform::IDOK) {
                // On refusal the paper has not been written yet; the changes are reverted and
                // false tells the caller that the size was not taken.
                owner().revertChanges();
                return false;
            }
            // Options that were not in conflict are left unwritten.
            if (pagesOff) {
                settings.setInt(kPagesPerSheetId, 1);
            }
            if (scaleOff) {
                settings.setInt(kScaleId, 100);
            }
            if (trueTypeOn) {
                settings.setInt(kTrueTypeAsBitmapId, 0);
            }
            if (bookletOn) {
                settings.setInt(kBookletId, 0);
            }
        }
        // Fitting is forced on for an outside paper, with the partner size as the target: id 31 is
        // fitted to 21.
        settings.setInt(kFitToSizeId, 1);
        // Coming back within the limits restores the target and fit remembered on the way out.
        // Between two papers within the limits neither branch runs.
        settings.setInt(kSecondPaperSizeId, targetPaperFor(id, owner().defaultPaperSize()));
    } else if (currentOutside) {
        settings.setInt(kSecondPaperSizeId, savedTarget_);
        settings.setInt(kFitToSizeId, savedFit_);
    }
    // The result reported is that of the paper write alone, which is why it is kept across the
    // booklet write.
    const bool written = GValueFeature::setValue(id);
    // Every change of the paper ends booklet printing.
    settings.setInt(kBookletId, 0);
    return written;
}

std::int16_t GPaperSizeFeature::lowestResolution() {
    GSettingsAccessor resolution = owner().settingsAccessor();
    // Without a resolution group the answer is 0, and the media lookups are then made with 0.
    if (!resolution.enterChild(kResolutionId)) {
        return 0;
    }
    return static_cast<std::int16_t>(
        std::min(resolution.getIntOr(kXResolutionId, 0), resolution.getIntOr(kYResolutionId, 0)));
}

bool GPaperSizeFeature::isOutsideLimits(std::int16_t id) {
    // An id of 0 stands for the paper currently set.
    const std::int16_t paperId = id != 0 ? id : value();
    const auto orientation =
        static_cast<std::int16_t>(owner().settingsAccessor().getIntOr(kOrientationId, 0));
    const auto resolution = static_cast<std::uint16_t>(lowestResolution());
    const GSettingsAccessor device = owner().deviceDataAccessor();
    const GMedia* paper = device.mediaSize(paperId, orientation, resolution);
    // A paper without media cannot be measured and counts as within the limits, so setValue does
    // not force fitting for it.
    if (paper == nullptr) {
        return false;
    }
    // Copied at once: looking up another size may replace the media of a custom size.
    const GPoint size = paper->paperSize();
    // Paper and limits are looked up at the same orientation and resolution, which makes their
    // sizes comparable. One dimension too large is enough, and a missing limit medium sets no
    // limit.
    const GMedia* largest = device.mediaSize(kLargestMediaSize, orientation, resolution);
    if (largest != nullptr &&
        (size.x > largest->paperSize().x || size.y > largest->paperSize().y)) {
        return true;
    }
    // Looked up after the last use of the largest medium, so it does not matter if this lookup
    // replaces that one.
    const GMedia* smallest = device.mediaSize(kSmallestMediaSize, orientation, resolution);
    return smallest != nullptr &&
           (size.x < smallest->paperSize().x || size.y < smallest->paperSize().y);
}

std::int16_t GPaperSizeFeature::effectiveUnit() {
    const std::int32_t unit = owner().settingsAccessor().getIntOr(kSizeUnitId, 0);
    // 0 means that the user has chosen no unit and the system decides; stored values other than 0
    // and inches count as millimetres.
    if (unit == 0) {
        return systemUsesInches() ? kInches : kMillimetres;
    }
    return unit == kInches ? kInches : kMillimetres;
}

void GPaperSizeFeature::toggleUnits() {
    GSettingsAccessor settings = owner().settingsAccessor();
    // Writes an explicit unit, so after the first toggle the system's setting is no longer
    // followed.
    settings.setInt(kSizeUnitId, effectiveUnit() == kInches ? kMillimetres : kInches);
}

void GPaperSizeFeature::setDefaultSize() {
    GValueFeature::setValue(owner().defaultPaperSize());
}

std::int32_t GPaperSizeFeature::enumerateSizes(GDriver::PaperNameCallback callback, void* data) {
    // The comparison gives 1 while the large-paper option is off and 0 while it is on; the walk
    // takes it as its flag.
    const std::int16_t flag = owner().settingsAccessor().getIntOr(kScaleFromLargePaperId, 0) == 0;
    return owner().walkPaperSizes(callback, data, flag);
}

bool GPaperSizeFeature::isSizeAccepted(std::int16_t id) {
    return paperAcceptedByOptionalTrays(owner(), id);
}

std::string GPaperSizeFeature::sizeText(bool effective) {
    const GSettingsAccessor settings = owner().settingsAccessor();
    auto orientation = static_cast<std::int16_t>(settings.getIntOr(kOrientationId, 0));
    auto paper = static_cast<std::int16_t>(settings.getIntOr(kPaperSizeId, 0));
    // The effective size is that of the printed sheet. Fitting takes precedence over a booklet, so
    // with both set the fitted size is shown.
    if (effective) {
        if (settings.getIntOr(kFitToSizeId, 0) == 1) {
            paper = static_cast<std::int16_t>(settings.getIntOr(kSecondPaperSizeId, 0));
        } else if (settings.getIntOr(kBookletId, 0) != 0) {
            paper = static_cast<std::int16_t>(settings.getIntOr(kBookletPaperSizeId, 0));
            // A booklet sheet lies across its pages: 0 and 180 become 90, the rest 0. A half turn
            // may be dropped because it does not alter the size.
            orientation = orientation == 0 || orientation == 180 ? 90 : 0;
        }
    }
    const std::int32_t pages = settings.getIntOr(kPagesPerSheetId, 1);
    // With 2 or 6 pages per sheet the two dimensions change places in the finished text; 4, 9 and
    // 16 keep them.
    const bool turned = effective && (pages == 2 || pages == 6);
    const auto resolution = static_cast<std::uint16_t>(lowestResolution());
    const GMedia* media = owner().deviceDataAccessor().mediaSize(paper, orientation, resolution);
    // A zero resolution would divide by zero below; like a missing medium it yields an empty text.
    if (media == nullptr || media->xResolution() == 0 || media->yResolution() == 0) {
        return {};
    }
    // The size in dots over dots per inch gives inches: 2550 by 3300 at 300 gives 8.5 by 11.
    const double a = static_cast<double>(media->paperSize().x) / media->xResolution();
    const double b = static_cast<double>(media->paperSize().y) / media->yResolution();
    const bool upright = orientation == 0 || orientation == 180;
    // Sorting the two values makes the text follow the orientation, whichever way round the medium
    // stores them: upright puts the shorter one first, sideways the longer.
    const double width = upright ? std::min(a, b) : std::max(a, b);
    const double height = upright ? std::max(a, b) : std::min(a, b);
    const std::int16_t unit = effectiveUnit();
    const char separator = decimalSeparator();
    const std::string first = withDecimalSeparator(formatDimension(width, unit), separator);
    const std::string second = withDecimalSeparator(formatDimension(height, unit), separator);
    const std::string between = resourceString(kSizeSeparatorText);
    const std::string unitText = resourceString(unit == kInches ? kInchesText : kMillimetresText);
    return turned ? second + between + first + unitText : first + between + second + unitText;
}

bool paperAcceptedByOptionalTrays(GGuardian& guardian, std::int16_t id) {
    const GSettingsAccessor device = guardian.deviceDataAccessor();
    const MPersistent* trayPapers = device.findComposite(kTrayPaperListsId);
    // Without tray paper lists there is nothing to restrict the size. With lists but no
    // paper-handling devices no tray could supply it, so the answer below is no.
    if (trayPapers == nullptr) {
        return true;
    }
    const MPersistent* devices = device.findComposite(kPaperHandlingDevicesId);
    if (devices == nullptr) {
        return false;
    }
    bool accepted = false;
    // Looks for a paper list that has the id and whose key is the id of a tray in an installed
    // input device. In all three walks a callback returning true goes on to the next member.
    forEachMemberWhile(trayPapers, [&](const MPersistent& member) {
        if (member.isA() != GOptMediaComposite::kClassId) {
            return true;
        }
        const auto& papers = static_cast<const GOptMediaComposite&>(member);
        // Sizes from kFirstUserPaperSize up count as listed everywhere, since the element search
        // is skipped for them; they still need a matching tray.
        bool listed = id >= kFirstUserPaperSize;
        for (std::uint32_t i = 0; !listed && i < papers.count(); ++i) {
            listed = papers.element(i) == id;
        }
        forEachMemberWhile(devices, [&](const MPersistent& candidate) {
            if (candidate.isA() != GPaperHandlingDevice::kClassId) {
                return true;
            }
            const auto& unit = static_cast<const GPaperHandlingDevice&>(candidate);
            // Devices that are not installed, or are not input devices, are passed over with their
            // trays.
            if (unit.isInstalled() == 0 || unit.id() != GPaperHandlingDevice::kInputDevice) {
                return true;
            }
            forEachMemberWhile(&unit, [&](const MPersistent& tray) {
                // Overwritten for each member. A hit survives because returning false ends this
                // walk, and the same test on accepted ends the two around it.
                accepted = listed && tray.isA() == GTray::kClassId &&
                           static_cast<const GTray&>(tray).id() == papers.key();
                return !accepted;
            });
            return !accepted;
        });
        return !accepted;
    });
    return accepted;
}
