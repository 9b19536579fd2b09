// A signed 32-bit number as a persistent object. Class id 777; made only by the class factory.
#pragma once

#include <cstdint>

#include "foundation/TPersistableNumber.h"

class GPersistableLong : public TPersistableNumber<GPersistableLong, std::int32_t, 777> {
public:
    using TPersistableNumber::TPersistableNumber;
};
