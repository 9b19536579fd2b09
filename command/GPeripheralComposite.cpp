/*
 * Runs a group of child peripherals as if it were one peripheral. A command passes through the
 * children in list order, each one receiving what the one before returned; a document start
 * settles which children take part in the job, and a document end or abort that comes out of the
 * chain closes it. Children are held by counted pointers and may be shared, so the composite
 * registers itself as a dependent of those it takes in. Its own states and configuration are kept
 * apart from the sets merged with the children's, so that merging can be repeated from the start.
 */
#include "command/GPeripheralComposite.h"

#include <algorithm>
#include <array>
#include <new>

#include "command/GAddOnHook.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GNoCommand.h"
#include "command/RestoredObject.h"
#include "foundation/GStringAttribute.h"
#include "foundation/RefusedObject.h"
#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"
#include "foundation/SystemString.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
GState* newOwnConfiguration() {
    return new GState(kConfigurationId);
}

bool holdsClass(const GCommandPtr& command, std::uint16_t classId) {
    return !command.isNull() && command->findByClassId(classId) != nullptr;
}

// The job's children as they stand when a command arrives, held while they work on it (a
// child may change the list): every command passes, so the usual few are held on the stack.
class ChildrenSnapshot {
public:
    // Up to 8 children go into the array and the vector stays empty; a ninth sends the whole list
    // to the vector instead. The two stores are not mixed, so begin() and end() can treat either
    // as one contiguous run.
    explicit ChildrenSnapshot(const std::vector<GCountedSmrtPtr<GPeripheral>>& children)
        : count_(children.size()) {
        if (count_ <= held_.size()) {
            std::copy(children.begin(), children.end(), held_.begin());
        } else {
            more_ = children;
        }
    }
    const GCountedSmrtPtr<GPeripheral>* begin() const {
        return count_ <= held_.size() ? held_.data() : more_.data();
    }
    const GCountedSmrtPtr<GPeripheral>* end() const { return begin() + count_; }

private:
    // Fixed at construction and also decides which store is in use. With 3 children, end() is
    // three past the array's start and the five empty slots behind are not visited.
    std::size_t count_;
    // Counted pointers, so a child dropped from the composite in the middle of a command lives
    // until the snapshot goes.
    std::array<GCountedSmrtPtr<GPeripheral>, 8> held_;
    std::vector<GCountedSmrtPtr<GPeripheral>> more_;
};
} // namespace

GPeripheralComposite::GPeripheralComposite() : GPeripheralComposite(0) {}

// The own sets start out as real objects because resetState, deepCopy and collectConfiguration use
// them without a null test.
GPeripheralComposite::GPeripheralComposite(std::int32_t attributeId)
    : GPeripheral(attributeId), ownCurrentState_(new GState(kPeripheralSetId)),
      ownDefaultState_(new GState(kPeripheralSetId)), ownConfiguration_(newOwnConfiguration()) {}

// A null configuration is replaced by a new own one, which gives the collecting at the end a set
// to start from.
GPeripheralComposite::GPeripheralComposite(std::string name, GState* defaultState,
                                           GConfiguration* configuration, std::int32_t attributeId,
                                           std::int32_t addOnSettingId, std::int16_t addOnKind,
                                           std::int16_t addOnMode)
    : GPeripheral(std::move(name), defaultState, nullptr, attributeId, addOnSettingId, addOnKind,
                  addOnMode),
      ownCurrentState_(new GState(kPeripheralSetId)),
      ownDefaultState_(new GState(kPeripheralSetId)),
      ownConfiguration_(configuration != nullptr ? static_cast<MPersistent*>(configuration)
                                                 : newOwnConfiguration()) {
    // The given configuration is the composite's own: collecting refills the peripheral's
    // configuration from it and the children's, and would otherwise empty it.
    collectConfiguration();
}

// A shallow copy: states, own configuration and children are the same objects as in the other
// composite. Use deepCopy for one that can be changed separately.
GPeripheralComposite::GPeripheralComposite(const GPeripheralComposite& other)
    : GPeripheral(other), ownCurrentState_(other.ownCurrentState_),
      ownDefaultState_(other.ownDefaultState_), ownConfiguration_(other.ownConfiguration_) {
    shareChildrenOf(other);
}

