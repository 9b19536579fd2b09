/*
 * Lets job extensions contribute property-sheet pages in two passes over one bridge. The first
 * initialize finds no page array, so it reads the records, loads the modules and answers a page
 * count; the second finds the array and fills its entries from the tables kept in between.
 * Extensions call back through static functions with the bridge's address as their context, which
 * is checked against the set of live bridges before it is used. destroy ends a round, and both a
 * fresh count and the destructor run it too.
 */
#include "ui/ExtensionPageBridge.h"

#include "driver/ExtensionStoredLists.h"
#include "driver/GDriver.h"
#include "driver/GExtensionHost.h"
#include "driver/GOSServicesFactory.h"
#include "driver/SheetRequest.h"
#include "driver/UiHostBlock.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "ui/UiPageRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

using namespace extension;

namespace {

// A function-local static exists as soon as the first bridge registers, whatever the order in
// which globals are constructed.
std::set<const ExtensionPageBridge*>& liveBridges() {
    static std::set<const ExtensionPageBridge*> bridges;
    return bridges;
}

// A record is taken only with all nine members, each of its kind.
bool hasAllMembers(const MPersistent& entry) {
    for (const std::int32_t id :
         {kExtensionOwnerId, kExtensionNameId, kExtensionSubtitleId, kExtensionDetailId,
          kExtensionJobModuleId, kExtensionSupportId, kExtensionNoteId}) {
        if (settingText(&entry, id) == nullptr) {
            return false;
        }
    }
    return plainSettingValue(&entry, kExtensionIndexId) &&
           plainSettingValue(&entry, kExtensionFlagsId);
}

// The sum is kept in 32 bits and capped only here: 40000 pages answer 32767, where a plain cast
// would make the count negative.
INT16 saturated(std::int32_t pages) {
    return static_cast<INT16>(std::min<std::int32_t>(pages, std::numeric_limits<INT16>::max()));
}

} // namespace

ExtensionPageBridge::ExtensionPageBridge() {
    liveBridges().insert(this);
}

ExtensionPageBridge::~ExtensionPageBridge() {
    // The release functions run while the bridge is still in the live set, so an extension that
    // calls back during its release still finds its context.
    destroy(context_.host);
    liveBridges().erase(this);
}

// The pointer is only compared with registered addresses and never followed, so a null context, or
// that of a destroyed bridge, yields nullptr without touching its memory.
ExtensionPageBridge* ExtensionPageBridge::live(void* context) {
    auto* bridge = static_cast<ExtensionPageBridge*>(context);
    return liveBridges().count(bridge) != 0 ? bridge : nullptr;
}

INT16 ExtensionPageBridge::initialize(FARREF host, WORD index) {
    // Set before anything else, because readRecords, buildPages and the extensions' callbacks all
    // reach the host block through it.
    context_.host = host;
    const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
    if ((block.pageSetFlags() & uihost::kMainPagesFlags) == 0) {
        return 0;
    }
    std::size_t entries = 0;
    // The presence of the array alone chooses the pass. The entry count is not used here;
    // buildPages asks for it again.
    if (uipage::pageEntries(block.pageArray(), entries) != nullptr) {
        return saturated(buildPages(block.pageArray(), index));
    }
    // A new count reads the settings afresh: what an earlier count loaded goes first.
    destroy(host);
    readRecords();
    loadExtensions();
    std::int32_t total = 0;
    // Null descriptors and a null host entry ask for the number only. A slot whose table has no
    // pages function, or whose call does not answer kOk, adds nothing to the total.
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        WORD count = 0;
        if (interfaces_[slot] != nullptr && interfaces_[slot]->pages != nullptr &&
            interfaces_[slot]->pages(&count, nullptr, nullptr, this) == kOk) {
            total += count;
        }
    }
    return saturated(total);
}

