/*
 * Holds a document back by spooling its pages into record stores on disk, then lets one composite
 * leave in place of the command that ends the document. Commands enter through processCommand:
 * composites may be walked for the pages inside them, while drawings and page or document commands
 * go to filterCommand. Drawings land in the open store; other commands are applied to the filter,
 * for which beginDocument, beginPageStore, endPageStore and finishDocument are the steps, needed
 * in that order. An open page shows as a set currentStore_, a held document as inDocument_, and
 * output_ waits until filterCommand releases it. File names are claimed in a process-wide set, so
 * several filters can spool side by side.
 */
#include "filters/GPageStoreFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GGraphicCommand.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "driver/MJobServices.h"
#include "fonts/GJobFontStore.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "platform/win16/FileSystem.h"

#include <cstdio>
#include <new>
#include <set>
#include <sys/stat.h>

namespace {
constexpr const char* kSeparator = "\\";

// The host file behind a file name of the platform; empty when it has none.
std::string hostName(const std::string& name) {
    const auto path = platform::hostPath(name);
    return path ? path->string() : std::string();
}

// Process-wide: the page and font files that live stores hold, so that two holders never
// delete or share each other's files.
std::set<std::string>& liveNames() {
    // A function-local static is built at first use, so it does not depend on the order in which
    // static objects are set up.
    static std::set<std::string> names;
    return names;
}

// A stale host file of the name goes (result ignored; a symbolic link itself is removed, never
// followed); true when nothing of the name is left.
bool clearName(const std::string& path) {
    // An empty name counts as not cleared, so a page without a host file ends in kStoreFailed in
    // beginPageStore.
    if (path.empty()) {
        return false;
    }
    std::remove(path.c_str());
    struct stat status {};
    // lstat looks at the name itself; with stat, a link whose target is gone would wrongly count
    // as a free name.
    return ::lstat(path.c_str(), &status) != 0;
}

const std::uint16_t kNoCommandClassId = GNoCommand().isA();

GCommandPtr noCommand() {
    return GCommandPtr(new GNoCommand(0));
}

GCommandPtr errorCommand(std::uint16_t code, GCommand* command) {
    return GCommandPtr(new (std::nothrow)
                           GErrorCommand(static_cast<std::int16_t>(code), command, 0));
}

// Graphic commands are matched by kind, the null command by its exact class. Both are stored in an
// open page and dropped between the pages of a held document.
bool isDrawing(const GCommand& command) {
    return command.isKindOf(GGraphicCommand::kKindId) || command.isA() == GNullCommand::kClassId;
}

// Commands that belong to the page they arrive in, although they draw nothing.
bool travelsWithPage(const GCommand& command) {
    const std::uint16_t id = command.isA();
    return id == GPassThroughCommand::kClassId || id == GDownloadHeaderCommand::kClassId ||
           id == GDownloadFace::kClassId;
}

// Such a member keeps a composite from counting as one whole page, and walkMembers ends an open
// page before it filters one of these, except for a job abort.
bool isDocumentCommand(std::uint16_t id) {
    return id == GDocumentStart::kClassId || id == GDocumentEnd::kClassId ||
           id == GJobAbort::kClassId || id == GManualDuplexFirstHalf::kClassId;
}

// A composite that holds exactly one page start, one page end and no document command among
// its members is one whole page.
bool isWholePage(const GCommand& composite) {
    // Only direct members are counted. A start, a drawing and an end give 1 and 1, so the
    // composite is held whole; two pages in one composite give 2 and 2, and a page nested one
    // level deeper gives 0 and 0, so walkMembers goes through their members instead.
    int starts = 0;
    int ends = 0;
    std::unique_ptr<MPersistentIterator> members = composite.createIterator();
    while (members != nullptr && members->advance()) {
        const MPersistent* member = members->current();
        if (member == nullptr) {
            continue;
        }
        const std::uint16_t id = member->isA();
        if (isDocumentCommand(id)) {
            return false;
        }
        starts += id == GPageStart::kClassId ? 1 : 0;
        ends += id == GPageEnd::kClassId ? 1 : 0;
    }
    return starts == 1 && ends == 1;
}
// What one walk lets leave, in order: a composite that carries more than one document end
// answers each of them, an error alone.
GCommandPtr joined(const GCommandPtr& earlier, const GCommandPtr& later) {
    // With two document ends that release outputs A and B, the first call returns A and the second
    // a composite of A and B. A no-command on either side adds nothing, and a later error replaces
    // whatever was collected.
    if (earlier.isNull() || earlier->isA() == kNoCommandClassId ||
        later->isA() == GErrorCommand::kClassId) {
        return later;
    }
    if (later->isA() == kNoCommandClassId) {
        return earlier;
    }
    auto* both = new GCommandComposite(0);
    both->insert(earlier.get());
    both->insert(later.get());
    return GCommandPtr(both);
}
} // namespace

