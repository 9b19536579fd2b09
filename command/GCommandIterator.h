// Iterators over the members of a command.
#pragma once

#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"

// The abstract iterator of commands; the composite commands derive theirs from it.
class GCommandIterator : public MPersistentIterator {
public:
    ~GCommandIterator() override;
};

// What a leaf command hands out: it is never positioned on a member.
class GCommandNullIterator : public GCommandIterator {
public:
    MPersistent* current() const override { return nullptr; }
    void replaceCurrent(MPersistent*) override {}
    bool advance() override { return false; }
    void reset() override {}
    GCountedSmrtPtr<MPersistent> currentShared() const override { return {}; }
};