void ExtensionPageBridge::readRecords() {
    const MPersistent* settings = uihost::UiHostBlock::fromReference(context_.host).settingsRoot();
    if (const GAttributeComposite* list =
            storedList(settings, kFurtherSettingsId, kExtensionRegistrationsId)) {
        for (std::uint16_t i = 0; i < list->entries(); ++i) {
            const MPersistent* entry = list->members().at(i);
            // Only a composite is asked for its slot; a member of another class counts as having
            // none and is skipped.
            const std::optional<std::size_t> slot =
                dynamic_cast<const GAttributeComposite*>(entry) != nullptr ? entryIndex(*entry)
                                                                           : std::nullopt;
            // A record whose slot repeats an earlier one's is left out: the first one stays.
            if (!slot || records_[*slot] != nullptr || !hasAllMembers(*entry)) {
                continue;
            }
            auto record = std::make_unique<ExtensionRecord>();
            record->slot = static_cast<std::int16_t>(*slot);
            fillInfo(record->texts, *entry);
            setField(record->texts.jobModule, settingTextOr(entry, kExtensionJobModuleId));
            // The module name is joined to the driver's directory: a plain name only.
            record->loadableModule = GExtensionHost::isPlainModuleName(
                settingTextOr(entry, kExtensionDetailId), sizeof record->texts.detail);
            // The context borrows the pointer while records_ owns the record. Moving the
            // unique_ptr does not move the record itself, so the borrowed pointer holds until
            // destroy clears both.
            context_.records[*slot] = record.get();
            records_[*slot] = std::move(record);
            ++count_;
        }
    }
    context_.count = count_;
    // Cleared here and not in destroy, so the values of an earlier count last until the next read.
    // Where two entries share a slot the later one wins, unlike the records above.
    context_.privateValues = {};
    if (const GAttributeComposite* list =
            storedList(settings, kExtensionDataId, kExtensionDataListId)) {
        for (std::uint16_t i = 0; i < list->entries(); ++i) {
            const MPersistent* entry = list->members().at(i);
            if (const std::optional<std::size_t> slot = entryIndex(*entry)) {
                context_.privateValues[*slot] = settingTextOr(entry, kExtensionDataEntryId);
            }
        }
    }
}

void ExtensionPageBridge::loadExtensions() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const ExtensionRecord* record = records_[slot].get();
        if (record == nullptr) {
            continue;
        }
        // Each record gets a value-initialized table even when its module is not loaded, so later
        // code must test the function pointers and not just the table.
        interfaces_[slot] = std::make_unique<PageInterfaceTable>();
        modules_[slot] = 0;
        if ((record->texts.flags & kHasPages) == 0 || !record->loadableModule ||
            factory == nullptr) {
            continue;
        }
        const HANDLE16 module = platform::LoadLibrary(factory->moduleDirectory() + "\\" +
                                                      fieldText(record->texts.detail));
        // Win16 reports a failed load by a value below HINSTANCE_ERROR, not only by 0. Such a
        // value must not reach modules_, because destroy frees whatever is not 0 there.
        if (module < platform::HINSTANCE_ERROR) {
            continue;
        }
        modules_[slot] = module;
        const platform::ModuleExport* query = platform::GetProcAddress(module, kQueryInterfaceName);
        // A query that fails may have filled part of the table, so it is blanked and the extension
        // then counts as having no functions. Its module stays loaded until destroy.
        if (query != nullptr && query->apiProcedure != nullptr &&
            query->apiProcedure(kPageInterface, interfaces_[slot].get()) != kOk) {
            *interfaces_[slot] = PageInterfaceTable{};
        }
    }
}