GPeripheralComposite& GPeripheralComposite::operator=(const GPeripheralComposite& other) {
    // Assigning a composite that does not differ keeps the present child objects, even if the
    // other holds equal but separate ones.
    if (this != &other && differs(other)) {
        GPeripheral::operator=(other);
        ownCurrentState_ = other.ownCurrentState_;
        ownDefaultState_ = other.ownDefaultState_;
        ownConfiguration_ = other.ownConfiguration_;
        // shareChildrenOf only appends, so the old children must go first; otherwise 2 old and 3
        // new ones would leave a list of 5.
        releaseChildren();
        shareChildrenOf(other);
    }
    return *this;
}

// Expects an empty list here. It appends directly to the members, without appendChild's checks or
// a new collecting, so order and number match the other composite.
void GPeripheralComposite::shareChildrenOf(const GPeripheralComposite& other) {
    for (std::uint16_t i = 0; i < other.entries(); ++i) {
        GPeripheral* shared = other.child(i);
        children_.members().append(GCountedPtr(shared));
        shared->addDependent(this);
    }
    // The job list comes along too, so a copy made during a job passes later commands to the same
    // children.
    jobChildren_ = other.jobChildren_;
}

// Shared children may outlive the composite, so their links back to it have to be cut before it
// goes.
GPeripheralComposite::~GPeripheralComposite() {
    releaseChildren();
}

void GPeripheralComposite::releaseChildren() {
    jobChildren_.clear();
    // The links are removed while the list still holds the children; once it is cleared there is
    // no way left to reach them.
    for (std::uint16_t i = 0; i < entries(); ++i) {
        child(i)->removeDependent(this);
    }
    children_.members().clear();
}

GPeripheralComposite* GPeripheralComposite::newSpecies() const {
    return new (std::nothrow) GPeripheralComposite;
}

GPeripheralComposite* GPeripheralComposite::copy() const {
    return new (std::nothrow) GPeripheralComposite(*this);
}

// Has to follow savePart: the base's part, 4 bytes for the version word written by putU32, then
// the same four members. A field added to one must be added to the other.
std::uint32_t GPeripheralComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GPeripheral::binaryStoreSize() + 4 + query.member(&children_) +
           query.member(ownCurrentState_.get()) + query.member(ownDefaultState_.get()) +
           query.member(ownConfiguration_.get());
}

// The order written here is the order restorePart reads. The job list is not stored, as it has
// meaning only between a document start and its end.
template <class Out> void GPeripheralComposite::savePart(Out& out) const {
    GPeripheral::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &children_);
    kitStore(out, ownCurrentState_.get());
    kitStore(out, ownDefaultState_.get());
    kitStore(out, ownConfiguration_.get());
}

// The children are read as an ordered composite, which takes members of any kind; only the
// peripherals are kept. A set of the wrong kind leaves the field its default.
template <class In> bool GPeripheralComposite::restorePart(In& in) {
    if (!GPeripheral::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    // The present children go only after the base part and version have been read, so a failure up
    // to there leaves them in place. A later failure does not bring them back.
    releaseChildren();
    MPersistentComposite read;
    if (!kitRestoreInto(in, read)) {
        return false;
    }
    std::vector<GCountedSmrtPtr<MPersistent>> members;
    for (std::uint16_t i = 0; i < read.entries(); ++i) {
        members.push_back(read.members().slot(i)->shared());
    }
    // The vector now keeps the members alive. The list just read is emptied so that its own hold
    // does not show in the count word tested below.
    read.members().clear();
    for (GCountedSmrtPtr<MPersistent>& member : members) {
        auto* peripheral = dynamic_cast<GPeripheral*>(member.get());
        // Uses appendChild, not insert, so nothing is collected at this point: the own
        // configuration has not been read yet.
        if (peripheral != nullptr && acceptsChild(peripheral) && appendChild(peripheral)) {
            continue;
        }
        // A refused member is discarded only if nobody else holds it; one that is still shared is
        // merely let go with the vector.
        if (member->countWord() == 0) {
            kitDiscardRestored(in, releaseHeld(member));
        }
    }
    // Both classes are valid here: the constructors make a GState when no configuration is given,
    // while setConfiguration and takeConfiguration put in a GConfiguration.
    const auto isConfiguration = [](const MPersistent& object) {
        return isObjectOf<GState>(object) || isObjectOf<GConfiguration>(object);
    };
    return restoreHeld(in, ownCurrentState_, isObjectOf<GState>) &&
           restoreHeld(in, ownDefaultState_, isObjectOf<GState>) &&
           restoreHeld(in, ownConfiguration_, isConfiguration);
}

bool GPeripheralComposite::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPeripheralComposite::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPeripheralComposite::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPeripheralComposite::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPeripheralComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPeripheral::isKindOf(kindId);
}

