// The one way the option models read and write settings: a tree node, the guardian that runs
// the sheet, and whether writes are refused. Accessors come from the guardian's factories, are
// made where they are needed and own nothing.
#pragma once

#include <cstdint>
#include <string>

class GGuardian;
class MPersistent;

class GSettingsAccessor {
public:
    GSettingsAccessor(MPersistent* composite, GGuardian* owner, bool readOnly)
        : composite_(composite), owner_(owner), readOnly_(readOnly ? 1 : 0) {}

    // The text of the string attribute with the id, found at any depth; empty when there is
    // none.
    void getStringValue(std::int32_t id, std::string& text) const;

    MPersistent* composite() const { return composite_; }
    GGuardian* owner() const { return owner_; }
    bool readOnly() const { return readOnly_ != 0; }

private:
    MPersistent* composite_;
    GGuardian* owner_;
    std::int16_t readOnly_;
};