// Asks each extension twice: for its number of pages, then for descriptors into a buffer of that
// size. The answer sums the announced pages, including those dropped for lack of room or whose
// second call failed, so it can exceed the entries written. The position moves on only after a
// write, which leaves no gaps between extensions.
std::int32_t ExtensionPageBridge::buildPages(FARREF array, WORD index) {
    std::size_t entries = 0;
    std::uint8_t* bytes = uipage::pageEntries(array, entries);
    // Entries are written only within the array, whatever count the block gives.
    const std::int32_t limit = static_cast<std::int32_t>(std::min<std::size_t>(
        uihost::UiHostBlock::fromReference(context_.host).pageCount(), entries));
    std::int32_t page = index;
    std::int32_t total = 0;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const ExtensionRecord* record = records_[slot].get();
        const PageInterfaceTable* pages = interfaces_[slot].get();
        if (record == nullptr || (record->texts.flags & kHasPages) == 0 || pages == nullptr ||
            pages->pages == nullptr) {
            continue;
        }
        WORD announced = 0;
        if (pages->pages(&announced, nullptr, nullptr, this) != kOk) {
            continue;
        }
        total += announced;
        if (announced == 0) {
            continue;
        }
        std::vector<PageDescriptor> descriptors(announced);
        WORD count = announced;
        if (pages->pages(&count, descriptors.data(), hostEntry_, this) != kOk) {
            continue;
        }
        // When they do not all fit, the first pages are dropped and the last ones kept.
        const std::int32_t n = announced;
        // With limit 5, page 3 and three descriptors, k = 0 gives 3 + 3 - 0 = 6 and is skipped; k
        // = 1 gives 5 and goes to entry 3; k = 2 gives 4 + 3 - 2 = 5 and goes to entry 4.
        for (std::int32_t k = 0; k < n; ++k) {
            if (page + n - k > limit) {
                continue;
            }
            std::uint8_t* at = bytes + std::size_t(page) * platform::kPropertySheetPageSize;
            // The entry is read, changed and written back, so members not assigned here go back as
            // they were read.
            platform::PropertySheetPage entry = uipage::pageEntry(at);
            entry.flags = descriptors[k].flags;
            entry.instance = modules_[slot];
            entry.templateName = descriptors[k].templateName;
            entry.procedure = platform::dialogProcedureReference(descriptors[k].procedure);
            uipage::setPageEntry(at, entry);
            ++page;
        }
    }
    return total;
}

// A repeated call finds no records and answers 1. Slots without a record need no work, since
// loadExtensions gives them neither table nor module. The private values are left alone.
INT16 ExtensionPageBridge::destroy(FARREF /*host*/) {
    INT16 result = 1;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        if (records_[slot] == nullptr) {
            continue;
        }
        // The release function is code inside the module, so it must be called before FreeLibrary,
        // and before the table holding its pointer is reset.
        if (interfaces_[slot] != nullptr && interfaces_[slot]->release != nullptr) {
            result = static_cast<INT16>(interfaces_[slot]->release(this));
        }
        interfaces_[slot].reset();
        records_[slot].reset();
        if (modules_[slot] != 0) {
            platform::FreeLibrary(modules_[slot]);
            modules_[slot] = 0;
        }
        context_.records[slot] = nullptr;
    }
    count_ = 0;
    context_.count = 0;
    return result;
}

// Extensions receive this function with the second pages call and obtain the three callbacks
// through it. The id is tested before the pointer, so an unknown id answers kSwitchedOff even with
// a null table.
WORD ExtensionPageBridge::hostQueryInterface(WORD interfaceId, PageHostTable* table) {
    if (interfaceId != kPageHostInterface) {
        return kSwitchedOff;
    }
    if (table == nullptr) {
        return kMissing;
    }
    *table = PageHostTable{&queryValue, &getPrivateValue, &setPrivateValue};
    return kOk;
}

WORD ExtensionPageBridge::queryValue(WORD code, WORD* value, void* context) {
    const ExtensionPageBridge* bridge = live(context);
    if (bridge == nullptr) {
        return kMissing;
    }
    // The block is looked up again on each call, so the answer follows the settings root it has
    // now and not what was read when the pages were counted.
    const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(bridge->context_.host);
    GDriver* driver = block.hostDriver();
    GExtensionHost* host = driver != nullptr ? driver->extensionHost() : nullptr;
    const MPersistent* settings = block.settingsRoot();
    if (value == nullptr || settings == nullptr || host == nullptr) {
        return kMissing;
    }
    return host->answerForSettings(code, value, settings);
}

