// What the composite commands share about their member lists: reading a stored list with only
// the members a composite accepts, and making every member copy its borrowed data.
#pragma once

#include <cstdint>

#include "command/GCommand.h"
#include "foundation/GCountedPtrVector.h"
#include "foundation/MPersistentComposite.h"
#include "platform/kit/KitRecursiveStore.h"

// Reads the stored list (the ordered composite as an object) into a list of its own first;
// the composite takes the members only when the whole list could be read. Members that accept
// refuses are not kept; one that nothing else in the record holds fails the read, since what
// it owns may be named again later in the record.
template <class In, class Accept>
bool restoreMemberList(In& in, MPersistentComposite& into, Accept accept) {
    MPersistentComposite read;
    if (!kitRestoreInto(in, read)) {
        return false;
    }
    GCountedPtrVector& members = read.members();
    for (std::uint16_t i = members.entries(); i-- > 0;) {
        const MPersistent& member = *members.at(i);
        if (accept(member)) {
            continue;
        }
        if (member.countWord() == 0) {
            in.setFailed();
            return false;
        }
        members.removeAt(i); // held elsewhere in the record: only the count drops
    }
    into.setObjectId(read.objectId());
    into.setSerialNumber(read.serialNumber());
    into.members() = members;
    return true;
}

// ownData of every member command in order; a replacement may have put another kind of object
// in the list.
inline void ownMemberData(const MPersistentComposite& list) {
    const GCountedPtrVector& members = list.members();
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        if (auto* command = dynamic_cast<GCommand*>(members.at(i))) {
            command->ownData();
        }
    }
}
