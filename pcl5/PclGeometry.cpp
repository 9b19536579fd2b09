#include "pcl5/PclGeometry.h"

#include <algorithm>

namespace {
// Sine of k degrees x 65536 for k = 0 to 90; entry 90 (65536) does not fit and holds 0.
constexpr std::uint16_t kSineTable[91] = {
    0,     1143,  2287,  3429,  4571,  5711,  6850,  7986,  9120,  10252, 11380, 12504, 13625,
    14742, 15854, 16961, 18064, 19160, 20251, 21336, 22414, 23486, 24550, 25606, 26655, 27696,
    28729, 29752, 30767, 31772, 32768, 33753, 34728, 35693, 36647, 37589, 38521, 39440, 40348,
    41243, 42125, 42995, 43852, 44695, 45525, 46341, 47142, 47930, 48702, 49460, 50203, 50931,
    51643, 52339, 53019, 53684, 54331, 54963, 55577, 56175, 56755, 57319, 57864, 58393, 58903,
    59395, 59870, 60326, 60764, 61183, 61583, 61965, 62328, 62672, 62997, 63303, 63589, 63856,
    64103, 64332, 64540, 64729, 64898, 65047, 65177, 65286, 65376, 65446, 65496, 65526, 0};

// floor(atan(i / 100)) in hundredths of a degree, i = 0 to 100 (computed in double precision).
constexpr std::int16_t kArcTangentTable[101] = {
    0,    57,   114,  171,  229,  286,  343,  400,  457,  514,  571,  627,  684,  740,  796,
    853,  909,  964,  1020, 1075, 1130, 1185, 1240, 1295, 1349, 1403, 1457, 1510, 1564, 1617,
    1669, 1722, 1774, 1826, 1877, 1929, 1979, 2030, 2080, 2130, 2180, 2229, 2278, 2326, 2374,
    2422, 2470, 2517, 2564, 2610, 2656, 2702, 2747, 2792, 2836, 2881, 2924, 2968, 3011, 3054,
    3096, 3138, 3179, 3221, 3261, 3302, 3342, 3382, 3421, 3460, 3499, 3537, 3575, 3612, 3650,
    3686, 3723, 3759, 3795, 3830, 3865, 3900, 3935, 3969, 4003, 4036, 4069, 4102, 4134, 4166,
    4198, 4230, 4261, 4292, 4322, 4353, 4383, 4412, 4442, 4471, 4500};

constexpr std::uint32_t kFullSine = 65536;

// The point of the ellipse at the angle whose sine and cosine are s and c. Radii are 16-bit and
// |s|, |c| at most 32768, so the products stay within 32 bits.
GPoint onEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::int32_t s,
                 std::int32_t c) {
    return {static_cast<std::int16_t>(cx + rx * c / 32767),
            static_cast<std::int16_t>(cy - ry * s / 32767)};
}

// The steps of the sine for an angle of 0 to 3599 tenths of a degree.
constexpr std::int32_t sineSteps(std::int32_t a) {
    const std::int32_t quadrant = a / 900;
    if (quadrant == 1) {
        a = 1800 - a;
    } else if (quadrant == 2) {
        a = a - 1800;
    } else if (quadrant == 3) {
        a = 3600 - a;
    }
    // From 89 degrees on the upper entry is the full 65536, which the table cannot hold.
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    if (a >= 890) {
        lo = a >= 900 ? kFullSine : kSineTable[a / 10];
        hi = kFullSine;
    } else {
        lo = kSineTable[a / 10];
        hi = kSineTable[a / 10 + 1];
    }
    const std::uint32_t v = lo + static_cast<std::uint32_t>(a % 10) * (hi - lo) / 10;
    const auto signedV = static_cast<std::int32_t>(v);
    return quadrant < 2 ? signedV / 2 : -signedV / 2;
}

// Every tenth of a degree worked out once by the steps above, at compile time: arcs take a
// dozen sines each.
struct SineByTenth {
    std::int32_t values[3600];
    constexpr SineByTenth() : values() {
        for (std::int32_t a = 0; a < 3600; ++a) {
            values[a] = sineSteps(a);
        }
    }
};
constexpr SineByTenth kSineByTenth;
} // namespace

std::int32_t pclSine(std::int32_t angle) {
    std::int32_t a = angle % 3600;
    if (a < 0) {
        a += 3600;
    }
    return kSineByTenth.values[a];
}

std::int32_t pclCosine(std::int32_t angle) {
    return pclSine(angle + 900);
}

