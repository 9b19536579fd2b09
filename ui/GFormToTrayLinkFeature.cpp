/*
 * Supplies the choices for giving each input tray a paper form and a media type, and edits the
 * table that holds these links. Trays come from the device data, forms from the driver, and media
 * from the built-in types followed by the user's own. The list methods append to parallel vectors,
 * where one index means the same entry in both, and do not clear them first. The table is looked
 * up in the settings on each use and changed in place, so assign and resetTable finish by
 * reporting the change.
 */
#include "ui/GFormToTrayLinkFeature.h"

#include "driver/GDriver.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GFormToTrayAssociation.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Trays the table never assigns.
constexpr std::int16_t kUnassignedTrays[] = {18, 19};
// Trays that take no special media while they are set up.
constexpr std::int16_t kPlainOnlyTrays[] = {1, 3};
// Compared exactly with a type's stored name, not with the resource text that the list shows.
constexpr const char* kSpecialMedia[] = {"Transparency", "Labels", "Heavy", "Card Stock",
                                         "Envelope"};

// Borrows the vectors of formList's caller. It lives on that method's stack, so it is good only
// while the enumeration runs.
struct FormWalk {
    std::vector<std::int16_t>* forms;
    std::vector<std::string>* names;
};

std::int16_t addForm(std::uint32_t, std::int16_t paperId, const std::string& name, void* data) {
    auto* walk = static_cast<FormWalk*>(data);
    walk->forms->push_back(paperId);
    walk->names->push_back(name);
    return 1;
}

} // namespace

GFormToTrayLinkFeature::GFormToTrayLinkFeature(GGuardian& owner) : GFeature(owner), media_(owner) {}

void GFormToTrayLinkFeature::trayList(std::vector<std::int16_t>& trays,
                                      std::vector<std::string>& names) {
    forEachMember(owner().deviceDataAccessor().findComposite(kPaperHandlingDevicesId),
                  [&](const MPersistent& member) {
                      // The class is tested before the id because the static cast is valid only
                      // for that class.
                      if (member.isA() != GPaperHandlingDevice::kClassId ||
                          static_cast<const GPaperHandlingDevice&>(member).id() !=
                              GPaperHandlingDevice::kInputDevice) {
                          return;
                      }
                      forEachMember(&member, [&](const MPersistent& tray) {
                          if (tray.isA() != GTray::kClassId) {
                              return;
                          }
                          const auto& found = static_cast<const GTray&>(tray);
                          const std::int16_t id = found.id();
                          // Input devices may share a tray id, and the first one met supplies the
                          // name: ids 1, 18, 3, 1 give the list 1, 3.
                          if (std::find(std::begin(kUnassignedTrays), std::end(kUnassignedTrays),
                                        id) == std::end(kUnassignedTrays) &&
                              std::find(trays.begin(), trays.end(), id) == trays.end()) {
                              trays.push_back(id);
                              names.push_back(found.name());
                          }
                      });
                  });
}

std::int16_t GFormToTrayLinkFeature::editedTray() {
    std::vector<std::int16_t> trays;
    std::vector<std::string> names;
    trayList(trays, names);
    const std::int16_t stored = settingValue(kFormToTrayEditedTrayId);
    // A stored tray that the printer does not list is answered with the fallback, but the setting
    // is not rewritten, so the choice counts again once the tray is back.
    return std::find(trays.begin(), trays.end(), stored) != trays.end() ? stored : kFallbackTray;
}

void GFormToTrayLinkFeature::setEditedTray(std::int16_t tray) {
    owner().settingsAccessor().setInt(kFormToTrayEditedTrayId, tray);
}

void GFormToTrayLinkFeature::formList(std::vector<std::int16_t>& forms,
                                      std::vector<std::string>& names) {
    // Without a host interface both vectors stay as they came.
    if (GDriver* driver = owner().hostInterface()) {
        FormWalk walk{&forms, &names};
        driver->enumeratePaperNames(addForm, &walk, 0, owner().settingsAccessor().composite());
    }
}

