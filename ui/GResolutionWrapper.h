// The "&Rozdzielczość:" list of the print-quality dialog: the resolutions the printer offers,
// each under its label (choices without a label text are left out), rebuilt at every refresh,
// with the settings' choice selected.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GResolutionFeature;

class GResolutionWrapper : public GWrapper {
public:
    // Entries: 0 the label, 1 the list.
    static const ControlEntry kControls[];

    // Owns the feature.
    GResolutionWrapper(GResolutionFeature* feature, const ControlEntry* controls);
    ~GResolutionWrapper() override;

    // A selection change of the list is read; other notifications of the list change nothing.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    // Refills and selects whatever force says: the feature has no change test of its own.
    std::int16_t updateControls(std::int16_t force) override;
    // The selected choice is written; without a selection the 600 dpi choice's values.
    void readControls() override;
    void updateState() override;
    void fillList();

private:
    std::unique_ptr<GResolutionFeature> feature_;
    GDlgItem list_;
};