std::int16_t pclAngleOf(std::int32_t dx, std::int32_t dy) {
    std::int64_t x = dx;
    std::int64_t y = -static_cast<std::int64_t>(dy);
    int quadrant = 1;
    if (x < 0) {
        x = -x;
        if (y == 0) {
            return 1800;
        }
        quadrant = y < 0 ? 3 : 2;
    } else if (x > 0) {
        if (y == 0) {
            return 0;
        }
        quadrant = y < 0 ? 4 : 1;
    } else {
        return y < 0 ? 2700 : y > 0 ? 900 : 0;
    }
    y = y < 0 ? -y : y;
    const bool exchanged = y > x;
    if (exchanged) {
        std::swap(x, y);
    }
    // Coordinates of boxes fit the 32-bit division; only huge vectors need 64 bits.
    const auto r = x < (std::int64_t{1} << 21)
                       ? static_cast<std::int32_t>(y) * 1000 / static_cast<std::int32_t>(x)
                       : static_cast<std::int32_t>(y * 1000 / x);
    const std::int32_t i = (r + 5) / 10;
    const std::int32_t d = r - 10 * i;
    std::int32_t t = 0;
    if (d > 0) {
        t = (kArcTangentTable[i + 1] - kArcTangentTable[i]) * d / 10;
    } else if (d < 0) {
        t = (kArcTangentTable[i] - kArcTangentTable[i - 1]) * d / 10;
    }
    auto h = static_cast<std::int16_t>((kArcTangentTable[i] + t) / 10);
    if (exchanged) {
        h = static_cast<std::int16_t>(900 - h);
    }
    if (quadrant == 2) {
        h = static_cast<std::int16_t>(1800 - h);
    } else if (quadrant == 3) {
        h = static_cast<std::int16_t>(h + 1800);
    } else if (quadrant == 4) {
        h = static_cast<std::int16_t>(3600 - h);
    }
    return static_cast<std::int16_t>(h % 3600);
}

PclArcSegments pclArcSegments(std::int32_t startAngle, std::int32_t endAngle) {
    std::int32_t sweep = endAngle - startAngle;
    if (sweep < 0) {
        sweep += 3600;
    }
    PclArcSegments result;
    result.count = static_cast<std::int16_t>((sweep + 899) / 900);
    result.sweep = static_cast<std::int16_t>(result.count != 0 ? sweep / result.count : 1);
    const std::int32_t quarter = result.sweep / 4;
    const std::int32_t cosine = pclCosine(quarter);
    result.factor =
        static_cast<std::int16_t>(cosine != 0 ? 20000 * pclSine(quarter) / cosine / 3 : 0);
    return result;
}

PclBezierPoints pclArcBezier(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry,
                             std::int32_t angle0, std::int32_t angle1) {
    rx = std::clamp<std::int32_t>(rx, -32768, 32767);
    ry = std::clamp<std::int32_t>(ry, -32768, 32767);
    const PclArcSegments segments = pclArcSegments(angle0, angle1);
    // More than four segments cannot come from angles within one turn plus a turn.
    const std::int32_t count = std::clamp<std::int32_t>(segments.count, 0, 4);
    // The factor is at most 2761 (a quarter turn), so kx and ky stay below 18100 and their
    // products with a sine within 32 bits.
    const std::int32_t kx = segments.factor * rx / 5000;
    const std::int32_t ky = segments.factor * ry / 5000;
    const auto tangent = [kx, ky](std::int32_t s, std::int32_t c) {
        return GPoint{static_cast<std::int16_t>(kx * s / 32767),
                      static_cast<std::int16_t>(ky * c / 32767)};
    };
    PclBezierPoints result;
    std::int32_t angle = angle1;
    std::int32_t s = pclSine(angle);
    std::int32_t c = pclCosine(angle);
    result.points[0] = onEllipse(cx, cy, rx, ry, s, c);
    for (std::int32_t j = 0; j < count; ++j) {
        GPoint* p = &result.points[static_cast<std::size_t>(3 * j)];
        const GPoint out = tangent(s, c);
        p[1] = {static_cast<std::int16_t>(p[0].x + out.x),
                static_cast<std::int16_t>(p[0].y + out.y)};
        angle -= segments.sweep;
        if (angle < 0) {
            angle += 3600;
        }
        s = pclSine(angle);
        c = pclCosine(angle);
        p[3] = onEllipse(cx, cy, rx, ry, s, c);
        const GPoint in = tangent(s, c);
        p[2] = {static_cast<std::int16_t>(p[3].x - in.x), static_cast<std::int16_t>(p[3].y - in.y)};
    }
    result.count = static_cast<std::uint16_t>(3 * count + 1);
    return result;
}

PclBezierPoints pclEllipseArc(const GBox& box, GPoint end, GPoint start, std::int16_t direction) {
    const auto cx = static_cast<std::int16_t>((box.left + box.right) / 2);
    const auto cy = static_cast<std::int16_t>((box.top + box.bottom) / 2);
    const auto rx = static_cast<std::int16_t>((box.right - box.left) / 2);
    const auto ry = static_cast<std::int16_t>((box.bottom - box.top) / 2);
    // The vector is stretched to the circle of the larger radius before its angle is taken.
    const auto angleOf = [&](GPoint p) {
        std::int64_t dx = p.x - cx;
        std::int64_t dy = p.y - cy;
        if (rx > ry && ry != 0) {
            dy = dy * rx / ry;
        } else if (rx != 0) {
            dx = dx * ry / rx;
        }
        return pclAngleOf(static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy));
    };
    const std::int32_t a0 = angleOf(direction == 0 ? end : start);
    const bool whole = start.x == end.x && start.y == end.y;
    const std::int32_t a1 = whole ? a0 + 3600 : angleOf(direction == 0 ? start : end);
    PclBezierPoints result = pclArcBezier(cx, cy, rx, ry, a0, a1);
    if (direction == 1) {
        std::reverse(result.points.begin(), result.points.begin() + result.count);
    }
    return result;
}
