// "Uż&yj innego papieru/okładki" (264): other paper for the first page, the remaining pages and
// the covers. Switching it off gives every page kind the document's tray and paper type and
// takes the covers away; in every case the remaining pages follow the document's tray and type.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>

class GDiffFirstPgFeature : public GValueFeature {
public:
    explicit GDiffFirstPgFeature(GGuardian& owner);

    bool setValue(std::int16_t value) override;

    // While the option is off the page list's selection goes back to the first page.
    void clearPageSelectionWhenOff();
};
