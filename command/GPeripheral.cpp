/*
 * Passes a job's commands through a peripheral and keeps the state they are drawn with. A
 * command's state set is merged into the current state, the changed attributes are visited, and
 * then the command makes its own visit; composites are walked member by member through the same
 * path. The set caches lead into the current state, so whatever replaces that state must also
 * empty them. The output channel is either borrowed from the document start or made by the driver
 * layer and owned, and just an owned one is deleted here.
 */
#include "command/GPeripheral.h"

#include <algorithm>
#include <new>

#include "command/GCommandCompositeOnDisk.h"
#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GNoCommand.h"
#include "command/RestoredObject.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStringStore.h"

namespace {
GState* newPeripheralSet() {
    return new GState(kPeripheralSetId);
}

GConfiguration* newConfiguration() {
    return new GConfiguration(kConfigurationId);
}

// A deep copy of the set, or a new empty peripheral set when none can be made.
template <class Set> Set* deepCopyOf(const Set* set, Set* (*fresh)()) {
    // The deep copy comes back as a general object, so its class is checked; a copy of another
    // class is deleted and an empty set takes its place. Callers therefore get a set in each case
    // and need no null test.
    if (set != nullptr) {
        MPersistent* copy = set->deepCopy();
        if (auto* typed = dynamic_cast<Set*>(copy)) {
            return typed;
        }
        delete copy;
    }
    return fresh();
}

bool equalSets(const MPersistent* a, const MPersistent* b) {
    // Two absent sets are equal, an absent and a present one are not.
    return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
}
} // namespace

GPeripheral::GPeripheral() : GPeripheral(0) {}

GPeripheral::GPeripheral(std::int32_t attributeId)
    : GAttribute(attributeId), currentStateSet_(newPeripheralSet()),
      defaultStateSet_(newPeripheralSet()), configurationSet_(newConfiguration()) {}

GPeripheral::GPeripheral(std::string name, GState* defaultState, GConfiguration* configuration,
                         std::int32_t attributeId, std::int32_t addOnSettingId,
                         std::int16_t addOnKind, std::int16_t addOnMode)
    : GAttribute(attributeId), name_(std::move(name)), addOnSettingId_(addOnSettingId),
      addOnKind_(addOnKind), addOnMode_(addOnMode), currentStateSet_(newPeripheralSet()),
      defaultStateSet_(newPeripheralSet()), configurationSet_(newConfiguration()) {
    // Virtual calls reach this class's operations here; a subclass's constructor does its own.
    setConfiguration(configuration);
    setDefaultState(defaultState);
    // The empty set is a placeholder: resetState replaces it with a deep copy of the default
    // state, which is why the default state has to be set before.
    setCurrentState(nullptr);
    resetState();
    clearSetCaches();
}

GPeripheral::GPeripheral(const GPeripheral& other) : GAttribute(other) {
    copyFields(other);
}

GPeripheral& GPeripheral::operator=(const GPeripheral& other) {
    // An equal source is skipped altogether, so an open channel survives such an assignment.
    // Otherwise an owned channel is deleted first, since copyFields leaves the channel fields
    // alone. The dependents registered here stay.
    if (this != &other && differs(other)) {
        GAttribute::operator=(other);
        dropOutputChannel();
        copyFields(other);
    }
    return *this;
}

void GPeripheral::copyFields(const GPeripheral& other) {
    name_ = other.name_;
    addOnSettingId_ = other.addOnSettingId_;
    addOnKind_ = other.addOnKind_;
    addOnMode_ = other.addOnMode_;
    active_ = other.active_;
    currentStateSet_ = other.currentStateSet_;
    defaultStateSet_ = other.defaultStateSet_;
    configurationSet_ = other.configurationSet_;
    // The job state is not taken over. As isEqualTo compares it, the copy of a peripheral that is
    // in a page does not equal its original until the original is ready again.
    jobState_ = kReady;
    clearSetCaches();
}

GPeripheral::~GPeripheral() {
    dropOutputChannel();
}

// The dependents are back-links that every holder makes again when it is read (a composite to
// each of its children). A child's list names its parent, which is still being read when the
// child is, so the list is written empty and the entries of a stored list are dropped.
std::uint32_t GPeripheral::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Beside the objects and the name, 4 bytes are the version, 2 the count of dependents, and 8
    // the add-on setting id (4), kind (2) and mode (2). A change in savePart needs the same change
    // here.
    return GAttribute::binaryStoreSize() + 4 + query.member(defaultStateSet_.get()) +
           query.member(currentStateSet_.get()) + query.member(configurationSet_.get()) + 2 +
           kitStringStoreSize(name_) + 8;
}

