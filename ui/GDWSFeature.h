// The printer memory given to the driver's work space (307), in hundredths of a megabyte, and
// whether the total memory changed since the work space last followed it.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GDWSFeature : public GValueFeature {
public:
    explicit GDWSFeature(GGuardian& owner);

    // 0 when absent.
    std::int16_t workSpaceValue() { return value(); }
    // Records whether the memory changed in the current batch; answers whether the work space
    // did.
    bool checkChanges();
    bool memoryChanged() const { return memoryChanged_ != 0; }
    void clearMemoryChanged() { memoryChanged_ = 0; }
    // The total memory (925); 32 when absent, 0 or less.
    std::int16_t memorySize();

private:
    std::int16_t memoryChanged_ = 0;
};
