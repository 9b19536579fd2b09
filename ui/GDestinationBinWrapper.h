// The output bin list and the second list beside it, which only ever holds "(Brak)" and stays
// disabled. Each bin item's datum is the index of its value in the wrapper's own list.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <vector>

class GDestinationBinFeature;

class GDestinationBinWrapper : public GWrapper {
public:
    // Adopts the feature. Entries: 2 the bin combo box, 4 the second combo box.
    GDestinationBinWrapper(GDestinationBinFeature* feature, const ControlEntry* controls);
    ~GDestinationBinWrapper() override;

    // A selection change of either box answers 1; only the bin box's is read.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // The selected bin's value; 1 when nothing is selected.
    void readControls() override;
    void updateState() override;

private:
    void fill();

    GDestinationBinFeature* feature_;
    GDlgItem bins_;
    GDlgItem second_;
    std::vector<std::int16_t> values_;
};
