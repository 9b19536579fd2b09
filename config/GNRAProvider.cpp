/*
 * Keeps two lists of descriptors and a link to the agent's window, and carries a request to that
 * window as a registered message. The link is made on demand: the status-kind query and the
 * request both connect first if needed, and disconnecting just zeroes the two handles. Saving and
 * restoring run through one template each, so the file and stream forms share a single layout,
 * which the size calculation has to match.
 */
#include "config/GNRAProvider.h"

#include "config/GNRAChannel.h"
#include "config/GPMLDescriptor.h"
#include "foundation/MemberWalk.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/win16/WindowFunctions.h"

#include <new>

namespace {

// Reads a list and drops the members that are not descriptors; a dropped member that only the
// list held is handed back to the restore, so that a later reference to it fails.
template <class In> bool restoreDescriptors(In& in, GCountedPtrVector& list) {
    if (!restoreMembers(in, list)) {
        return false;
    }
    // Runs from the end because a removal shifts the later entries down. With 3 entries it visits
    // 2, 1, 0; an empty list skips the body.
    for (std::uint16_t i = list.entries(); i-- > 0;) {
        if (list.at(i)->isA() == GPMLDescriptor::kClassId) {
            continue;
        }
        GCountedPtr removed = list.removeAt(i);
        // A count of zero once the list has let go means no other holder, so the object is given
        // up here; otherwise the remaining holders keep it.
        if (removed->countWord() == 0) {
            kitDiscardRestored(in, removed.takeOut());
        }
    }
    return true;
}

// Bytes of a stored list inside the provider's own stored form.
std::uint32_t listStoreSize(const KitSizeQuery& query, const GCountedPtrVector& list) {
    std::uint32_t size = 2;
    for (std::uint16_t i = 0; i < list.entries(); ++i) {
        size += query.member(list.at(i));
    }
    return size;
}

// Order matters: the same members in a different sequence compare unequal.
bool equalLists(const GCountedPtrVector& a, const GCountedPtrVector& b) {
    if (a.entries() != b.entries()) {
        return false;
    }
    for (std::uint16_t i = 0; i < a.entries(); ++i) {
        if (!a.at(i)->isEqualTo(*b.at(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

GNRAProvider* GNRAProvider::newSpecies() const {
    return new (std::nothrow) GNRAProvider;
}

GNRAProvider* GNRAProvider::copy() const {
    return new (std::nothrow) GNRAProvider(*this);
}

std::uint32_t GNRAProvider::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version number that saveFields writes between the base part and the lists.
    return GCommProvider::binaryStoreSize() + 4 + listStoreSize(query, first_) +
           listStoreSize(query, second_);
}

template <class In> bool GNRAProvider::restoreFields(In& in) {
    // The handles are not part of the stored form, so a restored provider starts unconnected.
    window_ = 0;
    message_ = 0;
    first_.clear();
    second_.clear();
    // Reads in the order saveFields writes; the first failure stops the chain and leaves the later
    // parts unread.
    return GCommProvider::restoreGuts(in) && restoreVersion(in) && restoreDescriptors(in, first_) &&
           restoreDescriptors(in, second_);
}

template <class Out> void GNRAProvider::saveFields(Out& out) const {
    GCommProvider::saveGuts(out);
    stored::putU32(out, version());
    storeMembers(out, first_);
    storeMembers(out, second_);
}

bool GNRAProvider::restoreGuts(KitBinaryFile& file) {
    return restoreFields(file);
}

bool GNRAProvider::restoreGuts(KitVIStream& stream) {
    return restoreFields(stream);
}

void GNRAProvider::saveGuts(KitBinaryFile& file) const {
    saveFields(file);
}

void GNRAProvider::saveGuts(KitVOStream& stream) const {
    saveFields(stream);
}

bool GNRAProvider::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommProvider::isKindOf(kindId);
}

bool GNRAProvider::isEqualTo(const MPersistent& other) const {
    if (other.isA() != kClassId || !GCommProvider::isEqualTo(other)) {
        return false;
    }
    const auto& provider = static_cast<const GNRAProvider&>(other);
    return window_ == provider.window_ && message_ == provider.message_ &&
           equalLists(first_, provider.first_) && equalLists(second_, provider.second_);
}

GStatusChannel* GNRAProvider::createStatusChannel(GDriver* driver, const std::string& name,
                                                  std::uint32_t, const std::string& port) {
    return new (std::nothrow) GNRAChannel(this, name, driver, port);
}

bool GNRAProvider::supportsKind(std::uint32_t mask) {
    // The mask must equal the status kind exactly, and asking may connect as a side effect.
    return mask == kStatusKind && (isConnected() || connect());
}

bool GNRAProvider::connect() {
    message_ = platform::RegisterWindowMessage(kRequestMessage);
    window_ = platform::FindWindow(kAgentWindowClass, nullptr);
    return isConnected();
}

bool GNRAProvider::sendRequest(std::int32_t code) {
    if (!isConnected() && !connect()) {
        return false;
    }
    // The call waits until the agent's window has handled the message; a reply of 0 counts as
    // success.
    return platform::SendMessage(window_, message_, 1, code) == 0;
}

bool GNRAProvider::disconnect() {
    window_ = 0;
    message_ = 0;
    return true;
}