GPageStoreFilter::GPageStoreFilter(std::string pageExtension, std::string fontExtension)
    : pageExtension_(std::move(pageExtension)), fontExtension_(std::move(fontExtension)) {}

GPageStoreFilter::GPageStoreFilter(std::string name, GState* defaultState,
                                   GConfiguration* configuration, std::int32_t attributeId,
                                   std::string pageExtension, std::string fontExtension)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, kAddOnSettingId,
                  kAddOnKind, kNoAddOns),
      pageExtension_(std::move(pageExtension)), fontExtension_(std::move(fontExtension)) {}

// The claimed names are not copied either. If they were, the destructor of the copy would give up
// names that the original still uses.
GPageStoreFilter::GPageStoreFilter(const GPageStoreFilter& other)
    : GPeripheral(other), pageExtension_(other.pageExtension_),
      fontExtension_(other.fontExtension_) {}

GPageStoreFilter::~GPageStoreFilter() {
    // The references go first, so that stores held by this filter alone are gone before their
    // names return to the registry. Passing false releases each claimed name whether or not its
    // page file is still there, because claimedNames_ ends with the filter.
    storedPages_.clear();
    currentStore_.reset();
    output_.reset();
    releaseNames(false);
}

std::uint32_t GPageStoreFilter::binaryStoreSize() const {
    // The 4 bytes are the 32-bit version word that both saveGuts methods append; this size has to
    // change together with them.
    return GPeripheral::binaryStoreSize() + 4;
}

// The version word is read and its value ignored.
template <class In> bool GPageStoreFilter::restorePart(In& in) {
    std::uint32_t version = 0;
    // The order mirrors saveGuts: peripheral part, then version word. If the first part fails the
    // word is not read, and a missing word fails the restore even though its value does not
    // matter.
    return GPeripheral::restoreGuts(in) && stored::getU32(in, version);
}

bool GPageStoreFilter::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPageStoreFilter::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPageStoreFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kStoredVersion);
}
void GPageStoreFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kStoredVersion);
}

bool GPageStoreFilter::isEqualTo(const MPersistent& other) const {
    // The file extensions and whatever is being held take no part in the comparison.
    return other.isA() == isA() && GPeripheral::isEqualTo(other);
}

bool GPageStoreFilter::releasesOutputAt(const GCommand& command) const {
    const std::uint16_t id = command.isA();
    return id == GDocumentEnd::kClassId || id == GManualDuplexFirstHalf::kClassId;
}

GCommandPtr GPageStoreFilter::blankPage(const GState* settings) {
    auto* blank = new GCommandComposite(0);
    // The settings are deep-copied so that a later edit of the blank page leaves the caller's
    // state untouched.
    blank->insert(new GPageStart(settings != nullptr ? static_cast<GState*>(settings->deepCopy())
                                                     : new GState(kPageSetId),
                                 0));
    blank->insert(new GPageEnd(nullptr, 0));
    return GCommandPtr(blank);
}

bool GPageStoreFilter::takenByManualDuplex(const GState* jobSettings) {
    // A setting without a value gives an empty optional, which compares unequal to 1, so such a
    // job counts as not taken.
    return plainSettingValue(jobSettings, kManualDuplexPassId) == 1;
}

bool GPageStoreFilter::duplexUnitInstalled(const MJobServices* driver) {
    const std::optional<std::int16_t> unit =
        driver != nullptr
            ? plainSettingValue(driver->printerConfiguration(), kDuplexUnitInstalledId)
            : std::nullopt;
    // No driver and a setting without a value both end up as 0, meaning no duplex unit.
    return unit.value_or(0) != 0;
}

