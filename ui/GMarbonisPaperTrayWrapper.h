// The paper source combo box of the paper page ("Źródło:"): the trays the source feature
// lists, each with its tray id as item data, the current part's tray selected.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GMarbonisPaperTrayFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GMarbonisPaperTrayWrapper : public GWrapper {
public:
    static constexpr std::int32_t kComboId = 11584;
    static constexpr std::int32_t kLabelId = 11583;
    // The combo box and its label.
    static const ControlEntry kControls[];

    explicit GMarbonisPaperTrayWrapper(GGuardian& owner);

    void onAttached() override;
    // Refills when forced or after a change, then selects the current part's tray (the
    // selection stays when no item has it).
    std::int16_t updateControls(std::int16_t force) override;
    // The selection's tray, automatic when nothing is selected.
    void readControls() override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;

    GMarbonisPaperTrayFeature& trays() { return feature_; }

private:
    void fillCombo();

    GMarbonisPaperTrayFeature feature_;
    GDlgItem combo_;
};