template <class Out> void GPeripheral::savePart(Out& out) const {
    GAttribute::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, defaultStateSet_.get());
    kitStore(out, currentStateSet_.get());
    kitStore(out, configurationSet_.get());
    stored::putU16(out, 0);
    stored::putString(out, name_);
    stored::putI32(out, addOnSettingId_);
    stored::putI16(out, addOnKind_);
    stored::putI16(out, addOnMode_);
}

// A set of the wrong kind, or none, leaves the field its default.
template <class In> bool GPeripheral::restorePart(In& in) {
    if (!GAttribute::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    if (!restoreHeld(in, defaultStateSet_, isObjectOf<GState>) ||
        !restoreHeld(in, currentStateSet_, isObjectOf<GState>) ||
        !restoreHeld(in, configurationSet_, isObjectOf<GConfiguration>)) {
        return false;
    }
    // The sets were put in place without the setters, so the id that those force is set here,
    // whatever id was stored.
    defaultStateSet_->setObjectId(kPeripheralSetId);
    currentStateSet_->setObjectId(kPeripheralSetId);
    clearSetCaches();
    std::uint16_t count = 0;
    if (!stored::getU16(in, count)) {
        return false;
    }
    // The entries are dropped but must still be read one by one, because the name and the add-on
    // numbers follow them in the store.
    for (std::uint16_t i = 0; i < count; ++i) {
        bool created = false;
        MPersistent* entry = restorePersistent(in, &created);
        if (in.failed()) {
            return false;
        }
        // An entry may refer to an object that was restored earlier and belongs to someone else;
        // just one that this read created is discarded.
        if (created) {
            kitDiscardRestored(in, entry);
        }
    }
    return stored::getString(in, name_) && stored::getI32(in, addOnSettingId_) &&
           stored::getI16(in, addOnKind_) && stored::getI16(in, addOnMode_);
}

bool GPeripheral::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPeripheral::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPeripheral::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPeripheral::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPeripheral::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

// Dependents take no part: they are back-links to the holders, which differ between a
// peripheral and its copy or its restored form.
bool GPeripheral::isEqualTo(const MPersistent& other) const {
    const auto* peripheral = dynamic_cast<const GPeripheral*>(&other);
    return peripheral != nullptr && GAttribute::isEqualTo(other) && name_ == peripheral->name_ &&
           jobState_ == peripheral->jobState_ && addOnSettingId_ == peripheral->addOnSettingId_ &&
           addOnKind_ == peripheral->addOnKind_ && addOnMode_ == peripheral->addOnMode_ &&
           active_ == peripheral->active_ &&
           equalSets(defaultStateSet_.get(), peripheral->defaultStateSet_.get()) &&
           equalSets(currentStateSet_.get(), peripheral->currentStateSet_.get()) &&
           equalSets(configurationSet_.get(), peripheral->configurationSet_.get());
}

MPersistent* GPeripheral::deepCopy() const {
    // copy() shares the three sets with the original, so each is then replaced by a deep copy.
    // Without that, a merge into the copy's current state would show in the original. When no copy
    // can be made the result is null.
    auto* copied = dynamic_cast<GPeripheral*>(copy());
    if (copied != nullptr) {
        copied->currentStateSet_.reset(deepCopyOf(currentStateSet_.get(), newPeripheralSet));
        copied->defaultStateSet_.reset(deepCopyOf(defaultStateSet_.get(), newPeripheralSet));
        copied->configurationSet_.reset(deepCopyOf(configurationSet_.get(), newConfiguration));
        copied->clearSetCaches();
    }
    return copied;
}

std::uint16_t GPeripheral::applyToPeripheral(MAttributeVisitor& target) {
    std::uint16_t result = 0;
    // Holding the set keeps it alive should a visit replace the current state during the loop.
    // Members that are not attributes are passed over.
    GCountedSmrtPtr<GState> state = currentStateSet_;
    for (std::uint16_t i = 0; i < state->entries(); ++i) {
        GCountedSmrtPtr<MPersistent> member = state->members().slot(i)->shared();
        if (auto* attribute = kindCast<GAttribute>(member.get())) {
            if (std::uint16_t status = attribute->applyToPeripheral(target)) {
                // An error does not end the loop: statuses 5, 0 and 7 in turn give 7.
                result = status;
            }
        }
    }
    setChangedFlag(0);
    return result;
}

GCommandPtr GPeripheral::processCommand(GCommandPtr command) {
    if (command.isNull() || !isActive()) {
        return command;
    }
    // Cleared before the walk, so that a flag found set afterwards means that processChildren
    // replaced something inside this command. The level above relies on this to decide whether to
    // write the member back.
    command->setChanged(0);
    if (command->isComposite()) {
        command = processChildren(std::move(command));
    }
    // Tested again after the walk, which may have turned the composite into an error command. A
    // composite returns here: its members have made their visits, and it makes none of its own and
    // has no state merged.
    if (command.isNull() || command->isComposite() || command->isA() == GNoCommand::kClassId ||
        command->isA() == GErrorCommand::kClassId) {
        return command;
    }
    if (GState* set = command->state()) {
        // Keeps the set alive through the merge and the visits, even if the command lets go of it
        // meanwhile; its id is still needed after the merge.
        GCountedSmrtPtr<GState> held(set);
        applyAttributeSet(set);
        emitAttributeSet(set->objectId());
    }
    return filterCommand(std::move(command));
}

void GPeripheral::setDefaultState(GState* set) {
    defaultStateSet_.reset(set != nullptr ? set : newPeripheralSet());
    // The set is held, not copied, so this changes the id of the caller's own object.
    defaultStateSet_->setObjectId(kPeripheralSetId);
}

void GPeripheral::setCurrentState(GState* set) {
    currentStateSet_.reset(set != nullptr ? set : newPeripheralSet());
    currentStateSet_->setObjectId(kPeripheralSetId);
    clearSetCaches();
}

void GPeripheral::setConfiguration(GConfiguration* configuration) {
    configurationSet_.reset(configuration != nullptr ? configuration : newConfiguration());
    collectAttributeSets(this);
}

GState* GPeripheral::takeDefaultState() {
    GState* previous = releaseHeld(defaultStateSet_);
    defaultStateSet_.reset(newPeripheralSet());
    return previous;
}

GState* GPeripheral::takeCurrentState() {
    GState* previous = releaseHeld(currentStateSet_);
    currentStateSet_.reset(newPeripheralSet());
    // The caches still hold sets out of the state just handed over; left in place, they would take
    // the next merges instead of the new state.
    clearSetCaches();
    return previous;
}

MPersistent* GPeripheral::takeConfiguration() {
    GConfiguration* previous = releaseHeld(configurationSet_);
    configurationSet_.reset(newConfiguration());
    collectAttributeSets(this);
    return previous;
}

void GPeripheral::resetState() {
    active_ = 1;
    // A deep copy, so that merges during a job do not alter the defaults that the next reset
    // starts from. The caches are emptied before the dependents are told, so that a dependent
    // looking up a set here finds the new state.
    currentStateSet_.reset(deepCopyOf(defaultStateSet_.get(), newPeripheralSet));
    currentStateSet_->setObjectId(kPeripheralSetId);
    clearSetCaches();
    collectAttributeSets(this);
    dropOutputChannel();
}

void GPeripheral::setName(std::string name) {
    name_ = std::move(name);
}

GCommandPtr GPeripheral::filterCommand(GCommandPtr command) {
    // The command calls back the one visit of its class on this peripheral, and the visit's status
    // decides: 0 passes the same command on, while 601, for example, yields an error command with
    // code 601 around the refused command.
    std::uint16_t status = command->applyToPeripheral(*this);
    if (status == 0) {
        return command;
    }
    return GCommandPtr(new (std::nothrow)
                           GErrorCommand(static_cast<std::int16_t>(status), command.get(), 0));
}

GCommandPtr GPeripheral::processChildren(GCommandPtr composite) {
    if (composite.isNull() || !composite->isComposite()) {
        return composite;
    }
    std::unique_ptr<MPersistentIterator> members = composite->createIterator();
    // The activity is tested before each step because a member's visit may deactivate this
    // peripheral; the members after it then stay as they are.
    while (members != nullptr && isActive() && members->advance()) {
        GCountedSmrtPtr<MPersistent> shared = members->currentShared();
        GCommandPtr member(dynamic_cast<GCommand*>(shared.get()));
        if (member.isNull()) {
            continue;
        }
        GCommandPtr result = processCommand(member);
        // A null result leaves the member in its place rather than removing it.
        if (result.isNull()) {
            continue;
        }
        // Members replaced before the error keep their replacements; those after it are not
        // visited.
        if (result->isA() == GErrorCommand::kClassId) {
            return result;
        }
        // The changed flag catches a nested composite that comes back as the same object with new
        // members. If a text inside a page is replaced, the page is marked 1 by its own walk; the
        // walk above sees that, resets it to 0, stores the page again and marks its own composite
        // 1.
        if (result != member || result->differs(*member) || result->changed() != 0) {
            result->setChanged(0);
            members->replaceCurrent(result.get());
            composite->setChanged(1);
        }
    }
    // A page read back short of what its store holds must not print as if it were whole.
    if (isActive() && replayIncomplete(members.get())) {
        // Reached just while active: a walk ended by deactivation also leaves members unread, but
        // that is no failed read.
        return GCommandPtr(new (std::nothrow) GErrorCommand(GCommandCompositeOnDisk::kReplayFailed,
                                                            composite.get(), 0));
    }
    return composite;
}

void GPeripheral::applyAttributeSet(GState* set) {
    if (set == nullptr) {
        return;
    }
    GState* target = findStateSet(set->objectId());
    // A command may carry the very set that the current state holds, and merging a set into itself
    // is avoided. A set whose id has no cache of its own is merged into the current state itself.
    if (target != nullptr && target != set) {
        target->mergeFrom(set);
    }
}

void GPeripheral::emitAttributeSet(std::int32_t setId) {
    GCountedSmrtPtr<GState> set(findStateSet(setId));
    if (set.isNull()) {
        return;
    }
    if (setId == kGraphicSetId) {
        GCountedSmrtPtr<MPersistent> transform(set->findByClassId(GTransformAttribute::kClassId));
        auto* attribute = kindCast<GAttribute>(transform.get());
        if (attribute != nullptr && attribute->isChanged()) {
            attribute->applyToPeripheral(*this);
            // After a changed transform the whole set counts as changed, so the loop below visits
            // its direct members again under the new transform. The transform's own flag is
            // cleared after the marking, not before, or the loop could visit it a second time.
            set->markAllChanged();
            attribute->setChangedFlag(0);
        }
    }
    // The visits may change the set: each member is held while it is visited.
    for (std::uint16_t i = 0; i < set->entries(); ++i) {
        GCountedSmrtPtr<MPersistent> member = set->members().slot(i)->shared();
        auto* attribute = kindCast<GAttribute>(member.get());
        if (attribute != nullptr && attribute->isChanged()) {
            attribute->applyToPeripheral(*this);
        }
    }
}

void GPeripheral::addDependent(GPeripheral* dependent) {
    if (dependent != nullptr) {
        // Duplicates are kept: a dependent added twice is told twice and needs two removals.
        dependents_.push_back(dependent);
    }
}

bool GPeripheral::removeDependent(GPeripheral* dependent) {
    auto found = std::find(dependents_.begin(), dependents_.end(), dependent);
    if (found == dependents_.end()) {
        return false;
    }
    dependents_.erase(found);
    return true;
}

void GPeripheral::collectAttributeSets(GPeripheral*) {
    // A dependent may change the list while it collects.
    const std::vector<GPeripheral*> dependents = dependents_;
    // The source passed on is this peripheral, not the one received. The snapshot holds plain
    // pointers, so a dependent removed during the walk is still told and must stay alive until the
    // walk ends.
    for (GPeripheral* dependent : dependents) {
        dependent->collectAttributeSets(this);
    }
}

GState* GPeripheral::findStateSet(std::int32_t setId) {
    // Three ids have a cache; any other leaves the pointer null and gets the current state as a
    // whole.
    GCountedSmrtPtr<GState>* cache = setId == kGraphicSetId    ? &graphicSetCache_
                                     : setId == kDocumentSetId ? &documentSetCache_
                                     : setId == kPageSetId     ? &pageSetCache_
                                                               : nullptr;
    if (cache == nullptr) {
        return currentStateSet_.get();
    }
    if (cache->isNull()) {
        auto* found = dynamic_cast<GState*>(currentStateSet_->findById(setId));
        // An attribute of another class may carry the id ahead of the set itself.
        for (std::uint16_t i = 0; found == nullptr && i < currentStateSet_->entries(); ++i) {
            auto* member = dynamic_cast<GState*>(currentStateSet_->members().at(i));
            if (member != nullptr && member->objectId() == setId) {
                found = member;
            }
        }
        if (found == nullptr) {
            // Held before it is offered: a refused set would otherwise be deleted under the
            // cache.
            cache->reset(new GState(setId));
            currentStateSet_->insert(cache->get());
            // A set that the current state refused is answered too. The cache is then its sole
            // holder here, and its contents are lost when the caches are emptied.
            return cache->get();
        }
        // Later calls answer this set without searching, so exchanging a set inside the current
        // state takes effect here only after clearSetCaches.
        cache->reset(found);
    }
    return cache->get();
}

GPageScale GPeripheral::pageScale(const MPersistent*, const MPersistent*, std::int16_t,
                                  std::int16_t&) {
    // The flag is left as the caller set it.
    return {};
}

std::uint16_t GPeripheral::visitDocumentStart(GDocumentStart&) {
    enterDocument();
    return 0;
}

std::uint16_t GPeripheral::visitDocumentEnd(GDocumentEnd&) {
    leaveJob();
    return 0;
}

std::uint16_t GPeripheral::visitPageStart(GPageStart&) {
    enterPage();
    return 0;
}

std::uint16_t GPeripheral::visitPageEnd(GPageEnd&) {
    // A page ends in the document state, not in ready, so that further pages can follow until the
    // document end.
    enterDocument();
    return 0;
}

std::uint16_t GPeripheral::visitJobAbort(GJobAbort&) {
    // The job state goes back to ready whatever the driver layer answers. A borrowed channel is
    // not aborted here, and the status is then 0.
    leaveJob();
    GDriverLayer* layer = GDriverLayer::installed();
    if (ownsOutputChannel() && outputChannel_ != nullptr && layer != nullptr) {
        return layer->abortChannel(*outputChannel_);
    }
    return 0;
}

void GPeripheral::setOutputChannel(GPrintChannel* channel, bool owned) {
    GDriverLayer* layer = GDriverLayer::installed();
    // Setting the channel already held does not delete it and just updates the ownership. Deleting
    // goes through the driver layer, so nothing is deleted while none is installed.
    if (ownsOutputChannel() && outputChannel_ != nullptr && outputChannel_ != channel &&
        layer != nullptr) {
        layer->deleteChannel(outputChannel_);
    }
    outputChannel_ = channel;
    ownsOutputChannel_ = (channel != nullptr && owned) ? 1 : 0;
}

std::uint16_t GPeripheral::openOutputChannel(GDocumentStart& start) {
    if (GPrintChannel* carried = start.outputChannel()) {
        // A carried channel is taken as it is and not opened again. It stays owned if this
        // peripheral had made it; any other is borrowed, and an owned channel held until then is
        // deleted.
        setOutputChannel(carried, carried == outputChannel_ && ownsOutputChannel());
        return 0;
    }
    GDriverLayer* layer = GDriverLayer::installed();
    setOutputChannel(
        layer != nullptr ? layer->createOutputChannel(start.driver(), start.outputName()) : nullptr,
        true);
    // Without a driver layer the channel is null, so the first test also keeps the second from
    // using a null layer.
    if (outputChannel_ == nullptr || !layer->isUsable(*outputChannel_)) {
        dropOutputChannel();
        return kNoOutputChannel;
    }
    // Attached before the opening, so the command carries the channel even when the opening fails,
    // and whoever handles this start next borrows it instead of making another.
    start.setOutputChannel(outputChannel_);
    return layer->openChannel(*outputChannel_, start.documentName());
}

void GPeripheral::clearSetCaches() {
    // Just the references are dropped; sets that are members of the current state stay there and
    // are found again on the next lookup.
    graphicSetCache_.reset();
    pageSetCache_.reset();
    documentSetCache_.reset();
}

void GPeripheral::setAddOns(std::int32_t settingId, std::int16_t kind, std::int16_t mode) {
    addOnSettingId_ = settingId;
    addOnKind_ = kind;
    addOnMode_ = mode;
}