GCountedSmrtPtr<GState> GPageStoreFilter::firstHeldPageSettings() const {
    if (storedPages_.empty()) {
        return {};
    }
    std::unique_ptr<MPersistentIterator> records = storedPages_.front()->createIterator();
    while (records != nullptr && records->advance()) {
        // The cast also passes over null records and other commands. A page start without a state
        // does not end the search.
        const auto* start = dynamic_cast<const GPageStart*>(records->current());
        if (start != nullptr && start->state() != nullptr) {
            return GCountedSmrtPtr<GState>(static_cast<GState*>(start->state()->deepCopy()));
        }
    }
    return {};
}

MPersistent* GPageStoreFilter::firstInMemory(const MPersistent& page, std::uint16_t classId) {
    std::unique_ptr<MPersistentIterator> members = page.createIterator();
    while (members != nullptr && members->advance()) {
        MPersistent* member = members->current();
        if (member == nullptr) {
            continue;
        }
        if (member->isA() == classId) {
            return member;
        }
        // A store nested in the page is not entered: editPageCommand changes the returned command
        // in place, whereas a command from a store has to be written back to it.
        if (member->isComposite() && member->isA() != GCommandCompositeOnDisk::kClassId) {
            if (MPersistent* nested = firstInMemory(*member, classId)) {
                return nested;
            }
        }
    }
    return nullptr;
}

std::string GPageStoreFilter::keyText(std::uint32_t key) {
    // Eight hex digits and the terminator fill the buffer exactly. Key 0x0001A2B0 becomes "1a2b0",
    // and key 0 becomes "0".
    char text[9];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(key));
    return text;
}

std::uint32_t GPageStoreFilter::pipelineTraits() const {
    return inDocument_ != 0 ? kHoldingTraits : 0;
}

std::uint16_t GPageStoreFilter::beginDocument(GDocumentStart& start) {
    // Borrowed, not owned: beginPageStore takes the key from it and endPageStore the job fonts, so
    // it has to outlive the holding. endHolding sets it back to null.
    documentDriver_ = start.driver();
    const std::optional<std::string> directory =
        documentDriver_ != nullptr ? documentDriver_->temporaryDirectory() : std::nullopt;
    if (!directory) {
        return kStoreFailed;
    }
    temporaryDirectory_ = *directory;
    temporaryHost_ = hostName(temporaryDirectory_);
    // The count restarts only here. endHolding and discardStores leave it, so storedPageCount
    // still answers afterwards, and the kMaxPages limit runs over the whole document even when a
    // filter sends it in parts.
    storedPageCount_ = 0;
    storedPages_.clear();
    pendingBetweenPages_.clear();
    currentStore_.reset();
    // This has to follow the clearing above: names are given up only when their page file is gone,
    // and dropping the last reference to a store is what lets its file go.
    releaseNames(true);
    output_.reset(new GCommandComposite(0));
    // finishDocument relies on the start being the first member when it checks the number of
    // entries.
    output_->insert(&start);
    inDocument_ = 1;
    return 0;
}