void GFormToTrayLinkFeature::mediaList(std::vector<std::int16_t>& ids,
                                       std::vector<std::string>& texts) {
    // For built-in media the type id is also the id of its text resource, here and in the loop
    // below.
    ids.push_back(GFormToTrayDatabase::kUnspecifiedMediaType);
    texts.push_back(resourceString(GFormToTrayDatabase::kUnspecifiedMediaType));
    const std::int16_t tray = editedTray();
    const bool plainOnly = std::find(std::begin(kPlainOnlyTrays), std::end(kPlainOnlyTrays),
                                     tray) != std::end(kPlainOnlyTrays);
    for (const GMediaTypeFeature::BuiltInType& type : GMediaTypeFeature::builtInTypes()) {
        // The unspecified type already stands first in the list.
        if (type.stringId == GMediaTypeFeature::kUnspecifiedId) {
            continue;
        }
        const bool special =
            std::any_of(std::begin(kSpecialMedia), std::end(kSpecialMedia),
                        [&](const char* name) { return std::strcmp(name, type.storedName) == 0; });
        const std::string text = resourceString(static_cast<UINT>(type.stringId));
        // With tray 1 being edited, Labels is left out; with tray 2 it is offered, provided its
        // text resource loads.
        if (text.empty() || (plainOnly && special)) {
            continue;
        }
        ids.push_back(static_cast<std::int16_t>(type.stringId));
        texts.push_back(text);
    }
    media_.beginCustomNames();
    std::string name;
    for (int i = 0; i < GMediaTypeFeature::kMaxUserTypes && media_.nextCustomName(name); ++i) {
        // The id comes from the position: the third custom name gets kFirstUserTypeId + 2. A
        // change in the order of the names therefore changes which one an id stands for.
        ids.push_back(static_cast<std::int16_t>(GMediaTypeFeature::kFirstUserTypeId + i));
        texts.push_back(name);
    }
}

// Null when the settings hold no such table. The read methods then answer no form and unspecified
// media, and the methods that edit do nothing. The cast relies on findOfClass being asked for this
// very class.
GFormToTrayDatabase* GFormToTrayLinkFeature::database() {
    return static_cast<GFormToTrayDatabase*>(owner().settingsAccessor().findOfClass(
        kFormToTrayDatabaseId, GFormToTrayDatabase::kClassId));
}

std::int16_t GFormToTrayLinkFeature::formForTray(std::int16_t tray) {
    const GFormToTrayDatabase* table = database();
    const GFormToTrayAssociation* found =
        table != nullptr ? table->associationForTray(tray) : nullptr;
    return found != nullptr ? found->form() : kNoForm;
}

std::int16_t GFormToTrayLinkFeature::mediaTypeForTray(std::int16_t tray) {
    const GFormToTrayDatabase* table = database();
    return table != nullptr ? table->mediaTypeForTray(tray)
                            : GFormToTrayDatabase::kUnspecifiedMediaType;
}

void GFormToTrayLinkFeature::assign(std::int16_t tray, std::int16_t form, std::int16_t mediaType) {
    GFormToTrayDatabase* table = database();
    if (table == nullptr) {
        return;
    }
    const std::int16_t old = formForTray(tray);
    // A link is stored under a form, so a media type chosen for a tray without one borrows the
    // first form the table collects. If the table has none, nothing is stored.
    if (form == kNoForm && old == kNoForm &&
        mediaType != GFormToTrayDatabase::kUnspecifiedMediaType) {
        std::vector<std::int16_t> forms;
        table->collectForms(forms);
        form = forms.empty() ? kNoForm : forms.front();
    }
    // With old form 1 and new form 9, the entry for 1 goes before 9 is linked. Choosing no form
    // only removes 1, and choosing 1 again skips the removal and assigns it with the media type
    // passed in.
    if (old != kNoForm && old != form) {
        table->removeForm(old);
    }
    if (form != kNoForm) {
        table->assign(form, tray, mediaType);
    }
    reportTable();
}

void GFormToTrayLinkFeature::resetTable() {
    if (GFormToTrayDatabase* table = database()) {
        table->clear();
        reportTable();
    }
}

// Both callers have found the table before they get here.
void GFormToTrayLinkFeature::reportTable() {
    owner().settingsAccessor().reportChange(database());
}

bool GFormToTrayLinkFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    return settings.wasSelected(kFormToTrayDatabaseId) ||
           settings.wasSelected(kFormToTrayEditedTrayId);
}
