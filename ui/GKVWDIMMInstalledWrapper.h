// The font DIMM box and its configuration button: the button is usable while the box is
// ticked and opens the DIMM configuration dialog; ticking the box when the DIMMs were off at
// the last refresh opens the dialog at once.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GKVWDIMMInstalledFeature;
class GModalRunner;

class GKVWDIMMInstalledWrapper : public GWrapper {
public:
    // Adopts the feature and the dialog (null: none). Entries: 1 the box, 2 the button.
    GKVWDIMMInstalledWrapper(GKVWDIMMInstalledFeature* feature, GModalRunner* dialog,
                             const ControlEntry* controls);
    ~GKVWDIMMInstalledWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    bool boxTicked() const;
    void runDialog();

    std::unique_ptr<GKVWDIMMInstalledFeature> feature_;
    std::unique_ptr<GModalRunner> dialog_;
    // 1 while the DIMMs were off at the last refresh.
    std::int16_t pending_ = 0;
};
