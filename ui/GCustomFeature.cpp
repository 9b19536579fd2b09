/*
 * Manages custom paper sizes around a working copy held in the UI state. loadWorkingSize creates
 * that copy, the setters for name, width and height take it out, report it, change it and put it
 * back, and saveWorkingSize hands a duplicate to the host driver, so these edits leave the listed
 * sizes alone until a save. Listed sizes are looked up by id or name on each call, because a
 * pointer to one may not outlast a change of the list. setUnit converts the working size, both
 * limits and the list together, so that their dimensions can be compared.
 */
#include "ui/GCustomFeature.h"

#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"
#include "ui/UIHelpers.h"

#include <memory>
#include <utility>

namespace {

constexpr std::uint16_t kDefaultLimitResolution = 600;
constexpr std::int16_t kFallbackPaper = 1;
constexpr UINT kNumberSeparatorText = 11434;

bool isCustomId(std::int16_t id) {
    return id >= kFirstUserPaperSize && id <= kLastUserPaperSize;
}

GCustomMediaSize* asCustomSize(MPersistent* object) {
    return object != nullptr && object->isA() == GCustomMediaSize::kClassId
               ? static_cast<GCustomMediaSize*>(object)
               : nullptr;
}

// The first listed size the test holds for, or null.
template <class Test> GCustomMediaSize* findListed(MPersistent* list, Test test) {
    GCustomMediaSize* found = nullptr;
    // Members of another class never reach the test, so a test that counts its calls counts custom
    // sizes only. Returning false ends the walk at the first hit.
    forEachMemberWhile(list, [&](MPersistent& member) {
        GCustomMediaSize* size = asCustomSize(&member);
        if (size != nullptr && test(*size)) {
            found = size;
        }
        return found == nullptr;
    });
    return found;
}

} // namespace

GCustomFeature::GCustomFeature(GGuardian& owner)
    : GValueFeature(owner, kPaperSizeId),
      smallest_(kSmallestMediaSize, "MinSize", GCustomMediaSize::kHundredthsOfInch, 0, 0, 0),
      largest_(kLargestMediaSize, "MaxSize", GCustomMediaSize::kHundredthsOfInch, 0, 0, 0) {
    std::int32_t tray = 0;
    // The tray number is looked at only when it was stored; without one the main unit's limits
    // apply.
    const bool unitTray = owner.settingsAccessor().getInt(kCustomSizeTrayId, tray) &&
                          !isMainUnitTray(static_cast<std::int16_t>(tray));
    setLimitFromMedia(smallest_, unitTray ? kSmallestUnitMediaSize : kSmallestMediaSize);
    setLimitFromMedia(largest_, unitTray ? kLargestUnitMediaSize : kLargestMediaSize);
}

bool GCustomFeature::isMainUnitTray(std::int16_t tray) const {
    bool found = false;
    forEachMemberWhile(owner().deviceDataAccessor().findComposite(kPaperHandlingDevicesId),
                       [&](const MPersistent& member) {
                           if (member.isA() != GPaperHandlingDevice::kClassId) {
                               return true;
                           }
                           const auto& unit = static_cast<const GPaperHandlingDevice&>(member);
                           if (unit.isInstalled() == 0 ||
                               unit.id() != GPaperHandlingDevice::kInputDevice) {
                               // True moves on to the next device, so the trays of an uninstalled
                               // device are never matched.
                               return true;
                           }
                           forEachMemberWhile(&unit, [&](const MPersistent& candidate) {
                               found = candidate.isA() == GTray::kClassId &&
                                       static_cast<const GTray&>(candidate).id() == tray;
                               return !found;
                           });
                           // The inner walk ends only itself; this ends the outer one once the
                           // tray is found.
                           return !found;
                       });
    return found;
}

