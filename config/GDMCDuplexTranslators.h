// Two-sided printing with its binding edge and layout, manual two-sided printing, and the
// margin options, between the library and the job settings (362) or the installed options
// (365). Two-sided printing counts as available with manual two-sided printing (245) or an
// installed duplex unit (308 = 1).
#pragma once

#include "config/GDMCRowTranslator.h"

// Runs the layout translator after its own import and export.
class GDMCDuplexTranslator : public GDMCRowTranslator {
public:
    explicit GDMCDuplexTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

// Whether two-sided pages keep their layout: the opposite of the library's automatic scaling.
class GDMCPreserveLytTranslator : public GDMCRowTranslator {
public:
    explicit GDMCPreserveLytTranslator(GDMCLibrary* library);
    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
};

class GDMCManualDuplexTranslator : public GDMCRowTranslator {
public:
    explicit GDMCManualDuplexTranslator(GDMCLibrary* library);
};

class GDMCEmulateZQMarginsTranslator : public GDMCRowTranslator {
public:
    explicit GDMCEmulateZQMarginsTranslator(GDMCLibrary* library);
};

class GDMCSymmetricalMarginsTranslator : public GDMCRowTranslator {
public:
    explicit GDMCSymmetricalMarginsTranslator(GDMCLibrary* library);
};