std::uint16_t GPageStoreFilter::beginPageStore(GPageStart& start, std::uint32_t counter) {
    // A page start while another page is still open fails the job here instead of replacing the
    // open store.
    if (documentDriver_ == nullptr || currentStore_.get() != nullptr ||
        storedPageCount_ >= kMaxPages) {
        discardStores();
        return kStoreFailed;
    }
    const std::uint32_t driverKey = documentDriver_->driverKey();
    // Driver key 0x1234 and counter 1 give 0x1235, so the stem is "1235".
    const std::string stem = keyText(driverKey ^ counter);
    std::set<std::string>& live = liveNames();
    const auto name = [this](const std::string& key, const std::string& extension) {
        return temporaryDirectory_ + kSeparator + key + extension;
    };
    // The directory's host name is resolved once a document: resolving each file's would list
    // the directory at every page.
    const auto host = [this](const std::string& key, const std::string& extension) {
        return temporaryHost_.empty() ? std::string() : temporaryHost_ + "/" + key + extension;
    };
    pageKeyText_ = stem;
    // Both names must be free, so that the two files of a page share one stem. If "1235" is held,
    // "1235-1" is tried, then "1235-2". Without a host directory the names are empty, and since
    // empty names are never entered in the set, the loop ends at once.
    for (unsigned n = 1; live.count(host(pageKeyText_, pageExtension_)) != 0 ||
                         live.count(host(pageKeyText_, fontExtension_)) != 0;
         ++n) {
        pageKeyText_ = stem + "-" + std::to_string(n);
    }
    pageFilePath_ = name(pageKeyText_, pageExtension_);
    fontFilePath_ = name(pageKeyText_, fontExtension_);
    const std::string pageHost = host(pageKeyText_, pageExtension_);
    fontHostName_ = host(pageKeyText_, fontExtension_);
    if (!pageHost.empty()) {
        // The names are claimed before the files are touched. If the page fails later,
        // discardStores returns them once the page file is gone.
        live.insert(pageHost);
        live.insert(fontHostName_);
        claimedNames_.push_back({pageHost, fontHostName_});
    }
    // The stale page file must go before the store is built on that name, since clearing it
    // afterwards would remove the new store's own file.
    const bool pageNameFree = clearName(pageHost);
    currentStore_.reset(new GCommandCompositeOnDisk(pageHost, 1, 0));
    const bool fontNameFree = clearName(fontHostName_);
    const bool opened = pageNameFree && fontNameFree && currentStore_->error() == 0;
    if (opened) {
        // The font file path and the driver key become the store's own state, so they travel
        // downstream with the page. The path is the platform's form, not the host name.
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GStringAttribute(fontFilePath_, kFontFileId));
        bundle->insert(new GStringAttribute(keyText(driverKey), kDriverKeyId));
        GCountedSmrtPtr<GState> set(bundle);
        // The qualified call runs GCommand's own setState, whatever the store class may override.
        currentStore_->GCommand::setState(set);
    }
    if (opened && currentStore_->error() == 0 && !pageStoreOpened()) {
        discardStores();
        return kStoreFailed;
    }
    // The record order is page start, null command, then the commands that waited between pages;
    // drawings follow as they arrive, and endPageStore adds the page end.
    if (opened && storeInCurrent(GCommandPtr(&start)) &&
        storeInCurrent(GCommandPtr(new GNullCommand(0)))) {
        for (const GCommandPtr& command : pendingBetweenPages_) {
            if (!storeInCurrent(command)) {
                break;
            }
        }
        pendingBetweenPages_.clear();
    }
    // One test covers every write above, because a failed storeInCurrent leaves its error in the
    // store.
    if (!pageNameFree || !fontNameFree || currentStore_->error() != 0) {
        discardStores();
        return kStoreFailed;
    }
    return 0;
}

bool GPageStoreFilter::storeInCurrent(const GCommandPtr& command) {
    // Needs an open store. Checking before and after the insert means nothing more is written to a
    // store that has failed, and the caller learns at once which command broke it.
    if (currentStore_->error() != 0) {
        return false;
    }
    currentStore_->insertShared(command);
    return currentStore_->error() == 0;
}

std::uint16_t GPageStoreFilter::endPageStore(GPageEnd& end) {
    if (currentStore_.get() == nullptr) {
        discardStores();
        return kStoreFailed;
    }
    if (storeInCurrent(GCommandPtr(&end))) {
        currentStore_->close();
    }
    // Tested after close as well as after the insert, so an error that shows up only on closing
    // still fails the page.
    if (currentStore_->error() != 0) {
        discardStores();
        return kStoreFailed;
    }
    // The list takes its reference before currentStore_ lets go below, so the store is never
    // without a holder. From here on the page counts as held.
    storedPages_.push_back(GCommandPtr(currentStore_.get()));
    ++storedPageCount_;
    currentStore_.reset();
    GJobFontStore* fonts = documentDriver_->jobFontStore();
    if (fonts == nullptr || !fonts->saveToFile(fontFilePath_, fontHostName_)) {
        // A file left half written by the failed save goes now.
        std::remove(fontHostName_.c_str());
        return kStoreFailed;
    }
    return 0;
}

bool GPageStoreFilter::holdPage(GCommandPtr page) {
    // The test comes before the append: with 8124 pages held one more is accepted, with 8125 the
    // call fails and everything held is discarded.
    if (storedPageCount_ >= kMaxPages) {
        discardStores();
        return false;
    }
    storedPages_.push_back(std::move(page));
    ++storedPageCount_;
    return true;
}

void GPageStoreFilter::insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) {
    // An override may reorder the pages, but the number inserted must equal the size of the list
    // when it returns, or finishDocument fails the job. An added blank page therefore has to go
    // into the list too.
    for (const GCommandPtr& page : pages) {
        output.insert(page.get());
    }
}

