// The paper size must be one the host accepts: an unaccepted one falls back to the size the
// document is fitted to, or, while fitting on a printer without the large-paper option, to the
// host's default with fitting off. While a document is fitted to another size the paper-size
// pair says that the formatting and printed sizes differ.
#pragma once

#include "ui/GConstraint.h"

class GPaperSizeConstraint : public GConstraint {
public:
    static constexpr std::int16_t kFittedMessage = 5301;

    explicit GPaperSizeConstraint(GGuardian& owner) : GConstraint(owner) {}

    void reset() override;
    // Every pass, whatever the keys and the flag.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

    // One of the sizes the host's walk hands out (flag 1) is the id.
    bool isAccepted(std::int16_t id);
};
