/*
 * Fills a combo box with printer models and passes the user's choice to the feature. Each item
 * carries its model id as data, and selecting and reading back go by that id, not by list
 * position. The list is rebuilt on attaching and at each effective updateControls, because both
 * the device data and the user's status entries feed it.
 */
#include "ui/GBaseModelWrapper.h"
#include "ui/ComboSelection.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "ui/BundleMembers.h"
#include "ui/GBaseModelFeature.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <iterator>
#include <string>

using namespace platform;

const GWrapper::ControlEntry GBaseModelWrapper::kControls[] = {{7013, 612}, {7010, 612}, {0, 0}};

namespace {

// The item ids of the variants by position; a position past them takes the first.
constexpr std::int16_t kVariantIds[] = {8001, 8002, 8003, 8006, 8007, 8010};
// Counted, never listed.
constexpr std::int16_t kUnlistedVariant = 8010;
constexpr std::int16_t kNoSelection = 7;

// The name of a model or status id; empty when the string table has none.
std::string nameOf(MPersistent& bundle) {
    const auto* id = bundleMember<GValueAttribute>(bundle, kModelBundleId);
    std::string name;
    if (id != nullptr) {
        // The step through uint16_t keeps an id above 32767 from being sign-extended into a
        // different resource number.
        loadResourceString(static_cast<UINT>(static_cast<std::uint16_t>(id->value())), name);
    }
    return name;
}

} // namespace

GBaseModelWrapper::GBaseModelWrapper(GBaseModelFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GBaseModelWrapper::~GBaseModelWrapper() {
    delete feature_;
}

void GBaseModelWrapper::fillModels() {
    combo_.set(dialogWindow(), static_cast<INT16>(controlId(0)));
    combo_.comboResetContent();
    std::size_t position = 0;
    MPersistent* variants = feature_->owner().deviceDataAccessor().findOfClass(
        kNamedEntriesId, GAttributeComposite::kClassId);
    forEachMember(variants, [&](MPersistent& member) {
        if (member.isA() != GAttributeComposite::kClassId) {
            return;
        }
        const std::string name = nameOf(member);
        if (name.empty()) {
            return;
        }
        // The id comes from the position among named variants, not from the member itself. The
        // sixth takes 8010 and is left out; a seventh finds the table used up and is listed with
        // 8001. Members without a name use up no position.
        std::int16_t item = kVariantIds[0];
        if (position < std::size(kVariantIds)) {
            item = kVariantIds[position++];
        }
        if (item != kUnlistedVariant) {
            combo_.comboAddStringWithData(name, static_cast<DWORD>(static_cast<WORD>(item)));
        }
    });
    MPersistent* users = feature_->owner().settingsAccessor().findOfClass(
        kConfigurationStatusListId, GAttributeComposite::kClassId);
    forEachMember(users, [&](MPersistent& member) {
        if (member.isA() != GAttributeComposite::kClassId) {
            return;
        }
        const std::string name = nameOf(member);
        const auto* text = bundleMember<GStringAttribute>(member, kEntryNameId);
        if (!name.empty() && text != nullptr && !text->value().empty()) {
            // Not tested for null: nameOf gives a name only when this same member exists, and an
            // empty name has already been ruled out.
            const auto* id = bundleMember<GValueAttribute>(member, kModelBundleId);
            combo_.comboAddStringWithData(name, static_cast<DWORD>(static_cast<WORD>(id->value())));
        }
    });
}

std::int16_t GBaseModelWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    const std::int16_t model = feature_->value();
    // Must come before fillModels, which lists the user's configurations from the settings.
    if (model == GUpdateFeature::kUserStatus) {
        feature_->update().recordStatus(GUpdateFeature::kUserStatus);
    }
    fillModels();
    // The cast matches the one used when the items were added. A stored 8010 has no variant item
    // of its own to match.
    combo_.comboSelectData(static_cast<DWORD>(static_cast<WORD>(model)));
    return 1;
}

void GBaseModelWrapper::readControls() {
    const LONG selected = combo_.comboSelectedData();
    // The test for -1 is made on the full LONG before narrowing. Without a selection, setValue
    // stores 7 as the model and applyBundle copies nothing, so the installed options stay as they
    // were.
    feature_->setValue(selected == -1 ? kNoSelection : static_cast<std::int16_t>(selected));
}

void GBaseModelWrapper::updateState() {
    applyState(feature_->uiState());
}

std::int16_t GBaseModelWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    // The selection helper sees the message first, for control entry 0; what it gives no answer to
    // goes on to the base class.
    if (const std::optional<std::int16_t> answer =
            comboSelectionCommand(*this, 0, message, wParam, lParam)) {
        return *answer;
    }
    return GWrapper::onMessage(message, wParam, lParam);
}