bool GPeripheralComposite::isEqualTo(const MPersistent& other) const {
    // The class test comes first because it is what makes the static_cast below valid.
    if (other.isA() != isA() || !GPeripheral::isEqualTo(other)) {
        return false;
    }
    const auto& composite = static_cast<const GPeripheralComposite&>(other);
    if (composite.entries() != entries()) {
        return false;
    }
    for (std::uint16_t i = 0; i < entries(); ++i) {
        // Children are compared by position, so the same children in another order count as
        // different unless they are equal to each other. A child shared by both composites is
        // passed over without a full comparison.
        if (child(i) != composite.child(i) && child(i)->differs(*composite.child(i))) {
            return false;
        }
    }
    return true;
}

MPersistent* GPeripheralComposite::deepCopy() const {
    auto* copied = dynamic_cast<GPeripheralComposite*>(GPeripheral::deepCopy());
    if (copied == nullptr) {
        return nullptr;
    }
    copied->ownCurrentState_.reset(static_cast<GState*>(ownCurrentState_->deepCopy()));
    copied->ownDefaultState_.reset(static_cast<GState*>(ownDefaultState_->deepCopy()));
    copied->ownConfiguration_.reset(ownConfiguration_->deepCopy());
    // Drops whatever children the base's copy came with, so that the list ends up with deep copies
    // only.
    copied->releaseChildren();
    for (std::uint16_t i = 0; i < entries(); ++i) {
        // Goes through insert so that each copied child is prepared and linked to the copy, and
        // the copy's sets are collected again.
        copied->insert(child(i)->deepCopy());
    }
    return copied;
}

GCommandPtr GPeripheralComposite::processCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    if (holdsClass(command, GDocumentStart::kClassId)) {
        // Add-on proxies must be in the list before it is copied below, or they would miss the
        // document start and stay out of the job.
        attachAddOns();
        jobChildren_.clear();
        // The children as they stand now: a child may change the list while it works.
        std::vector<GCountedSmrtPtr<GPeripheral>> children;
        for (std::uint16_t i = 0; i < entries(); ++i) {
            children.emplace_back(child(i));
        }
        // There is no early return in this loop, unlike the one for later commands: each active
        // child gets its turn at the start and so its chance to join the job.
        for (GCountedSmrtPtr<GPeripheral>& next : children) {
            if (next->isActive()) {
                command = next->processCommand(std::move(command));
            }
            // Asked again after the call because handling the start may change the answer: a child
            // that turned itself off has seen the start but gets no later command of the job.
            if (next->isActive()) {
                jobChildren_.push_back(next);
            }
        }
        return command;
    }
    const ChildrenSnapshot job(jobChildren_);
    for (const GCountedSmrtPtr<GPeripheral>& next : job) {
        if (!next->isActive()) {
            continue;
        }
        command = next->processCommand(std::move(command));
        // These results end the chain. If the second of three children returns a GNoCommand, the
        // third is not called and the GNoCommand goes back to the caller.
        if (command.isNull() || command->isA() == GNoCommand::kClassId ||
            command->isA() == GErrorCommand::kClassId) {
            return command;
        }
    }
    // Tests the command as it comes out of the chain, not as it went in. Coming after the loop, it
    // lets the add-on proxies see the end or abort before they are taken out.
    if (holdsClass(command, GDocumentEnd::kClassId) || holdsClass(command, GJobAbort::kClassId)) {
        detachAddOns();
        jobChildren_.clear();
    }
    return command;
}

void GPeripheralComposite::setDefaultState(GState* set) {
    GPeripheral::setDefaultState(set);
    // Reads the state back from the base instead of keeping the argument, so both refer to the
    // same object whatever the base did with it.
    ownDefaultState_.reset(defaultState());
}

