// Job retention, copies and orientation between the library's group "printing" and the job
// settings (362) or, for the copies, the print-feature settings (364).
#pragma once

#include "config/GDMCNumericTranslator.h"
#include "config/GDMCRowTranslator.h"

class GDMCJobRetentionModeChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCJobRetentionModeChoiceTranslator(GDMCLibrary* library);
};

class GDMCCopiesChoiceTranslator : public GDMCNumericTranslator {
public:
    explicit GDMCCopiesChoiceTranslator(GDMCLibrary* library);
};

class GDMCOrientationChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCOrientationChoiceTranslator(GDMCLibrary* library);
};
