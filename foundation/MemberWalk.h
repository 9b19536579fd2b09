// The walks of a composite's member vector that every kind of composite shares: the depth-first
// search behind finders, removals and replacements (a member is tested, then asked to search
// its own members), select into a new result composite, and the stored form of the members
// (a 16-bit count, then each member through the recursive store).
#pragma once

#include <cstdint>
#include <new>

#include "foundation/GCountedPtrVector.h"
#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

// The first member, depth-first, that the test accepts or in which recurse finds one.
template <class Test, class Recurse>
MPersistent* findFirstMember(const GCountedPtrVector& members, Test test, Recurse recurse) {
    std::uint16_t count = members.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            return &member;
        }
        if (MPersistent* found = recurse(member)) {
            return found;
        }
    }
    return nullptr;
}

// The first member, depth-first, that the test accepts, removed from the composite that holds
// it directly and taken out of its counted pointer.
template <class Test, class Recurse>
MPersistent* removeFirstMember(GCountedPtrVector& members, Test test, Recurse recurse) {
    std::uint16_t count = members.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            GCountedPtr removed = members.removeAt(i);
            return removed.takeOut();
        }
        if (MPersistent* found = recurse(member)) {
            return found;
        }
    }
    return nullptr;
}

// Puts a deep copy of the replacement in place of the first member, depth-first, that the
// test accepts.
template <class Test, class Recurse>
bool replaceFirstMember(GCountedPtrVector& members, const MPersistent* replacement, Test test,
                        Recurse recurse) {
    if (replacement == nullptr) {
        return false;
    }
    std::uint16_t count = members.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent& member = *members.at(i);
        if (test(member)) {
            MPersistent* copy = replacement->deepCopy();
            return copy != nullptr && members.replaceAt(i, GCountedPtr(copy));
        }
        if (recurse(member)) {
            return true;
        }
    }
    return false;
}

// The searches by object id, class id, kind and identity that every composite makes.
inline MPersistent* findMemberById(const GCountedPtrVector& members, std::int32_t id) {
    return findFirstMember(
        members, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](const MPersistent& m) { return m.findById(id); });
}

inline MPersistent* findMemberByClassId(const GCountedPtrVector& members, std::uint16_t classId) {
    return findFirstMember(
        members, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](const MPersistent& m) { return m.findByClassId(classId); });
}

inline MPersistent* findMemberByKind(const GCountedPtrVector& members, std::uint16_t kindId) {
    return findFirstMember(
        members, [&](const MPersistent& m) { return m.isKindOf(kindId); },
        [&](const MPersistent& m) { return m.findByKind(kindId); });
}

inline MPersistent* removeMemberByClassId(GCountedPtrVector& members, std::uint16_t classId) {
    return removeFirstMember(
        members, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](MPersistent& m) { return m.removeByClassId(classId); });
}

inline MPersistent* removeMemberById(GCountedPtrVector& members, std::int32_t id) {
    return removeFirstMember(
        members, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](MPersistent& m) { return m.removeById(id); });
}

inline MPersistent* removeMember(GCountedPtrVector& members, const MPersistent* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return removeFirstMember(
        members, [&](const MPersistent& m) { return &m == object; },
        [&](MPersistent& m) { return m.remove(object); });
}

inline bool replaceMember(GCountedPtrVector& members, const MPersistent* old,
                          const MPersistent* replacement) {
    if (old == nullptr) {
        return false;
    }
    return replaceFirstMember(
        members, replacement, [&](const MPersistent& m) { return &m == old; },
        [&](MPersistent& m) { return m.replace(old, replacement); });
}

inline bool replaceMemberByClassId(GCountedPtrVector& members, std::uint16_t classId,
                                   const MPersistent* replacement) {
    return replaceFirstMember(
        members, replacement, [&](const MPersistent& m) { return m.isA() == classId; },
        [&](MPersistent& m) { return m.replaceByClassId(classId, replacement); });
}

inline bool replaceMemberById(GCountedPtrVector& members, std::int32_t id,
                              const MPersistent* replacement) {
    return replaceFirstMember(
        members, replacement, [&](const MPersistent& m) { return m.objectId() == id; },
        [&](MPersistent& m) { return m.replaceById(id, replacement); });
}

inline bool replaceMemberByKind(GCountedPtrVector& members, std::uint16_t kindId,
                                const MPersistent* replacement) {
    return replaceFirstMember(
        members, replacement, [&](const MPersistent& m) { return m.isKindOf(kindId); },
        [&](MPersistent& m) { return m.replaceByKind(kindId, replacement); });
}

// 1 plus the totalEntries of every member.
inline std::uint16_t totalMemberEntries(const GCountedPtrVector& members) {
    std::uint16_t total = 1;
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        total = static_cast<std::uint16_t>(total + members.at(i)->totalEntries());
    }
    return total;
}

// A new Result composite filled by collect, or null when it stays empty.
template <class Result, class Collect> Result* selectMembers(Collect collect) {
    auto* result = new (std::nothrow) Result;
    if (result == nullptr) {
        return nullptr;
    }
    collect(result);
    if (result->entries() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}

// Bytes that storeMembers writes on a binary file.
inline std::uint32_t membersStoreSize(const KitSizeQuery& query, const GCountedPtrVector& members) {
    std::uint32_t size = 2;
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        size += query.member(members.at(i));
    }
    return size;
}

template <class Out> void storeMembers(Out& out, const GCountedPtrVector& members) {
    stored::putU16(out, members.entries());
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        kitStore(out, members.at(i));
    }
}

// Releases the members, then reads the count and that many members. The first member that
// cannot be read ends the restore with the members read so far; the input is failed then.
// A stored nil object is skipped: members are never null.
template <class In> bool restoreMembers(In& in, GCountedPtrVector& members) {
    std::uint16_t count;
    members.clear();
    if (!stored::getU16(in, count)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent* member = restorePersistent(in);
        if (in.failed()) {
            return false;
        }
        if (member != nullptr && !members.append(GCountedPtr(member))) {
            in.setFailed();
            return false;
        }
    }
    return true;
}
