// Stapling positions, punching, folding, image shift and transparency interleave between the
// library's group "printing" and the job settings (362).
#pragma once

#include "config/GDMCRowTranslator.h"

class GDMCNewStaplerChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCNewStaplerChoiceTranslator(GDMCLibrary* library);
};

class GDMCPunchChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCPunchChoiceTranslator(GDMCLibrary* library);
};

// A fold taken from the library also sets setting 1004 of the installed options to 3.
class GDMCFoldChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCFoldChoiceTranslator(GDMCLibrary* library);

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};

class GDMCImageShiftChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCImageShiftChoiceTranslator(GDMCLibrary* library);
};

class GDMCTransparencyInterleaveTranslator : public GDMCRowTranslator {
public:
    explicit GDMCTransparencyInterleaveTranslator(GDMCLibrary* library);
};
