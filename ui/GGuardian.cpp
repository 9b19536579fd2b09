/*
 * Holds the state one property sheet works on and passes each change through a single record.
 * Accessors report an attribute to recordChange before they replace it; the old value goes into
 * the change set and the open transactions, and its key into the changed keys. propagate then
 * feeds those keys to the constraints, whose own writes produce the keys of the next pass.
 * Reverting a batch or rolling back a transaction replays recorded values through restore, and
 * their keys join the changed keys so that the constraints react. The remaining methods look up
 * members of the trees or forward to the host driver, and have fallback answers for a sheet
 * without one.
 */
#include "ui/GGuardian.h"

#include "config/GWin16Eac.h"
#include "driver/ExtensionInterface.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttribute.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/MediaFromSettings.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GCustomFeature.h"
#include "ui/InstalledOptionCopy.h"
#include "ui/MQuicksetPoolStorage.h"

#include <algorithm>
#include <utility>

namespace {

// The keys of the UI-state subtree's entries carry this bit.
constexpr std::uint32_t kUIStateKeyBit = 0x40000000;

// The key is tested as unsigned to keep the bit operation free of sign questions: 0x40000005 is a
// UI-state key, 5 is not.
bool isUIStateKey(std::int32_t key) {
    return (static_cast<std::uint32_t>(key) & kUIStateKeyBit) != 0;
}

// The platform class of Windows 3.x, where the status tool does not run.
constexpr int kWindows3Class = 2;
constexpr std::int16_t kListedPrinterResolution = 2;
// The largest 16-bit value serves as the start of the minimum search, so the first square entry
// found replaces it.
constexpr std::int16_t kNoSquareResolution = 0x7FFF;
constexpr const char* kStatusTool = "QXBSnwLt.exe  /G";
constexpr const char* kUpdateRequestValue = "QxrdbUpdateRequest";
constexpr const char* kQuicksetPrinterValue = "DMCQuickset";

// A copy of the list; an empty one without a list.
std::unique_ptr<GResourceMappingList> copyOfMappings(const MPersistent* list) {
    const auto* mappings = dynamic_cast<const GResourceMappingList*>(list);
    auto* copy =
        mappings != nullptr ? dynamic_cast<GResourceMappingList*>(mappings->deepCopy()) : nullptr;
    // The result is non-null in both cases, which lets paperIdMapping and trayMap dereference
    // their pointers without a test.
    return std::unique_ptr<GResourceMappingList>(copy != nullptr ? copy : new GResourceMappingList);
}

// A composite member of the tree under the id, else null.
MPersistent* compositeSetting(const MPersistent* tree, std::int32_t id) {
    MPersistent* found = findSetting(tree, id);
    return found != nullptr && found->isComposite() ? found : nullptr;
}

// The direct members of the composite, in order, taken out of it (the caller owns them).
std::vector<MPersistent*> takeMembers(MPersistent& composite) {
    // The members are collected before the first one is removed, because removing them during the
    // walk would change the composite under the iteration.
    std::vector<MPersistent*> members;
    forEachMember(&composite, [&](MPersistent& member) { members.push_back(&member); });
    for (MPersistent*& member : members) {
        member = composite.remove(member);
    }
    return members;
}

// A name the status tool gets in double quotes: one holding a quote or a control byte would
// end the quotes or the line and pass switches of its own.
bool quotable(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '"' || byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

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

GGuardian::GGuardian(uihost::UiHostBlock block)
    : settings_(block.settingsRoot()), block_(block), host_(block.hostDriver()) {
    deviceData_ = GDriver::printerConfigurationOf(block.deviceTree());
    paperIdMapping_ = copyOfMappings(host_ != nullptr ? host_->idMappings() : nullptr);
    trayMap_ = copyOfMappings(host_ != nullptr ? host_->osTrayMap() : nullptr);
    if (settings_ != nullptr && settings_->isComposite()) {
        // Removal repeats until the id is gone, since the settings may hold several subtrees and a
        // lookup by id would otherwise meet a stale one before the new one.
        while (MPersistent* stale = settings_->removeById(kUIStateId)) {
            delete stale;
        }
        settings_->insert(new GAttributeComposite(kUIStateId));
    }
    if (host_ != nullptr) {
        defaults_.reset(host_->createBaseSettings());
    }
}

GGuardian::~GGuardian() {
    // Constraints are destroyed here, while the other members still exist. Left to the implicit
    // destruction they would go after sharedRecords_, which is declared later. The pool is stored
    // in the body because that needs the pool, its storage and the block.
    constraints_.clear();
    storeQuicksetPool();
}

void GGuardian::propagate(std::int16_t force) {
    // A constraint's write may send messages that ask again: the running propagation's next
    // pass sees those changes.
    if (propagating_ != 0) {
        return;
    }
    propagating_ = 1;
    // The keys are moved out so that changedKeys_ collects just what the constraints change during
    // the pass. The clear that follows gives the moved-from vector a defined, empty state.
    std::vector<std::int32_t> work = std::move(changedKeys_);
    changedKeys_.clear();
    bool first = true;
    // With force set and no keys, the first pass still runs because first is true; a second pass
    // then needs keys written by the first. The limit ends the loop when constraints keep changing
    // each other's attributes.
    for (int pass = 0; pass < kMaxPasses && (!work.empty() || (force != 0 && first)); ++pass) {
        // By index: a constraint may add another while it runs.
        if (first) {
            // Constraints are reset once for the whole propagation, before the first check, so
            // what they note in one pass is still there in the next.
            for (std::size_t i = 0; i < constraints_.size(); ++i) {
                constraints_[i]->reset();
            }
            first = false;
        }
        for (std::size_t i = 0; i < constraints_.size(); ++i) {
            constraints_[i]->check(work, force);
        }
        work = std::move(changedKeys_);
        changedKeys_.clear();
    }
    propagating_ = 0;
}

void GGuardian::addConstraint(GConstraint* constraint) {
    if (constraint != nullptr) {
        constraints_.emplace_back(constraint);
    }
}

void GGuardian::beginChanges(std::uint16_t window) {
    // A nested begin raises the count and leaves the window and the change set alone, so a revert
    // reaches back to the outermost begin.
    if (changeNesting_++ == 0) {
        batchWindow_ = window;
        changes_.clear();
        changedKeys_.clear();
    }
}

std::int16_t GGuardian::endChanges() {
    // Without an open batch the nesting stays 0: wrapping it would leave the sheet in a batch
    // for good.
    if (changeNesting_ == 0) {
        return 0;
    }
    // Closing the batch forgets its window but keeps the recorded changes; they stay until the
    // next outermost begin or a revert.
    if (--changeNesting_ == 0) {
        batchWindow_ = 0;
    }
    return changeNesting_;
}

void GGuardian::revertChanges() {
    // The change set is newest first, and an attribute changed twice is put back twice, ending at
    // its oldest value. For 1 changed to 2 and then 3, the copies are 2 and 1: restoring writes 2,
    // then 1.
    const std::vector<std::int32_t> restored = restore(changes_);
    setDirty(1);
    changes_.clear();
    // The keys of the batch are dropped before the restored ones are added, so the next
    // propagation starts from the restored ids alone.
    changedKeys_.clear();
    appendChangedKeys(restored);
}

void GGuardian::applySelections(SelectionList& selections) {
    appendChangedKeys(restore(selections));
    setDirty(1);
}

// Works through the list from its front, which is the newest change, and reports the ids whose
// value really went back. A selection that cannot be placed is passed over without stopping the
// others.
std::vector<std::int32_t> GGuardian::restore(SelectionList& selections) {
    std::vector<std::int32_t> restored;
    for (const std::unique_ptr<GAttributeSelection>& selection : selections) {
        const MPersistent* attribute = selection->attribute();
        if (attribute == nullptr || attribute->objectId() == kCustomSizesId) {
            continue;
        }
        // The id is copied first because the pool branch hands the attribute away, after which the
        // selection holds none.
        const std::int32_t id = attribute->objectId();
        bool applied = false;
        if (id == kQuicksetPoolId) {
            quicksetPool_.reset(selection->takeAttribute());
            // The replacement is part of the condition: when the UI-state subtree has no place for
            // the entry, control falls through to the settings root below.
            applied = true;
        } else if (selection->keyPath() == nullptr && isUIStateKey(id) &&
                   uiStateAccessor().replace(id, attribute)) {
            // A UI-state entry goes back into the UI-state subtree: settings members elsewhere
            // may carry its id (every listed custom size carries the working size's).
            applied = true;
        } else {
            // Each selection starts from a new accessor at the root, because enterChild moves the
            // accessor down. A path of two keys enters two composites and replaces the member
            // inside the second; a failed step ends the descent and leaves the tree as it is.
            GSettingsAccessor target = settingsAccessor();
            const GAttributeSelection::KeyPath* path = selection->keyPath();
            bool found = true;
            for (std::size_t i = 0; found && path != nullptr && i < path->size(); ++i) {
                found = target.enterChild((*path)[i]);
            }
            applied = found && target.replace(id, attribute);
        }
        // An id restored several times is reported once, at the place of its first success.
        if (applied && std::find(restored.begin(), restored.end(), id) == restored.end()) {
            restored.push_back(id);
        }
    }
    return restored;
}

void GGuardian::appendChangedKeys(const std::vector<std::int32_t>& keys) {
    changedKeys_.insert(changedKeys_.end(), keys.begin(), keys.end());
}

std::int32_t GGuardian::forwardPageMessage(std::uint16_t window, std::uint16_t message,
                                           std::uint16_t wParam, std::uint32_t lParam) {
    // The first message brings the settings in line with the constraints before the page sees
    // anything. If that propagation sends further messages through here, the guard in propagate
    // returns at once and they go on to the page callback.
    if (initialised_ == 0) {
        const std::uint16_t kept = batchWindow_;
        if (batchWindow_ == 0) {
            // The page stands in as batch window for the span of the propagation when no batch has
            // set one; the kept value is put back afterwards.
            batchWindow_ = window;
        }
        propagate(1);
        batchWindow_ = kept;
        initialised_ = 1;
    }
    const uihost::PageCallback callback = block_.pageCallback();
    if (callback == nullptr) {
        return 0;
    }
    // The block is named to the callback for the span of the call.
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    const FARREF reference = table.add(block_.bytes(), uihost::kBlockKind, uihost::kSize);
    const std::int32_t answer = callback(window, message, wParam, lParam, reference);
    table.remove(reference);
    return answer;
}

std::int16_t GGuardian::reloadSettings() {
    std::unique_ptr<MPersistent> fresh(host_ != nullptr ? host_->createBaseSettings() : nullptr);
    // These checks come before the first removal, so a failed reload leaves the settings
    // untouched.
    if (fresh == nullptr || !fresh->isComposite() || settings_ == nullptr ||
        !settings_->isComposite()) {
        return 0;
    }
    for (const std::int32_t key : {kExtensionDataId, kDriverSettingsId}) {
        std::unique_ptr<MPersistent> defaults(fresh->removeById(key));
        std::unique_ptr<MPersistent> current(settings_->removeById(key));
        // The current member is the merge target and survives; the defaults' member is the source
        // and is deleted at the end of the iteration. A current member that is not a GAttribute
        // gives no target, and the defaults' member takes its place if there is one.
        auto* target = dynamic_cast<GAttribute*>(current.get());
        const auto* source = dynamic_cast<const GAttribute*>(defaults.get());
        if (target != nullptr && source != nullptr) {
            target->mergeFrom(source);
        }
        // A member only in the current settings moves into the new ones; one only in the
        // defaults stays there.
        if (target != nullptr) {
            fresh->insert(current.release());
        } else if (defaults != nullptr) {
            fresh->insert(defaults.release());
        }
    }
    // The defaults may bring a UI-state subtree of their own, which a lookup would find first.
    while (MPersistent* stale = fresh->removeById(kUIStateId)) {
        delete stale;
    }
    if (MPersistent* state = settings_->removeById(kUIStateId)) {
        fresh->insert(state);
    }
    // The settings root belongs to the host, which frees it: it stays, holding the new tree's
    // members from now on, and the old members go with the new tree.
    const std::vector<MPersistent*> old = takeMembers(*settings_);
    for (MPersistent* member : takeMembers(*fresh)) {
        settings_->insert(member);
    }
    for (MPersistent* member : old) {
        fresh->insert(member);
    }
    return setDirty(1);
}

void GGuardian::recordChange(const MPersistent* attribute,
                             std::unique_ptr<GAttributeSelection::KeyPath> keyPath) {
    if (attribute == nullptr) {
        return;
    }
    const std::int32_t id = attribute->objectId();
    // Each open transaction keeps its own copy, not just the innermost. An inner dialog can
    // therefore be confirmed and its list dropped, while cancelling the outer one still restores
    // the value from before both.
    for (auto it = transactions_.rbegin(); it != transactions_.rend(); ++it) {
        SelectionList& list = **it;
        const bool kept = std::any_of(list.begin(), list.end(), [&](const auto& selection) {
            return selection->attribute() != nullptr && selection->attribute()->objectId() == id;
        });
        if (!kept) {
            // The first copy in a transaction is the value to return to, so later changes of the
            // same id add nothing. The key path is copied here because the original is moved into
            // the change set afterwards.
            list.push_front(std::make_unique<GAttributeSelection>(
                attribute->deepCopy(),
                keyPath != nullptr ? std::make_unique<GAttributeSelection::KeyPath>(*keyPath)
                                   : nullptr));
        }
    }
    // Unlike the transactions, the change set takes a copy for every write, so one id may occur
    // several times. This must stay the last use of keyPath, which is moved away.
    changes_.push_front(
        std::make_unique<GAttributeSelection>(attribute->deepCopy(), std::move(keyPath)));
    changedKeys_.push_back(id);
}

std::int16_t GGuardian::setDirty(std::int16_t flag) {
    dirty_ = flag;
    return dirty_;
}

void GGuardian::beginTransaction() {
    transactions_.push_back(std::make_unique<SelectionList>());
}

void GGuardian::endTransaction(std::int16_t rollback) {
    if (transactions_.empty()) {
        return;
    }
    // The list leaves the stack before the values go back, so the transaction being ended is no
    // longer open during its own rollback. Values of rollback other than 1 discard the copies and
    // keep the changes; outer transactions hold their own.
    const std::unique_ptr<SelectionList> list = std::move(transactions_.back());
    transactions_.pop_back();
    if (rollback == 1) {
        applySelections(*list);
    }
}

std::int16_t GGuardian::hostOption4() const {
    return (block_.sheetFlags() & 4) != 0 ? 1 : 0;
}

std::int16_t GGuardian::hostOption8() const {
    return (block_.sheetFlags() & 8) != 0 ? 1 : 0;
}

// The steps run in order: status tool, query of the printer, copy of the installed options. The
// copy follows the query so that it can pick up what the query changed. A tool that is not started
// does not stop the rest.
std::uint16_t GGuardian::updateConfiguration() {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (services != nullptr) {
        OSVersion record;
        services->osVersion(record);
        if (osPlatformClass(record) != kWindows3Class) {
            const std::string command = statusToolCommand(services->moduleDirectory());
            // An empty command means that a name could not be quoted, and the tool is not started.
            if (!command.empty()) {
                platform::WinExec(command.c_str(), platform::SW_HIDE);
            }
        }
    }
    const std::uint16_t answer = updateFromPrinter();
    copyInstalledOptions(block_);
    setDirty(1);
    return answer;
}

std::string GGuardian::statusToolCommand(const std::string& moduleDirectory) const {
    const std::string printer = block_.name(uihost::kPrinterNameOffset);
    const std::string port = block_.name(uihost::kPortNameOffset);
    if (!quotable(printer) || !quotable(port)) {
        return {};
    }
    // With the directory C:\DRV, printer Lab and port LPT1: the line reads C:\DRV\QXBSnwLt.exe  /G
    // /P "Lab" /D "LPT1:".
    return moduleDirectory + "\\" + kStatusTool + " /P \"" + printer + "\" /D \"" + port + "\"";
}

std::uint16_t GGuardian::updateFromPrinter() {
    if (host_ == nullptr) {
        return 0;
    }
    // A missing flag counts as 0, which takes the direct query. The path below is for a non-zero
    // flag; it needs the document settings with the second-query flag, and answers 0 without
    // asking the printer when they are absent.
    if (plainSettingValue(deviceData_, kAutomaticUpdateId).value_or(0) == 0) {
        return host_->updateConfigurationFromPrinter(1);
    }
    const MPersistent* document = compositeSetting(deviceData_, kDocumentSettingsId);
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (document == nullptr || document->findById(kSecondQueryFlagId) == nullptr ||
        services == nullptr) {
        return 0;
    }
    std::uint16_t answer = 0;
    // The request value is 1 while the GWin16Eac object is created and the query runs. It returns
    // to 0 inside the block, before the object is destroyed, and does so even when the object is
    // null or inactive and no query ran.
    setPrinterValue(kUpdateRequestValue, 1);
    {
        const std::unique_ptr<GWin16Eac> eac(
            services->createEac(block_.name(uihost::kPrinterNameOffset), *host_));
        if (eac != nullptr && eac->isActive()) {
            answer = host_->updateConfigurationFromPrinter(1);
        }
        setPrinterValue(kUpdateRequestValue, 0);
    }
    return answer;
}

std::int16_t GGuardian::applySettingsToHost() {
    const std::int16_t answer = host_ != nullptr ? host_->applyInstalledOptions(settings_) : 0;
    setDirty(1);
    return answer;
}

std::int16_t GGuardian::sheetMode() const {
    // Sheet flags of 7 give mode 3, since the bits of value 4 and 8 are answered by hostOption4
    // and hostOption8.
    return static_cast<std::int16_t>(block_.sheetFlags() & 3);
}

std::int16_t GGuardian::effectiveSheetMode() const {
    const std::int16_t mode = sheetMode();
    // Flags of 7 give mode 3 and then 1; flags of 6 give mode 2 and then 0. Without the bit of
    // value 4, the mode passes unchanged.
    return mode != 0 && hostOption4() == 1 ? static_cast<std::int16_t>(mode & ~2) : mode;
}

std::int16_t GGuardian::dirtyAtTopLevel() const {
    // Inside a nested batch the answer is 0 even when dirty_ is set; the flag itself is kept and
    // shows again once the nesting is back to 1.
    return changeNesting_ > 1 ? 0 : dirty_;
}

std::int32_t GGuardian::askHost(std::int16_t) {
    return 0;
}

GSettingsAccessor GGuardian::uiStateAccessor() {
    return GSettingsAccessor(findSetting(settings_, kUIStateId), this);
}

std::int16_t GGuardian::defaultPaperSize() const {
    return host_ != nullptr ? host_->defaultPaperSize() : 0;
}

MPersistent* GGuardian::watermarkList() const {
    return findSetting(settings_, kWatermarkListId);
}

MPersistent* GGuardian::settings314() const {
    return findSetting(settings_, kReportedBinNamesId);
}

MPersistent* GGuardian::settings701() const {
    return findSetting(settings_, kUserFormsId);
}

std::int16_t GGuardian::isPclXl() const {
    // The page-language writer is a member of the printer whose configuration is the device
    // data.
    const MPersistent* printer = findSetting(block_.deviceTree(), kPrinterPeripheralId);
    const MPersistent* writer = printer != nullptr ? printer->findById(kLanguageWriterId) : nullptr;
    return writer != nullptr && writer->isKindOf(extension::kPclXLWriterClass) ? 1 : 0;
}

std::int16_t GGuardian::lowestSquareResolution() const {
    const bool listed =
        settingValue(settings_, kResolutionListSelectorId).value_or(0) == kListedPrinterResolution;
    std::int16_t lowest = kNoSquareResolution;
    // The selector in the settings picks which list of the device data is searched; a missing
    // selector reads as 0 and picks the printer's own list.
    forEachMember(findSetting(deviceData_, listed ? kDocumentResolutionListId : kResolutionListId),
                  [&](const MPersistent& entry) {
                      const std::optional<std::int16_t> x = settingValue(&entry, kXResolutionId);
                      const std::optional<std::int16_t> y = settingValue(&entry, kYResolutionId);
                      // Two empty optionals compare equal, so the test for a value keeps entries
                      // without resolutions out. Of 600 x 600, 1200 x 600 and 300 x 300 the second
                      // is skipped and the answer is 300.
                      if (x.has_value() && x == y) {
                          lowest = std::min(lowest, *x);
                      }
                  });
    return lowest;
}

std::int16_t GGuardian::printerConfigValue313() const {
    // This reads the configuration the host driver reports, not the device data tree that most
    // lookups here use.
    const MPersistent* reported = compositeSetting(
        host_ != nullptr ? host_->printerConfiguration() : nullptr, kFeederConfigurationId);
    return settingValue(reported, kAgentUpdateStatusId).value_or(0);
}

std::string GGuardian::helpFilePath() const {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    const std::string module = platform::GetModuleFileName(
        services != nullptr ? static_cast<HANDLE16>(services->instanceHandle() & 0xFFFF) : 0);
    const std::size_t cut = module.rfind('\\');
    const std::string file = settingTextOr(deviceData_, kHelpFileId);
    // The cut is taken one past the backslash to keep it: for C:\DRV\X.DRV the last backslash is
    // at index 6, and the first 7 characters, C:\DRV\, precede the file name.
    return cut == std::string::npos ? file : module.substr(0, cut + 1) + file;
}

MPersistent* GGuardian::readQuicksetPrinterValue() const {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (services == nullptr || host_ == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MPersistent> loaded(
        services->loadNamedObject(*host_, kQuicksetPrinterValue, 0));
    // An object that is not a composite is deleted with loaded; a composite passes to the caller.
    return loaded != nullptr && loaded->isComposite() ? loaded.release() : nullptr;
}

void GGuardian::setQuicksetPoolStorage(std::unique_ptr<MQuicksetPoolStorage> storage) {
    poolStorage_ = std::move(storage);
}

MPersistent* GGuardian::quicksetPool(GFeature* source, std::int16_t& flag) {
    // The flag is reset to 1 on each call, and the storage can alter it just in the call that
    // loads. A load that yields null leaves no pool, so the next call with a source tries again.
    flag = 1;
    if (quicksetPool_ == nullptr && source != nullptr && poolStorage_ != nullptr) {
        quicksetPool_.reset(poolStorage_->load(*source, flag));
    }
    return quicksetPool_.get();
}

std::int16_t GGuardian::storeQuicksetPool() {
    // A pool that was not loaded or restored during the sheet's life is not written, so closing
    // the sheet leaves the stored one as it was.
    if (quicksetPool_ == nullptr || poolStorage_ == nullptr) {
        return 0;
    }
    return poolStorage_->store(*quicksetPool_, block_.sheetFlags() & 4, host_);
}

bool GGuardian::selectionMatches(std::int32_t key,
                                 const GAttributeSelection::KeyPath* keyPath) const {
    for (const std::unique_ptr<GAttributeSelection>& selection : changes_) {
        if (selection->attribute() != nullptr && selection->attribute()->objectId() == key) {
            // The newest change of the key decides, even when its path differs: an older change of
            // the same key with the matching path is not looked at.
            return GAttributeSelection::samePath(selection->keyPath(), keyPath);
        }
    }
    return false;
}

GMedia* GGuardian::customMediaEntry(std::int16_t paperId, std::uint16_t xResolution,
                                    std::uint16_t yResolution) {
    if (customSizeList() == nullptr) {
        return nullptr;
    }
    GCustomFeature sizes(*this);
    const GCustomMediaSize* size = sizes.findById(paperId);
    if (size == nullptr) {
        // A paper naming no listed size falls back to the first paper.
        sizes.applyPaperSize(1);
        return nullptr;
    }
    std::unique_ptr<GMedia> media =
        makeMediaForResolution(*size, settings_, deviceData_, xResolution, yResolution);
    MPersistent* state = compositeSetting(settings_, kUIStateId);
    // Nothing has been removed yet at this point, so a failed lookup leaves the earlier entry in
    // place.
    if (media == nullptr || state == nullptr) {
        return nullptr;
    }
    // The entry is replaced by every lookup: callers copy what they need before the next.
    delete state->removeById(kCustomMediaEntryId);
    media->setObjectId(kCustomMediaEntryId);
    // The subtree owns the entry after the insert, so callers must not delete the pointer they
    // receive.
    GMedia* entry = media.release();
    state->insert(entry);
    return entry;
}

bool GGuardian::putUIStateEntry(MPersistent* attribute) {
    MPersistent* state = compositeSetting(settings_, kUIStateId);
    if (state == nullptr || attribute == nullptr) {
        // Ownership passes to this method even on failure, so after a false answer the caller's
        // pointer is no longer valid.
        delete attribute;
        return false;
    }
    state->insert(attribute);
    return true;
}

MPersistent* GGuardian::takeUIStateEntry(std::int32_t key) {
    MPersistent* state = compositeSetting(settings_, kUIStateId);
    return state != nullptr ? state->removeById(key) : nullptr;
}

MPersistent* GGuardian::findUIStateEntry(std::int32_t key) const {
    return findSetting(compositeSetting(settings_, kUIStateId), key);
}

std::uint32_t GGuardian::printerValue(const std::string& name, std::uint32_t defaultValue) const {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    // Without services or a host the caller's default comes back, so this answer cannot be told
    // from a stored value equal to the default.
    return services != nullptr && host_ != nullptr
               ? services->getPrinterNumber(*host_, name, defaultValue)
               : defaultValue;
}

bool GGuardian::setPrinterValue(const std::string& name, std::uint32_t value) const {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    return services != nullptr && host_ != nullptr &&
           services->setPrinterNumber(*host_, name, value);
}

MPersistent* GGuardian::customSizeList() const {
    // The list is looked up at each use and not kept, because reloadSettings replaces the members
    // of the settings and a kept pointer would outlive its list.
    return compositeSetting(settings_, kCustomSizesId);
}

std::int16_t GGuardian::addCustomPaper(GCustomMediaSize* entry) {
    MPersistent* list = customSizeList();
    if (host_ == nullptr || list == nullptr) {
        // The caller gives up the entry in this case too, so it must not use the pointer after the
        // call fails here.
        delete entry;
        return 0;
    }
    return host_->addUserForm(entry, *list);
}

std::int16_t GGuardian::removeCustomPaper(MPersistent* entry) {
    MPersistent* list = customSizeList();
    // Without a host or a list the entry is not touched and the answer is 0, so it is still where
    // the caller found it.
    return host_ != nullptr && list != nullptr && host_->removeUserForm(entry, *list) ? 1 : 0;
}

std::int32_t GGuardian::walkPaperSizes(GDriver::PaperNameCallback callback, void* data,
                                       std::int16_t flag) {
    // The settings being edited are passed along, so the host walks the names against the sheet's
    // present state, including changes that are not yet confirmed.
    return host_ != nullptr ? host_->enumeratePaperNames(callback, data, flag, settings_) : 0;
}

std::int16_t GGuardian::walkHostEntries(GDriver::MediaNameCallback callback, void* data,
                                        std::int16_t flag) {
    return host_ != nullptr ? host_->enumerateMediaNames(callback, data, flag, settings_) : 0;
}

std::int32_t GGuardian::hostQuery28(std::int16_t argument) {
    return host_ != nullptr ? host_->passThroughValue(0, 0, 0, 0, argument) : 0;
}

std::int16_t GGuardian::hostQuery31(const GCustomMediaSize& size) {
    return host_ != nullptr && host_->customSizeWithinLimits(size, settings_) ? 1 : 0;
}