void GCustomFeature::setLimitFromMedia(GCustomMediaSize& size, std::int16_t paperId) const {
    GSettingsAccessor resolution = owner().settingsAccessor();
    std::int32_t dpi = kDefaultLimitResolution;
    // Both steps must succeed; a missing resolution group or entry gives 600.
    if (!resolution.enterChild(kResolutionId) || !resolution.getInt(kXResolutionId, dpi)) {
        dpi = kDefaultLimitResolution;
    }
    const GMedia* media =
        owner().deviceDataAccessor().mediaSize(paperId, 0, static_cast<std::uint16_t>(dpi));
    if (media == nullptr || media->xResolution() == 0 || media->yResolution() == 0) {
        return;
    }
    const auto hundredths = [](std::int16_t dots, std::uint16_t perInch) {
        // Rounds to the nearest hundredth: 4960 dots at 600 per inch give 826.67, plus 0.5 is
        // 827.17, cut to 827. A negative result becomes 0, since converting it to unsigned would
        // be undefined.
        const double value = dots * 100.0 / perInch + 0.5;
        return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
    };
    const std::uint16_t unit = size.unit();
    // The figures are hundredths of an inch whatever unit the size was in, so they are entered as
    // such and then converted back to the unit remembered above.
    size.setUnitAndDimensions(GCustomMediaSize::kHundredthsOfInch,
                              hundredths(media->paperSize().x, media->xResolution()),
                              hundredths(media->paperSize().y, media->yResolution()));
    size.setUnit(unit);
}

std::int16_t GCustomFeature::uiState() {
    return owner().uiStateAccessor().getIntOr(kPagePartChoiceId, 0) != 0 ? 2 : 0;
}

bool GCustomFeature::isEnabled() {
    return owner().uiStateAccessor().getIntOr(kCustomSizeButtonStateId, 0) == 0;
}

bool GCustomFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return settings.wasSelected(kPaperSizeId) || settings.wasSelected(kCustomSizesId) ||
           settings.wasSelected(kDifferentFirstPageId) ||
           owner().uiStateAccessor().wasSelected(kCustomSizeTemplateId);
}

bool GCustomFeature::listChanged() {
    return owner().settingsAccessor().wasSelected(kCustomSizesId);
}

bool GCustomFeature::setValue(std::int16_t id) {
    GPaperSizeFeature paper(owner());
    return paper.setValue(id);
}

bool GCustomFeature::applyPaperSize(std::int16_t id) {
    GPaperSizeFeature paper(owner());
    return paper.setValueDirect(id);
}

MPersistent* GCustomFeature::customSizeList() const {
    // Stored settings hold it as a plain composite, the printer's defaults as a choice list.
    return owner().settingsAccessor().findComposite(kCustomSizesId);
}

GCustomMediaSize* GCustomFeature::findById(std::int16_t id) const {
    return findListed(customSizeList(),
                      [id](const GCustomMediaSize& size) { return size.sizeId() == id; });
}

GCustomMediaSize* GCustomFeature::findByName(const std::string& name) const {
    return findListed(customSizeList(),
                      [&name](const GCustomMediaSize& size) { return size.name() == name; });
}

bool GCustomFeature::nextSize(std::string& name, std::int16_t& id) {
    std::size_t index = 0;
    // Each call walks from the start and matches the size whose index equals next_: with next_ at
    // 2, the third one. At the end next_ stays put, so further calls on the same list return false
    // until resetIterator.
    const GCustomMediaSize* found =
        findListed(customSizeList(), [&](const GCustomMediaSize&) { return index++ == next_; });
    if (found == nullptr) {
        return false;
    }
    ++next_;
    name = found->name();
    id = found->sizeId();
    return true;
}

GCustomMediaSize* GCustomFeature::workingSize() const {
    return asCustomSize(owner().findUIStateEntry(kCustomSizeTemplateId));
}

GCustomMediaSize* GCustomFeature::takeWorkingSize() {
    // The class is checked while the entry is still in place, so an entry of another class is not
    // taken out. The caller owns the result and must hand it to putBack or delete it.
    if (workingSize() == nullptr) {
        return nullptr;
    }
    auto* size = static_cast<GCustomMediaSize*>(owner().takeUIStateEntry(kCustomSizeTemplateId));
    // Reported while it still holds the old values.
    owner().uiStateAccessor().reportChange(size);
    return size;
}

