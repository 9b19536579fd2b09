// A translator of a number: the library's text is read as a decimal number, the setting is
// written in decimal. A number of 0 is never taken; a subclass may map numbers to settings.
#pragma once

#include "config/GDMCTranslator.h"

#include <cstdint>

struct DMCNumericRule {
    const char16_t* importPath;
    const char16_t* exportPath;
    std::int32_t compositeId;
    std::int32_t settingId;
    std::uint16_t bufferUnits;
    // On export the setting is looked up anywhere in the root (the composite must exist).
    bool exportSearchesRoot = false;
};

class GDMCNumericTranslator : public GDMCTranslator {
public:
    // The narrow buffer of the conversion: 64 bytes; the wide export buffer: 128 bytes, ended
    // at unit 63.
    static constexpr std::uint32_t kNarrowBytes = 64;
    static constexpr std::uint32_t kWideUnits = 64;

    GDMCNumericTranslator(GDMCLibrary* library, const DMCNumericRule& rule)
        : GDMCTranslator(library), rule_(rule) {}

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

protected:
    // The setting value of the library's number; false: the number is not taken.
    virtual bool settingForNumber(std::int32_t number, std::int16_t& value) const;
    // The library's number of the setting value.
    virtual std::int32_t numberForSetting(std::int16_t value) const { return value; }

private:
    const DMCNumericRule& rule_;
};

// Optional leading blanks and a sign, then digits up to the first non-digit (none: 0),
// clamped to the 32-bit range.
std::int32_t dmcDecimalNumber(const char* text);
// The decimal number kept as its low 16 bits.
std::int16_t dmcDecimalValue(const char* text);
