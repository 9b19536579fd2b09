// Ignoring the application's collation, the page order, the straight paper path, the dry time
// and the booklet's paper size, between the library's group "printing" and the job settings
// (362) or the print-feature settings (364).
#pragma once

#include "config/GDMCNumericTranslator.h"
#include "config/GDMCRowTranslator.h"

class GDMCIgnoreCollationChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCIgnoreCollationChoiceTranslator(GDMCLibrary* library);
};

class GDMCOrderedPrintingTranslator : public GDMCRowTranslator {
public:
    explicit GDMCOrderedPrintingTranslator(GDMCLibrary* library);
};

// Imported only with manual two-sided printing (245 of 365) on.
class GDMCStPaperPathTranslator : public GDMCRowTranslator {
public:
    explicit GDMCStPaperPathTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
};

// The library's signed adjustment (-15 to 30 in fives) as a step 1 to 10 of the setting; step
// 4 is no adjustment.
class GDMCDryTimeTranslator : public GDMCNumericTranslator {
public:
    explicit GDMCDryTimeTranslator(GDMCLibrary* library);

protected:
    bool settingForNumber(std::int32_t number, std::int16_t& value) const override;
    std::int32_t numberForSetting(std::int16_t value) const override;
};

class GDMCBookletTargetSizeTranslator : public GDMCRowTranslator {
public:
    explicit GDMCBookletTargetSizeTranslator(GDMCLibrary* library);
};
