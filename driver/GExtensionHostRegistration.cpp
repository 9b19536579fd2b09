// Registration and unregistration of extension modules: the module is loaded, asked and freed
// within the call; only the stored lists (and the paper handling) change.
#include "driver/ExtensionStoredLists.h"
#include "driver/GDriver.h"
#include "driver/GExtensionHost.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Modules.h"

#include <memory>

using namespace extension;

namespace {

// The longest file name accepted from a caller.
constexpr std::size_t kMaxFileName = 255;

// A deep copy of a stored list to change, empty for a missing list or a placeholder.
std::unique_ptr<GAttributeComposite> listToChange(const MPersistent* settings,
                                                  std::int32_t holderId, std::int32_t listId) {
    // The stored list is not changed in place. The callers edit this copy and hand it to storeList
    // only when every check has passed, so an early return leaves the settings as they were.
    const GAttributeComposite* list = storedList(settings, holderId, listId);
    return std::unique_ptr<GAttributeComposite>(
        list != nullptr ? static_cast<GAttributeComposite*>(list->deepCopy())
                        : new GAttributeComposite(listId));
}

// Lowers the index of every entry above `removed` by one, each with a new value attribute.
void renumberAbove(GAttributeComposite& list, std::size_t removed) {
    // Closes the gap a removal leaves: after entry 1 of 0, 1, 2 is gone, entry 2 becomes 1.
    // Entries without an index, and those at or below `removed`, keep what they have.
    for (std::uint16_t i = 0; i < list.entries(); ++i) {
        MPersistent* entry = list.members().at(i);
        const std::optional<std::size_t> index = entryIndex(*entry);
        if (index && *index > removed) {
            const GValueAttribute lowered(static_cast<std::int16_t>(*index - 1), kExtensionIndexId);
            entry->replaceById(kExtensionIndexId, &lowered);
        }
    }
}

// Six texts are needed from every module. The job module's name is a seventh, demanded only when
// the flags carry kTakesPartInJobs.
bool hasRequiredTexts(const ExtensionInfo& info) {
    for (const std::string& text :
         {fieldText(info.owner), fieldText(info.name), fieldText(info.subtitle),
          fieldText(info.detail), fieldText(info.support), fieldText(info.note)}) {
        if (text.empty()) {
            return false;
        }
    }
    return (info.flags & kTakesPartInJobs) == 0 || !fieldText(info.jobModule).empty();
}

} // namespace

// The module of a registration call, loaded from the module directory and asked for interface
// 0 and its description; freed with the object.
class GExtensionHost::RegistrationModule {
public:
    // Each early return leaves `status` at kMissing and the table empty, so callers need to test
    // only `status` before they use the rest.
    RegistrationModule(const std::string& fileName, WORD language) {
        GOSServicesFactory* factory = GOSServicesFactory::instance();
        if (!isPlainModuleName(fileName, kMaxFileName) || factory == nullptr) {
            return;
        }
        const HANDLE16 module = platform::LoadLibrary(factory->moduleDirectory() + "\\" + fileName);
        // Win16 LoadLibrary reports failure as a value below HINSTANCE_ERROR, not as zero. Such a
        // value must not reach module_, because the destructor would pass it to FreeLibrary.
        if (module < platform::HINSTANCE_ERROR) {
            return;
        }
        module_ = module;
        const platform::ModuleExport* entry = platform::GetProcAddress(module, kQueryInterfaceName);
        if (entry == nullptr || entry->apiProcedure == nullptr) {
            return;
        }
        status = entry->apiProcedure(kRegistrationInterface, &table);
        if (status != kOk) {
            // A failed query may have filled part of the table. Clearing it keeps getInfo and the
            // later calls from going through those pointers.
            table = RegistrationTable{};
        }
        if (table.getInfo != nullptr) {
            status = table.getInfo(&info, language);
            // The flags are taken over only with a description that was delivered successfully;
            // otherwise they stay 0.
            if (status == kOk) {
                flags = info.flags;
            }
        }
    }
    ~RegistrationModule() {
        if (module_ != 0) {
            platform::FreeLibrary(module_);
        }
    }
    // A copy would hold the same handle and free the module twice.
    RegistrationModule(const RegistrationModule&) = delete;
    RegistrationModule& operator=(const RegistrationModule&) = delete;