// The loop has no early exit, which is what makes the last of several equal names win. The
// comparison is with the text as cut to its field, so a longer name in the settings is found only
// by its cut form. A null name finds nothing.
std::size_t ExtensionPageBridge::slotNamed(const char* name) const {
    std::size_t found = kSlots;
    for (std::size_t slot = 0; slot < kSlots && name != nullptr; ++slot) {
        if (context_.records[slot] != nullptr &&
            fieldText(context_.records[slot]->texts.name) == name) {
            found = slot;
        }
    }
    return found;
}

WORD ExtensionPageBridge::getPrivateValue(char* buffer, WORD size, const char* name,
                                          void* context) {
    const ExtensionPageBridge* bridge = live(context);
    if (bridge == nullptr) {
        return kMissing;
    }
    const std::size_t slot = bridge->slotNamed(name);
    const std::string value = slot < kSlots ? bridge->context_.privateValues[slot] : std::string();
    // For a stored value of 8 characters, size 5 copies 5 and answers kDataLonger, size 8 answers
    // kOk, and size 12 copies 8 and answers kDataShorter. An unknown name reads as an empty value
    // and answers kNoData. A null buffer copies nothing but gets the same answer.
    const std::size_t copied = std::min<std::size_t>(size, value.size());
    if (buffer != nullptr && copied != 0) {
        std::memcpy(buffer, value.data(), copied);
    }
    if (value.empty()) {
        return kNoData;
    }
    if (size < value.size()) {
        return kDataLonger;
    }
    return value.size() < size ? kDataShorter : kOk;
}

WORD ExtensionPageBridge::setPrivateValue(const char* text, WORD length, const char* name,
                                          void* context) {
    ExtensionPageBridge* bridge = live(context);
    if (bridge == nullptr) {
        return kMissing;
    }
    // Tested before the name, so an overlong text answers kDataTooLong even for an unknown
    // extension.
    if (length > kMaxData) {
        return kDataTooLong;
    }
    const std::size_t slot = bridge->slotNamed(name);
    if (slot == kSlots || (text == nullptr && length != 0)) {
        return kMissing;
    }
    const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(bridge->context_.host);
    // Found anew in the settings because the write must reach the stored list; a missing list is
    // not created.
    auto* list = dynamic_cast<GAttributeComposite*>(
        findSetting(findSetting(block.settingsRoot(), kExtensionDataId), kExtensionDataListId));
    if (list == nullptr) {
        return kMissing;
    }
    // A null text of length 0 is accepted and stores the empty value, after which getPrivateValue
    // answers kNoData.
    const std::string value = text != nullptr ? std::string(text, length) : std::string();
    WORD result = kMissing;
    // The loop goes on after a match, so all entries of the slot receive the text; one successful
    // write is enough for kOk.
    for (std::uint16_t i = 0; i < list->entries(); ++i) {
        auto* entry = dynamic_cast<GAttributeComposite*>(list->members().at(i));
        if (entry == nullptr || entryIndex(*entry) != slot) {
            continue;
        }
        if (auto* stored = findSettingAs<GStringAttribute>(entry, kExtensionDataEntryId)) {
            stored->setValue(value);
        } else if (findSetting(entry, kExtensionDataEntryId) == nullptr) {
            entry->insert(new GStringAttribute(value, kExtensionDataEntryId));
        } else {
            continue; // a 998 of another kind is left as it is
        }
        // getPrivateValue reads only this copy, so it must change together with the settings.
        bridge->context_.privateValues[slot] = value;
        if (SheetRequest* request = SheetRequest::fromReference(block.request())) {
            request->setResult(1);
        }
        result = kOk;
    }
    return result;
}