void GCustomFeature::putBack(GCustomMediaSize* size) {
    if (size != nullptr) {
        owner().putUIStateEntry(size);
    }
}

void GCustomFeature::reportList() {
    if (const MPersistent* list = customSizeList()) {
        owner().settingsAccessor().reportChange(list);
    }
}

std::string GCustomFeature::workingName() const {
    const GCustomMediaSize* size = workingSize();
    return size != nullptr ? size->name() : std::string();
}

std::int16_t GCustomFeature::workingSizeId() const {
    const GCustomMediaSize* size = workingSize();
    return size != nullptr ? size->sizeId() : 0;
}

void GCustomFeature::setWorkingSizeId(std::int16_t id) {
    if (GCustomMediaSize* size = workingSize(); size != nullptr) {
        size->setSizeId(id);
    }
}

std::uint32_t GCustomFeature::workingWidth() const {
    const GCustomMediaSize* size = workingSize();
    return size != nullptr ? size->dimensions().width : 0;
}

std::uint32_t GCustomFeature::workingHeight() const {
    const GCustomMediaSize* size = workingSize();
    return size != nullptr ? size->dimensions().height : 0;
}

void GCustomFeature::setWorkingName(const std::string& name) {
    if (GCustomMediaSize* size = takeWorkingSize()) {
        size->setName(name);
        putBack(size);
    }
}

void GCustomFeature::setWorkingWidth(std::uint32_t width) {
    if (GCustomMediaSize* size = takeWorkingSize()) {
        size->setDimensions(width, size->dimensions().height);
        putBack(size);
    }
}

void GCustomFeature::setWorkingHeight(std::uint32_t height) {
    if (GCustomMediaSize* size = takeWorkingSize()) {
        size->setDimensions(size->dimensions().width, height);
        putBack(size);
    }
}

std::uint16_t GCustomFeature::currentUnit() {
    const std::int32_t unit = owner().settingsAccessor().getIntOr(kSizeUnitId, 0);
    std::uint16_t code = GCustomMediaSize::kMicrometres;
    // 1 means inches, 2 means metric, and any other value leaves the choice to the system. setUnit
    // then stores 1 or 2, so once that is stored a change of the system's setting has no more
    // effect here.
    if (unit == 1 || (unit != 2 && systemUsesInches())) {
        code = GCustomMediaSize::kHundredthsOfInch;
    }
    setUnit(code);
    return code;
}

void GCustomFeature::setUnit(std::uint16_t code) {
    if (GCustomMediaSize* size = takeWorkingSize()) {
        size->setUnit(code);
        putBack(size);
    }
    smallest_.setUnit(code);
    largest_.setUnit(code);
    forEachMember(customSizeList(), [code](MPersistent& member) {
        if (GCustomMediaSize* size = asCustomSize(&member)) {
            size->setUnit(code);
        }
    });
    owner().settingsAccessor().setInt(kSizeUnitId,
                                      code == GCustomMediaSize::kHundredthsOfInch ? 1 : 2);
}

void GCustomFeature::loadWorkingSize(std::int16_t paperId) {
    // The old entry goes first, whatever its class, and is reported before it is deleted. If the
    // return below is taken, no working size is left.
    if (MPersistent* old = owner().takeUIStateEntry(kCustomSizeTemplateId)) {
        owner().uiStateAccessor().reportChange(old);
        delete old;
    }
    std::unique_ptr<GCustomMediaSize> size;
    if (isCustomId(paperId)) {
        if (customSizeList() == nullptr) {
            return;
        }
        if (const GCustomMediaSize* listed = findById(paperId)) {
            size.reset(listed->copy());
            // The copy needs the working entry's own id to be found again in the UI state.
            size->setObjectId(kCustomSizeTemplateId);
        }
    }
    // Reached for a standard paper and for a custom id that is not listed. Without usable media
    // the size stays 0 by 0.
    if (size == nullptr) {
        size = std::make_unique<GCustomMediaSize>(
            0, std::string(), GCustomMediaSize::kHundredthsOfInch, 0, 0, kCustomSizeTemplateId);
        setLimitFromMedia(*size, isCustomId(paperId) ? kFallbackPaper : paperId);
    }
    owner().putUIStateEntry(size.release());
}