void GPeripheralComposite::setCurrentState(GState* set) {
    GPeripheral::setCurrentState(set);
    ownCurrentState_.reset(currentState());
}

void GPeripheralComposite::setConfiguration(GConfiguration* configuration) {
    ownConfiguration_.reset(configuration != nullptr ? static_cast<MPersistent*>(configuration)
                                                     : new GConfiguration(kConfigurationId));
    collectAttributeSets(this);
}

MPersistent* GPeripheralComposite::takeConfiguration() {
    MPersistent* previous = releaseHeld(ownConfiguration_);
    // The replacement must be in place before collecting, because collectConfiguration inserts the
    // own set without a test.
    ownConfiguration_.reset(new GConfiguration(kConfigurationId));
    collectAttributeSets(this);
    return previous;
}

void GPeripheralComposite::resetState() {
    for (std::uint16_t i = 0; i < entries(); ++i) {
        child(i)->resetState();
    }
    // Puts the own default back in the base, in place of a set that shareStatesWithChildren may
    // have merged there.
    GPeripheral::setDefaultState(ownDefaultState_.get());
    // A deep copy, so later changes to the current state do not reach the defaults.
    ownCurrentState_.reset(static_cast<GState*>(ownDefaultState_->deepCopy()));
    GPeripheral::resetState();
}

void GPeripheralComposite::collectAttributeSets(GPeripheral* source) {
    collectConfiguration();
    GPeripheral::collectAttributeSets(source);
}

void GPeripheralComposite::collectConfiguration() {
    GConfiguration* collected = configuration();
    // Collecting starts from empty so that entries of children since removed do not linger. The
    // own set goes in first, then the children's in list order.
    collected->clear();
    collected->insert(ownConfiguration_.get());
    for (std::uint16_t i = 0; i < entries(); ++i) {
        // A child that shares this configuration (a copy of the composite) adds nothing.
        GConfiguration* childConfiguration = child(i)->configuration();
        if (childConfiguration != collected) {
            collected->insert(childConfiguration);
        }
    }
}

// Merges into new sets in one pass and hands them out in a second, because setting a child's state
// replaces what the merge still has to read. Afterwards the children and the base are all given
// the same two objects.
void GPeripheralComposite::shareStatesWithChildren() {
    GCountedSmrtPtr<GState> current(new GState(kPeripheralSetId));
    GCountedSmrtPtr<GState> defaults(new GState(kPeripheralSetId));
    current->mergeFrom(ownCurrentState());
    defaults->mergeFrom(ownDefaultState());
    for (std::uint16_t i = 0; i < entries(); ++i) {
        current->mergeFrom(child(i)->currentState());
        defaults->mergeFrom(child(i)->defaultState());
    }
    // The base's setters are named outright. The overrides in this class would also store the
    // merged sets as the own ones, and the next merge would then start with children's entries
    // mixed in.
    GPeripheral::setCurrentState(current.get());
    GPeripheral::setDefaultState(defaults.get());
    for (std::uint16_t i = 0; i < entries(); ++i) {
        child(i)->setDefaultState(defaults.get());
        child(i)->setCurrentState(current.get());
    }
}

bool GPeripheralComposite::isReady() const {
    bool ready = true;
    for (std::uint16_t i = 0; i < entries(); ++i) {
        // The child is asked before the && so that each one is called even after another was not
        // ready. A composite without children is ready.
        ready = child(i)->isReady() && ready;
    }
    return ready;
}

GPageScale GPeripheralComposite::pageScale(const MPersistent* settings,
                                           const MPersistent* secondSettings, std::int16_t value,
                                           std::int16_t& flag) {
    GPageScale product;
    for (std::uint16_t i = 0; i < entries(); ++i) {
        GPeripheral* next = child(i);
        if (!next->isActive()) {
            continue;
        }
        // The flag is passed by reference to one child after another, so a later child sees and
        // may change what an earlier one left there.
        GPageScale factors = next->pageScale(settings, secondSettings, value, flag);
        // Factors multiply: two active children that each give 0.5 bring the starting value down
        // to a quarter.
        product.horizontal *= factors.horizontal;
        product.vertical *= factors.vertical;
        // Once both products are zero, further factors cannot bring them back, so the remaining
        // children are not asked. A single zero does not stop the loop, as the other direction may
        // still change.
        if (product.horizontal == 0.0f && product.vertical == 0.0f) {
            break;
        }
    }
    return product;
}

