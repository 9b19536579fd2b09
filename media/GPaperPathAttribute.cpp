/*
 * Supplies the level rule and the shared comparison and size arithmetic that a derived class
 * completes with its own fields.
 */
#include "media/GPaperPathAttribute.h"

int GPaperPathAttribute::setLevel(std::int32_t value, bool asPercentage) {
    if (asPercentage) {
        if (capacity_ <= 0 || value > 100) {
            return 0;
        }
        // The product is formed in 64 bits so a large capacity cannot overflow it; capacity 250 at
        // 33 gives 8250 / 100 = 82.
        level_ = static_cast<std::int32_t>(std::int64_t{capacity_} * value / 100);
        return 1;
    }
    if (value >= capacity_) {
        return 0;
    }
    level_ = value;
    return 1;
}

bool GPaperPathAttribute::sharedPartEquals(const MPersistent& other) const {
    // Comparing the class ids first is what makes the static_cast below valid.
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& path = static_cast<const GPaperPathAttribute&>(other);
    return name_ == path.name_ && id_ == path.id_ && firstWord_ == path.firstWord_ &&
           secondWord_ == path.secondWord_ && capacity_ == path.capacity_ &&
           level_ == path.level_ && displayString_.isEqualTo(path.displayString_);
}

std::uint32_t GPaperPathAttribute::sharedStoreSize() const {
    // 4 bytes of version, then three 16-bit and two 32-bit fields: 3 x 2 + 2 x 4 = 14.
    return GAttribute::binaryStoreSize() + 4 + kitStringStoreSize(name_) + 14;
}