std::uint16_t GPageStoreFilter::finishDocument(GCommand& endCommand) {
    if (output_.get() != nullptr) {
        insertPages(*output_, storedPages_);
        output_->insert(&endCommand);
        // Three held pages must give 5 entries: the document start, the pages and the ending
        // command.
        if (output_->entries() != storedPages_.size() + 2) {
            // The composite refused a member: nothing held may be dropped silently.
            discardStores();
            return kStoreFailed;
        }
    }
    endHolding();
    return 0;
}

void GPageStoreFilter::endHolding() {
    // output_ is deliberately not touched here, because filterCommand still has to release it
    // after the document has ended.
    documentDriver_ = nullptr;
    storedPages_.clear();
    pendingBetweenPages_.clear();
    inDocument_ = 0;
}

void GPageStoreFilter::renewOutput() {
    output_.reset(new GCommandComposite(0));
}

bool GPageStoreFilter::addToOutput(GCommand& command) {
    if (output_.get() == nullptr) {
        return false;
    }
    // A refused insert shows only as an unchanged entry count, hence the comparison.
    const std::uint16_t before = output_->entries();
    output_->insert(&command);
    if (output_->entries() == before) {
        discardStores();
        return false;
    }
    return true;
}

// The references are dropped before releaseNames looks for the page files, otherwise the names of
// these stores would stay claimed. Deactivating makes processCommand pass later commands through
// unchanged.
void GPageStoreFilter::discardStores() {
    storedPages_.clear();
    pendingBetweenPages_.clear();
    output_.reset();
    currentStore_.reset();
    releaseNames(true);
    inDocument_ = 0;
    deactivate();
}

void GPageStoreFilter::releaseNames(bool keepLiveStores) {
    std::set<std::string>& live = liveNames();
    std::erase_if(claimedNames_, [&](const ClaimedNames& names) {
        struct stat status {};
        // The page file alone decides for the pair: while it exists, the font name stays claimed
        // as well, so a later page cannot overwrite fonts that a page downstream still needs.
        if (keepLiveStores && ::lstat(names.page.c_str(), &status) == 0) {
            return false;
        }
        live.erase(names.page);
        live.erase(names.font);
        return true;
    });
}

GCommandPtr GPageStoreFilter::filterCommand(GCommandPtr command) {
    // These commands are never applied to the filter: they are stored, kept for the next page,
    // dropped, or passed on when no document is held.
    if (isDrawing(*command) || travelsWithPage(*command)) {
        if (currentStore_.get() != nullptr) {
            if (!storeInCurrent(command)) {
                discardStores();
                return errorCommand(kStoreFailed, command.get());
            }
            return noCommand();
        }
        if (inDocument_ == 0) {
            return command;
        }
        // Between pages: what belongs to a page joins the next one; a drawing is dropped.
        if (travelsWithPage(*command)) {
            pendingBetweenPages_.push_back(command);
        }
        return noCommand();
    }
    // Page and document commands act on the filter through this call. It has to run before the
    // isActive test below, because handling the command may switch the filter off.
    const std::uint16_t status = command->applyToPeripheral(*this);
    if (status != 0) {
        return errorCommand(status, command.get());
    }
    // Status 0 from a filter that is now inactive means it stood aside, so the command itself
    // travels on.
    if (!isActive()) {
        return command;
    }
    if (releasesOutputAt(*command)) {
        if (output_.get() == nullptr) {
            return command;
        }
        // The names stay claimed while the stores live on downstream.
        GCommandPtr output(output_.get());
        output_.reset();
        return output;
    }
    return noCommand();
}

GCommandPtr GPageStoreFilter::processCommand(GCommandPtr command) {
    if (command.isNull() || !isActive()) {
        return command;
    }
    const std::uint16_t id = command->isA();
    // Only these two composite classes are searched for pages; composites of other classes go to
    // processChildren.
    if (id == GCommandComposite::kClassId || id == GCommandCompositeOnDisk::kClassId) {
        return takePages(command);
    }
    if (command->isComposite()) {
        return processChildren(command);
    }
    if (id == GErrorCommand::kClassId || id == kNoCommandClassId) {
        return command;
    }
    if (id == GDocumentEnd::kClassId || id == GManualDuplexFirstHalf::kClassId ||
        id == GJobAbort::kClassId) {
        // Ending the page can fail in its own right. Its error then leaves in place of the ending
        // command, which is not applied.
        command = endOpenPageFirst(command);
        if (command->isA() == GErrorCommand::kClassId) {
            return command;
        }
    }
    return filterCommand(command);
}

