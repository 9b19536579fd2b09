// A page part fed from the same tray as another part must use that part's media type: the
// page part shown on the Paper page takes the other part's media type, and the media-type list
// says which part shares the tray. A media type locked by the configuration is left alone.
#pragma once

#include "ui/GConstraint.h"

class GTrayXORTypeConstraint : public GConstraint {
public:
    explicit GTrayXORTypeConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass, whatever the keys and the flag.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

    // Which part the page part's tray is shared with: 1 first page, 2 other pages, 3 back
    // cover, 4 front cover, 5 last page; 0 for none, for automatic selection and for the
    // first page itself.
    std::int16_t sharedTrayCode(std::int16_t pagePart);
};
