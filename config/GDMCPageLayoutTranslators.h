// Pages per sheet with their order and borders, and booklet printing, between the library's
// group "printing" and the job settings (362). N-up runs the order and border translators
// itself; booklet printing on keeps N-up from importing and forces one page per sheet.
#pragma once

#include "config/GDMCRowTranslator.h"

class GDMCNUpChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCNUpChoiceTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};

class GDMCNUpPageOrderChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCNUpPageOrderChoiceTranslator(GDMCLibrary* library);
};

class GDMCNupBordersChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCNupBordersChoiceTranslator(GDMCLibrary* library);
};

class GDMCBookletPrintingChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCBookletPrintingChoiceTranslator(GDMCLibrary* library);

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};
