/*
 * Gives a command its optional state set and covers how that set is copied, stored, compared and
 * replaced. Restoring reads the base part, the version and the set, then passes the set through
 * adoptState, so sets from storage and sets from code meet the same kind test. A command without a
 * set is valid and is stored with a null reference.
 */
#include "command/GCommand.h"

#include <new>

#include "command/GCommandIterator.h"
#include "command/RestoredObject.h"
#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GCommand::GCommand(std::int32_t objectId) : MPersistent(objectId) {}

GCommand::GCommand(GState* state, std::int32_t objectId)
    : MPersistent(objectId), stateSet_(state) {}

// The other's object id is not passed on. The set is taken over through the smart pointer, without
// calling the set's own copy.
GCommand::GCommand(const GCommand& other) : MPersistent(), stateSet_(other.stateSet_) {}

GCommand& GCommand::operator=(const GCommand& other) {
    // The base assignment is not called, so this command keeps its own object id.
    stateSet_ = other.stateSet_;
    return *this;
}

GCommand::~GCommand() = default;

std::uint32_t GCommand::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return MPersistent::binaryStoreSize() + 4 + query.member(stateSet_.get());
}

// The state set read is offered to adoptState, the same acceptance as for a set handed over in
// code: a reference to anything but a state set leaves the command the set it has.
template <class In> bool GCommand::restorePart(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    bool created = false;
    MPersistent* set = restorePersistent(in, &created);
    // A null set can mean a stored null reference or a failed read; the state of the input tells
    // the two apart.
    if (in.failed()) {
        return false;
    }
    offerRestored(in, set, created, [this](MPersistent* read) { adoptState(read); });
    return true;
}

template <class Out> void GCommand::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, stateSet_.get());
}

bool GCommand::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GCommand::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GCommand::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GCommand::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GCommand::isEqualTo(const MPersistent& other) const {
    const auto* command = dynamic_cast<const GCommand*>(&other);
    if (command == nullptr || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const GState* mine = state();
    const GState* theirs = command->state();
    // Equal pointers cover a shared set and no set on both sides. A set on one side only makes the
    // commands differ.
    return mine == theirs || (mine != nullptr && theirs != nullptr && mine->isEqualTo(*theirs));
}

std::unique_ptr<MPersistentIterator> GCommand::createIterator() const {
    // The result is empty when the allocation fails, so callers have to test it.
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) GCommandNullIterator);
}

void GCommand::adoptState(MPersistent* set) {
    // Handing in the set already held, or null when there is none, changes nothing.
    if (set == stateSet_.get()) {
        return;
    }
    auto* state = kindCast<GState>(set);
    // Null passes this test and clears the set below. An object of another kind is refused, and
    // the held set stays.
    if (set != nullptr && state == nullptr) {
        discardRefused(set);
        return;
    }
    stateSet_.reset(state);
}

void GCommand::adoptStateAs(MPersistent* set, std::int32_t setId) {
    auto* state = dynamic_cast<GState*>(set);
    // Unlike in adoptState, null is refused here too, so this call can't clear the set: the id
    // needs a real set to be written to.
    if (state == nullptr) {
        discardRefused(set);
        return;
    }
    state->setObjectId(setId);
    // The qualified name runs this class's version even where a derived class has its own
    // adoptState.
    GCommand::adoptState(state);
}

void GCommand::setState(GCountedSmrtPtr<GState>& set) {
    stateSet_ = set;
}

GState* GCommand::releaseState() {
    return releaseHeld(stateSet_);
}
