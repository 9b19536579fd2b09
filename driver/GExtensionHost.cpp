// The job flow of the extension host: job modules loaded at the document start, their bytes
// gathered into the document start and end states and around every page, the modules ended and
// unloaded at the document end (or before the next start and at the host's end, when a job
// did not end).
#include "driver/GExtensionHost.h"

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"
#include "driver/ExtensionStoredLists.h"
#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GDynamicLibrary.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

using namespace extension;

// Takes outside job modules through one print job. startJob turns the stored registrations into
// slots and loads and initializes their modules; the page operations and endJob then ask those
// slots for bytes through askSlots. Answers end up in a command's state by way of gatherStrings,
// or beside a page command in a composite by way of wrapPage. endModules empties the slots, so a
// call after it, or before startJob, finds no module to ask. Each host also enters itself in a
// shared set, against which liveHost checks context pointers.
GExtensionHost::GExtensionHost(GDriver& driver)
    : driver_(driver), jobContext_(std::make_unique<JobContext>()) {
    jobContext_->driver = &driver;
    liveHosts().insert(this);
}

GExtensionHost::~GExtensionHost() {
    // Leaving the set first means that a question asked from within a module's terminate call gets
    // null from liveHost, not a host that is being destroyed.
    liveHosts().erase(this);
    endModules();
}

// Never destroyed: drivers held by other statics (the driver server's cache) end their hosts
// while the process exits, after a static set would be gone.
std::set<const GExtensionHost*>& GExtensionHost::liveHosts() {
    static auto* hosts = new std::set<const GExtensionHost*>;
    return *hosts;
}

GExtensionHost* GExtensionHost::liveHost(void* context) {
    // The pointer is only compared with the set, never dereferenced here, so a stale or foreign
    // context gives null.
    auto* host = static_cast<GExtensionHost*>(context);
    return liveHosts().count(host) != 0 ? host : nullptr;
}

WORD GExtensionHost::languageWordOf(const MPersistent* language) {
    const std::uint16_t classId = language != nullptr ? language->isA() : 0;
    return classId == kPclXLWriterClass   ? kLanguagePclXL
           : classId == kPcl5eWriterClass ? kLanguagePcl5e
                                          : 0;
}

WORD GExtensionHost::languageWord() const {
    return languageWordOf(driver_.printingLanguage());
}

bool GExtensionHost::hasJobModule(std::size_t slot) const {
    // The range check guards the index into slots_. A module object can be present without being
    // loaded, when its load failed.
    return slot < kSlots && slots_[slot].module != nullptr && slots_[slot].module->isLoaded();
}

void GExtensionHost::endModules() {
    // Every terminate call comes before the first unload, so the modules are all still in memory
    // while they end. The second loop covers all kSlots and clears each table before its module
    // goes, since the table's function pointers lead into that module.
    for (std::size_t i = 0; i < slotCount_; ++i) {
        if (slots_[i].table.terminate != nullptr) {
            slots_[i].table.terminate(this);
        }
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = slots_[i];
        slot.table = JobTable{};
        slot.info.reset();
        // The context holds a bare pointer to the info just destroyed, so the two are cleared
        // together.
        jobContext_->infos[i] = nullptr;
        if (slot.module != nullptr && slot.module->isLoaded()) {
            slot.module->unload();
        }
        slot.module.reset();
    }
    slotCount_ = 0;
}

void GExtensionHost::loadSlots() {
    JobContext& context = *jobContext_;
    const MPersistent* settings = context.documentSettings;
    if (const GAttributeComposite* list =
            storedList(settings, kFurtherSettingsId, kExtensionRegistrationsId)) {
        for (std::uint16_t i = 0; i < list->entries(); ++i) {
            const MPersistent& entry = *list->members().at(i);
            // An entry without an index is skipped. When two entries have the same index, the
            // later one replaces the info of the earlier.
            const std::optional<std::size_t> index = entryIndex(entry);
            if (!index) {
                continue;
            }
            Slot& slot = slots_[*index];
            slot.info = std::make_unique<ExtensionInfo>();
            fillInfo(*slot.info, entry);
            context.infos[*index] = slot.info.get();
            // This is the highest index plus one, not the number of entries: indexes 0 and 2 give
            // 3, and slot 1 stays without info.
            slotCount_ =
                std::max<std::uint16_t>(slotCount_, static_cast<std::uint16_t>(*index + 1));
        }
    }
    if (const GAttributeComposite* list =
            storedList(settings, kExtensionDataId, kExtensionDataListId)) {
        for (std::uint16_t i = 0; i < list->entries(); ++i) {
            const MPersistent& entry = *list->members().at(i);
            if (const std::optional<std::size_t> index = entryIndex(entry)) {
                // Data is kept by index even when no registration has that index; it does not
                // raise the count.
                context.data[*index] = settingTextOr(&entry, kExtensionDataEntryId);
            }
        }
    }
    context.count = slotCount_;
}

