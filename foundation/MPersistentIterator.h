// Iterators over an object's direct members. A fresh iterator stands before the first member.
#pragma once

#include "foundation/GCountedSmrtPtr.h"

class MPersistent;

class MPersistentIterator {
public:
    virtual ~MPersistentIterator();
    // The member at the position, null when there is none.
    virtual MPersistent* current() const = 0;
    // Puts the object (adopted) in place of the member at the position.
    virtual void replaceCurrent(MPersistent* object) = 0;
    // Moves to the next member; true while positioned on one.
    virtual bool advance() = 0;
    // Back before the first member.
    virtual void reset() = 0;
    // The counted pointer of the member at the position, the null one when there is none.
    virtual GCountedSmrtPtr<MPersistent> currentShared() const = 0;
};

// What a leaf hands out: there are no members.
class MPersistentNullIterator : public MPersistentIterator {
public:
    MPersistent* current() const override { return nullptr; }
    void replaceCurrent(MPersistent*) override {}
    bool advance() override { return false; }
    void reset() override {}
    GCountedSmrtPtr<MPersistent> currentShared() const override;
};

// Hands each direct member of the composite (none for null or a leaf) to the visitor, in order.
template <class Composite, class Visit> void forEachMember(Composite* composite, Visit visit) {
    if (composite == nullptr) {
        return;
    }
    for (auto it = composite->createIterator(); it && it->advance();) {
        if (it->current() != nullptr) {
            visit(*it->current());
        }
    }
}

// The same while the visitor answers true: the first false ends the walk.
template <class Composite, class Visit> void forEachMemberWhile(Composite* composite, Visit visit) {
    if (composite == nullptr) {
        return;
    }
    for (auto it = composite->createIterator(); it && it->advance();) {
        if (it->current() != nullptr && !visit(*it->current())) {
            return;
        }
    }
}
