#include "ui/GGuardian.h"

#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <utility>

GGuardian::GAttributeSelection::GAttributeSelection(MPersistent* attribute,
                                                    std::unique_ptr<KeyPath> keyPath)
    : attribute_(attribute), keyPath_(std::move(keyPath)) {}

GGuardian::GAttributeSelection::~GAttributeSelection() = default;

bool GGuardian::GAttributeSelection::samePath(const KeyPath* a, const KeyPath* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return *a == *b;
}

namespace {

// A copy of the list; an empty one without a list.
std::unique_ptr<GResourceMappingList> copyOfList(const MPersistent* list) {
    const auto* mappings = dynamic_cast<const GResourceMappingList*>(list);
    auto* copy =
        mappings != nullptr ? dynamic_cast<GResourceMappingList*>(mappings->deepCopy()) : nullptr;
    return std::unique_ptr<GResourceMappingList>(copy != nullptr ? copy
                                                                 : new GResourceMappingList());
}

} // namespace

GGuardian::GGuardian(uihost::UiHostBlock block)
    : settings_(block.settingsRoot()), block_(block), host_(block.hostDriver()) {
    deviceData_ = GDriver::printerConfigurationOf(block.deviceTree());
    paperIdMapping_ = copyOfList(host_ != nullptr ? host_->idMappings() : nullptr);
    trayMap_ = copyOfList(host_ != nullptr ? host_->osTrayMap() : nullptr);
    if (settings_ != nullptr && settings_->isComposite()) {
        while (MPersistent* stale = settings_->removeById(kUIStateId)) {
            delete stale;
        }
        settings_->insert(new GAttributeComposite(kUIStateId));
    }
    if (host_ != nullptr) {
        defaults_.reset(host_->createBaseSettings());
    }
}

GGuardian::~GGuardian() = default;

void GGuardian::recordChange(const MPersistent* attribute,
                             std::unique_ptr<GAttributeSelection::KeyPath> keyPath) {
    if (attribute == nullptr) {
        return;
    }
    changes_.push_front(
        std::make_unique<GAttributeSelection>(attribute->deepCopy(), std::move(keyPath)));
    changedKeys_.push_back(attribute->objectId());
}

std::int16_t GGuardian::sheetMode() const {
    return static_cast<std::int16_t>(block_.sheetFlags() & 3);
}

GSettingsAccessor GGuardian::uiStateAccessor() {
    return GSettingsAccessor(findSetting(settings_, kUIStateId), this);
}

bool GGuardian::selectionMatches(std::int32_t key,
                                 const GAttributeSelection::KeyPath* keyPath) const {
    for (const std::unique_ptr<GAttributeSelection>& selection : changes_) {
        if (selection->attribute() != nullptr && selection->attribute()->objectId() == key) {
            return GAttributeSelection::samePath(selection->keyPath(), keyPath);
        }
    }
    return false;
}

GMedia* GGuardian::customMediaEntry(std::int16_t, std::uint16_t, std::uint16_t) {
    return nullptr;
}
