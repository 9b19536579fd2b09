#include "foundation/GAngle.h"

#include <cmath>

namespace {
// The float constants the angle's conversion to radians uses.
constexpr float kPi = 3.14159274f;
constexpr float kHalfTurn = 180.0f;
} // namespace

float GAngle::reduce(float degrees) {
    if (!std::isfinite(degrees)) {
        return 0.0f;
    }
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // A tiny negative value rounds up to 360 above; -0 becomes 0.
    return r >= 360.0f || r == 0.0f ? 0.0f : r;
}

double GAngle::sine() const {
    return std::sin(degrees_ * kPi / kHalfTurn);
}

double GAngle::cosine() const {
    return std::cos(degrees_ * kPi / kHalfTurn);
}
