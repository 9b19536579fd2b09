// The rendering settings of a job between the library's group "printing" and the job
// settings (362). The resolution translator has a rule of its own (GDMCResolutionChoiceTranslator).
#pragma once

#include "config/GDMCRowTranslator.h"

class GValueAttribute;

class GDMCEdgeToEdgeChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCEdgeToEdgeChoiceTranslator(GDMCLibrary* library);
};

class GDMCEconomodeChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCEconomodeChoiceTranslator(GDMCLibrary* library);
};

class GDMCRasterizationChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCRasterizationChoiceTranslator(GDMCLibrary* library);
};

class GDMCMetChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCMetChoiceTranslator(GDMCLibrary* library);
};

class GDMCRetChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCRetChoiceTranslator(GDMCLibrary* library);
};

class GDMCPatternScalingChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCPatternScalingChoiceTranslator(GDMCLibrary* library);
};

class GDMCPrintTextAsBlackTranslator : public GDMCRowTranslator {
public:
    explicit GDMCPrintTextAsBlackTranslator(GDMCLibrary* library);
};

// The resolution mode: the resolution composite 249 of the job settings holds the mode 325 and
// the two resolutions 323 and 324. Import sets both resolutions to the row's value and the
// mode to 2 for "SWIFTEL_1200", else 1, and records nothing; export reads 323 only.
class GDMCResolutionChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCResolutionChoiceTranslator(GDMCLibrary* library);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

private:
    struct Members {
        GValueAttribute* mode;
        GValueAttribute* first;
        GValueAttribute* second;
    };
    // The three members, or false when 362, 249 or one of them is absent.
    static bool findMembers(const MPersistent* root, Members& members);
};