std::uint32_t GPeripheralComposite::pipelineTraits() const {
    std::uint32_t traits = 0;
    for (std::uint16_t i = 0; i < entries(); ++i) {
        if (child(i)->isActive()) {
            // Traits are combined as bits: 0x1 from one child and 0x4 from another give 0x5.
            traits |= child(i)->pipelineTraits();
        }
    }
    return traits;
}

// Searches by address, depth first through nested composites. The recursion ends because
// acceptsChild keeps a composite from being added below itself.
bool GPeripheralComposite::holds(const GPeripheral* peripheral) const {
    for (std::uint16_t i = 0; i < entries(); ++i) {
        const GPeripheral* next = child(i);
        if (next == peripheral) {
            return true;
        }
        const auto* composite = dynamic_cast<const GPeripheralComposite*>(next);
        if (composite != nullptr && composite->holds(peripheral)) {
            return true;
        }
    }
    return false;
}

bool GPeripheralComposite::acceptsChild(const GPeripheral* peripheral) const {
    const auto* composite = dynamic_cast<const GPeripheralComposite*>(peripheral);
    // Refuses a cycle, on which the recursive calls would not end. If A already holds B, then B
    // asks A->holds(B), gets true and turns A down.
    return peripheral != this && (composite == nullptr || !composite->holds(this));
}

// The list's insert is judged by its effect: an unchanged count means the child was refused. A
// caller without its own hold must not touch the peripheral after false, since it may be deleted
// by then.
bool GPeripheralComposite::appendChild(GPeripheral* peripheral) {
    const std::uint16_t before = entries();
    children_.insert(peripheral);
    if (entries() == before) {
        return false;
    }
    // Registers only once, so a child that is already linked to this composite does not get a
    // second entry.
    if (std::find(peripheral->dependents().begin(), peripheral->dependents().end(), this) ==
        peripheral->dependents().end()) {
        peripheral->addDependent(this);
    }
    return true;
}

void GPeripheralComposite::insert(MPersistent* object) {
    auto* peripheral = dynamic_cast<GPeripheral*>(object);
    if (peripheral == nullptr) {
        discardRefused(object);
        return;
    }
    // A peripheral refused here is this composite or one that holds it, so it is left alone and
    // not discarded like an object of the wrong kind.
    if (!acceptsChild(peripheral)) {
        return;
    }
    prepareChild(*peripheral);
    if (appendChild(peripheral)) {
        collectAttributeSets(this);
    }
}

GCountedSmrtPtr<GPeripheral> GPeripheralComposite::detachChild(std::uint16_t index) {
    // Takes a hold before the list gives up its own, so the child is still alive for
    // removeDependent. If the caller drops the returned pointer, that may be the end of the child.
    GCountedSmrtPtr<GPeripheral> taken(child(index));
    if (!taken.isNull()) {
        children_.members().removeAt(index);
        taken->removeDependent(this);
    }
    return taken;
}

// Looks at direct children only and gives the first match, or kNoChild when there is none.
std::uint16_t GPeripheralComposite::indexOfId(std::int32_t id) const {
    for (std::uint16_t i = 0; i < entries(); ++i) {
        if (child(i)->objectId() == id) {
            return i;
        }
    }
    return kNoChild;
}

template <class Test, class Recurse>
MPersistent* GPeripheralComposite::removeMatching(Test test, Recurse recurse) {
    for (std::uint16_t i = 0; i < entries(); ++i) {
        GPeripheral* next = child(i);
        if (test(*next)) {
            GCountedSmrtPtr<GPeripheral> taken = detachChild(i);
            collectAttributeSets(this);
            // Passes the child out of the counted pointer to the caller, who has to take charge of
            // it.
            return taken.takeOut();
        }
        if (MPersistent* found = recurse(*next)) {
            return found;
        }
    }
    return nullptr;
}

MPersistent* GPeripheralComposite::remove(const MPersistent* object) {
    return removeMatching([object](GPeripheral& next) { return &next == object; },
                          [object](GPeripheral& next) { return next.remove(object); });
}

