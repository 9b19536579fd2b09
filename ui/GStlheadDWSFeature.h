// The printer memory chosen from a list of sizes and stored as the driver's work space (307):
// only the smallest size unless the model takes more memory.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>
#include <vector>

class GStlheadDWSFeature : public GFeature {
public:
    struct Item {
        unsigned stringId;
        std::int16_t item;
        std::int16_t workSpace;
    };
    static const std::vector<Item> kItems;

    explicit GStlheadDWSFeature(GGuardian& owner) : GFeature(owner) {}

    // The items the list offers (before dropping those whose string has no text).
    std::vector<Item> offeredItems();
    // The item of the stored work space; 1 for a value not listed.
    std::int16_t item();
    // The item's work space; the smallest for an item not listed.
    void setItem(std::int16_t item);
    bool wasChanged();
};
