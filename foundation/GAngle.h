// An angle in degrees, kept as a 32-bit float in [0, 360).
#pragma once

class GAngle {
public:
    GAngle() = default;
    GAngle(float degrees) : degrees_(reduce(degrees)) {}
    GAngle& operator=(float degrees) {
        degrees_ = reduce(degrees);
        return *this;
    }

    float degrees() const { return degrees_; }
    double sine() const;
    double cosine() const;

private:
    // Into [0, 360); a value that is not finite becomes 0.
    static float reduce(float degrees);

    float degrees_ = 0.0f;
};
