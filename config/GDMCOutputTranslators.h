// The staple option, the stapler choice, the output bin and the binder choice between the
// library's group "printing" and the job settings (362). The staple positions and the output
// bin depend on the installed output accessory (setting 316 of 365).
#pragma once

#include "config/GDMCRowTranslator.h"

class GDMCStapleOptionChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCStapleOptionChoiceTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

// Runs the staple option's import and export after its own.
class GDMCStaplerChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCStaplerChoiceTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

// The hook module is asked first both ways; an administrator's lock is recorded on import.
class GDMCDestinationTrayChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCDestinationTrayChoiceTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

class GDMCBindChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCBindChoiceTranslator(GDMCLibrary* library);
};
