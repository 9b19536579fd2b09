// One rule between options, run by the guardian after every change: it reads the settings and
// writes the UI-state entries (restriction states and message ids) that the features read.
// The base raises and clears those entries through a UI-state accessor, so that changing an
// existing entry is reported like any other change and creating one is not.
#pragma once

#include "platform/win16/WindowValues.h"

#include <cstdint>
#include <vector>

class GGuardian;

class GConstraint {
public:
    explicit GConstraint(GGuardian& owner) : owner_(owner) {}
    GConstraint(const GConstraint&) = delete;
    GConstraint& operator=(const GConstraint&) = delete;
    // The guardian deletes its constraints through this base.
    virtual ~GConstraint() = default;

    // Before the first pass of a propagation; the base does nothing.
    virtual void reset() {}
    // Every pass, with the keys changed since the last one.
    virtual void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) = 0;
    virtual std::int16_t hook() { return 0; }
    // The entry becomes the larger of its value and the level (32-bit signed comparison); an
    // absent entry is made with the level.
    virtual void raiseTo(std::int32_t key, std::int16_t level);
    // The entry becomes 0; an absent entry is made with 0.
    virtual void clearKey(std::int32_t key);
    // True when the settings' lock list (a composite or choice list) holds a value attribute
    // of the value, sign-extended; members of other kinds are passed over.
    virtual bool listHasValue(std::int32_t value);

    // A message box over the guardian's batch window (uiMessageBox); the button chosen.
    std::int16_t messageBox(const char* text, const char* caption, UINT type) const;

    GGuardian& owner() const { return owner_; }

private:
    GGuardian& owner_;
};
