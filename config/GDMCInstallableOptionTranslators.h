// The printer model and its installable options between the library's group "physical" and
// the installed options (365). Several change the printer configuration as well: the model's
// settings join the settings root, and an optional paper source or output accessory of the
// library's name is marked installed (never uninstalled). Texts pass through a 128-byte
// narrow buffer: a setting text of more than 127 characters is not exported.
#pragma once

#include "config/GDMCNumericTranslator.h"
#include "config/GDMCRowTranslator.h"

#include <cstdint>

class GDriver;

class GDMCBundleTranslator : public GDMCTranslator {
public:
    GDMCBundleTranslator(GDMCLibrary* library, GDriver* driver);

    // Nothing goes into the changed list.
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

    std::uint16_t rowCount() const { return rowCount_; }

private:
    GDriver* driver_;
    std::uint16_t rowCount_;
};

// A paper-handling device name (315) or an output accessory's part number (316), empty for
// none; the accessory also sets its installed flags 311 and 981.
class GDMCOPSTranslator : public GDMCTranslator {
public:
    GDMCOPSTranslator(GDMCLibrary* library, GDriver* driver);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

protected:
    GDMCOPSTranslator(GDMCLibrary* library, GDriver* driver, std::int32_t settingId,
                      const char16_t* path, const char16_t* noneName);
    // Runs once the setting took the library's text (held in the buffer).
    virtual void afterImport(MPersistent*, const char16_t*) {}

private:
    GDriver* driver_;
    std::int32_t settingId_;
    const char16_t* path_;
    const char16_t* noneName_;
};

class GDMCAccOutBinsTranslator : public GDMCOPSTranslator {
public:
    GDMCAccOutBinsTranslator(GDMCLibrary* library, GDriver* driver);

protected:
    void afterImport(MPersistent* root, const char16_t* text) override;
};

// The installed memory (925); the driver work space (307) follows it by 50 per megabyte.
class GDMCMemoryTranslator : public GDMCNumericTranslator {
public:
    explicit GDMCMemoryTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
};

// The work space after the memory went from one size to another: the old space in whole
// hundreds plus 50 per megabyte added (or less per megabyte removed), divisions toward zero,
// kept within 0..32767.
std::int16_t dmcWorkSpace(std::int16_t workSpace, std::int16_t oldMemory, std::int16_t memory);

// Nothing is recorded; the role of tray 1 (274) follows 974 after every lookup.
class GDMCTray1InstalledTranslator : public GDMCRowTranslator {
public:
    explicit GDMCTray1InstalledTranslator(GDMCLibrary* library);

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};

class GDMCScaleFromLargerPaperTranslator : public GDMCTranslator {
public:
    explicit GDMCScaleFromLargerPaperTranslator(GDMCLibrary* library);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

// A finishing accessory unit (post-insertion kit 1205, punch unit type 1203), as an installed
// flag (value attribute) or as the unit's library value (string attribute). An installed flag
// exports every library value the printer configuration lists for the unit (1208 of 228).
class GDMCAccessoryUnitsTranslator : public GDMCTranslator {
public:
    GDMCAccessoryUnitsTranslator(GDMCLibrary* library, const char16_t* featureName,
                                 GDriver* driver);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

    std::uint16_t rowCount() const { return rowCount_; }

private:
    GDriver* driver_;
    std::int32_t settingId_ = 0;
    const char16_t* path_ = nullptr;
    std::uint16_t rowCount_;
};
