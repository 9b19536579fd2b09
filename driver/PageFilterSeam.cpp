#include "driver/PageFilterSeam.h"

#include "foundation/MPersistent.h"

MPersistent* findFilter(const MPersistent* deviceTree, std::uint16_t classId) {
    return deviceTree != nullptr ? deviceTree->findByClassId(classId) : nullptr;
}

bool hasPendingRectangles(const MPersistent&) {
    return false;
}
