// A colour of red, green, blue and alpha bytes. The arithmetic works on red, green and blue
// separately, wraps modulo 256 and sets alpha 255 on its result; division is unsigned, and a
// division by a zero component gives 0 for that component. A number takes part with its low
// 8 bits. Stored form: the colour part, version 1, then red, green, blue, alpha (1 byte each).
#pragma once

#include <cstdint>

#include "image/GColor.h"

// Red, green, blue without alpha.
struct GRGBTriple {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

class GRGBColor : public GColor {
public:
    static constexpr std::uint16_t kClassId = 53;
    static constexpr const char* kClassName = "GRGBColor";

    GRGBColor() = default;
    GRGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
    // Red, green and blue from the triple (0 without one), and the given alpha.
    GRGBColor(const GRGBTriple* triple, std::uint8_t alpha);
    GRGBColor(const GRGBColor&) = default;
    GRGBColor& operator=(const GRGBColor&) = default;

    GRGBColor* newSpecies() const override;
    GRGBColor* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class with equal red, green, blue and alpha.
    bool isEqualTo(const MPersistent& other) const override;

    void setAlpha(std::uint8_t alpha) override { alpha_ = alpha; }
    std::uint8_t alpha() const override { return alpha_; }
    GRGBColor rgb() const override { return *this; }

    std::uint8_t red() const { return red_; }
    std::uint8_t green() const { return green_; }
    std::uint8_t blue() const { return blue_; }
    void setRed(std::uint8_t red) { red_ = red; }
    void setGreen(std::uint8_t green) { green_ = green; }
    void setBlue(std::uint8_t blue) { blue_ = blue; }
    void set(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void get(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue, std::uint8_t& alpha) const;

    GRGBTriple operator-() const;

    GRGBColor& operator+=(const GRGBColor& other);
    GRGBColor& operator-=(const GRGBColor& other);
    GRGBColor& operator*=(const GRGBColor& other);
    GRGBColor& operator/=(const GRGBColor& other);
    GRGBColor& operator+=(std::uint16_t number);
    GRGBColor& operator-=(std::uint16_t number);
    GRGBColor& operator*=(std::uint16_t number);
    GRGBColor& operator/=(std::uint16_t number);

    friend GRGBColor operator+(const GRGBColor& a, const GRGBColor& b);
    friend GRGBColor operator-(const GRGBColor& a, const GRGBColor& b);
    friend GRGBColor operator*(const GRGBColor& a, const GRGBColor& b);
    friend GRGBColor operator/(const GRGBColor& a, const GRGBColor& b);
    friend GRGBColor operator+(const GRGBColor& a, std::uint16_t number);
    friend GRGBColor operator-(const GRGBColor& a, std::uint16_t number);
    friend GRGBColor operator*(const GRGBColor& a, std::uint16_t number);
    friend GRGBColor operator/(const GRGBColor& a, std::uint16_t number);
    friend GRGBColor operator+(std::uint16_t number, const GRGBColor& a);
    friend GRGBColor operator-(std::uint16_t number, const GRGBColor& a);
    friend GRGBColor operator*(std::uint16_t number, const GRGBColor& a);
    friend GRGBColor operator/(std::uint16_t number, const GRGBColor& a);

private:
    template <class In> bool restoreValues(In& in);
    template <class Out> void saveValues(Out& out) const;
    // Applies op to each of red, green and blue, with alpha 255 after.
    template <class Op>
    GRGBColor& combine(std::uint8_t red, std::uint8_t green, std::uint8_t blue, Op op);

    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
    std::uint8_t alpha_ = 0;
};
