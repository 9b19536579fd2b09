// An unsigned 32-bit number as a persistent object: the stored form of numeric settings and
// the value type of the unsigned-long keyed dictionaries. Class id 778.
#pragma once

#include <cstdint>

#include "foundation/TPersistableNumber.h"

class GPersistableULong : public TPersistableNumber<GPersistableULong, std::uint32_t, 778> {
public:
    using TPersistableNumber::TPersistableNumber;
};