void GExtensionHost::startJob(GDocumentStart& command) {
    // A job that did not end leaves its modules loaded: they end now.
    endModules();
    // The settings must be in the context before loadSlots runs, as it reads both lists from
    // there.
    JobContext& context = *jobContext_;
    context.data = {};
    context.documentSettings = driver_.documentSettings();
    context.currentCommand = &command;
    context.printingLanguage = driver_.printingLanguage();
    context.count = 0;
    loadSlots();

    GOSServicesFactory* factory = GOSServicesFactory::instance();
    for (std::size_t i = 0; i < slotCount_ && factory != nullptr; ++i) {
        Slot& slot = slots_[i];
        if (slot.info == nullptr || (slot.info->flags & kTakesPartInJobs) == 0) {
            continue;
        }
        // The stored name comes from settings that outside data can change.
        const std::string name = fieldText(slot.info->jobModule);
        if (!isPlainModuleName(name, sizeof slot.info->jobModule)) {
            continue;
        }
        slot.module = std::make_unique<GDynamicLibrary>(factory->moduleDirectory() + "\\" + name);
        if (slot.module->load() &&
            slot.module->callApiProcedure(kQueryInterfaceName, kJobInterface, &slot.table) != 0) {
            slot.table = JobTable{};
        }
    }
    // Initializing in a second loop means that every module has been loaded before the first one
    // is called.
    for (std::size_t i = 0; i < slotCount_; ++i) {
        Slot& slot = slots_[i];
        if (slot.table.initialize != nullptr) {
            slot.capability = kPresetCapability;
            if (slot.table.initialize(&driverQueryInterface, &slot.capability, this) != kOk) {
                // The module may have changed the capability before failing. The preset goes back
                // in and the table stays, so the slot is still asked for the codes the preset
                // contains.
                slot.capability = kPresetCapability;
            }
        }
    }
    gatherStrings(command, kJobHeader, kExtraLinesId);
    gatherStrings(command, kLanguageStart, kRawStringsId);
    // Questions are answered for the command only while it is handled: it may go away after.
    context.currentCommand = nullptr;
}

void GExtensionHost::endJob(GDocumentEnd& command) {
    // The strings must be gathered before endModules clears the tables that askSlots calls. The
    // command stays current until the modules have ended, so it is still set during their
    // terminate calls.
    jobContext_->currentCommand = &command;
    gatherStrings(command, kJobTrailer, kExtraLinesId);
    gatherStrings(command, kLanguageEnd, kRawStringsId);
    endModules();
    jobContext_->currentCommand = nullptr;
}

void GExtensionHost::askSlots(DWORD code,
                              const std::function<void(const std::uint8_t*, WORD)>& take) {
    for (std::size_t i = 0; i < slotCount_; ++i) {
        const JobTable& table = slots_[i].table;
        if (table.request == nullptr || (slots_[i].capability & code) == 0) {
            continue;
        }
        const std::uint8_t* data = nullptr;
        WORD length = 0;
        // A failed request has nothing to take, and its data is not given to release.
        if (table.request(code, &data, &length, this) != kOk) {
            continue;
        }
        // The bytes go back to the module right after this call, so `take` must copy whatever it
        // keeps.
        take(data, data != nullptr ? length : 0);
        if (table.release != nullptr) {
            table.release(data, this);
        }
    }
}

void GExtensionHost::gatherStrings(GCommand& command, DWORD code, std::int32_t compositeId) {
    auto strings = std::make_unique<GAttributeComposite>(compositeId);
    askSlots(code, [&strings](const std::uint8_t* data, WORD length) {
        strings->insert(
            new GStringAttribute(std::string(reinterpret_cast<const char*>(data), length), 0));
    });
    // Without answers the command is left as it was, with no empty composite or new state. An
    // answer of no bytes still counts as an entry.
    if (strings->entries() == 0) {
        return;
    }
    if (command.state() == nullptr) {
        command.adoptState(new GState());
    }
    command.state()->insert(strings.release());
}

GCommandPtr GExtensionHost::wrapPage(const GCommandPtr& command, DWORD code, bool append) {
    jobContext_->currentCommand = command.get();
    // The guard clears the current command on every way out, exceptions included.
    struct Handled {
        JobContext& context;
        ~Handled() { context.currentCommand = nullptr; }
    } handled{*jobContext_};
    GCommandPtr composite(new GCommandComposite());
    // Insertion order is output order. A page start goes in before the slots are asked, giving
    // page start, slot 0 bytes, slot 1 bytes; a page end is inserted after them.
    if (append && !command.isNull()) {
        command->ownData();
        composite->insert(command.get());
    }
    // The bytes are for the printing language's writer when that is one of the two.
    const MPersistent* language = jobContext_->printingLanguage;
    const auto writer =
        static_cast<std::int16_t>(languageWordOf(language) != 0 ? language->isA() : 0);
    bool added = false;
    askSlots(code, [&](const std::uint8_t* data, WORD length) {
        auto passThrough = std::make_unique<GPassThroughCommand>(data, length, writer, 0);
        // The pass-through must have its own copy before askSlots releases the module's data; when
        // copying fails, that answer is dropped.
        if (passThrough->copyData()) {
            composite->insert(passThrough.release());
            added = true;
        }
    });
    if (!added) {
        return command;
    }
    if (!append && !command.isNull()) {
        command->ownData();
        composite->insert(command.get());
    }
    return composite;
}

GCommandPtr GExtensionHost::appendExtensionData(const GCommandPtr& pageStart, bool secondFilter) {
    return wrapPage(pageStart, secondFilter ? kAfterPageStartLate : kAfterPageStart, true);
}

GCommandPtr GExtensionHost::prependExtensionData(const GCommandPtr& pageEnd, bool secondFilter) {
    return wrapPage(pageEnd, secondFilter ? kBeforePageEndLate : kBeforePageEnd, false);
}