std::int16_t GCustomFeature::saveWorkingSize() {
    GCustomMediaSize* size = takeWorkingSize();
    if (size == nullptr) {
        return 0;
    }
    reportList();
    // Stored sizes are upright.
    const GMediaDimensions dimensions = size->dimensions();
    // 850 by 1100 stays, 1100 by 850 is turned. The turn comes before the copy, so the host gets
    // the upright size.
    if (dimensions.width > dimensions.height) {
        size->setDimensions(dimensions.height, dimensions.width);
    }
    GCustomMediaSize* added = size->copy();
    const std::int16_t answer = owner().addCustomPaper(added);
    // On success a copy of the added size replaces the working one and so carries the id the host
    // gave. On 0 the size taken out goes back.
    if (answer != 0) {
        delete size;
        size = added->copy();
    }
    putBack(size);
    return answer;
}

void GCustomFeature::deleteWorkingSize() {
    const GCustomMediaSize* working = workingSize();
    // The name decides which size goes; the id used below is the listed one's, not the working
    // size's.
    GCustomMediaSize* listed = working != nullptr ? findByName(working->name()) : nullptr;
    if (listed == nullptr) {
        return;
    }
    const std::int16_t id = listed->sizeId();
    const auto hostPaper =
        static_cast<std::int16_t>(owner().defaultsAccessor().getIntOr(kPaperSizeId, 1));
    // References move to the default paper before the removal, while the id still means this size.
    if (id == value()) {
        setValue(hostPaper);
    }
    GSettingsAccessor settings = owner().settingsAccessor();
    if (settings.getIntOr(kSecondPaperSizeId, 0) == id) {
        settings.setInt(kSecondPaperSizeId, hostPaper);
    }
    reportList();
    // The host may give the remaining sizes new ids: the current custom paper is found again
    // by its name.
    const GCustomMediaSize* current = isCustomId(value()) ? findById(value()) : nullptr;
    // With a standard paper selected, or with the removed size still selected, there is no other
    // custom size to find again.
    if (current == nullptr || current == listed) {
        owner().removeCustomPaper(listed);
        return;
    }
    // Copied, because current must not be used once the list has changed.
    const std::string name = current->name();
    owner().removeCustomPaper(listed);
    if (const GCustomMediaSize* again = findByName(name)) {
        // Set without the paper size rules: the paper is the same, only its id may be new.
        applyPaperSize(again->sizeId());
    }
}

bool GCustomFeature::isWorkingSizeSaved() {
    const GCustomMediaSize* working = workingSize();
    GCustomMediaSize* listed = working != nullptr ? findByName(working->name()) : nullptr;
    if (listed == nullptr) {
        return false;
    }
    // Gives both the same object id, so that it cannot make the comparison fail. The listed size
    // keeps this id afterwards.
    listed->setObjectId(kCustomSizeTemplateId);
    return listed->isEqualTo(*working);
}

std::int16_t GCustomFeature::checkWorkingSize() {
    // Asked in place: the check changes nothing, so nothing is reported.
    const GCustomMediaSize* size = workingSize();
    // 0 also stands for having no working size.
    return size != nullptr ? owner().hostQuery31(*size) : 0;
}

std::int16_t GCustomFeature::enumerateStandardSizes(GDriver::MediaNameCallback callback,
                                                    void* data) {
    const std::int16_t flag = owner().settingsAccessor().getIntOr(kScaleFromLargePaperId, 0) == 0;
    return owner().walkHostEntries(callback, data, flag);
}

void GCustomFeature::makeUniqueName(std::string& name) {
    std::string separator;
    loadResourceString(kNumberSeparatorText, separator);
    std::string candidate = name;
    // Each candidate differs from the ones before, so the walk ends within the list's length.
    for (int number = 2; findByName(candidate) != nullptr; ++number) {
        // The number is added to the original name, not to the last candidate: with A and A #2
        // taken the result is A #3. A free name passes unchanged.
        candidate = name + separator + std::to_string(number);
    }
    name = candidate;
}
