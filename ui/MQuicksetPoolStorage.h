// Where the sheet's quick-set pool is loaded from and stored to: the printer's values, and the
// user's own store when sets are kept per user. The dialogs library implements it; the sheet's
// start hands it to the guardian, which has no pool without it.
#pragma once

#include <cstdint>

class GDriver;
class GFeature;
class MPersistent;

class MQuicksetPoolStorage {
public:
    MQuicksetPoolStorage() = default;
    MQuicksetPoolStorage(const MQuicksetPoolStorage&) = delete;
    MQuicksetPoolStorage& operator=(const MQuicksetPoolStorage&) = delete;
    virtual ~MQuicksetPoolStorage() = default;

    // A new pool (the caller owns it) for the printer of the feature's sheet. The flag is left
    // 1 when a store held one and becomes 0 when an empty pool had to be made.
    virtual MPersistent* load(GFeature& source, std::int16_t& flag) = 0;
    // Stores the pool for the printer (per user when the flag is non-zero); 1 when stored.
    virtual std::int16_t store(const MPersistent& pool, std::uint32_t perUser,
                               GDriver* printer) = 0;
};