MPersistent* GPeripheralComposite::removeByClassId(std::uint16_t classId) {
    return removeMatching([classId](GPeripheral& next) { return next.isA() == classId; },
                          [classId](GPeripheral& next) { return next.removeByClassId(classId); });
}

MPersistent* GPeripheralComposite::removeById(std::int32_t id) {
    return removeMatching([id](GPeripheral& next) { return next.objectId() == id; },
                          [id](GPeripheral& next) { return next.removeById(id); });
}

void GPeripheralComposite::clear() {
    releaseChildren();
}

template <class Test, class Recurse>
bool GPeripheralComposite::replaceMatching(Test test, Recurse recurse,
                                           const MPersistent* replacement) {
    // Checked before the search, so a null replacement or one of another kind changes nothing.
    if (dynamic_cast<const GPeripheral*>(replacement) == nullptr) {
        return false;
    }
    for (std::uint16_t i = 0; i < entries(); ++i) {
        GPeripheral* next = child(i);
        if (test(*next)) {
            // A deep copy goes into the list and the caller keeps the replacement. The search ends
            // at this match even if replaceChild turns the copy down.
            return replaceChild(i, replacement->deepCopy());
        }
        if (recurse(*next)) {
            return true;
        }
    }
    return false;
}

bool GPeripheralComposite::replaceChild(std::uint16_t index, MPersistent* object) {
    auto* peripheral = dynamic_cast<GPeripheral*>(object);
    if (peripheral == nullptr) {
        discardRefused(object);
        return false;
    }
    if (index >= entries() || !acceptsChild(peripheral)) {
        return false;
    }
    // Putting a child back in its own place leaves the links alone but still collects, since its
    // sets may have changed.
    if (child(index) != peripheral) {
        // Must come before replaceAt, which may let go of the last hold on the old child.
        child(index)->removeDependent(this);
        children_.members().replaceAt(index, GCountedPtr(peripheral));
        peripheral->addDependent(this);
    }
    collectAttributeSets(this);
    return true;
}

bool GPeripheralComposite::replace(const MPersistent* old, const MPersistent* replacement) {
    return replaceMatching([old](GPeripheral& next) { return &next == old; },
                           [&](GPeripheral& next) { return next.replace(old, replacement); },
                           replacement);
}
bool GPeripheralComposite::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return replaceMatching(
        [classId](GPeripheral& next) { return next.isA() == classId; },
        [&](GPeripheral& next) { return next.replaceByClassId(classId, replacement); },
        replacement);
}
bool GPeripheralComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replaceMatching([id](GPeripheral& next) { return next.objectId() == id; },
                           [&](GPeripheral& next) { return next.replaceById(id, replacement); },
                           replacement);
}
bool GPeripheralComposite::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    // isKindOf also accepts derived classes, whereas replaceByClassId wants the exact class.
    return replaceMatching(
        [kindId](GPeripheral& next) { return next.isKindOf(kindId); },
        [&](GPeripheral& next) { return next.replaceByKind(kindId, replacement); }, replacement);
}
// This and the find, select and collect methods that follow ask the child list only; the composite
// does not offer itself as a match.
MPersistent* GPeripheralComposite::findEqual(const MPersistent& object) const {
    return children_.findEqual(object);
}
MPersistent* GPeripheralComposite::findByClassId(std::uint16_t classId) const {
    return children_.findByClassId(classId);
}
MPersistent* GPeripheralComposite::findById(std::int32_t id) const {
    return children_.findById(id);
}
MPersistent* GPeripheralComposite::findByKind(std::uint16_t kindId) const {
    return children_.findByKind(kindId);
}
MPersistent* GPeripheralComposite::selectByClassId(std::uint16_t classId) const {
    return children_.selectByClassId(classId);
}
MPersistent* GPeripheralComposite::selectById(std::int32_t id) const {
    return children_.selectById(id);
}
MPersistent* GPeripheralComposite::selectByKind(std::uint16_t kindId) const {
    return children_.selectByKind(kindId);
}
MPersistent* GPeripheralComposite::collectById(std::int32_t id, MPersistent* into) const {
    return children_.collectById(id, into);
}
MPersistent* GPeripheralComposite::collectByClassId(std::uint16_t classId,
                                                    MPersistent* into) const {
    return children_.collectByClassId(classId, into);
}
MPersistent* GPeripheralComposite::collectByKind(std::uint16_t kindId, MPersistent* into) const {
    return children_.collectByKind(kindId, into);
}
std::unique_ptr<MPersistentIterator> GPeripheralComposite::createIterator() const {
    // The iterator can replace children through replaceCurrent, so it needs a composite that is
    // not const although this method is.
    return std::make_unique<GPeripheralCompositeIterator>(const_cast<GPeripheralComposite&>(*this));
}