    // Ends a call that succeeded.
    WORD finish(WORD result) const {
        // Must run while the object is alive, since `completed` points into the loaded module. A
        // failed result is passed through without the call.
        if (result == kOk && table.completed != nullptr) {
            table.completed();
        }
        return result;
    }

    WORD status = kMissing;
    RegistrationTable table{};
    ExtensionInfo info{};
    DWORD flags = 0;

private:
    HANDLE16 module_ = 0;
};

// Accepts a bare file name of 1 to maxLength characters. The length 4 is given explicitly so that
// the NUL at the end of the set counts as a forbidden character too. Two dots in a row are refused
// anywhere, so "a..b" fails as well as "..".
bool GExtensionHost::isPlainModuleName(const std::string& name, std::size_t maxLength) {
    return !name.empty() && name.size() <= maxLength &&
           name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Runs as a chain in which each step needs kOk from the one before: check the description, add the
// registration, store the module's data, install the paper handling. The index chosen by
// addRegistration ties the data entry to its registration.
std::uint16_t GExtensionHost::registerExtension(const std::string& fileName) {
    RegistrationModule module(fileName, languageWord());
    WORD status = module.status;
    if (status == kOk && !hasRequiredTexts(module.info)) {
        status = kTextMissing;
    }
    // The job module is loaded at every job start: only a plain name is taken.
    if (status == kOk && (module.flags & kTakesPartInJobs) != 0 &&
        !isPlainModuleName(fieldText(module.info.jobModule), sizeof module.info.jobModule)) {
        status = kMissing;
    }
    std::int16_t index = 0;
    if (status == kOk) {
        status = addRegistration(module.info, index);
    }
    if (status == kOk && module.table.getData != nullptr) {
        const std::uint8_t* data = nullptr;
        WORD length = 0;
        status = module.table.getData(&data, &length);
        if (status == kOk) {
            status = addData(data, length, index);
        }
    }
    if (status == kOk) {
        status = installPaperHandling(module.table, module.flags);
    }
    return module.finish(status);
}

// The registration goes first because removeRegistration finds the index that removeData needs.
// The module's getData is called again, but only its status and length count here; the stored data
// is found by index, not by comparing bytes.
std::uint16_t GExtensionHost::unregisterExtension(const std::string& fileName) {
    RegistrationModule module(fileName, languageWord());
    WORD status = module.status;
    std::int16_t index = 0;
    if (status == kOk) {
        status = removeRegistration(module.info, index);
    }
    if (status == kOk && module.table.getData != nullptr) {
        const std::uint8_t* data = nullptr;
        WORD length = 0;
        status = module.table.getData(&data, &length);
        if (status == kOk && length > kMaxData) {
            status = kDataTooLong;
        }
        if (status == kOk) {
            removeData(index);
        }
    }
    if (status == kOk) {
        status = removePaperHandling(module.table, module.flags);
    }
    return module.finish(status);
}

// Appends one entry and returns its index through `index`, which is written only when the entry is
// really added. Without the further settings there is nowhere to store the list, and the call ends
// with kMissing.
std::uint16_t GExtensionHost::addRegistration(const ExtensionInfo& info, std::int16_t& index) {
    MPersistent* settings = driver_.documentSettings();
    if (findSetting(settings, kFurtherSettingsId) == nullptr) {
        return kMissing;
    }
    std::unique_ptr<GAttributeComposite> list =
        listToChange(settings, kFurtherSettingsId, kExtensionRegistrationsId);
    const std::uint16_t count = list->entries();
    if (count >= kSlots) {
        return kRegistrationsFull;
    }
    const std::string name = fieldText(info.name);
    for (std::uint16_t i = 0; i < count; ++i) {
        // The name alone must be unique, whatever the owner, because getExtensionData later looks
        // up data by name only.
        if (settingTextOr(&*list->members().at(i), kExtensionNameId) == name) {
            return kNameTaken;
        }
    }
    // The next index is simply the count. This works because removal renumbers the rest: with
    // indexes 0 and 1 left, the new entry gets 2.
    index = static_cast<std::int16_t>(count);
    list->insert(makeRegistrationEntry(info, index));
    storeList(*settings, kFurtherSettingsId, *list);
    return kOk;
}

// Null data is accepted with length 0 and gives an entry with an empty string; null with any other
// length is refused before the pointer is read.
std::uint16_t GExtensionHost::addData(const std::uint8_t* data, WORD length, std::int16_t index) {
    if (length > kMaxData) {
        return kDataTooLong;
    }
    if (data == nullptr && length != 0) {
        return kMissing;
    }
    MPersistent* settings = driver_.documentSettings();
    if (findSetting(settings, kExtensionDataId) == nullptr) {
        return kMissing;
    }
    std::unique_ptr<GAttributeComposite> list =
        listToChange(settings, kExtensionDataId, kExtensionDataListId);
    if (list->entries() < kSlots) {
        auto* entry = new GAttributeComposite(0);
        entry->insert(new GStringAttribute(
            std::string(reinterpret_cast<const char*>(data), data != nullptr ? length : 0),
            kExtensionDataEntryId));
        // The index is the only link between this entry and its registration, so both lists have
        // to be renumbered together.
        entry->insert(new GValueAttribute(index, kExtensionIndexId));
        list->insert(entry);
        storeList(*settings, kExtensionDataId, *list);
    }
    return kOk;
}

// Owner and name must both match, and an entry without an index is passed over. `index` receives
// the number the entry had before renumbering, which is the one the data list still uses.
std::uint16_t GExtensionHost::removeRegistration(const ExtensionInfo& info, std::int16_t& index) {
    MPersistent* settings = driver_.documentSettings();
    if (findSetting(settings, kFurtherSettingsId) == nullptr) {
        return kMissing;
    }
    std::unique_ptr<GAttributeComposite> list =
        listToChange(settings, kFurtherSettingsId, kExtensionRegistrationsId);
    const std::string owner = fieldText(info.owner);
    const std::string name = fieldText(info.name);
    for (std::uint16_t i = 0; i < list->entries(); ++i) {
        const MPersistent& entry = *list->members().at(i);
        const std::optional<std::size_t> found = entryIndex(entry);
        if (found && settingTextOr(&entry, kExtensionOwnerId) == owner &&
            settingTextOr(&entry, kExtensionNameId) == name) {
            index = static_cast<std::int16_t>(*found);
            // `entry` refers to the element removed here and must not be used afterwards; `found`
            // is a copy and stays valid. The loop is left at once, so it never goes on over the
            // shortened list.
            list->members().removeAt(i);
            renumberAbove(*list, *found);
            storeList(*settings, kFurtherSettingsId, *list);
            return kOk;
        }
    }
    return kNotRegistered;
}

// Removes every entry carrying the index, not just the first. Without data settings there is
// nothing to do.
void GExtensionHost::removeData(std::int16_t index) {
    MPersistent* settings = driver_.documentSettings();
    if (findSetting(settings, kExtensionDataId) == nullptr) {
        return;
    }
    std::unique_ptr<GAttributeComposite> list =
        listToChange(settings, kExtensionDataId, kExtensionDataListId);
    // Runs from the end so that a removal does not move entries still to be visited. An empty list
    // skips the loop, as the test is made before the decrement.
    for (std::uint16_t i = list->entries(); i-- > 0;) {
        if (entryIndex(*list->members().at(i)) == static_cast<std::size_t>(index)) {
            list->members().removeAt(i);
        }
    }
    // Has to follow the removal. Done first, with index 2 being removed, entry 3 would become 2
    // and be deleted too.
    renumberAbove(*list, static_cast<std::size_t>(index));
    storeList(*settings, kExtensionDataId, *list);
}