// A document end or first half inside a page: the page is ended first.
GCommandPtr GPageStoreFilter::endOpenPageFirst(GCommandPtr command) {
    // An abort does not complete the open page, so no page end is stored for it.
    if (currentStore_.get() == nullptr || command->isA() == GJobAbort::kClassId) {
        return command;
    }
    GCommandPtr end(new GPageEnd(nullptr, 0));
    GCommandPtr result = filterCommand(end);
    // The usual no-command answer of the added page end is dropped; only an error matters to the
    // caller.
    return result->isA() == GErrorCommand::kClassId ? result : command;
}

GCommandPtr GPageStoreFilter::takePages(GCommandPtr composite) {
    GCommandPtr answer;
    bool taken = false;
    walkMembers(*composite, answer, taken);
    // The answer is tested before isActive, because a failure that discards the stores also
    // deactivates the filter, and its error must still leave.
    if (!answer.isNull()) {
        return answer;
    }
    // A filter that stood aside on the way (a job it does not take) passes the job on whole.
    if (!isActive()) {
        return composite;
    }
    // Once a member was taken, the composite is swallowed, since passing it on would send its
    // pages twice. A composite with nothing for the filter goes on unchanged.
    return taken ? noCommand() : composite;
}

// Pages at any depth: a whole-page composite is held as it is (when no page is open); other
// composites are walked member by member; page commands and the commands between them go
// through the filter as if they came one by one.
void GPageStoreFilter::walkMembers(GCommand& composite, GCommandPtr& answer, bool& taken) {
    std::unique_ptr<MPersistentIterator> members = composite.createIterator();
    // isActive is asked before each advance, so the walk stops as soon as a member makes the
    // filter stand aside or fail.
    while (members != nullptr && isActive() && members->advance()) {
        // The shared pointer keeps the member alive for this round even if the iterator gives up
        // its own reference.
        GCountedSmrtPtr<MPersistent> shared = members->currentShared();
        auto* member = dynamic_cast<GCommand*>(shared.get());
        if (member == nullptr) {
            continue;
        }
        GCommandPtr command(member);
        const std::uint16_t id = member->isA();
        if (member->isComposite()) {
            // While a page is open, even a whole-page composite is walked, so its page start meets
            // the open-page check in beginPageStore.
            if (currentStore_.get() == nullptr && isWholePage(*member)) {
                taken = true;
                // An answer of 0 drops the page, though it still counts as taken. An answer of 2
                // puts the same object in the list twice, not a copy, and each entry counts
                // towards kMaxPages.
                for (std::uint16_t copies = prepareIncomingPage(*member); copies > 0; --copies) {
                    if (!holdPage(command)) {
                        answer = errorCommand(kStoreFailed, member);
                        return;
                    }
                }
            } else {
                walkMembers(*member, answer, taken);
            }
            // Closing each store after it has been looked at keeps a long run of held pages from
            // staying open all at once.
            if (id == GCommandCompositeOnDisk::kClassId) {
                auto* store = static_cast<GCommandCompositeOnDisk*>(member);
                if (store->error() == 0) {
                    store->close();
                }
            }
        } else if (isDocumentCommand(id)) {
            taken = true;
            GCommandPtr result = filterCommand(endOpenPageFirst(command));
            // A document start gives no answer: if the filter stands aside at it, takePages must
            // return the whole composite and not just the start.
            if (id != GDocumentStart::kClassId) {
                answer = joined(answer, result);
            }
        } else if (id != kNoCommandClassId && id != GErrorCommand::kClassId) {
            taken = true;
            GCommandPtr result = filterCommand(command);
            if (result->isA() == GErrorCommand::kClassId) {
                answer = result;
                return;
            }
        }
        // An error from a nested walk or a document command ends the outer walks too, so no later
        // answer can take its place.
        if (!answer.isNull() && answer->isA() == GErrorCommand::kClassId) {
            return;
        }
    }
    // A store read back short: its page is lost, so the job fails.
    if (isActive() && replayIncomplete(members.get())) {
        discardStores();
        answer = errorCommand(kStoreFailed, &composite);
    }
}