void GPeripheralCompositeIterator::replaceCurrent(MPersistent* object) {
    if (position() == GPeripheralComposite::kNoChild) {
        discardRefused(object);
        return;
    }
    composite_.replaceChild(position(), object);
}

bool GPeripheralCompositeIterator::advance() {
    // Does not move beyond the end: with 2 children a step from 1 gives 2 and false, and further
    // calls stay there. The count is read anew each time, so changes to the list are noticed.
    if (position_ < composite_.entries()) {
        ++position_;
    }
    return position_ < composite_.entries();
}

GPeripheral* GPeripheralComposite::child(std::uint16_t index) const {
    // The cast is unchecked. It relies on insert, restorePart and replaceChild testing for
    // GPeripheral before anything enters the list.
    return static_cast<GPeripheral*>(children_.members().at(index));
}

// Puts a proxy for each usable module name ahead of the present children, so add-ons get the
// commands first. Names X and Y with children A and B give X, Y, A, B.
void GPeripheralComposite::attachAddOns() {
    GAddOnHook* hook = GAddOnHook::installed();
    if (addOnMode() == kNoAddOns || hook == nullptr) {
        return;
    }
    GCountedSmrtPtr<MPersistent> setting(configuration()->findById(addOnSettingId()));
    // The last early return; from here on the children are moved out and have to be put back.
    if (setting.isNull()) {
        return;
    }
    // The children move out and back as the very objects they are: their channels and links
    // stay with them.
    std::vector<GCountedPtr> moved;
    while (entries() > 0) {
        moved.push_back(children_.members().removeAt(0));
    }
    // Mode in the upper 16 bits, kind in the lower. The casts to uint16_t stop a negative kind
    // from spreading upwards: mode 2 and kind -1 give 0x0002FFFF, where a sign-extended -1 would
    // turn the upper half into 1.
    const std::uint32_t word =
        (std::uint32_t(std::uint16_t(addOnMode())) << 16) + std::uint16_t(addOnKind());
    std::unique_ptr<MPersistentIterator> names = setting->createIterator();
    while (names != nullptr && names->advance()) {
        GCountedSmrtPtr<MPersistent> member = names->currentShared();
        const auto* text = dynamic_cast<const GStringAttribute*>(member.get());
        std::string moduleName;
        // An unusable entry is skipped and the remaining names are still tried.
        if (text == nullptr || text->value().empty() ||
            !toSystemString(text->value(), moduleName)) {
            continue;
        }
        // Owned here until it is handed to appendChild, so a proxy whose module is not loaded is
        // deleted at the end of the round.
        std::unique_ptr<GPeripheral> proxy(hook->createProxy(moduleName, word));
        if (proxy != nullptr && hook->isLoaded(*proxy)) {
            appendChild(proxy.release()); // a proxy refused at the limit is deleted there
        }
    }
    for (GCountedPtr& child : moved) {
        // Appended directly because the links to this composite were not cut when the children
        // moved out.
        children_.members().append(child);
    }
    collectAttributeSets(this);
}

void GPeripheralComposite::detachAddOns() {
    if (addOnMode() == kNoAddOns) {
        return;
    }
    bool removed = false;
    // Runs backwards so that a removal shifts only entries already visited. The test comes before
    // the decrement, so 3 entries are visited as 2, 1, 0 and the unsigned index is not used after
    // wrapping.
    for (std::uint16_t i = entries(); i-- > 0;) {
        if (child(i)->isA() == kProxyClassId) {
            // The returned pointer is dropped at once. During a job the snapshot in processCommand
            // still holds the proxies that took part, so they last until that call returns.
            detachChild(i);
            removed = true;
        }
    }
    if (removed) {
        collectAttributeSets(this);
    }
}
